/*
 * Tests the pages module: finding a page file in an ordered list of folders, the default search
 * order, opening pages straight from the build tree without writing anything, and writing a
 * private copy of a page into a folder. The private-copy tests cover a link planted under the
 * page's plain name, repeated calls, unsafe or missing folders, and writes cut short by a
 * file-size limit. The helpers read a file, write a file and list every entry of a folder, so any
 * leftover file shows up. FileSizeLimit lowers RLIMIT_FSIZE and ignores SIGXFSZ for its lifetime,
 * so an oversized write returns an error instead of ending the process.
 */
#include <QtTest>

#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "windows/panels/pages.h"

using namespace rr;

namespace {

// On open failure this returns a marker rather than an empty array, so a comparison against page
// content fails visibly instead of matching an empty page.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // True only when the whole buffer was written; a short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QStringList entries(const QString& folder)
{
    // Hidden and system entries are listed and only "." and ".." are left out, so an empty list
    // means the folder holds nothing at all, not even a dot-named temporary file.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Writes above the limit fail as on a full disk (EFBIG instead of ENOSPC).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        // The default action of SIGXFSZ ends the process; while it is ignored, a write past the
        // limit fails with an error the code under test can see.
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered and the hard limit is kept, so the destructor can raise
        // the soft limit back without privileges.
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        // Left false when the limit cannot be set; each test checks ok() before relying on the
        // limit.
        m_ok = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // The limit is restored before the handler, so no write between the two steps can meet the
    // lowered limit with the default signal action in place.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    bool ok() const { return m_ok; }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int){nullptr};
    bool m_ok{false};
};

} // namespace

class TestPages : public QObject
{
    Q_OBJECT

private slots:
    // Each row names which of three sibling folders a, b and c hold guide.html; the expected
    // folder is the first of them in that order, or none.
    void pagesAreFoundInTheirFolders_data()
    {
        QTest::addColumn<QStringList>("holding"); // folders, of a, b, c, that hold the page
        QTest::addColumn<QString>("expected");
        QTest::newRow("install prefix first") << QStringList{"a", "b", "c"} << "a";
        QTest::newRow("system data folder") << QStringList{"b"} << "b";
        QTest::newRow("build tree last") << QStringList{"c"} << "c";
        QTest::newRow("nowhere") << QStringList{} << "";
    }

    void pagesAreFoundInTheirFolders()
    {
        QFETCH(QStringList, holding);
        QFETCH(QString, expected);
        QTemporaryDir base;
        QStringList folders;
        // Every folder is created, and one without the guide gets about.html instead, so locate
        // must match the page's own file name and not just any page.
        for (const char* name : {"a", "b", "c"}) {
            const QString folder = base.filePath(QString::fromLatin1(name));
            folders << folder;
            QVERIFY(QDir().mkdir(folder));
            if (holding.contains(QString::fromLatin1(name)))
                QVERIFY(writeFile(QDir(folder).filePath(QStringLiteral("guide.html")), "<!doctype html>"));
            else // a folder with the wrong page does not count
                QVERIFY(writeFile(QDir(folder).filePath(QStringLiteral("about.html")), "<!doctype html>"));
        }
        // For the row "install prefix first" all three folders hold the guide, and the result is
        // a/guide.html.
        const QString found = pages::locate(pages::kGuide, folders);
        // An empty expected name maps to a null QString: when no folder holds the page, locate
        // returns an empty string.
        QCOMPARE(found, expected.isEmpty() ? QString() : QDir(base.filePath(expected)).filePath("guide.html"));
    }

    void searchOrderPutsTheProgramsOwnPrefixFirst()
    {
        const QStringList folders = pages::searchFolders();
        QVERIFY(folders.size() >= 2);
        // The first folder is share/road-recorder/pages beside the executable's bin folder, in
        // cleaned form without "..".
        QCOMPARE(
            folders.first(), QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/road-recorder/pages"));
        QVERIFY(folders.contains(QStringLiteral("/usr/share/road-recorder/pages")));
        // RR_BUILD_PAGES_DIR is a compile-time definition naming the build tree's pages folder.
        QCOMPARE(folders.last(), QStringLiteral(RR_BUILD_PAGES_DIR)); // this test runs from the build tree
    }

    // In a build tree the links open the pages there, and nothing is written:
    // neither the runtime nor the cache folder gains a file.
    void buildTreeOpensWithoutWriting_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("guide") << pages::kGuide;
        QTest::newRow("about") << pages::kAbout;
    }

    void buildTreeOpensWithoutWriting()
    {
        QFETCH(int, page);
        // Pointing the XDG runtime and cache variables at fresh folders makes any file url()
        // writes visible; the old values are put back right after the call.
        QTemporaryDir run, cache;
        const QByteArray savedRun = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        const QUrl url = pages::url(page);
        qputenv("XDG_RUNTIME_DIR", savedRun);
        qputenv("XDG_CACHE_HOME", savedCache);

        QVERIFY(url.isLocalFile());
        // The URL names the build tree's own file, and its bytes match the page content held by
        // the program.
        QCOMPARE(QFileInfo(url.toLocalFile()).absolutePath(), QStringLiteral(RR_BUILD_PAGES_DIR));
        QCOMPARE(readFile(url.toLocalFile()), pages::content(page));
        QCOMPARE(entries(run.path()), QStringList());
        QCOMPARE(entries(cache.path()), QStringList());
    }

    // Where no copy is installed: a new private file, the page in full.
    void privateCopyIsNewAndPrivate()
    {
        QTemporaryDir dir;
        // An owner-only folder (0700) is the kind writePrivateCopy accepts.
        QVERIFY(QFile::setPermissions(
            dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // A link planted under the page's plain name is left alone.
        const QString notes = QDir(QDir::tempPath()).filePath(QStringLiteral("rr-test-notes-%1").arg(::getpid()));
        QVERIFY(writeFile(notes, "my notes\n"));
        QVERIFY(QFile::link(notes, QDir(dir.path()).filePath(QStringLiteral("guide.html"))));

        // The copy must not follow the planted link: it gets its own name, guide-….html, as a
        // plain file.
        const QString path = pages::writePrivateCopy(pages::kGuide, dir.path());
        QVERIFY(!path.isEmpty());
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("guide-")));
        QVERIFY(path.endsWith(QStringLiteral(".html")));
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(readFile(path), pages::content(pages::kGuide));
        struct stat st
        { };
        // lstat rather than stat, so a link would report its own mode instead of its target's.
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
        // Only the permission bits are compared: read and write for the owner alone.
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        QCOMPARE(st.st_uid, ::geteuid());
        QCOMPARE(readFile(notes), QByteArray("my notes\n"));
        QFile::remove(notes);

        // Asked again, the same copy; the other page gets one of its own.
        QCOMPARE(pages::writePrivateCopy(pages::kGuide, dir.path()), path);
        const QString about = pages::writePrivateCopy(pages::kAbout, dir.path());
        QVERIFY(!about.isEmpty());
        QVERIFY(about != path);
        QCOMPARE(readFile(about), pages::content(pages::kAbout));
    }

    void privateCopyRefusesUnsafeFolders_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder is a link") << "link";
        QTest::newRow("folder others can write") << "open";
        QTest::newRow("folder of another user") << "foreign";
        QTest::newRow("missing folder") << "missing";
    }

    // Each row spoils the target folder in one way; writePrivateCopy must return an empty path and
    // write nothing.
    void privateCopyRefusesUnsafeFolders()
    {
        QFETCH(QString, kind);
        QTemporaryDir base;
        const QString real = base.filePath(QStringLiteral("real"));
        QVERIFY(QDir().mkdir(real));
        QString folder = real;
        if (kind == QLatin1String("link")) {
            folder = base.filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(real, folder));
        } else if (kind == QLatin1String("open")) {
            QVERIFY(::chmod(QFile::encodeName(real).constData(), 0777) == 0);
        } else if (kind == QLatin1String("foreign")) {
            // As root the folder is handed to another uid; otherwise the root directory serves as
            // a folder the test user does not own.
            if (::geteuid() == 0)
                QVERIFY(::chown(QFile::encodeName(real).constData(), 65534, 65534) == 0);
            else
                folder = QStringLiteral("/");
        } else {
            folder = base.filePath(QStringLiteral("missing"));
        }
        QCOMPARE(pages::writePrivateCopy(pages::kAbout, folder), QString());
        // The real folder stays empty in every row, including the link row, where a write through
        // the link would land in it.
        QCOMPARE(entries(real), QStringList());
        // A missing folder is not created on the way.
        QVERIFY(!QFileInfo::exists(base.filePath(QStringLiteral("missing"))));
    }

    // A write that fails part-way (as on a full disk) opens nothing and
    // leaves no file behind.
    void failedWriteLeavesNothing_data()
    {
        QTest::addColumn<int>("limit");
        QTest::newRow("no room at all") << 0;
        QTest::newRow("room for 100 bytes") << 100;
        QTest::newRow("one byte short") << -1;
    }

    void failedWriteLeavesNothing()
    {
        QFETCH(int, limit);
        const QByteArray page = pages::content(pages::kAbout);
        // The page must exceed 200 bytes so that all three limits, 0, 100 and size minus one, cut
        // the write short.
        QVERIFY(page.size() > 200);
        QTemporaryDir dir;
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0700) == 0);
        QString path;
        {
            // A limit of -1 means one byte short of the page: for a 1000-byte page the limit is
            // 999.
            FileSizeLimit full(limit < 0 ? rlim_t(page.size() - 1) : rlim_t(limit));
            QVERIFY(full.ok());
            // The limit holds only inside this scope; the destructor restores it before the checks
            // below.
            path = pages::writePrivateCopy(pages::kAbout, dir.path());
        }
        QCOMPARE(path, QString());
        // Neither a partial copy nor a temporary file is left.
        QCOMPARE(entries(dir.path()), QStringList());

        // With room again the same call succeeds: the failure was the write's.
        path = pages::writePrivateCopy(pages::kAbout, dir.path());
        QVERIFY(!path.isEmpty());
        QCOMPARE(readFile(path), page);
    }
};

QTEST_GUILESS_MAIN(TestPages)
#include "test_pages.moc"
