#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>

#include "app/recorder.h"
#include "app/single_instance.h"
#include "ui/picture_window.h"

using namespace rr;

namespace {

// Starts the helper that takes the lock of a folder; returns its first line.
QString startHolder(QProcess& process, const QString& dir)
{
    process.start(QStringLiteral(RR_LOCK_HOLDER), {dir});
    if (!process.waitForStarted(5000) || !process.waitForReadyRead(10000))
        return {};
    return QString::fromLocal8Bit(process.readLine()).trimmed();
}

RecorderEnvironment lockedEnvironment(
    RandomSource* random, const QString& dir, std::function<void(const QString&)> prompt = {})
{
    RecorderEnvironment env;
    env.screenWidth = 1024;
    env.random = random;
    env.alreadyRunningPrompt = std::move(prompt);
    env.singleInstance = true;
    env.lockDirectory = dir;
    return env;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondLockInTheSameFolderFails()
    {
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        SingleInstance second(dir.path());
        QVERIFY(first.acquire());
        QVERIFY(!second.acquire());
        QCOMPARE(first.lockPath(), second.lockPath());
        QVERIFY(QFile::exists(first.lockPath()));
    }

    void otherFoldersDoNotInterfere()
    {
        QTemporaryDir a, b;
        SingleInstance first(a.path());
        SingleInstance second(b.path());
        QVERIFY(first.acquire());
        QVERIFY(second.acquire());
    }

    void lockIsFreeOnceTheHolderIsGone()
    {
        QTemporaryDir dir;
        {
            SingleInstance first(dir.path());
            QVERIFY(first.acquire());
        }
        SingleInstance next(dir.path());
        QVERIFY(next.acquire());
    }

    void missingFolderIsCreated()
    {
        QTemporaryDir dir;
        const QString nested = dir.filePath(QStringLiteral("a/b"));
        SingleInstance instance(nested);
        QVERIFY(instance.acquire());
        QVERIFY(QFileInfo(instance.lockPath()).absolutePath() == QDir(nested).absolutePath());
    }

    // Two real processes: a live holder blocks; after kill -9 the next start gets in.
    void liveProcessBlocksAndKilledProcessDoesNot()
    {
        QTemporaryDir dir;
        QProcess holder;
        QCOMPARE(startHolder(holder, dir.path()), QStringLiteral("locked"));

        SingleInstance blocked(dir.path());
        QVERIFY(!blocked.acquire());
        QVERIFY(!blocked.acquire()); // asking again changes nothing while it lives

        holder.kill(); // SIGKILL: no clean-up, the lock file stays behind
        QVERIFY(holder.waitForFinished(5000));
        QCOMPARE(holder.exitStatus(), QProcess::CrashExit);
        QVERIFY(QFile::exists(blocked.lockPath()));

        SingleInstance next(dir.path());
        QVERIFY(next.acquire());

        // And now this process blocks another one.
        QProcess third;
        QCOMPARE(startHolder(third, dir.path()), QStringLiteral("busy"));
        QVERIFY(third.waitForFinished(5000));
        QCOMPARE(third.exitCode(), 1);
    }

    void secondRecorderIsRefused()
    {
        QTemporaryDir dir;
        ScriptedRandom scripted({0.5});
        Recorder first(lockedEnvironment(&scripted, dir.path()));
        QVERIFY(first.Form_Load());

        QStringList prompts;
        Recorder second(lockedEnvironment(&scripted, dir.path(), [&](const QString& text) { prompts << text; }));
        QVERIFY(!second.Form_Load());
        QCOMPARE(prompts, QStringList{QStringLiteral("记牌器已经运行，请不要重复打开")});
        for (int i = 0; i < kWindowCount; ++i)
            QVERIFY2(!second.isLoaded(static_cast<WindowId>(i)), qPrintable(QString::number(i)));

        // The first copy is untouched.
        QVERIFY(first.isLoaded(WindowId::Bl));
        QVERIFY(first.window(WindowId::Bl)->isVisible());
    }

    void recorderAfterAKilledCopyStarts()
    {
        QTemporaryDir dir;
        QProcess holder;
        QCOMPARE(startHolder(holder, dir.path()), QStringLiteral("locked"));
        holder.kill();
        QVERIFY(holder.waitForFinished(5000));

        int prompts = 0;
        ScriptedRandom scripted({0.5});
        Recorder recorder(lockedEnvironment(&scripted, dir.path(), [&](const QString&) { ++prompts; }));
        QVERIFY(recorder.Form_Load());
        QCOMPARE(prompts, 0);
    }
};

QTEST_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
