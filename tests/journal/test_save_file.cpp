#include <QtTest>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "logic/journal/journal.h"
#include "logic/journal/save_file.h"

using namespace rr;
using namespace rr::journal;

namespace {

enum class Place {
    NewFile,
    Overwrite,
    FullDiskNew, // a 64 KiB tmpfs, filled
    FullDiskOverwrite,
    SizeLimit, // RLIMIT_FSIZE in a child process
    ReadOnlyFolder,
    Link,
    DanglingLink, // a link to a file that is not there: it does not "exist", and is still refused
    LinkMadeWhileWriting, // a link put at the target after the check, before the rename
    Folder,
    MissingFolder,
};

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// 300 spins as the history saves them: about 15 KB, with characters of three bytes.
QByteArray csvOf300()
{
    std::vector<SpinRow> rows;
    for (int i = 0; i < 300; ++i)
        rows.push_back({1'800'000'000'000 + i * 1000LL, 8 * 3600, ResultKind(1 + i % 8), QStringLiteral("key")});
    return csvOf(rows).toUtf8();
}

// Writes until the file system says it is full.
bool fill(const QString& folder)
{
    QFile f(folder + QStringLiteral("/filler"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(1024, 'x');
    while (f.write(block) == block.size()) { }
    return true;
}

// The save run in a child process whose files may not grow past `limit` bytes.
SaveResult saveWithSizeLimit(const QString& path, const QByteArray& bytes, rlim_t limit)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {false, QStringLiteral("<no pipe>")};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead of killing
        rlimit rl{};
        ::getrlimit(RLIMIT_FSIZE, &rl);
        rl.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &rl);
        const SaveResult result = saveWhole(path, bytes);
        const QByteArray answer = (result.ok ? "ok:" : "failed:") + result.cause.toUtf8();
        (void)!::write(channel[1], answer.constData(), size_t(answer.size()));
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray answer;
    char buffer[256];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, n);
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    const bool ok = answer.startsWith("ok:");
    return {ok, QString::fromUtf8(answer.mid(answer.indexOf(':') + 1))};
}

} // namespace

// A save is all or nothing, on real files: a full disk (a small tmpfs where
// one can be mounted, a file size limit always), a folder that cannot be
// written, a link, a folder where the file goes.
class TestSaveFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_mounted;
    QString m_immutable;
    QString m_readOnly;

    void cleanupPlace()
    {
        if (!m_immutable.isEmpty())
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_immutable});
        m_immutable.clear();
        if (!m_readOnly.isEmpty())
            QFile::setPermissions(m_readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_readOnly.clear();
        if (!m_mounted.isEmpty())
            ::umount2(QFile::encodeName(m_mounted).constData(), MNT_DETACH);
        m_mounted.clear();
    }

private slots:
    void cleanup() { cleanupPlace(); }

    void saves_data()
    {
        QTest::addColumn<Place>("place");
        QTest::addColumn<QString>("cause"); // empty: saved

        QTest::newRow("new file") << Place::NewFile << "";
        QTest::newRow("overwrite") << Place::Overwrite << "";
        QTest::newRow("new file, full disk") << Place::FullDiskNew << "磁盘已满";
        QTest::newRow("overwrite, full disk") << Place::FullDiskOverwrite << "磁盘已满";
        QTest::newRow("overwrite past the file size limit") << Place::SizeLimit << "文件过大";
        QTest::newRow("overwrite in a read-only folder") << Place::ReadOnlyFolder << "没有写入权限";
        QTest::newRow("a link to another file") << Place::Link << "是符号链接";
        QTest::newRow("a link to no file") << Place::DanglingLink << "是符号链接";
        QTest::newRow("a link made while the file is written") << Place::LinkMadeWhileWriting << "是符号链接";
        QTest::newRow("a folder of that name") << Place::Folder << "目标是文件夹";
        QTest::newRow("a folder that is not there") << Place::MissingFolder << "文件夹不存在";
    }
    void saves()
    {
        QFETCH(Place, place);
        QFETCH(QString, cause);
        QVERIFY(m_dir.isValid());
        const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        QVERIFY(QDir().mkpath(folder));
        QString path = folder + QStringLiteral("/old.csv");
        const QByteArray old = QByteArray("seq,time,code,animal,source\n") + QByteArray(2100 - 28, 'o');
        const QByteArray bytes = csvOf300();
        const QString notes = m_dir.filePath(QStringLiteral("notes.txt"));
        const QByteArray noteText("my notes, not a CSV\n");

        switch (place) {
        case Place::NewFile:
            break;
        case Place::FullDiskNew:
        case Place::FullDiskOverwrite:
            if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k,mode=0700") != 0)
                QSKIP("no tmpfs can be mounted here (needs root); the size limit row stands in");
            m_mounted = folder;
            if (place == Place::FullDiskOverwrite)
                QVERIFY(writeFile(path, old));
            QVERIFY(fill(folder));
            break;
        case Place::ReadOnlyFolder:
            QVERIFY(writeFile(path, old));
            if (::geteuid() == 0) { // root writes anywhere but into an immutable folder
                if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) != 0)
                    QSKIP("running as root on a file system without chattr +i");
                m_immutable = folder;
            } else {
                QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
                m_readOnly = folder;
            }
            break;
        case Place::Link:
            QVERIFY(writeFile(notes, noteText));
            QVERIFY(QFile::link(notes, path));
            break;
        case Place::DanglingLink:
            QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("nowhere.txt")), path));
            break;
        case Place::LinkMadeWhileWriting:
            QVERIFY(writeFile(notes, noteText));
            break;
        case Place::Folder:
            QVERIFY(QDir().mkdir(path));
            break;
        case Place::MissingFolder:
            path = folder + QStringLiteral("/gone/old.csv");
            break;
        default:
            QVERIFY(writeFile(path, old));
        }
        QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);

        SaveResult result;
        if (place == Place::SizeLimit) {
            result = saveWithSizeLimit(path, bytes, 4096);
        } else if (place == Place::LinkMadeWhileWriting) {
            // Two pieces; the link appears once both are written.
            int piece = 0;
            result = saveWhole(path, [&]() -> QByteArray {
                switch (piece++) {
                case 0:
                    return bytes.left(bytes.size() / 2);
                case 1:
                    return bytes.mid(bytes.size() / 2);
                default:
                    if (!QFile::link(notes, path))
                        return "<no link>"; // the save then succeeds and the row fails
                    return {};
                }
            });
            before << QStringLiteral("old.csv");
        } else {
            result = saveWhole(path, bytes);
        }
        QCOMPARE(result.cause, cause);
        QCOMPARE(result.ok, cause.isEmpty());
        if (result.ok) {
            QCOMPARE(readAll(path), bytes);
            return;
        }
        // Nothing changed: the old file (or none), its folder, what a link points to.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before);
        if (place == Place::Link || place == Place::LinkMadeWhileWriting) {
            QVERIFY(QFileInfo(path).isSymLink());
            QCOMPARE(readAll(notes), noteText);
        } else if (place == Place::DanglingLink) {
            QVERIFY(QFileInfo(path).isSymLink());
            QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("nowhere.txt"))));
        } else if (place == Place::FullDiskNew || place == Place::MissingFolder) {
            QVERIFY(!QFileInfo::exists(path));
        } else if (place != Place::Folder) {
            QCOMPARE(readAll(path), old);
        }
    }
};

QTEST_GUILESS_MAIN(TestSaveFile)
#include "test_save_file.moc"
