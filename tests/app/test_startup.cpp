/*
 * Checks what the recorder shows after it starts in release mode: which windows are loaded and
 * visible at first and after deferred startup, where they are placed for a given screen width, and
 * the frame, stacking, drag and colour-key mask of each window. Each test builds its own
 * RecorderFixture through startReleased, which sets the screen width and release mode on the
 * environment before the recorder starts. Tests that need the deferred windows wait for
 * startupFinished() before they inspect them.
 */
#include <QtTest>

#include <QGuiApplication>
#include <QScreen>

#include "app/recorder.h"
#include "logic/road/cell_view.h"
#include "recorder_fixture.h"
#include "ui/global_keys.h"
#include "ui/picture_window.h"
#include "ui/platform.h"
#include "ui/window_drag.h"
#include "windows/board/board_window.h"
#include "windows/layout.h"
#include "windows/panels/alert_strip_window.h"

using namespace rr;

using rr::test::RecorderFixture;

namespace {

// The shared set-up, in release mode (diagnostics off) on a screen this wide.
Recorder& startReleased(RecorderFixture& fixture, int screenWidth = 1024, bool untilSettled = true)
{
    // The lambda edits the environment before the recorder is built, so the width and release mode
    // are in place for its first layout.
    fixture.start(
        [screenWidth](RecorderEnvironment& env) {
            env.screenWidth = screenWidth;
            // ReleaseMode is expected to read back as 1 from the module state.
            env.releaseMode = 1;
        },
        untilSettled);
    // The recorder belongs to the fixture, so the reference is valid only while the fixture lives.
    return *fixture.recorder;
}

} // namespace

// QTest data columns need these enums registered as metatypes before QFETCH can read them.
Q_DECLARE_METATYPE(rr::WindowId)
Q_DECLARE_METATYPE(rr::DragTrigger)

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void stateAfterStartup()
    {
        RecorderFixture fixture;
        // untilSettled is false so the checks below can see the state before the deferred startup
        // work has run.
        Recorder& recorder = startReleased(fixture, 1024, false);
        QVERIFY(fixture.started);
        const ModuleState& state = recorder.state();
        // What the first frame does not show waits for it: the hidden windows,
        // the alert strip, the global keys.
        QVERIFY(!recorder.startupFinished());
        // Qc and Mn are loaded by the deferred startup, so before it finishes neither is loaded.
        QVERIFY(!recorder.isLoaded(WindowId::Qc) && !recorder.isLoaded(WindowId::Mn));
        QVERIFY(!recorder.alertStrip());
        QVERIFY(!recorder.globalKeys().active());
        // Polls the event loop for up to 10 s, which lets the deferred work run.
        QTRY_VERIFY_WITH_TIMEOUT(recorder.startupFinished(), 10000);
        QVERIFY(recorder.alertStrip() && recorder.alertStrip()->isHidden());

        // BoardLeft is the screen width minus 300: 1024 - 300 = 724.
        QCOMPARE(state.BoardLeft, 724);
        // 742 is 18 px right of BoardLeft; the board fits on a 1024 x 768 screen, so its placement
        // is unchanged.
        QCOMPARE(recorder.Bl().geometry(), QRect(742, 0, 242, 749));
        QCOMPARE(state.road.GridRow, 1);
        QCOMPARE(state.road.RecordCount, 0);
        QCOMPARE(state.ViewFlags, ViewFlagArray{});
        QCOMPARE(state.CurrentResult, 0);
        QCOMPARE(state.ReleaseMode, 1);
        QCOMPARE(state.DiagnosticsFolder, QStringLiteral("d:\\111\\159\\"));

        QVERIFY(recorder.Bl().isVisible());
        QVERIFY(recorder.isLoaded(WindowId::Anfm0) && recorder.window(WindowId::Anfm0)->isVisible());
        QVERIFY(recorder.isLoaded(WindowId::Sr) && recorder.window(WindowId::Sr)->isVisible());
        // Loaded by the deferred startup but kept hidden until asked for.
        QVERIFY(recorder.isLoaded(WindowId::Qc) && !recorder.window(WindowId::Qc)->isVisible());
        QVERIFY(recorder.isLoaded(WindowId::Mn) && !recorder.window(WindowId::Mn)->isVisible());
        // These windows are created only when their accessor or load() asks for them.
        for (WindowId later : {WindowId::zMn, WindowId::bl8, WindowId::Max, WindowId::ZHlp})
            QVERIFY2(!recorder.isLoaded(later), "loaded only on demand");

        // No pictures, no captions, an empty footer.
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 1; c <= kColumns; ++c) {
                // Rows and columns count from 1, so both loops run up to and including kRows and
                // kColumns.
                const CellView cell = cellView(state.road, state.ViewFlags, r, c);
                QCOMPARE(cell.picture, -1);
                QCOMPARE(cell.caption, 0);
                QCOMPARE(cell.background, kWhite);
            }
        }
        for (int c = 1; c <= kColumns; ++c)
            QCOMPARE(footerView(state.road, c).caption, 0);

        // cellRect and footerRect are static, so they give fixed window-local positions whatever
        // the screen.
        QCOMPARE(BoardWindow::cellRect(1, 1).topLeft(), QPoint(7, 6));
        QCOMPARE(BoardWindow::cellRect(46, 11).topLeft(), QPoint(216, 681));
        QCOMPARE(BoardWindow::footerRect(5).topLeft(), QPoint(91, 697));
    }

    void placesFollowTheScreenWidth_data()
    {
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<int>("boardLeft");
        // Each row follows width - 300, for example 1920 - 300 = 1620.
        QTest::newRow("1024") << 1024 << 724;
        QTest::newRow("1280") << 1280 << 980;
        QTest::newRow("1920") << 1920 << 1620;
        QTest::newRow("800") << 800 << 500;
    }
    void placesFollowTheScreenWidth()
    {
        QFETCH(int, screenWidth);
        QFETCH(int, boardLeft);
        RecorderFixture fixture;
        Recorder& recorder = startReleased(fixture, screenWidth);
        QVERIFY(fixture.started);
        QCOMPARE(recorder.state().BoardLeft, boardLeft);
        // The layout, moved onto the test's 1024 x 768 screen where it does not fit there.
        const auto placed = [](const QRect& layout) { return placeOnScreen(layout, platform::screenGeometries()); };
        const QPoint left(boardLeft, 0);
        // Board, pad and toolbar offsets are all measured from BoardLeft through the layout
        // constants.
        const QPoint board = left + layout::kBoardFromLeft;
        QCOMPARE(recorder.Bl().geometry(), placed(QRect(board, QSize(242, 749))));
        QCOMPARE(recorder.window(WindowId::Sr)->geometry(), placed(QRect(left + layout::kPadFromLeft, QSize(374, 67))));
        QCOMPARE(recorder.window(WindowId::Anfm0)->pos(),
            placed(QRect(board + layout::kToolbarFromBoard, QSize(37, 633))).topLeft());
    }

    void boardLeftDefaultsToThePrimaryScreen()
    {
        RecorderFixture fixture;
        // A width of 0 makes the recorder fall back to the primary screen's width.
        Recorder& recorder = startReleased(fixture, 0);
        QVERIFY(fixture.started);
        QCOMPARE(recorder.state().BoardLeft, QGuiApplication::primaryScreen()->geometry().width() - 300);
    }

    void chromeOfEveryWindow_data()
    {
        QTest::addColumn<WindowId>("id");
        QTest::addColumn<bool>("keyed");
        QTest::addColumn<bool>("topmost");
        QTest::addColumn<DragTrigger>("drag");
        QTest::newRow("Bl") << WindowId::Bl << true << true << DragTrigger::MoveWithButtonHeld;
        QTest::newRow("Anfm0") << WindowId::Anfm0 << true << true << DragTrigger::None;
        QTest::newRow("Sr") << WindowId::Sr << true << true << DragTrigger::PressOnSurface;
        QTest::newRow("Qc") << WindowId::Qc << true << true << DragTrigger::None;
        QTest::newRow("zMn") << WindowId::zMn << true << true << DragTrigger::MoveWithButtonHeld;
        QTest::newRow("bl8") << WindowId::bl8 << true << true << DragTrigger::None;
        QTest::newRow("ZHlp") << WindowId::ZHlp << false << true << DragTrigger::None;
        // Max and Mn are neither keyed nor topmost.
        QTest::newRow("Max") << WindowId::Max << false << false << DragTrigger::None;
        QTest::newRow("Mn") << WindowId::Mn << false << false << DragTrigger::None;
    }
    void chromeOfEveryWindow()
    {
        QFETCH(WindowId, id);
        QFETCH(bool, keyed);
        QFETCH(bool, topmost);
        QFETCH(DragTrigger, drag);
        RecorderFixture fixture;
        Recorder& recorder = startReleased(fixture);
        QVERIFY(fixture.started);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.startupFinished(), 10000); // Qc and Mn come with it
        // load() creates the window if needed, and window() must then return the same object.
        PictureWindow* w = &recorder.load(id); // by its row in kWindows, as its accessor loads it
        QVERIFY(w);
        QCOMPARE(recorder.window(id), w);
        QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint), topmost);
        QCOMPARE(w->chrome().drag, drag);
        // A keyed window paints ColourKey as its background and gets a mask; unkeyed ones have
        // neither.
        QCOMPARE(w->backColour() == QColor::fromRgb(ColourKey), keyed);
        QCOMPARE(!w->mask().isEmpty(), keyed);
        if (keyed) {
            // The mask is in window coordinates, so a point outside the window must not be in it.
            QVERIFY(!w->mask().contains(QPoint(-1, -1)));
            // The XOR of two regions is empty only when they are identical, so the mask equals
            // exactly the pixels that are not the key colour.
            QVERIFY((w->mask() ^ PictureWindow::regionOfNonKeyPixels(w->composedImage())).isEmpty());
        }
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
