#include <QtTest>

#include <QTemporaryDir>

#include "app/recorder.h"
#include "logic/model/recorder_model.h"
#include "logic/road/random_source.h"
#include "pictures.h"
#include "recorder_fixture.h"
#include "ui/image_control.h"
#include "windows/board/board_window.h"
#include "windows/layout.h"
#include "windows/panels/statistics_window.h"
#include "windows/watch/selection_overlay.h"
#include "windows/watch/watch_controller.h"
#include "windows/watch/watcher_window.h"

using namespace rr;

namespace {

QImage imageOf(const watchtest::Picture& p)
{
    QImage img(p.width, p.height, QImage::Format_RGB32);
    for (int y = 0; y < p.height; ++y)
        std::copy_n(p.pixels.data() + y * p.width, p.width, reinterpret_cast<quint32*>(img.scanLine(y)));
    return img;
}

// The controller wired to a model as the composition root wires it, watching a
// screen that the test paints picture by picture.
struct Rig
{
    explicit Rig(const QString& folder)
    {
        env.sampleFolder = folder;
        env.screens = [] { return QList<QRect>{QRect(0, 0, 1024, 768)}; };
        env.unavailable = [this] { return unavailable; };
        env.grab = [this](const QRect&, QString* problem) {
            if (failGrab) {
                *problem = QStringLiteral("读取屏幕失败");
                return QImage();
            }
            return screen;
        };
        env.clockMs = [this] { return now; };
        controller = std::make_unique<WatchController>(env);
        QObject::connect(controller.get(), &WatchController::recognised, &model, [this](ResultKind k) {
            model.recordSpin(k, SpinSource::Auto);
            controller->recognitionRecorded(model.runSpin(model.runSize() - 1).serial);
        });
        QObject::connect(&model, &RecorderModel::spinCorrected, controller.get(),
            [this](const Correction& c, const RunSpin& before, bool takenBack) {
                if (!takenBack && c.what == CorrectionKind::Change && before.source == SpinSource::Auto)
                    controller->recognitionCorrected(before.serial, c.kind);
            });
        QObject::connect(&model, &RecorderModel::spinRecorded, controller.get(), &WatchController::onSpinRecorded);
        QObject::connect(&model, &RecorderModel::spinUndone, controller.get(), &WatchController::onSpinUndone);
    }

    /* One capture, when the controller's timer would take it. */
    void capture()
    {
        now += controller->intervalMs();
        controller->captureNow();
    }

    /* Shows a picture for 400 ms of captures, after a 600 ms animation when spin is set. */
    void show(const watchtest::Picture& p, bool spin = true)
    {
        if (spin) {
            const qint64 end = now + 600;
            while (now < end) {
                screen = imageOf(watchtest::motion(++seed));
                capture();
            }
        }
        screen = imageOf(p);
        const qint64 end = now + 400;
        while (now < end)
            capture();
    }

    QString road() const { return roadText(model.road()).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed(); }

    WatchEnvironment env;
    RecorderModel model;
    std::unique_ptr<WatchController> controller;
    QImage screen;
    QString unavailable;
    bool failGrab{false};
    unsigned seed{0};
    qint64 now{0}; // ms on the controller's clock
};

constexpr char kLetters[] = "ABCDEFGHI";
constexpr ResultKind kindOf(int i)
{
    return watch::kWatchedKinds[i];
}

} // namespace

class TestWatchController : public QObject
{
    Q_OBJECT

private slots:
    void refusals_data();
    void refusals();
    void teachRecogniseUndoAndKeep();
    void capturesOftenUntilAChangeIsDecided();
    void aCorrectedRecognitionTeaches();
    void aFailedGrabStopsWatching();
    void damagedSamplesFileIsSetAside();
    void watcherWindowShowsAndForgets();
    void oneSampleIsRemovedAlone();
    void answerNamesItsEntryAndItsUndoForgets();
    void restlessPictureIsSaidOnTheStatus();
    void statisticsNoticeRepeatsTheRestlessPicture();
    void selectionDragsARectangleAndEscCancels();
    void f2OpensTheWatcherAndTheRecorderRecordsAuto();
};

void TestWatchController::refusals_data()
{
    QTest::addColumn<QString>("rect");
    QTest::addColumn<QString>("unavailable");
    QTest::addColumn<QString>("message");
    QTest::newRow("zero size") << "10,10,0,100"
                               << ""
                               << "选区是空的，请重新选区";
    QTest::newRow("off every screen") << "2000,10,100,100"
                                      << ""
                                      << "选区不在任何屏幕上，请重新选区";
    QTest::newRow("larger than the screen") << "0,0,1100,100"
                                            << ""
                                            << "选区比屏幕还大，请重新选区";
    QTest::newRow("not four numbers") << "10,10,100"
                                      << ""
                                      << "选区“10,10,100”看不懂：应写作 X,Y,宽,高";
    QTest::newRow("no screen to read") << "10,10,100,100"
                                       << "Wayland"
                                       << "Wayland";
}

void TestWatchController::refusals()
{
    QFETCH(QString, rect);
    QFETCH(QString, unavailable);
    QFETCH(QString, message);
    QTemporaryDir dir;
    Rig rig(dir.path());
    rig.unavailable = unavailable;
    QSignalSpy changed(rig.controller.get(), &WatchController::changed);
    QVERIFY(!rig.controller->watchRectText(rect));
    QVERIFY(!rig.controller->watching());
    QCOMPARE(rig.controller->message(), message);
    QCOMPARE(changed.count(), 1);
    // A good rectangle afterwards is taken and clears the message.
    rig.unavailable.clear();
    QVERIFY(rig.controller->watchRectText(QStringLiteral("10,10,120,90")));
    QVERIFY(rig.controller->watching());
    QVERIFY(rig.controller->message().isEmpty());
}

void TestWatchController::teachRecogniseUndoAndKeep()
{
    QTemporaryDir dir;
    Rig rig(dir.path());
    rig.screen = imageOf(watchtest::motion(99));
    QVERIFY(rig.controller->watchRect(QRect(10, 10, 120, 90)));
    rig.show(watchtest::picture('A'), false); // the game as it was: no spin
    QCOMPARE(rig.road(), QString());
    // Teaching: each result asked, answered with a pad press.
    for (int i = 0; i < 9; ++i) {
        rig.show(watchtest::picture(kLetters[i], 12, unsigned(i)));
        QVERIFY2(rig.controller->asking(), kLetters + i);
        rig.model.recordSpin(kindOf(i), SpinSource::Pad);
        QVERIFY(!rig.controller->asking());
    }
    // Known now: recorded with the source "auto", the same animal twice included.
    QSignalSpy auto_(&rig.model, &RecorderModel::spinRecorded);
    rig.show(watchtest::picture('C', 12, 50));
    rig.show(watchtest::picture('C', 12, 51));
    rig.show(watchtest::picture('I', 12, 52));
    QCOMPARE(auto_.count(), 3);
    QCOMPARE(auto_.at(0).at(1).value<SpinSource>(), SpinSource::Auto);
    QCOMPARE(rig.road(),
        QStringLiteral("1 燕子 2 鸽子 3 孔雀 4 老鹰 5 狮子 6 猴子 7 熊猫 8 兔子 10 鲨鱼 3 孔雀 3 孔雀 10 鲨鱼"));
    // The last recognition taken back: that picture is asked again, not recognised again.
    QVERIFY(rig.model.undoLastSpin());
    rig.show(watchtest::picture('I', 12, 53));
    QVERIFY(rig.controller->asking());
    rig.model.recordSpin(kind::Shark, SpinSource::Pad);
    rig.show(watchtest::picture('I', 12, 54));
    QVERIFY(!rig.controller->asking());
    QVERIFY(rig.road().endsWith(QStringLiteral("3 孔雀 3 孔雀 10 鲨鱼 10 鲨鱼")));

    // Kept on disk for this size: a new controller knows all nine; another size knows none.
    Rig again(dir.path());
    again.screen = rig.screen;
    QVERIFY(again.controller->watchRect(QRect(10, 10, 120, 90)));
    for (ResultKind k : watch::kWatchedKinds)
        QVERIFY(again.controller->session().samples().taught(k));
    again.controller->forget(kind::Lion);
    Rig third(dir.path());
    QVERIFY(third.controller->watchRect(QRect(10, 10, 120, 90)));
    QVERIFY(!third.controller->session().samples().taught(kind::Lion));
    QVERIFY(third.controller->session().samples().taught(kind::Eagle));
    QVERIFY(third.controller->watchRect(QRect(10, 10, 121, 90)));
    QVERIFY(third.controller->session().samples().samples().empty());
}

// A watcher taught wrong (C and D answered the other way round) records the
// eagle for C and the peacock for D; the player corrects both spins, though a
// newer one came since, and the next C and D are recorded right.
void TestWatchController::aCorrectedRecognitionTeaches()
{
    QTemporaryDir dir;
    Rig rig(dir.path());
    rig.screen = imageOf(watchtest::motion(99));
    QVERIFY(rig.controller->watchRect(QRect(10, 10, 120, 90)));
    rig.show(watchtest::picture('A'), false);
    for (int i = 0; i < 9; ++i) {
        rig.show(watchtest::picture(kLetters[i], 12, unsigned(i)));
        QVERIFY2(rig.controller->asking(), kLetters + i);
        const int answer = i == 2 ? 3 : i == 3 ? 2 : i; // C and D swapped
        rig.model.recordSpin(kindOf(answer), SpinSource::Pad);
    }
    rig.show(watchtest::picture('C', 12, 50));
    rig.show(watchtest::picture('D', 12, 51));
    rig.show(watchtest::picture('A', 12, 52));
    QVERIFY2(rig.road().endsWith(QStringLiteral("4 老鹰 3 孔雀 1 燕子")), qPrintable(rig.road()));
    const qint64 c = rig.model.runSize() - 3;
    QCOMPARE(rig.model.runSpin(c).source, SpinSource::Auto);
    QVERIFY(rig.model.correctSpin(Correction{CorrectionKind::Change, c, kind::Peacock, SpinSource::Pad}));
    QVERIFY(rig.model.correctSpin(Correction{CorrectionKind::Change, c + 1, kind::Eagle, SpinSource::Key}));
    QVERIFY(rig.road().endsWith(QStringLiteral("3 孔雀 4 老鹰 1 燕子")));
    rig.show(watchtest::picture('C', 12, 53));
    rig.show(watchtest::picture('D', 12, 54));
    QVERIFY(!rig.controller->asking());
    QVERIFY2(rig.road().endsWith(QStringLiteral("3 孔雀 4 老鹰 1 燕子 3 孔雀 4 老鹰")), qPrintable(rig.road()));
    // Learned for good: a new start knows C as the peacock.
    Rig again(dir.path());
    again.screen = rig.screen;
    QVERIFY(again.controller->watchRect(QRect(10, 10, 120, 90)));
    again.show(watchtest::picture('A'), false);
    again.show(watchtest::picture('C', 12, 55));
    QCOMPARE(again.road(), QStringLiteral("3 孔雀"));
}

void TestWatchController::capturesOftenUntilAChangeIsDecided()
{
    QTemporaryDir dir;
    Rig rig(dir.path());
    const WatchEnvironment& env = rig.env;
    rig.screen = imageOf(watchtest::picture('A'));
    QVERIFY(rig.controller->watchRect(QRect(10, 10, 120, 90)));
    QCOMPARE(rig.controller->intervalMs(), env.intervalMs);
    rig.show(watchtest::picture('A'), false);
    QCOMPARE(rig.controller->intervalMs(), env.intervalMs); // the baseline is decided
    // At 100, 140, ... 260 (160 ms unchanged: the baseline), then 360 and 460.
    QCOMPARE(rig.controller->captures(), 7);

    // A spin: fast from its first frame on, still again once the result is decided.
    for (unsigned i = 0; i < 15; ++i) {
        rig.screen = imageOf(watchtest::motion(i));
        rig.capture();
        QCOMPARE(rig.controller->intervalMs(), env.fastIntervalMs);
    }
    // The result appears just after a capture: asked within 40 ms to see it plus
    // 160 ms unchanged, where one capture every 100 ms took up to 300 ms.
    const qint64 appeared = rig.now;
    rig.screen = imageOf(watchtest::picture('D'));
    while (!rig.controller->asking() && rig.now < appeared + 1000) {
        rig.capture();
        if (!rig.controller->asking())
            QCOMPARE(rig.controller->intervalMs(), env.fastIntervalMs);
    }
    QVERIFY(rig.controller->asking());
    QCOMPARE(rig.now - appeared, qint64(200));
    QCOMPARE(rig.controller->intervalMs(), env.intervalMs);

    // Watching turned off and on starts at the still rate.
    rig.screen = imageOf(watchtest::motion(77));
    rig.capture();
    QCOMPARE(rig.controller->intervalMs(), env.fastIntervalMs);
    rig.controller->setWatching(false);
    rig.controller->setWatching(true);
    QCOMPARE(rig.controller->intervalMs(), env.intervalMs);
}

void TestWatchController::aFailedGrabStopsWatching()
{
    QTemporaryDir dir;
    Rig rig(dir.path());
    rig.screen = imageOf(watchtest::picture('A'));
    QVERIFY(rig.controller->watchRect(QRect(10, 10, 120, 90)));
    rig.failGrab = true;
    rig.controller->captureNow();
    QVERIFY(!rig.controller->watching());
    QCOMPARE(rig.controller->message(), QStringLiteral("读取屏幕失败"));
}

void TestWatchController::damagedSamplesFileIsSetAside()
{
    QTemporaryDir dir;
    QFile f(dir.path() + QStringLiteral("/watch-samples-120x90.json"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("{ damaged");
    f.close();
    Rig rig(dir.path());
    rig.screen = imageOf(watchtest::picture('A'));
    QVERIFY(rig.controller->watchRect(QRect(10, 10, 120, 90)));
    QVERIFY(rig.controller->watching());
    QVERIFY(rig.controller->message().contains(QStringLiteral("watch-samples-120x90.json.damaged")));
    QVERIFY(rig.controller->session().samples().samples().empty());
}

void TestWatchController::watcherWindowShowsAndForgets()
{
    QTemporaryDir dir;
    Rig rig(dir.path());
    WatcherWindow window(*rig.controller);
    window.Form_Load();
    QCOMPARE(window.size(), WatcherWindow::kSize);
    QVERIFY(window.statusText().startsWith(QStringLiteral("未选区")));
    QVERIFY(!rig.controller->watchRectText(QStringLiteral("0,0,0,0")));
    QCOMPARE(window.statusText(), QStringLiteral("选区是空的，请重新选区"));

    rig.screen = imageOf(watchtest::motion(5));
    QVERIFY(rig.controller->watchRect(QRect(10, 10, 120, 90)));
    rig.show(watchtest::picture('A'), false);
    for (int i = 0; i < 9; ++i) {
        rig.show(watchtest::picture(kLetters[i]));
        rig.model.recordSpin(kindOf(i), SpinSource::Pad);
    }
    QVERIFY(window.statusText().endsWith(QStringLiteral("九样已学")));
    // The fifth cell is the lion's: a press there forgets it, and only it.
    const auto hotspots = window.findChildren<Hotspot*>();
    Hotspot* lion = nullptr;
    for (Hotspot* h : hotspots) {
        if (h->index() == WatcherWindow::FirstSample + 4)
            lion = h;
    }
    QVERIFY(lion);
    QTest::mousePress(lion, Qt::RightButton);
    QVERIFY(!rig.controller->session().samples().taught(kind::Lion));
    QVERIFY(rig.controller->session().samples().taught(kind::Eagle));
    QVERIFY(window.statusText().endsWith(QStringLiteral("学习中 8/9")));
    // 看屏 turns watching off and on again.
    window.An_MouseDown(WatcherWindow::Toggle, Qt::LeftButton);
    QVERIFY(!rig.controller->watching());
    QVERIFY(window.statusText().startsWith(QStringLiteral("看屏已关")));
    window.An_MouseDown(WatcherWindow::Toggle, Qt::LeftButton);
    QVERIFY(rig.controller->watching());
    window.An_MouseDown(WatcherWindow::ForgetAll, Qt::LeftButton);
    QVERIFY(rig.controller->session().samples().samples().empty());
}

// An animal with two samples shows both small in its cell; a right press on
// one removes it alone (said in the log, kept on disk), a left press forgets the animal.
void TestWatchController::oneSampleIsRemovedAlone()
{
    QLoggingCategory::setFilterRules(QStringLiteral("rr.watch.info=true"));
    QTemporaryDir dir;
    Rig rig(dir.path());
    WatcherWindow window(*rig.controller);
    window.Form_Load();
    window.show();
    rig.screen = imageOf(watchtest::picture('A'));
    QVERIFY(rig.controller->watchRect(QRect(10, 10, 120, 90)));
    rig.show(watchtest::picture('A'), false);
    for (int i = 0; i < 9; ++i) {
        rig.show(watchtest::picture(kLetters[i]));
        rig.model.recordSpin(kindOf(i), SpinSource::Pad);
    }
    const auto& samples = rig.controller->session().samples();
    const watch::Sample plainLion = *samples.firstOf(kind::Lion);
    const auto teachHighlightedLion = [&] {
        rig.show(watchtest::picture('E', 0, 1, true));
        if (!rig.controller->asking())
            return false;
        rig.model.recordSpin(kind::Lion, SpinSource::Pad);
        return samples.countOf(kind::Lion) == 2;
    };
    QVERIFY(teachHighlightedLion());
    const int total = int(samples.samples().size());

    // The pointer finds the small pictures where the layout puts them: the
    // lion's is the fifth cell, its second sample the top right one.
    const QPoint cell = layout::kWatchFirstSample.topLeft() + QPoint(4 * layout::kWatchSampleStep, 0);
    const QSize slot = layout::kWatchSampleSlot;
    const auto hotspotAt = [&](const QPoint& p) { return qobject_cast<Hotspot*>(window.childAt(p)); };
    Hotspot* second = hotspotAt(cell + QPoint(slot.width() + 2, 2));
    QVERIFY(second);
    QCOMPARE(second->index(), WatcherWindow::slotButton(4, 1));
    QCOMPARE(WatcherWindow::slotRect(4, 1), QRect(cell + QPoint(slot.width(), 0), slot));
    // The eagle has one sample: its cell is one control, as before.
    const QPoint eagle = layout::kWatchFirstSample.topLeft() + QPoint(3 * layout::kWatchSampleStep + 2, 2);
    QVERIFY(hotspotAt(eagle));
    QCOMPARE(hotspotAt(eagle)->index(), WatcherWindow::FirstSample + 3);

    // A right press on an empty corner removes nothing.
    Hotspot* empty = hotspotAt(cell + QPoint(slot.width() + 2, slot.height() + 2));
    QVERIFY(empty);
    QTest::mousePress(empty, Qt::RightButton);
    QCOMPARE(int(samples.samples().size()), total);

    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^removed sample 2 of 5, 1 left of it$")));
    QTest::mousePress(second, Qt::RightButton);
    QCOMPARE(int(samples.samples().size()), total - 1);
    QCOMPARE(samples.countOf(kind::Lion), 1);
    QVERIFY(*samples.firstOf(kind::Lion) == plainLion);
    // One sample again: the cell is one control.
    QCOMPARE(hotspotAt(cell + QPoint(slot.width() + 2, 2))->index(), WatcherWindow::FirstSample + 4);
    // Kept on disk.
    {
        WatchController reloaded(WatchEnvironment{.grab = rig.env.grab,
            .screens = rig.env.screens,
            .unavailable = rig.env.unavailable,
            .clockMs = rig.env.clockMs,
            .sampleFolder = dir.path()});
        QVERIFY(reloaded.watchRect(QRect(10, 10, 120, 90)));
        QCOMPARE(int(reloaded.session().samples().samples().size()), total - 1);
        QVERIFY(*reloaded.session().samples().firstOf(kind::Lion) == plainLion);
    }
    // The removed picture is asked about again, not recognised.
    QVERIFY(teachHighlightedLion());
    // A left press on a small picture forgets the animal, as on its cell.
    QTest::mousePress(hotspotAt(cell + QPoint(2, 2)), Qt::LeftButton);
    QCOMPARE(samples.countOf(kind::Lion), 0);
    QCOMPARE(int(samples.samples().size()), total - 2);
    QLoggingCategory::setFilterRules(QString());
}

void TestWatchController::answerNamesItsEntryAndItsUndoForgets()
{
    QTemporaryDir dir;
    Rig rig(dir.path());
    WatcherWindow window(*rig.controller);
    window.Form_Load();
    rig.screen = imageOf(watchtest::picture('A'));
    QVERIFY(rig.controller->watchRect(QRect(10, 10, 120, 90)));
    rig.show(watchtest::picture('A'), false);
    for (int i = 0; i < 9; ++i) {
        rig.show(watchtest::picture(kLetters[i]));
        rig.model.recordSpin(kindOf(i), SpinSource::Pad);
    }
    const auto samples = rig.controller->session().samples().samples().size();
    // An unknown picture after a spin; the global key answers it, wrongly.
    rig.show(watchtest::picture('P'));
    QVERIFY(rig.controller->asking());
    rig.model.recordSpin(kind::Rabbit, SpinSource::GlobalKey);
    QVERIFY(!rig.controller->asking());
    QCOMPARE(rig.controller->answer(), QStringLiteral("上一问答为兔子\n（Ctrl+Alt+8）"));
    QCOMPARE(rig.controller->session().samples().samples().size(), samples + 1);
    // Its undo forgets the lesson, on disk too, and asks again.
    rig.model.undoLastSpin();
    QCOMPARE(rig.controller->session().samples().samples().size(), samples);
    QVERIFY(rig.controller->asking());
    QVERIFY(!rig.controller->questionPicture().isNull());
    QVERIFY(rig.controller->answer().isEmpty());
    QTemporaryDir other;
    WatchController reloaded(WatchEnvironment{.grab = rig.env.grab,
        .screens = rig.env.screens,
        .unavailable = rig.env.unavailable,
        .clockMs = rig.env.clockMs,
        .sampleFolder = dir.path()});
    QVERIFY(reloaded.watchRect(QRect(10, 10, 120, 90)));
    QCOMPARE(reloaded.session().samples().samples().size(), samples);
    // The key of the pad answers now, and says so.
    rig.model.recordSpin(kind::Panda, SpinSource::Key);
    QCOMPARE(rig.controller->answer(), QStringLiteral("上一问答为熊猫\n（按键 7）"));
    // A spin entered after the next spin began answers nothing.
    rig.show(watchtest::blend(watchtest::picture('A'), watchtest::picture('B'), 0.5));
    QVERIFY(rig.controller->asking());
    for (int i = 0; i < 20; ++i) {
        rig.screen = imageOf(watchtest::motion(++rig.seed));
        rig.capture();
    }
    QVERIFY(!rig.controller->asking());
    QVERIFY(rig.controller->questionPicture().isNull());
    const auto before = rig.controller->session().samples().samples().size();
    rig.model.recordSpin(kind::Rabbit, SpinSource::Pad);
    QCOMPARE(rig.controller->session().samples().samples().size(), before);
}

void TestWatchController::restlessPictureIsSaidOnTheStatus()
{
    QTemporaryDir dir;
    Rig rig(dir.path());
    WatcherWindow window(*rig.controller);
    window.Form_Load();
    rig.screen = imageOf(watchtest::picture('A'));
    QVERIFY(rig.controller->watchRect(QRect(10, 10, 120, 90)));
    rig.show(watchtest::picture('A'), false);
    const qint64 end = rig.now + 9000;
    while (rig.now < end && !window.statusText().contains(WatchController::restlessText())) {
        rig.screen = imageOf(watchtest::motion(++rig.seed));
        rig.capture();
    }
    QVERIFY(window.statusText().endsWith(QStringLiteral("画面一直在动…")));
    QVERIFY(rig.now > 8000); // nothing taught: longer than any spin may be
    rig.show(watchtest::picture('B'), false);
    QVERIFY(!window.statusText().contains(QStringLiteral("画面一直在动")));
}

// The statistics window's notice says it too, while it lasts: shown when the
// window opens during it, put up and taken down while the window is open.
void TestWatchController::statisticsNoticeRepeatsTheRestlessPicture()
{
    QTemporaryDir dir;
    QImage screen = imageOf(watchtest::picture('A'));
    qint64 now = 0;
    unsigned seed = 0;
    test::RecorderFixture fixture;
    Recorder& recorder = fixture.start(
        [&](RecorderEnvironment& env) {
            env.journal = false;
            env.watch = WatchEnvironment{.grab = [&](const QRect&, QString*) { return screen; },
                .screens = [] { return QList<QRect>{QRect(0, 0, 1024, 768)}; },
                .unavailable = [] { return QString(); },
                .clockMs = [&] { return now; },
                .sampleFolder = dir.path()};
        },
        false);
    QVERIFY(fixture.started);
    recorder.watchArea(QStringLiteral("10,10,120,90"));
    WatchController& watcher = recorder.watcher();
    QVERIFY(watcher.watching());
    const auto capture = [&] {
        now += watcher.intervalMs();
        watcher.captureNow();
    };
    const auto rest = [&](char letter) {
        screen = imageOf(watchtest::picture(letter));
        for (const qint64 end = now + 400; now < end;)
            capture();
    };
    // Moves until the watcher calls it restless; false when it never does within 9 s.
    const auto moveUntilRestless = [&] {
        for (const qint64 end = now + 9000; now < end && !watcher.restless();) {
            screen = imageOf(watchtest::motion(++seed));
            capture();
        }
        return watcher.restless();
    };
    const QString restless = WatchController::restlessText();
    rest('A');
    QVERIFY(moveUntilRestless());
    QVERIFY(!recorder.statisticsWindow());
    QTest::keyClick(&recorder.Bl(), Qt::Key_F1);
    StatisticsWindow* statistics = recorder.statisticsWindow();
    QVERIFY(statistics && statistics->isVisible());
    QCOMPARE(statistics->noticeText(), restless);
    rest('B');
    QCOMPARE(statistics->noticeText(), QString());
    QVERIFY(moveUntilRestless());
    QCOMPARE(statistics->noticeText(), restless);
    // Other notes stay beside it, and stay when it goes.
    statistics->setNotice(QStringLiteral("日志写不进"));
    QCOMPARE(statistics->noticeText(), restless + QStringLiteral(" · 日志写不进"));
    watcher.setWatching(false); // nothing watched: nothing restless
    QCOMPARE(statistics->noticeText(), QStringLiteral("日志写不进"));
}

void TestWatchController::selectionDragsARectangleAndEscCancels()
{
    QTemporaryDir dir;
    Rig rig(dir.path());
    rig.screen = imageOf(watchtest::picture('A'));
    WatcherWindow window(*rig.controller);
    window.Form_Load();
    QVERIFY(rig.controller->watchRect(QRect(10, 10, 120, 90)));

    // Esc: nothing chosen, watching as before (paused while the overlay is up).
    window.An_MouseDown(WatcherWindow::Select, Qt::LeftButton);
    SelectionOverlay* overlay = window.overlay();
    QVERIFY(overlay && overlay->isVisible());
    QVERIFY(!rig.controller->watching());
    QTest::keyClick(overlay, Qt::Key_Escape);
    QVERIFY(!overlay->isVisible());
    QVERIFY(rig.controller->watching());
    QCOMPARE(rig.controller->rect(), QRect(10, 10, 120, 90));

    // A drag chooses the rectangle, from either corner.
    window.An_MouseDown(WatcherWindow::Select, Qt::LeftButton);
    const QPoint origin = overlay->geometry().topLeft();
    QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseMove(overlay, QPoint(200, 150));
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(100, 120));
    QVERIFY(!overlay->isVisible());
    QVERIFY(rig.controller->watching());
    QCOMPARE(rig.controller->rect(), QRect(origin + QPoint(100, 120), QSize(200, 80)));
}

void TestWatchController::f2OpensTheWatcherAndTheRecorderRecordsAuto()
{
    test::RecorderFixture fixture;
    Recorder& recorder = fixture.start({}, false);
    QVERIFY(fixture.started);
    QVERIFY(!recorder.watcherWindow());
    QTest::keyClick(&recorder.Bl(), Qt::Key_F2);
    QVERIFY(recorder.watcherWindow() && recorder.watcherWindow()->isVisible());
    QTest::keyClick(recorder.watcherWindow(), Qt::Key_F2);
    QVERIFY(recorder.watcherWindow()->isHidden());
    // Offscreen there is no screen to read: refused, said in the shown watcher.
    recorder.watchArea(QStringLiteral("10,10,100,100"));
    QVERIFY(recorder.watcherWindow()->isVisible());
    QVERIFY(!recorder.watcher().watching());
    QVERIFY(recorder.watcher().message().contains(QStringLiteral("offscreen")));
    // What the watcher recognises reaches the road with the source "auto".
    QSignalSpy spins(&recorder.model(), &RecorderModel::spinRecorded);
    emit recorder.watcher().recognised(kind::Peacock);
    QCOMPARE(spins.count(), 1);
    QCOMPARE(spins.at(0).at(0).toInt(), kind::Peacock);
    QCOMPARE(spins.at(0).at(1).value<SpinSource>(), SpinSource::Auto);
    QCOMPARE(roadText(recorder.road()), QStringLiteral("3 孔雀\n"));
}

QTEST_MAIN(TestWatchController)
#include "test_watch_controller.moc"
