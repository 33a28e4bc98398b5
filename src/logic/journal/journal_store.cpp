#include "logic/journal/journal_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rr::journal {

const char* const kSchemaV1 = R"(
CREATE TABLE runs(id INTEGER PRIMARY KEY, started INTEGER NOT NULL);
CREATE TABLE spins(id INTEGER PRIMARY KEY, run INTEGER NOT NULL REFERENCES runs(id), time INTEGER NOT NULL,
  code INTEGER NOT NULL, source TEXT NOT NULL, taken_back INTEGER NOT NULL DEFAULT 0);
CREATE INDEX spins_run ON spins(run, taken_back, id);
PRAGMA user_version = 1;
)";

namespace {

// A spin is one INSERT: the board rows after it ride on its own row, and the
// run's row (its end, its board rows) is written only by an undo, a clear, a
// restore or a correction, and holds as of the newest spin at that moment
// (as_of_spin). A correction keeps the rows it replaces (removed = 1) and its
// own record; a run's spins are its live rows in the order of COALESCE(pos, id).
constexpr const char* kSchemaV5 = R"(
CREATE TABLE runs(id INTEGER PRIMARY KEY, started INTEGER NOT NULL, ended INTEGER NOT NULL DEFAULT 0,
  cleared INTEGER NOT NULL DEFAULT 0, board_rows INTEGER NOT NULL DEFAULT 0, as_of_spin INTEGER NOT NULL DEFAULT 0,
  table_name TEXT NOT NULL DEFAULT '', note TEXT NOT NULL DEFAULT '');
CREATE TABLE spins(id INTEGER PRIMARY KEY, run INTEGER NOT NULL REFERENCES runs(id), time INTEGER NOT NULL,
  code INTEGER NOT NULL, source TEXT NOT NULL, taken_back INTEGER NOT NULL DEFAULT 0,
  utc_offset INTEGER NOT NULL DEFAULT 0, board_rows INTEGER NOT NULL DEFAULT 0,
  pos REAL, removed INTEGER NOT NULL DEFAULT 0, mark TEXT NOT NULL DEFAULT '');
CREATE INDEX spins_run ON spins(run, taken_back, id);
CREATE INDEX spins_order ON spins(run, taken_back, removed, COALESCE(pos, id));
CREATE TABLE corrections(id INTEGER PRIMARY KEY, run INTEGER NOT NULL REFERENCES runs(id), time INTEGER NOT NULL,
  utc_offset INTEGER NOT NULL DEFAULT 0, what TEXT NOT NULL, spin INTEGER NOT NULL,
  old_spin INTEGER REFERENCES spins(id), new_spin INTEGER REFERENCES spins(id),
  before_code INTEGER, before_source TEXT, taken_back INTEGER NOT NULL DEFAULT 0);
CREATE INDEX corrections_run ON corrections(run, taken_back, id);
PRAGMA user_version = 5;
)";

// Version 1 kept no board rows: the newest 46 live spins are the best guess,
// and with no offset its times read as UTC (the instant is still right).
constexpr const char* kMigrate1to2 = R"(
ALTER TABLE runs ADD COLUMN ended INTEGER NOT NULL DEFAULT 0;
ALTER TABLE runs ADD COLUMN cleared INTEGER NOT NULL DEFAULT 0;
ALTER TABLE runs ADD COLUMN board_rows INTEGER NOT NULL DEFAULT 0;
ALTER TABLE spins ADD COLUMN utc_offset INTEGER NOT NULL DEFAULT 0;
UPDATE runs SET ended = COALESCE((SELECT max(time) FROM spins WHERE spins.run = runs.id), started),
  board_rows = min(46, (SELECT count(*) FROM spins WHERE spins.run = runs.id AND taken_back = 0));
PRAGMA user_version = 2;
)";

// Every run's row was written with its newest spin, so each holds as of now.
constexpr const char* kMigrate2to3 = R"(
ALTER TABLE runs ADD COLUMN as_of_spin INTEGER NOT NULL DEFAULT 0;
ALTER TABLE spins ADD COLUMN board_rows INTEGER NOT NULL DEFAULT 0;
UPDATE runs SET as_of_spin = COALESCE((SELECT max(id) FROM spins), 0);
PRAGMA user_version = 3;
)";

// Corrections: spins keep their order by id until one is put in between.
constexpr const char* kMigrate3to4 = R"(
ALTER TABLE spins ADD COLUMN pos REAL;
ALTER TABLE spins ADD COLUMN removed INTEGER NOT NULL DEFAULT 0;
ALTER TABLE spins ADD COLUMN mark TEXT NOT NULL DEFAULT '';
CREATE INDEX spins_order ON spins(run, taken_back, removed, COALESCE(pos, id));
CREATE TABLE corrections(id INTEGER PRIMARY KEY, run INTEGER NOT NULL REFERENCES runs(id), time INTEGER NOT NULL,
  utc_offset INTEGER NOT NULL DEFAULT 0, what TEXT NOT NULL, spin INTEGER NOT NULL,
  old_spin INTEGER REFERENCES spins(id), new_spin INTEGER REFERENCES spins(id),
  before_code INTEGER, before_source TEXT, taken_back INTEGER NOT NULL DEFAULT 0);
CREATE INDEX corrections_run ON corrections(run, taken_back, id);
PRAGMA user_version = 4;
)";

// Runs written before carry no table and no note.
constexpr const char* kMigrate4to5 = R"(
ALTER TABLE runs ADD COLUMN table_name TEXT NOT NULL DEFAULT '';
ALTER TABLE runs ADD COLUMN note TEXT NOT NULL DEFAULT '';
PRAGMA user_version = 5;
)";

// Each layout's step from the one before, in order; a file of layout v takes
// every step past v.
struct Migration
{
    int to;
    const char* sql;
};
constexpr Migration kMigrations[] = {{2, kMigrate1to2}, {3, kMigrate2to3}, {4, kMigrate3to4}, {5, kMigrate4to5}};
static_assert(std::size(kMigrations) == kSchemaVersion - 1, "one step per layout");

// Each run's end and board rows: its newest spin's where that spin came after
// the run's row was last written, the row's otherwise. The newest spin is two
// seeks of the index (live and taken back).
constexpr const char* kRunState = R"(
WITH newest AS (
  SELECT r.*, max(COALESCE((SELECT max(id) FROM spins WHERE run = r.id AND taken_back = 0), 0),
                  COALESCE((SELECT max(id) FROM spins WHERE run = r.id AND taken_back = 1), 0)) AS spin
  FROM runs r),
state AS (
  SELECT n.id, n.started, n.cleared, n.table_name, n.note,
    CASE WHEN n.spin > n.as_of_spin THEN s.time ELSE n.ended END AS ended,
    CASE WHEN n.spin > n.as_of_spin THEN s.board_rows ELSE n.board_rows END AS board_rows
  FROM newest n LEFT JOIN spins s ON s.id = n.spin)
)";

constexpr int kBoardRows = 46;
// How long a write waits for another connection's lock before it says busy.
constexpr int kBusyWaitMs = 1000;

// Finalises a statement at the end of a scope.
struct Statement
{
    sqlite3_stmt* stmt{nullptr};
    ~Statement() { sqlite3_finalize(stmt); }
};

#if defined(Q_OS_UNIX)
// What identifies the file as it was left: device, inode, size and time of
// the last change, to the nanosecond. Any write after that changes it.
QByteArray fileStamp(const QByteArray& path)
{
    struct stat st
    { };
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino)) + ' '
        + QByteArray::number(qint64(st.st_size)) + ' ' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.'
        + QByteArray::number(qint64(st.st_mtim.tv_nsec)) + '\n';
}

bool pathExists(const QByteArray& path)
{
    struct stat st
    { };
    return ::lstat(path.constData(), &st) == 0;
}
#endif

} // namespace

QString defaultFolder()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // A relative XDG_DATA_HOME is ignored, as the XDG rules say: the journal
    // must not depend on the folder the program was started in.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || QDir::isRelativePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/road-recorder"));
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/road-recorder");
#endif
}

JournalStore::JournalStore(QString path) : m_path(std::move(path)) { }

JournalStore::~JournalStore()
{
    close();
#if defined(Q_OS_UNIX)
    if (m_claims >= 0)
        ::close(m_claims);
#endif
}

void JournalStore::close()
{
    for (sqlite3_stmt** s : {&m_begin, &m_commit, &m_insertSpin, &m_touchRun, &m_takeBack}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

OpenStatus JournalStore::classify(int rc)
{
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return OpenStatus::Unreadable;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        m_openError = OpenError::Busy;
        return OpenStatus::Unwritable;
    case SQLITE_FULL:
        m_openError = OpenError::Full;
        return OpenStatus::Unwritable;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
        m_openError = OpenError::Denied;
        return OpenStatus::Unwritable;
    default:
        m_openError = OpenError::Other;
        return OpenStatus::Unwritable;
    }
}

OpenStatus JournalStore::unwritable(OpenError why, const QString& detail)
{
    m_openError = why;
    m_error = detail;
    return OpenStatus::Unwritable;
}

OpenStatus JournalStore::open(bool create)
{
    close();
    m_openError = OpenError::None;
    const QFileInfo info(m_path);
    const QString folder = info.absolutePath();
    const QByteArray native = QFile::encodeName(m_path);
#if defined(Q_OS_UNIX)
    // Nothing is followed: a link, a folder or another kind of file where the
    // journal goes is left alone and named.
    struct stat st
    { };
    const bool exists = ::lstat(native.constData(), &st) == 0;
    if (!exists && errno != ENOENT && errno != ENOTDIR)
        return unwritable(OpenError::Denied, QString::fromLocal8Bit(std::strerror(errno)));
    if (exists && S_ISLNK(st.st_mode))
        return unwritable(OpenError::Link, QStringLiteral("a symbolic link"));
    if (exists && S_ISDIR(st.st_mode))
        return unwritable(OpenError::IsAFolder, QStringLiteral("a folder"));
    if (exists && !S_ISREG(st.st_mode))
        return unwritable(OpenError::NotAFile, QStringLiteral("not a plain file"));
#else
    const bool exists = info.exists();
#endif
    if (!exists) {
        if (!create)
            return OpenStatus::Missing;
        // Private from the first byte: the folder 0700, the file 0600 (SQLite
        // gives its -wal and -shm the file's mode).
        if (!QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink()) {
            const QFileInfo folderInfo(folder);
            if (!QDir().mkpath(folderInfo.absolutePath())
                || !QDir(folderInfo.absolutePath())
                        .mkdir(folderInfo.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
                return unwritable(OpenError::Folder, QStringLiteral("cannot make the folder"));
        }
    }
#if defined(Q_OS_UNIX)
    // The folder as the lock's: a real folder of this user that nobody else can write.
    struct stat dir
    { };
    const QByteArray nativeFolder = QFile::encodeName(folder);
    if (::lstat(nativeFolder.constData(), &dir) != 0)
        return unwritable(OpenError::Folder, QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(dir.st_mode))
        return unwritable(OpenError::UnsafeFolder, QStringLiteral("the folder is a symbolic link"));
    if (!S_ISDIR(dir.st_mode))
        return unwritable(OpenError::NotAFolder, QStringLiteral("not a folder"));
    if (dir.st_uid != ::geteuid())
        return unwritable(OpenError::UnsafeFolder, QStringLiteral("the folder belongs to another user"));
    // Writable by its group only where that group is not the user's own (a
    // umask of 002 with a group per user makes folders 0775, harmlessly).
    if ((dir.st_mode & 002) != 0 || ((dir.st_mode & 020) != 0 && dir.st_gid != ::getegid()))
        return unwritable(OpenError::UnsafeFolder, QStringLiteral("other users can write the folder"));
    if (exists && ::access(native.constData(), R_OK | W_OK) != 0) {
        // Opened anyway, SQLite would make -wal and -shm with the file's
        // read-only mode, and they would refuse every write after a chmod back.
        return unwritable(OpenError::Denied, QString::fromLocal8Bit(std::strerror(errno)));
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const QByteArray side = native + suffix;
        struct stat sst
        { };
        if (::lstat(side.constData(), &sst) != 0)
            continue;
        if (S_ISLNK(sst.st_mode) || !S_ISREG(sst.st_mode))
            return unwritable(OpenError::Link, QStringLiteral("%1 is not a plain file").arg(QLatin1String(suffix)));
        // Left read-only by an earlier version that opened a read-only journal.
        if (sst.st_uid == ::geteuid() && (sst.st_mode & 0600) != 0600)
            ::chmod(side.constData(), 0600);
    }
#endif
    if (!exists) {
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
            || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
            const QFileDevice::FileError error = file.error();
            m_error = file.errorString();
            return unwritable(error == QFileDevice::OpenError ? OpenError::Folder : OpenError::Other, m_error);
        }
    }
    const int rc = sqlite3_open_v2(
        native.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errstr(rc));
        close();
        return classify(rc);
    }
    // A file left cleanly by the last start and not changed since was checked
    // then: reading every page again would make each start cost as much as
    // the file is long. The note goes now, so an unclean end leaves none.
    m_checkedOnOpen = m_checkOnOpen;
#if defined(Q_OS_UNIX)
    if (m_checkOnOpen && exists) {
        const QByteArray clean = native + "-clean";
        QFile note(QFile::decodeName(clean));
        QByteArray noted;
        if (note.open(QIODevice::ReadOnly)) {
            noted = note.read(256);
            note.close();
        }
        if (!noted.isEmpty() && noted == fileStamp(native) && !pathExists(native + "-wal"))
            m_checkedOnOpen = false;
        ::unlink(clean.constData());
    }
#endif
    // A lock held by another connection for a moment is waited for here; a
    // longer one comes back as Busy, and the caller tries again later.
    sqlite3_busy_timeout(m_db, kBusyWaitMs);
    const OpenStatus status = prepareLayout();
    if (status != OpenStatus::Ok)
        close();
    else
        openClaims();
    return status;
}

void JournalStore::closeCleanly()
{
    const bool wasOpen = m_db != nullptr;
    close();
#if defined(Q_OS_UNIX)
    // The last connection's close checkpoints and removes the -wal: only then
    // is the file on the disk all there is. Another copy still writing keeps it.
    const QByteArray native = QFile::encodeName(m_path);
    if (!wasOpen || pathExists(native + "-wal"))
        return;
    const QByteArray stamp = fileStamp(native);
    if (stamp.isEmpty())
        return;
    const QByteArray clean = native + "-clean";
    const int fd = ::open(clean.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // A note cut short (full disk, size limit) or not closed cleanly goes: without
    // one the next start reads every page, which is always safe.
    const bool written = ::write(fd, stamp.constData(), size_t(stamp.size())) == stamp.size();
    if (::close(fd) != 0 || !written)
        ::unlink(clean.constData());
#endif
}

bool JournalStore::openClaims()
{
#if defined(Q_OS_UNIX)
    if (m_claims >= 0)
        return true;
    const QByteArray native = QFile::encodeName(m_path + QStringLiteral("-runs"));
    m_claims = ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    return m_claims >= 0;
#else
    return false;
#endif
}

// One byte per run in road.db-runs, locked by the copy writing the run (an
// open file description lock: it goes with the copy, kill -9 included).
void JournalStore::claimRun(std::int64_t run)
{
#if defined(Q_OS_UNIX)
    if (run <= 0 || !openClaims())
        return;
    struct flock lock
    { };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(run);
    lock.l_len = 1;
    ::fcntl(m_claims, F_OFD_SETLK, &lock);
#else
    Q_UNUSED(run);
#endif
}

void JournalStore::releaseRun(std::int64_t run)
{
#if defined(Q_OS_UNIX)
    if (run <= 0 || m_claims < 0)
        return;
    struct flock lock
    { };
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(run);
    lock.l_len = 1;
    ::fcntl(m_claims, F_OFD_SETLK, &lock);
#else
    Q_UNUSED(run);
#endif
}

bool JournalStore::claimedElsewhere(std::int64_t run) const
{
#if defined(Q_OS_UNIX)
    if (run <= 0 || m_claims < 0)
        return false;
    struct flock lock
    { };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(run);
    lock.l_len = 1;
    // Locks of this descriptor never conflict with it: only another copy's show.
    return ::fcntl(m_claims, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
#else
    Q_UNUSED(run);
    return false;
#endif
}

OpenStatus JournalStore::prepareLayout()
{
    // The first read of the header tells a file that is not SQLite; every
    // page is checked only where it was asked for (it reads the whole file).
    if (m_checkedOnOpen) {
        Statement check{prepare("PRAGMA quick_check(1)")};
        if (!check.stmt)
            return classify(sqlite3_errcode(m_db));
        const int rc = sqlite3_step(check.stmt);
        if (rc != SQLITE_ROW)
            return classify(rc);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
        if (!text || qstrcmp(text, "ok") != 0) {
            m_error = QString::fromUtf8(text ? text : "quick_check failed");
            return OpenStatus::Unreadable;
        }
    } else {
        Statement header{prepare("PRAGMA schema_version")};
        if (!header.stmt)
            return classify(sqlite3_errcode(m_db));
        const int rc = sqlite3_step(header.stmt);
        if (rc != SQLITE_ROW)
            return classify(rc);
    }
    if (sqlite3_db_readonly(m_db, "main") == 1)
        return unwritable(OpenError::Denied, QStringLiteral("read-only"));
    const int version = userVersion();
    if (version > kSchemaVersion)
        return OpenStatus::Newer;
    if (version == 0) {
        Statement tables{prepare("SELECT count(*) FROM sqlite_master")};
        if (!tables.stmt || sqlite3_step(tables.stmt) != SQLITE_ROW)
            return classify(sqlite3_errcode(m_db));
        if (sqlite3_column_int(tables.stmt, 0) != 0) {
            m_error = QStringLiteral("an SQLite file of another program");
            return OpenStatus::Unreadable;
        }
    }
    // Only now that the file is known to be ours is its header changed.
    {
        Statement mode{prepare("PRAGMA journal_mode = WAL")};
        if (!mode.stmt)
            return classify(sqlite3_errcode(m_db));
        const int rc = sqlite3_step(mode.stmt);
        if (rc != SQLITE_ROW)
            return classify(rc == SQLITE_ERROR ? sqlite3_extended_errcode(m_db) : rc);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode.stmt, 0));
        if (!text || qstricmp(text, "wal") != 0)
            return OpenStatus::Unwritable;
    }
    if (version < kSchemaVersion) {
        if (!exec("BEGIN IMMEDIATE"))
            return classify(sqlite3_errcode(m_db));
        bool migrated = true;
        if (version == 0) {
            migrated = exec(kSchemaV5);
        } else {
            for (const Migration& step : kMigrations) {
                if (step.to > version && !(migrated = exec(step.sql)))
                    break;
            }
        }
        if (!migrated) {
            const int rc = sqlite3_errcode(m_db);
            rollback();
            return classify(rc);
        }
        if (!exec("COMMIT")) {
            const int rc = sqlite3_errcode(m_db);
            rollback();
            return classify(rc);
        }
    }
    // NORMAL in WAL mode: a commit reaches the OS at once (kill -9 loses
    // nothing); sync() bounds what a power cut can take.
    if (!exec("PRAGMA synchronous = NORMAL"))
        return classify(sqlite3_errcode(m_db));
    if (m_maxPages > 0)
        exec(QByteArray("PRAGMA max_page_count = " + QByteArray::number(m_maxPages)).constData());
    // Ready once: a spin's transaction then parses no SQL.
    // The write lock at the start: a deferred BEGIN that reads first could
    // meet another copy's commit and fail at once instead of waiting.
    m_begin = prepare("BEGIN IMMEDIATE");
    m_commit = prepare("COMMIT");
    m_insertSpin
        = prepare("INSERT INTO spins(run, time, utc_offset, code, source, board_rows) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    m_touchRun
        = prepare("UPDATE runs SET ended = ?2, board_rows = ?3, as_of_spin = COALESCE((SELECT max(id) FROM spins), 0) "
                  "WHERE id = ?1");
    m_takeBack = prepare("UPDATE spins SET taken_back = 1 WHERE id = "
                         "(SELECT id FROM spins WHERE run = ?1 AND taken_back = 0 AND removed = 0 "
                         "ORDER BY COALESCE(pos, id) DESC LIMIT 1)");
    if (!m_begin || !m_commit || !m_insertSpin || !m_touchRun || !m_takeBack)
        return classify(sqlite3_errcode(m_db));
    return OpenStatus::Ok;
}

QString JournalStore::moveAside()
{
    close();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = m_path + QStringLiteral(".unreadable-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = m_path + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(m_path, target))
        return {};
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString side = m_path + QLatin1String(suffix);
        if (QFileInfo::exists(side))
            QFile::rename(side, target + QLatin1String(suffix));
    }
    return target;
}

bool JournalStore::exec(const char* sql)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        m_error = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        return false;
    }
    return true;
}

sqlite3_stmt* JournalStore::prepare(const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return stmt;
}

WriteStatus JournalStore::statusOf(int rc)
{
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW)
        return WriteStatus::Ok;
    m_error = QString::fromUtf8(sqlite3_errstr(rc));
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return WriteStatus::Busy;
    case SQLITE_FULL:
        return WriteStatus::Full;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
        return WriteStatus::Denied;
    case SQLITE_IOERR:
        // A write that met a full disk can come back as an I/O error.
        return (rc == SQLITE_IOERR_WRITE || rc == SQLITE_IOERR_FSYNC) && errno == ENOSPC ? WriteStatus::Full
                                                                                         : WriteStatus::Failed;
    default:
        return WriteStatus::Failed;
    }
}

WriteStatus JournalStore::stepWrite(sqlite3_stmt* stmt)
{
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return statusOf(rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(m_db));
}

WriteStatus JournalStore::begin()
{
    return stepWrite(m_begin);
}

WriteStatus JournalStore::commit()
{
    return stepWrite(m_commit);
}

void JournalStore::rollback()
{
    if (m_db && !sqlite3_get_autocommit(m_db))
        exec("ROLLBACK");
}

WriteStatus JournalStore::sync()
{
    return statusOf(sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr));
}

std::int64_t JournalStore::beginRun(std::int64_t time, const QString& table, WriteStatus& status)
{
    Statement insert{prepare("INSERT INTO runs(started, ended, table_name) VALUES(?1, ?1, ?2)")};
    if (!insert.stmt) {
        status = statusOf(sqlite3_extended_errcode(m_db));
        return 0;
    }
    const QByteArray name = table.toUtf8();
    sqlite3_bind_int64(insert.stmt, 1, time);
    sqlite3_bind_text(insert.stmt, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    status = stepWrite(insert.stmt);
    return status == WriteStatus::Ok ? sqlite3_last_insert_rowid(m_db) : 0;
}

WriteStatus JournalStore::labelRun(std::int64_t run, const QString& table, const QString& note)
{
    Statement update{prepare("UPDATE runs SET table_name = ?2, note = ?3 WHERE id = ?1")};
    if (!update.stmt)
        return statusOf(sqlite3_extended_errcode(m_db));
    const QByteArray name = table.toUtf8();
    const QByteArray text = note.toUtf8();
    sqlite3_bind_int64(update.stmt, 1, run);
    sqlite3_bind_text(update.stmt, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(update.stmt, 3, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    return stepWrite(update.stmt);
}

std::int64_t JournalStore::addRun(
    const std::vector<SpinRow>& spins, const QString& table, const QString& note, WriteStatus& status)
{
    status = WriteStatus::Failed;
    if (spins.empty())
        return 0;
    const std::int64_t run = beginRun(spins.front().time, table, status);
    if (status != WriteStatus::Ok)
        return 0;
    Statement add{prepare("INSERT INTO spins(run, time, utc_offset, code, source, board_rows, mark) "
                          "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)")};
    if (!add.stmt) {
        status = statusOf(sqlite3_extended_errcode(m_db));
        return 0;
    }
    std::int32_t rows = 0;
    for (const SpinRow& spin : spins) {
        const QByteArray source = spin.source.toUtf8();
        const QByteArray mark = spin.mark.toUtf8();
        rows = std::min(kBoardRows, rows + 1);
        sqlite3_bind_int64(add.stmt, 1, run);
        sqlite3_bind_int64(add.stmt, 2, spin.time);
        sqlite3_bind_int(add.stmt, 3, spin.utcOffset);
        sqlite3_bind_int(add.stmt, 4, spin.code);
        sqlite3_bind_text(add.stmt, 5, source.constData(), int(source.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(add.stmt, 6, rows);
        sqlite3_bind_text(add.stmt, 7, mark.constData(), int(mark.size()), SQLITE_TRANSIENT);
        if ((status = stepWrite(add.stmt)) != WriteStatus::Ok)
            return 0;
    }
    // Ended as a cleared run: nothing goes on writing to it.
    Statement end{prepare("UPDATE runs SET ended = ?2, cleared = 1, board_rows = ?3, note = ?4, "
                          "as_of_spin = COALESCE((SELECT max(id) FROM spins), 0) WHERE id = ?1")};
    if (!end.stmt) {
        status = statusOf(sqlite3_extended_errcode(m_db));
        return 0;
    }
    const QByteArray text = note.toUtf8();
    sqlite3_bind_int64(end.stmt, 1, run);
    sqlite3_bind_int64(end.stmt, 2, spins.back().time);
    sqlite3_bind_int(end.stmt, 3, rows);
    sqlite3_bind_text(end.stmt, 4, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    status = stepWrite(end.stmt);
    return status == WriteStatus::Ok ? run : 0;
}

WriteStatus JournalStore::setRunTable(std::int64_t run, const QString& table)
{
    Statement update{prepare("UPDATE runs SET table_name = ?2 WHERE id = ?1")};
    if (!update.stmt)
        return statusOf(sqlite3_extended_errcode(m_db));
    const QByteArray name = table.toUtf8();
    sqlite3_bind_int64(update.stmt, 1, run);
    sqlite3_bind_text(update.stmt, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    return stepWrite(update.stmt);
}

WriteStatus JournalStore::addSpin(std::int64_t run, std::int64_t time, std::int32_t utcOffset, ResultKind code,
    const QString& source, std::int32_t boardRows)
{
    sqlite3_bind_int64(m_insertSpin, 1, run);
    sqlite3_bind_int64(m_insertSpin, 2, time);
    sqlite3_bind_int(m_insertSpin, 3, utcOffset);
    sqlite3_bind_int(m_insertSpin, 4, code);
    const QByteArray name = source.toUtf8();
    sqlite3_bind_text(m_insertSpin, 5, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(m_insertSpin, 6, boardRows);
    return stepWrite(m_insertSpin);
}

WriteStatus JournalStore::takeBack(std::int64_t run, std::int64_t time, std::int32_t boardRows)
{
    sqlite3_bind_int64(m_takeBack, 1, run);
    const WriteStatus status = stepWrite(m_takeBack);
    return status == WriteStatus::Ok ? touchRun(run, time, boardRows) : status;
}

WriteStatus JournalStore::touchRun(std::int64_t run, std::int64_t time, std::int32_t boardRows)
{
    sqlite3_bind_int64(m_touchRun, 1, run);
    sqlite3_bind_int64(m_touchRun, 2, time);
    sqlite3_bind_int(m_touchRun, 3, boardRows);
    return stepWrite(m_touchRun);
}

WriteStatus JournalStore::endRun(std::int64_t run, std::int64_t time, std::int32_t boardRows)
{
    Statement end{prepare("UPDATE runs SET ended = ?2, cleared = 1, board_rows = ?3, "
                          "as_of_spin = COALESCE((SELECT max(id) FROM spins), 0) WHERE id = ?1")};
    if (!end.stmt)
        return statusOf(sqlite3_extended_errcode(m_db));
    sqlite3_bind_int64(end.stmt, 1, run);
    sqlite3_bind_int64(end.stmt, 2, time);
    sqlite3_bind_int(end.stmt, 3, boardRows);
    return stepWrite(end.stmt);
}

int JournalStore::userVersion()
{
    Statement version{prepare("PRAGMA user_version")};
    if (!version.stmt || sqlite3_step(version.stmt) != SQLITE_ROW)
        return -1;
    return sqlite3_column_int(version.stmt, 0);
}

std::vector<RunInfo> JournalStore::runs()
{
    std::vector<RunInfo> result;
    const QByteArray sql = QByteArray(kRunState)
        + "SELECT r.id, r.started, r.ended, r.cleared, r.board_rows, "
          "(SELECT count(*) FROM spins s WHERE s.run = r.id AND s.taken_back = 0 AND s.removed = 0), "
          "r.table_name, r.note FROM state r ORDER BY r.id";
    Statement query{prepare(sql.constData())};
    while (query.stmt && sqlite3_step(query.stmt) == SQLITE_ROW) {
        RunInfo run;
        run.id = sqlite3_column_int64(query.stmt, 0);
        run.started = sqlite3_column_int64(query.stmt, 1);
        run.ended = sqlite3_column_int64(query.stmt, 2);
        run.cleared = sqlite3_column_int(query.stmt, 3) != 0;
        run.boardRows = sqlite3_column_int(query.stmt, 4);
        run.spins = sqlite3_column_int(query.stmt, 5);
        run.table = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query.stmt, 6)));
        run.note = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query.stmt, 7)));
        result.push_back(run);
    }
    return result;
}

RunRoad JournalStore::latestRoad(std::int64_t except)
{
    RunRoad road;
    {
        const QByteArray sql = QByteArray(kRunState)
            + "SELECT id, board_rows FROM state r WHERE id != ?1 AND EXISTS"
              "(SELECT 1 FROM spins s WHERE s.run = r.id AND s.taken_back = 0 AND s.removed = 0) "
              "ORDER BY ended DESC, id DESC";
        Statement query{prepare(sql.constData())};
        if (!query.stmt)
            return road;
        sqlite3_bind_int64(query.stmt, 1, except);
        // Another copy's live run is that copy's to go on with.
        while (sqlite3_step(query.stmt) == SQLITE_ROW) {
            const std::int64_t id = sqlite3_column_int64(query.stmt, 0);
            if (claimedElsewhere(id))
                continue;
            road.runId = id;
            road.boardRows = sqlite3_column_int(query.stmt, 1);
            break;
        }
        if (road.runId == 0)
            return road;
    }
    Statement spins{prepare("SELECT code, source FROM spins WHERE run = ?1 AND taken_back = 0 AND removed = 0 "
                            "ORDER BY COALESCE(pos, id)")};
    if (!spins.stmt)
        return road;
    sqlite3_bind_int64(spins.stmt, 1, road.runId);
    while (sqlite3_step(spins.stmt) == SQLITE_ROW) {
        road.spins.push_back(sqlite3_column_int(spins.stmt, 0));
        road.sources.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(spins.stmt, 1))));
    }
    road.boardRows = std::clamp(road.boardRows, 0, std::min<std::int32_t>(kBoardRows, road.spins.size()));
    return road;
}

QString JournalStore::tableOf(std::int64_t run)
{
    Statement query{prepare("SELECT table_name FROM runs WHERE id = ?1")};
    if (!query.stmt)
        return {};
    sqlite3_bind_int64(query.stmt, 1, run);
    return sqlite3_step(query.stmt) == SQLITE_ROW
        ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query.stmt, 0)))
        : QString();
}

qsizetype JournalStore::liveCount(std::int64_t run)
{
    Statement query{prepare("SELECT count(*) FROM spins WHERE run = ?1 AND taken_back = 0 AND removed = 0")};
    if (!query.stmt)
        return 0;
    sqlite3_bind_int64(query.stmt, 1, run);
    return sqlite3_step(query.stmt) == SQLITE_ROW ? qsizetype(sqlite3_column_int64(query.stmt, 0)) : 0;
}

std::vector<SpinRow> JournalStore::liveSpins(std::int64_t run)
{
    std::vector<SpinRow> result;
    Statement query{prepare("SELECT time, utc_offset, code, source, mark FROM spins WHERE run = ?1 AND taken_back = 0 "
                            "AND removed = 0 ORDER BY COALESCE(pos, id)")};
    if (!query.stmt)
        return result;
    sqlite3_bind_int64(query.stmt, 1, run);
    while (sqlite3_step(query.stmt) == SQLITE_ROW) {
        SpinRow row;
        row.time = sqlite3_column_int64(query.stmt, 0);
        row.utcOffset = sqlite3_column_int(query.stmt, 1);
        row.code = sqlite3_column_int(query.stmt, 2);
        row.source = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query.stmt, 3)));
        row.mark = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query.stmt, 4)));
        result.push_back(row);
    }
    return result;
}

namespace {

// The live spin at a place of the run: its id, code, source, time, offset, order key and mark.
struct LiveSpin
{
    std::int64_t id{0};
    ResultKind code{0};
    QString source;
    std::int64_t time{0};
    std::int32_t utcOffset{0};
    double key{0};
    QString mark;
};

} // namespace

WriteStatus JournalStore::correct(std::int64_t run, const CorrectionRecord& c)
{
    const auto liveAt = [this, run](std::int64_t index, LiveSpin& spin) {
        Statement query{prepare("SELECT id, code, source, time, utc_offset, COALESCE(pos, id), mark FROM spins "
                                "WHERE run = ?1 AND taken_back = 0 AND removed = 0 ORDER BY COALESCE(pos, id) "
                                "LIMIT 1 OFFSET ?2")};
        if (!query.stmt)
            return statusOf(sqlite3_extended_errcode(m_db));
        sqlite3_bind_int64(query.stmt, 1, run);
        sqlite3_bind_int64(query.stmt, 2, index);
        const int rc = sqlite3_step(query.stmt);
        if (rc != SQLITE_ROW)
            return rc == SQLITE_DONE ? WriteStatus::Ok : statusOf(sqlite3_extended_errcode(m_db));
        spin.id = sqlite3_column_int64(query.stmt, 0);
        spin.code = sqlite3_column_int(query.stmt, 1);
        spin.source = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query.stmt, 2)));
        spin.time = sqlite3_column_int64(query.stmt, 3);
        spin.utcOffset = sqlite3_column_int(query.stmt, 4);
        spin.key = sqlite3_column_double(query.stmt, 5);
        spin.mark = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query.stmt, 6)));
        return WriteStatus::Ok;
    };
    const auto remove = [this](std::int64_t id, int removed) {
        Statement update{prepare("UPDATE spins SET removed = ?2 WHERE id = ?1")};
        if (!update.stmt)
            return statusOf(sqlite3_extended_errcode(m_db));
        sqlite3_bind_int64(update.stmt, 1, id);
        sqlite3_bind_int(update.stmt, 2, removed);
        return stepWrite(update.stmt);
    };
    const auto insert = [this, run, &c](const LiveSpin& spin, bool hasKey, std::int64_t& id) {
        Statement add{prepare("INSERT INTO spins(run, time, utc_offset, code, source, board_rows, pos, mark) "
                              "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")};
        if (!add.stmt)
            return statusOf(sqlite3_extended_errcode(m_db));
        const QByteArray source = spin.source.toUtf8();
        const QByteArray mark = spin.mark.toUtf8();
        sqlite3_bind_int64(add.stmt, 1, run);
        sqlite3_bind_int64(add.stmt, 2, spin.time);
        sqlite3_bind_int(add.stmt, 3, spin.utcOffset);
        sqlite3_bind_int(add.stmt, 4, spin.code);
        sqlite3_bind_text(add.stmt, 5, source.constData(), int(source.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(add.stmt, 6, c.boardRows);
        if (hasKey)
            sqlite3_bind_double(add.stmt, 7, spin.key);
        else
            sqlite3_bind_null(add.stmt, 7);
        sqlite3_bind_text(add.stmt, 8, mark.constData(), int(mark.size()), SQLITE_TRANSIENT);
        const WriteStatus status = stepWrite(add.stmt);
        id = sqlite3_last_insert_rowid(m_db);
        return status;
    };

    LiveSpin target;
    WriteStatus status = liveAt(c.spin, target);
    if (status != WriteStatus::Ok)
        return status;
    std::int64_t newId = 0;
    LiveSpin made{0, c.code, c.source, c.time, c.utcOffset, target.key, QString()};
    if (c.what == QLatin1String("change")) {
        if (target.id == 0)
            return WriteStatus::Ok; // nothing there: the model refused it too
        // The spin keeps its place and its time; what it was stays in the old row.
        made.time = target.time;
        made.utcOffset = target.utcOffset;
        made.mark = target.mark == QLatin1String("inserted") ? target.mark : QStringLiteral("corrected");
        if ((status = remove(target.id, 1)) != WriteStatus::Ok
            || (status = insert(made, true, newId)) != WriteStatus::Ok)
            return status;
    } else if (c.what == QLatin1String("remove")) {
        if (target.id == 0)
            return WriteStatus::Ok;
        if ((status = remove(target.id, 1)) != WriteStatus::Ok)
            return status;
    } else {
        // Between the spin before and the one it goes before; at the end, after all.
        made.mark = QStringLiteral("inserted");
        LiveSpin before;
        if (c.spin > 0 && (status = liveAt(c.spin - 1, before)) != WriteStatus::Ok)
            return status;
        double previous = before.id != 0 ? before.key : target.key - 1;
        made.key = (previous + target.key) / 2;
        // Halving the same gap again and again runs out of digits: the run's
        // rows are then numbered 1, 2, 3, ... in their order, which leaves room.
        if (target.id != 0 && !(previous < made.key && made.key < target.key)) {
            if ((status = renumber(run)) != WriteStatus::Ok || (status = liveAt(c.spin, target)) != WriteStatus::Ok
                || (c.spin > 0 && (status = liveAt(c.spin - 1, before)) != WriteStatus::Ok))
                return status;
            previous = before.id != 0 ? before.key : target.key - 1;
            made.key = (previous + target.key) / 2;
        }
        if ((status = insert(made, target.id != 0, newId)) != WriteStatus::Ok)
            return status;
    }
    Statement record{prepare("INSERT INTO corrections(run, time, utc_offset, what, spin, old_spin, new_spin, "
                             "before_code, before_source) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")};
    if (!record.stmt)
        return statusOf(sqlite3_extended_errcode(m_db));
    const QByteArray what = c.what.toUtf8();
    const QByteArray beforeSource = target.source.toUtf8();
    sqlite3_bind_int64(record.stmt, 1, run);
    sqlite3_bind_int64(record.stmt, 2, c.time);
    sqlite3_bind_int(record.stmt, 3, c.utcOffset);
    sqlite3_bind_text(record.stmt, 4, what.constData(), int(what.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(record.stmt, 5, c.spin);
    if (c.what != QLatin1String("insert")) {
        sqlite3_bind_int64(record.stmt, 6, target.id);
        sqlite3_bind_int(record.stmt, 8, target.code);
        sqlite3_bind_text(record.stmt, 9, beforeSource.constData(), int(beforeSource.size()), SQLITE_TRANSIENT);
    }
    if (newId != 0)
        sqlite3_bind_int64(record.stmt, 7, newId);
    if ((status = stepWrite(record.stmt)) != WriteStatus::Ok)
        return status;
    return touchRun(run, c.time, c.boardRows);
}

WriteStatus JournalStore::renumber(std::int64_t run)
{
    // Every row of the run, removed and taken back too, keeps its place among the others;
    // a later spin's id is still past every number given here.
    Statement update{prepare("UPDATE spins SET pos = ranked.r FROM (SELECT id, row_number() OVER "
                             "(ORDER BY COALESCE(pos, id), id) AS r FROM spins WHERE run = ?1) AS ranked "
                             "WHERE spins.id = ranked.id")};
    if (!update.stmt)
        return statusOf(sqlite3_extended_errcode(m_db));
    sqlite3_bind_int64(update.stmt, 1, run);
    return stepWrite(update.stmt);
}

WriteStatus JournalStore::takeBackCorrection(std::int64_t run, std::int64_t time, std::int32_t boardRows)
{
    // The newest correction not taken back whose spin an undo has not taken back since.
    Statement query{prepare("SELECT c.id, c.old_spin, c.new_spin FROM corrections c WHERE c.run = ?1 "
                            "AND c.taken_back = 0 AND (c.new_spin IS NULL OR "
                            "(SELECT taken_back FROM spins WHERE id = c.new_spin) = 0) ORDER BY c.id DESC LIMIT 1")};
    if (!query.stmt)
        return statusOf(sqlite3_extended_errcode(m_db));
    sqlite3_bind_int64(query.stmt, 1, run);
    const int rc = sqlite3_step(query.stmt);
    if (rc != SQLITE_ROW)
        return rc == SQLITE_DONE ? WriteStatus::Ok : statusOf(sqlite3_extended_errcode(m_db));
    const std::int64_t id = sqlite3_column_int64(query.stmt, 0);
    const bool hasOld = sqlite3_column_type(query.stmt, 1) != SQLITE_NULL;
    const bool hasNew = sqlite3_column_type(query.stmt, 2) != SQLITE_NULL;
    const std::int64_t oldSpin = sqlite3_column_int64(query.stmt, 1);
    const std::int64_t newSpin = sqlite3_column_int64(query.stmt, 2);
    const auto set = [this](const char* sql, std::int64_t rowId) {
        Statement update{prepare(sql)};
        if (!update.stmt)
            return statusOf(sqlite3_extended_errcode(m_db));
        sqlite3_bind_int64(update.stmt, 1, rowId);
        return stepWrite(update.stmt);
    };
    WriteStatus status = WriteStatus::Ok;
    if (hasOld && (status = set("UPDATE spins SET removed = 0 WHERE id = ?1", oldSpin)) != WriteStatus::Ok)
        return status;
    if (hasNew && (status = set("UPDATE spins SET removed = 1 WHERE id = ?1", newSpin)) != WriteStatus::Ok)
        return status;
    if ((status = set("UPDATE corrections SET taken_back = 1 WHERE id = ?1", id)) != WriteStatus::Ok)
        return status;
    return touchRun(run, time, boardRows);
}

} // namespace rr::journal
