/*
 * Tests the single-copy guard: SingleInstance takes a lock file in a folder and listens on a local
 * channel through which a later copy asks the holder to show itself. Many cases meet the lock with
 * a real second process, the helper named by RR_LOCK_HOLDER, which prints one line ("locked",
 * "busy" or "unguarded: " plus a reason) and exits with a code the tests check. Other cases drive
 * SingleInstance objects inside this process, or start the whole recorder through RecorderFixture
 * with singleInstance on and a prompt callback that catches the refusal. The cases work in their
 * own temporary folders and kill the helpers they start, so one case's lock never reaches the
 * next.
 */
#include <QtTest>

#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "app/recorder.h"
#include "app/single_instance.h"
#include "recorder_fixture.h"
#include "ui/picture_window.h"
#include "windows/panels/toolbar_window.h"

using namespace rr;
using Outcome = SingleInstance::Outcome;
using rr::test::RecorderFixture;

namespace {

// Passed as both uid and gid to chown and to setpriv, so the permission rows own the folder and
// run the helper as the same user.
constexpr uid_t kNobody = 65534;

// Starts the helper that takes the lock of a folder; returns its first line.
QString startHolder(QProcess& process, const QString& dir, const QStringList& extra = {})
{
    process.start(QStringLiteral(RR_LOCK_HOLDER), QStringList{dir} + extra);
    // An empty string back means the helper did not start within 5 s or printed nothing within 10
    // s, which fails every comparison with "locked".
    if (!process.waitForStarted(5000) || !process.waitForReadyRead(10000))
        return {};
    // trimmed() drops the newline, so callers compare with the bare word.
    return QString::fromLocal8Bit(process.readLine()).trimmed();
}

// Starts the shared set-up with the lock of a folder; prompt shows "already running".
Recorder& startLocked(RecorderFixture& fixture, const QString& dir, std::function<void(const QString&)> prompt = {})
{
    fixture.start([&](RecorderEnvironment& env) {
        env.alreadyRunningPrompt = std::move(prompt);
        env.singleInstance = true;
        env.lockDirectory = dir;
    });
    // The recorder object is returned even when the start was refused; callers tell the cases
    // apart with fixture.started.
    return *fixture.recorder;
}

// waitForFinished() says false for a process that has already ended.
bool ended(QProcess& process, int timeoutMs = 10000)
{
    return process.state() == QProcess::NotRunning || process.waitForFinished(timeoutMs);
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // True only when the whole buffer was written; an empty buffer leaves an empty file, which
    // EmptyFile and UnreadableLockFile rely on.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A failed open gives a marker unlike any real contents, so a comparison fails instead of
    // matching an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QByteArray bootId()
{
    // The third line of a lock file carries this boot id, and lockStates builds the contents it
    // expects from it.
    return readFile(QStringLiteral("/proc/sys/kernel/random/boot_id")).trimmed();
}

bool chown(const QString& path, uid_t uid)
{
    // Sets owner and group to the same id; true on success.
    return ::chown(QFile::encodeName(path).constData(), uid, uid) == 0;
}

bool chmod(const QString& path, mode_t mode)
{
    // True on success.
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// What is in the folder before the copy under test starts.
enum class Setup {
    Nothing,
    // The helper is still running and holds the lock.
    LiveOwner,
    // The helper took the lock and was then killed with SIGKILL, leaving its file behind.
    DeadOwner,
    EmptyFile,
    Garbage,
    // The file names this test process, which is alive but never took the lock.
    NamesThisLiveProcess,
    // The file names pid 1 with a boot id unlike this machine's.
    OtherBoot,
    // The lock path is a symlink to a file outside the folder.
    LockIsALink,
    FolderIsALink,
    FolderOfAnotherUser,
    // The lock folder has mode 0777.
    FolderOpenToOthers,
    UnreadableFolder,
    ReadOnlyFolder,
    UnreadableLockFile,
};

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    // Every lock state, met by a real second process. Rows marked as needing
    // permissions run that process as "nobody" when the test runs as root
    // (root passes every permission check), on a folder that nobody owns.
    void lockStates_data()
    {
        QTest::addColumn<Setup>("setup");
        // True where root would pass the check regardless of mode bits, so such rows switch to the
        // unprivileged user.
        QTest::addColumn<bool>("needsPermissions");
        // A prefix of the helper's first line; unguarded lines carry a reason after it.
        QTest::addColumn<QString>("expected");
        QTest::newRow("no lock yet") << Setup::Nothing << false << "locked";
        QTest::newRow("live owner") << Setup::LiveOwner << false << "busy";
        QTest::newRow("dead owner (kill -9)") << Setup::DeadOwner << false << "locked";
        QTest::newRow("empty file") << Setup::EmptyFile << false << "locked";
        QTest::newRow("garbage") << Setup::Garbage << false << "locked";
        QTest::newRow("names a live process that does not hold it") << Setup::NamesThisLiveProcess << false << "locked";
        QTest::newRow("other boot") << Setup::OtherBoot << false << "locked";
        QTest::newRow("lock file is a link") << Setup::LockIsALink << false << "unguarded";
        QTest::newRow("folder is a link") << Setup::FolderIsALink << false << "unguarded";
        QTest::newRow("folder of another user") << Setup::FolderOfAnotherUser << false << "unguarded";
        QTest::newRow("folder others can write") << Setup::FolderOpenToOthers << false << "unguarded";
        QTest::newRow("unreadable folder") << Setup::UnreadableFolder << true << "unguarded";
        QTest::newRow("read-only folder") << Setup::ReadOnlyFolder << true << "unguarded";
        QTest::newRow("unreadable lock file") << Setup::UnreadableLockFile << true << "unguarded";
    }

    void lockStates()
    {
        QFETCH(Setup, setup);
        QFETCH(bool, needsPermissions);
        QFETCH(QString, expected);

        const bool root = ::geteuid() == 0;
        // Only permission rows run as root need the switch; without setpriv they cannot drop root
        // and are skipped.
        const bool asNobody = root && needsPermissions;
        if (asNobody && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("running as root without setpriv: root passes every permission check");

        QTemporaryDir base;
        // The lock folder lies inside base, so base must be traversable by the unprivileged user.
        QVERIFY(chmod(base.path(), 0755)); // reachable by nobody
        QString dir = base.filePath(QStringLiteral("lock"));
        QVERIFY(QDir().mkdir(dir));
        // 0700 is the private mode the guard accepts; the rows below change it as they need.
        QVERIFY(chmod(dir, 0700));
        const QString lock = QDir(dir).filePath(QStringLiteral("road-recorder.lock"));
        // Every link row points at this file; its contents are checked at the end, so a guard that
        // followed a link and wrote would fail there.
        const QString outside = base.filePath(QStringLiteral("notes.txt"));
        QVERIFY(writeFile(outside, "my notes\n"));

        QProcess owner;
        switch (setup) {
        case Setup::Nothing:
            break;
        case Setup::LiveOwner:
            QCOMPARE(startHolder(owner, dir), QStringLiteral("locked"));
            break;
        case Setup::DeadOwner: {
            QCOMPARE(startHolder(owner, dir), QStringLiteral("locked"));
            // processId() gives 0 once the process has ended, so the pid is read before the kill.
            const qint64 pid = owner.processId();
            owner.kill();
            QVERIFY(ended(owner));
            // The killed holder's file still starts with its pid, so the next copy must judge a
            // dead owner rather than meet an absent file.
            QVERIFY(readFile(lock).startsWith(QByteArray::number(pid) + '\n')); // left behind as it was
            break;
        }
        case Setup::EmptyFile:
            QVERIFY(writeFile(lock, {}));
            break;
        case Setup::Garbage:
            // The explicit length keeps the whole buffer, which a C-string constructor would cut
            // at the first zero byte.
            QVERIFY(writeFile(lock, QByteArray("\xff\x00\x17garbage\n\n-1\n", 15)));
            break;
        case Setup::NamesThisLiveProcess:
            QVERIFY(writeFile(
                lock, QByteArray::number(QCoreApplication::applicationPid()) + "\nroad-recorder\n" + bootId() + '\n'));
            break;
        case Setup::OtherBoot:
            QVERIFY(writeFile(lock, "1\nroad-recorder\n00000000-1111-2222-3333-444444444444\n"));
            break;
        case Setup::LockIsALink:
            QVERIFY(QFile::link(outside, lock));
            break;
        case Setup::FolderIsALink: {
            const QString link = base.filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(dir, link));
            // The helper gets the link path; the folder behind it stays private.
            dir = link;
            break;
        }
        case Setup::FolderOfAnotherUser:
            if (root)
                QVERIFY(chown(dir, kNobody));
            else
                dir = QStringLiteral("/"); // root's, and it exists everywhere
            break;
        case Setup::FolderOpenToOthers:
            QVERIFY(chmod(dir, 0777));
            break;
        case Setup::UnreadableFolder:
            QVERIFY(chmod(dir, 0000));
            break;
        case Setup::ReadOnlyFolder:
            QVERIFY(chmod(dir, 0500));
            break;
        case Setup::UnreadableLockFile:
            QVERIFY(writeFile(lock, {}));
            QVERIFY(chmod(lock, 0000));
            break;
        }
        // Ownership moves to the unprivileged user so the owner check passes and only the mode
        // bits block it.
        if (asNobody) {
            QVERIFY(chown(dir, kNobody));
            if (QFile::exists(lock))
                QVERIFY(chown(lock, kNobody));
        }

        QProcess subject;
        if (asNobody) {
            // setpriv sets the real and effective uid and gid and clears supplementary groups,
            // then runs the helper on dir.
            subject.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=%1").arg(kNobody), QStringLiteral("--regid=%1").arg(kNobody),
                    QStringLiteral("--clear-groups"), QStringLiteral(RR_LOCK_HOLDER), dir});
        } else {
            subject.start(QStringLiteral(RR_LOCK_HOLDER), {dir});
        }
        QVERIFY(subject.waitForStarted(5000));
        QVERIFY(subject.waitForReadyRead(10000));
        const QString line = QString::fromLocal8Bit(subject.readLine()).trimmed();
        // A prefix match, since an unguarded line goes on with its reason.
        QVERIFY2(line.startsWith(expected), qPrintable(line));

        if (expected == QLatin1String("locked")) {
            QCOMPARE(line, QStringLiteral("locked")); // with its channel
            // The new holder has written itself into the file.
            QCOMPARE(readFile(lock), QByteArray::number(subject.processId()) + "\nroad-recorder\n" + bootId() + '\n');
            // The new holder is killed so its lock frees before the folder is removed.
            subject.kill();
            QVERIFY(ended(subject));
        } else if (expected == QLatin1String("busy")) {
            QVERIFY(ended(subject));
            // Exit code 1 is what this test expects from a copy that found the lock busy.
            QCOMPARE(subject.exitCode(), 1);
        } else {
            QVERIFY(ended(subject));
            // Exit code 3 is what this test expects from a copy that starts unguarded.
            QCOMPARE(subject.exitCode(), 3);
            // The reason after "unguarded: " must be more than five characters long, so an empty
            // reason fails.
            QVERIFY2(line.size() > QStringLiteral("unguarded: ").size() + 5, qPrintable(line));
        }
        QCOMPARE(readFile(outside), QByteArray("my notes\n")); // no link was followed
        // Only LiveOwner leaves the first helper running at this point.
        if (owner.state() != QProcess::NotRunning) {
            owner.kill();
            owner.waitForFinished(5000);
        }
        // The 0000 and 0500 rows leave a mode that would stop QTemporaryDir from removing the
        // folder's contents.
        chmod(base.filePath(QStringLiteral("lock")), 0700); // so the folder can go
    }

    void secondLockInTheSameFolderFails()
    {
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        SingleInstance second(dir.path());
        QCOMPARE(first.acquire(), Outcome::Acquired);
        // Two objects in one process still exclude each other: the second is refused although its
        // own process holds the lock.
        QCOMPARE(second.acquire(), Outcome::HeldByAnotherCopy);
        QCOMPARE(second.acquire(), Outcome::HeldByAnotherCopy); // asking again changes nothing
        QCOMPARE(first.lockPath(), second.lockPath());
        // A refusal is not an error, so error() stays empty.
        QVERIFY(second.error().isEmpty());
    }

    void otherFoldersDoNotInterfere()
    {
        QTemporaryDir a, b;
        SingleInstance first(a.path());
        SingleInstance second(b.path());
        QCOMPARE(first.acquire(), Outcome::Acquired);
        // The lock belongs to a folder, so two folders give two holders.
        QCOMPARE(second.acquire(), Outcome::Acquired);
    }

    void lockIsFreeOnceTheHolderIsGone()
    {
        QTemporaryDir dir;
        {
            // Destroying the holder frees the lock; no explicit release is called.
            SingleInstance first(dir.path());
            QCOMPARE(first.acquire(), Outcome::Acquired);
        }
        SingleInstance next(dir.path());
        QCOMPARE(next.acquire(), Outcome::Acquired);
    }

    // A browser or any other program started by the holder must not keep the
    // lock once the holder is gone.
    void childProcessesDoNotInheritTheLock()
    {
        QTemporaryDir dir;
        QProcess child;
        {
            SingleInstance first(dir.path());
            QCOMPARE(first.acquire(), Outcome::Acquired);
            // Started while the lock is held; if the child inherited the lock, the sleeping
            // process would still hold it when next asks.
            child.start(QStringLiteral("sleep"), {QStringLiteral("60")});
            QVERIFY(child.waitForStarted(5000));
        }
        SingleInstance next(dir.path());
        QCOMPARE(next.acquire(), Outcome::Acquired);
        child.kill();
        child.waitForFinished(5000);
    }

    void missingFolderIsCreatedPrivate()
    {
        QTemporaryDir dir;
        const QString nested = dir.filePath(QStringLiteral("a/b"));
        // Neither "a" nor "b" exists yet; acquire() creates both.
        SingleInstance instance(nested);
        QCOMPARE(instance.acquire(), Outcome::Acquired);
        QCOMPARE(QFileInfo(instance.lockPath()).absolutePath(), QDir(nested).absolutePath());
        struct stat st
        { };
        QCOMPARE(::stat(QFile::encodeName(nested).constData(), &st), 0);
        // The created folder is private to the user (0700) and the lock file to the owner (0600).
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
        QCOMPARE(::stat(QFile::encodeName(instance.lockPath()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
    }

    // Without a usable runtime folder the lock goes into a private folder of
    // the user's own, never into a shared one.
    void privateFolderFallsBackToTheUsersOwn_data()
    {
        // "missing" names a folder that is never created, and "relative" sets the variable to the
        // bare name "run".
        QTest::addColumn<QString>("runtime"); // "" unset, "open": 0777, "ok": 0700
        QTest::addColumn<bool>("inCache");
        QTest::newRow("runtime folder") << "ok" << false;
        QTest::newRow("no runtime folder") << "" << true;
        QTest::newRow("runtime folder open to others") << "open" << true;
        QTest::newRow("runtime folder missing") << "missing" << true;
        // A private folder, but named relative to where the program started: ignored.
        QTest::newRow("runtime folder relative") << "relative" << true;
    }

    void privateFolderFallsBackToTheUsersOwn()
    {
        QFETCH(QString, runtime);
        QFETCH(bool, inCache);
        QTemporaryDir base;
        const QString run = base.filePath(QStringLiteral("run"));
        const QString cache = base.filePath(QStringLiteral("cache"));
        if (runtime == QLatin1String("ok") || runtime == QLatin1String("open")
            || runtime == QLatin1String("relative")) {
            QVERIFY(QDir().mkdir(run));
            QVERIFY(chmod(run, runtime == QLatin1String("open") ? 0777 : 0700));
        }
        const QString savedCurrent = QDir::currentPath();
        // With the current folder at base, the relative name "run" resolves to a real private
        // folder, so only its relativeness can make the guard refuse it.
        QVERIFY(QDir::setCurrent(base.path()));
        const QByteArray savedRun = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
        if (runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else if (runtime == QLatin1String("relative"))
            qputenv("XDG_RUNTIME_DIR", "run");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run));
        // Sending the cache into base keeps the fallback folder inside the temporary tree.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));

        // Without a folder argument the guard picks its folder from the environment set above.
        SingleInstance instance;
        const Outcome outcome = instance.acquire();
        const QString lockDir = QFileInfo(instance.lockPath()).absolutePath();

        // Restored before any comparison, because a failing QCOMPARE returns and would leave the
        // environment changed for later cases.
        qputenv("XDG_RUNTIME_DIR", savedRun);
        qputenv("XDG_CACHE_HOME", savedCache);
        QDir::setCurrent(savedCurrent);

        QCOMPARE(outcome, Outcome::Acquired);
        // The fallback is a road-recorder folder under the cache; a usable runtime folder is used
        // as it is.
        QCOMPARE(lockDir, inCache ? cache + QStringLiteral("/road-recorder") : run);
        struct stat st
        { };
        QCOMPARE(::stat(QFile::encodeName(lockDir).constData(), &st), 0);
        // The chosen folder is owned by this user and has no group or other write bit.
        QCOMPARE(st.st_uid, ::geteuid());
        QCOMPARE(st.st_mode & 022, mode_t(0));
        if (runtime == QLatin1String("open") || runtime == QLatin1String("relative"))
            QVERIFY(!QFile::exists(QDir(run).filePath(QStringLiteral("road-recorder.lock"))));
    }

    // The holder's channel: a second copy asks, the holder hears it once.
    void secondCopyWakesTheHolder()
    {
        QTemporaryDir dir;
        QProcess holder;
        QCOMPARE(startHolder(holder, dir.path()), QStringLiteral("locked"));
        SingleInstance second(dir.path());
        QCOMPARE(second.acquire(), Outcome::HeldByAnotherCopy);
        // The helper prints "show" once it hears the request.
        QVERIFY(second.askHolderToShow());
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("show"));
        holder.kill();
        holder.waitForFinished(5000);
    }

    // Killed with SIGKILL, the holder leaves its channel behind; the next
    // holder clears it, listens, and is reached.
    void staleChannelAfterKillDoesNotBlock()
    {
        QTemporaryDir dir;
        QProcess holder;
        QCOMPARE(startHolder(holder, dir.path()), QStringLiteral("locked"));
        holder.kill();
        QVERIFY(ended(holder));
        // CrashExit confirms SIGKILL: the holder ran no cleanup, so its channel file stays.
        QCOMPARE(holder.exitStatus(), QProcess::CrashExit);

        SingleInstance next(dir.path());
        QVERIFY(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("road-recorder.channel"))));
        // The old channel file exists but nothing listens, so asking gives up after 500 ms.
        QVERIFY(!next.askHolderToShow(500)); // nobody answers the old one
        QCOMPARE(next.acquire(), Outcome::Acquired);
        // Listening after acquiring means the leftover channel was replaced.
        QVERIFY(next.listening());
        QSignalSpy shown(&next, &SingleInstance::showRequested);

        QProcess asker;
        // With --ask the helper asks the holder and prints "asked" once served.
        asker.start(QStringLiteral(RR_LOCK_HOLDER), {dir.path(), QStringLiteral("--ask")});
        QVERIFY(asker.waitForStarted(5000));
        // The asker blocks on its socket; this process must keep serving.
        QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, 10000);
        QVERIFY(ended(asker));
        QCOMPARE(asker.readAll().trimmed(), QByteArray("asked"));
    }

    void channelAcceptsNothingElse_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("closeAfter");
        QTest::newRow("garbage") << QByteArray("hello\n") << false;
        QTest::newRow("other case") << QByteArray("SHOW\n") << false;
        QTest::newRow("request twice") << QByteArray("show\nshow\n") << false;
        QTest::newRow("longer") << QByteArray("show\nrm -rf\n") << false;
        // 1 << 20 is 1048576 bytes, all the letter s.
        QTest::newRow("a megabyte") << QByteArray(1 << 20, 's') << false;
        // Here the client itself hangs up after a partial request.
        QTest::newRow("cut short") << QByteArray("sho") << true;
        // Nothing is sent and the connection stays open; the holder must drop it after a while.
        QTest::newRow("nothing, held open") << QByteArray() << false;
    }

    void channelAcceptsNothingElse()
    {
        QFETCH(QByteArray, sent);
        QFETCH(bool, closeAfter);
        QTemporaryDir dir;
        SingleInstance holder(dir.path());
        QCOMPARE(holder.acquire(), Outcome::Acquired);
        QSignalSpy shown(&holder, &SingleInstance::showRequested);

        QLocalSocket bad;
        bad.connectToServer(holder.channelPath());
        QVERIFY(bad.waitForConnected(5000));
        QSignalSpy cut(&bad, &QLocalSocket::disconnected);
        bad.write(sent);
        if (closeAfter)
            bad.disconnectFromServer();
        // The holder hangs up (at once on a wrong byte, after a moment on silence).
        QTRY_VERIFY_WITH_TIMEOUT(cut.count() > 0 || bad.state() == QLocalSocket::UnconnectedState, 10000);
        // Even rows that begin with a valid request but add bytes are refused, so only the exact
        // request is heard.
        QCOMPARE(shown.count(), 0);

        // And it still answers the real request.
        SingleInstance asker(dir.path());
        // After every bad client the holder is still up and still answers a real request.
        QCOMPARE(asker.acquire(), Outcome::HeldByAnotherCopy);
        QVERIFY(asker.askHolderToShow());
        QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, 10000);
    }

    // The lock held by a process that is not a recorder (flock(1)): its
    // channel never answers, so the recorder starts without the guard; a
    // real holder's channel answers.
    void holderThatDoesNotAnswer_data()
    {
        QTest::addColumn<bool>("recorder");
        QTest::newRow("flock -x lock sleep 60") << false;
        QTest::newRow("a recorder's lock") << true;
    }
    void holderThatDoesNotAnswer()
    {
        QFETCH(bool, recorder);
        QTemporaryDir dir;
        QProcess holder;
        if (recorder) {
            QCOMPARE(startHolder(holder, dir.path()), QStringLiteral("locked"));
        } else {
            const QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
            if (flock.isEmpty())
                QSKIP("no flock(1) here");
            holder.start(flock,
                {QStringLiteral("-x"), QDir(dir.path()).filePath(QStringLiteral("road-recorder.lock")),
                    QStringLiteral("sleep"), QStringLiteral("60")});
            QVERIFY(holder.waitForStarted(5000));
            // flock takes the lock some time after starting, so the probe is retried; each try's
            // object is freed at the end of the statement.
            QTRY_VERIFY_WITH_TIMEOUT(SingleInstance(dir.path()).acquire() == Outcome::HeldByAnotherCopy, 10000);
        }
        SingleInstance probe(dir.path());
        QCOMPARE(probe.acquire(), Outcome::HeldByAnotherCopy);
        // Within 1000 ms only a real recorder's channel answers.
        QCOMPARE(probe.holderAnswers(1000), recorder);

        int prompts = 0;
        RecorderFixture fixture;
        // What the start says on standard error, caught in a file.
        QTemporaryFile said;
        QVERIFY(said.open());
        // Standard error is redirected into the file while the recorder starts; the flushes before
        // and after keep buffered output on the right side of the switch.
        std::fflush(stderr);
        const int savedStderr = ::dup(2);
        ::dup2(said.handle(), 2);
        startLocked(fixture, dir.path(), [&](const QString&) { ++prompts; });
        std::fflush(stderr);
        ::dup2(savedStderr, 2);
        ::close(savedStderr);
        // With a silent holder the recorder starts without the guard; with a real holder it
        // refuses and prompts once.
        QCOMPARE(fixture.started, !recorder);
        QCOMPARE(prompts, recorder ? 1 : 0);
        said.seek(0);
        const QByteArray text = said.readAll();
        QCOMPARE(text.contains("no recorder answers"), !recorder);
        holder.kill();
        QVERIFY(ended(holder));
    }

    void askingWithoutAHolderFails()
    {
        QTemporaryDir dir;
        SingleInstance lone(dir.path());
        QCOMPARE(lone.acquire(), Outcome::Acquired);
        // Deleting the channel leaves the lock held, so the second copy is refused yet has nobody
        // to ask.
        QLocalServer::removeServer(lone.channelPath()); // as if its channel had failed
        SingleInstance other(dir.path());
        QCOMPARE(other.acquire(), Outcome::HeldByAnotherCopy);
        QVERIFY(!other.askHolderToShow(500));
    }

    void secondRecorderIsRefused()
    {
        QTemporaryDir dir;
        RecorderFixture firstFixture;
        Recorder& first = startLocked(firstFixture, dir.path());
        QVERIFY(firstFixture.started);

        QStringList prompts;
        RecorderFixture secondFixture;
        Recorder& second = startLocked(secondFixture, dir.path(), [&](const QString& text) { prompts << text; });
        QVERIFY(!secondFixture.started);
        // Exactly one message reaches the prompt, compared word for word.
        QCOMPARE(prompts, QStringList{QStringLiteral("记牌器已经运行，请不要重复打开")});
        // The refused recorder loaded none of its windows; the failing index goes in the message.
        for (int i = 0; i < kWindowCount; ++i)
            QVERIFY2(!second.isLoaded(static_cast<WindowId>(i)), qPrintable(QString::number(i)));

        QVERIFY(first.isLoaded(WindowId::Bl));
        QVERIFY(first.window(WindowId::Bl)->isVisible());
    }

    // Hidden in the badge, the running copy comes back once the second
    // start's message has been closed (and not before).
    void secondStartBringsTheHiddenRecorderBack()
    {
        QTemporaryDir dir;
        RecorderFixture firstFixture;
        Recorder& first = startLocked(firstFixture, dir.path());
        QVERIFY(firstFixture.started);
        // Hiding into the badge leaves the board hidden and the Max window shown.
        emit first.Anfm0().hideRequested(); // 最小
        QVERIFY(!first.window(WindowId::Bl)->isVisible());
        QVERIFY(first.window(WindowId::Max)->isVisible());

        bool hiddenWhilePrompting = false;
        RecorderFixture secondFixture;
        startLocked(secondFixture, dir.path(), [&](const QString&) {
            // Events run while the prompt is open, yet the first copy must stay hidden, so it
            // comes back only after the prompt returns.
            QCoreApplication::processEvents();
            hiddenWhilePrompting = !first.window(WindowId::Bl)->isVisible();
        });
        QVERIFY(!secondFixture.started);
        QVERIFY(hiddenWhilePrompting);

        QTRY_VERIFY_WITH_TIMEOUT(first.window(WindowId::Bl)->isVisible(), 10000);
        QVERIFY(first.window(WindowId::Sr)->isVisible());
        QVERIFY(first.window(WindowId::Anfm0)->isVisible());
        // Once the board is back, the Max window is unloaded.
        QVERIFY(!first.isLoaded(WindowId::Max));
        QVERIFY(!first.window(WindowId::Bl)->isMinimized());
    }

    void secondStartUnminimisesTheBoard()
    {
        QTemporaryDir dir;
        RecorderFixture firstFixture;
        Recorder& first = startLocked(firstFixture, dir.path());
        QVERIFY(firstFixture.started);
        // Minimised rather than hidden through the badge.
        first.window(WindowId::Bl)->setWindowState(Qt::WindowMinimized);
        QVERIFY(first.window(WindowId::Bl)->isMinimized());

        RecorderFixture secondFixture;
        // The prompt returns at once.
        startLocked(secondFixture, dir.path(), [](const QString&) {});
        QVERIFY(!secondFixture.started);
        QTRY_VERIFY_WITH_TIMEOUT(!first.window(WindowId::Bl)->isMinimized(), 10000);
        QVERIFY(first.window(WindowId::Bl)->isVisible());
    }

    // A lock that cannot be used is no reason not to start.
    void unusableLockStartsAnyway()
    {
        QTemporaryDir dir;
        // A folder open to everyone makes the lock unusable, so both recorders start and neither
        // prompts.
        QVERIFY(chmod(dir.path(), 0777));
        int prompts = 0;
        RecorderFixture firstFixture;
        startLocked(firstFixture, dir.path(), [&](const QString&) { ++prompts; });
        QVERIFY(firstFixture.started);
        RecorderFixture secondFixture;
        Recorder& second = startLocked(secondFixture, dir.path(), [&](const QString&) { ++prompts; });
        QVERIFY(secondFixture.started);
        QCOMPARE(prompts, 0);
        QVERIFY(second.window(WindowId::Bl)->isVisible());
    }

    void recorderAfterAKilledCopyStarts()
    {
        QTemporaryDir dir;
        QProcess holder;
        QCOMPARE(startHolder(holder, dir.path()), QStringLiteral("locked"));
        // The killed helper leaves its lock file behind; a recorder started after it must take the
        // lock without prompting.
        holder.kill();
        QVERIFY(ended(holder));

        int prompts = 0;
        RecorderFixture fixture;
        startLocked(fixture, dir.path(), [&](const QString&) { ++prompts; });
        QVERIFY(fixture.started);
        QCOMPARE(prompts, 0);
    }
};

QTEST_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
