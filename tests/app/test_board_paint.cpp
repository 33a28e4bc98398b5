// The board paints only what changed (scrolled rows, changed cells): its pixels
// must stay those of a full repaint of the same state. Runs offscreen (the
// backing store's pixels) and on a real X display (the screen's pixels). The
// board alone on a bare model, except where another window must not disturb it.
#include <QtTest>

#include <QBackingStore>
#include <QImage>
#include <QPainter>
#include <QScreen>

#include <random>

#include "app/recorder.h"
#include "logic/road/cell_view.h"
#include "ui/picture_window.h"
#include "ui/platform.h"
#include "windows/board/board_window.h"
#include "windows/layout.h"
#include "windows/panels/alert_strip_window.h"

#include "bare_window.h"
#include "recorder_fixture.h"

using namespace rr;
using rr::test::RecorderFixture;

namespace {

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// What the window shows: the screen's pixels on X11, the backing store's offscreen.
QImage shownPixels(BoardWindow& board)
{
    if (onX11()) {
        QScreen* screen = board.screen();
        return screen->grabWindow(board.winId(), 0, 0, board.width(), board.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QPaintDevice* device = board.backingStore()->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return {};
    return static_cast<QImage*>(device)->copy(board.rect()).convertToFormat(QImage::Format_RGB32);
}

// A full repaint of the current state into a picture of its own, every cell
// filled and lettered in place: neither the ready cell pictures nor the kept
// copy of the board's face, which the partial paints use.
QImage fullRepaint(BoardWindow& board)
{
    board.setCellPictures(false);
    QImage picture = board.grab().toImage().convertToFormat(QImage::Format_RGB32);
    board.setCellPictures(true);
    return picture;
}

// First pixel inside the shape where the two differ, or (-1, -1).
QPoint firstDifference(const QImage& a, const QImage& b, const QRegion& shape)
{
    if (a.size() != b.size())
        return {-2, -2};
    for (const QRect& r : shape) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            for (int x = r.left(); x <= r.right(); ++x) {
                if ((la[x] & 0xFFFFFF) != (lb[x] & 0xFFFFFF))
                    return {x, y};
            }
        }
    }
    return {-1, -1};
}

// The board alone, shown at its home as the start shows it.
struct BareBoard : test::BareWindow<BoardWindow>
{
    BoardWindow& board{window()};
    BareBoard()
    {
        board.move(QPoint(model.state().BoardLeft, 0) + layout::kBoardFromLeft);
        board.show();
    }
    void record(ResultKind k) { model.recordSpin(k, SpinSource::Pad); }
};

// Collects what a window is asked to paint while it is installed.
struct RegionSpy : QObject
{
    QRegion painted;
    int paints{0};
    int mostRectangles{0}; // of one paint
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            const QRegion& region = static_cast<QPaintEvent*>(event)->region();
            painted += region;
            mostRectangles = std::max(mostRectangles, static_cast<int>(region.rectCount()));
        }
        return false;
    }
};

} // namespace

class TestBoardPaint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { rr::platform::ensureFont(); }

    // Records, undos, scrolls, view toggles and clears in random order; after
    // each, the pixels shown equal a full repaint of the same state.
    void partialPaintsEqualAFullRepaint_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<int>("steps");
        QTest::newRow("seed 1") << 1u << 220;
        QTest::newRow("seed 2") << 2u << 220;
    }
    void partialPaintsEqualAFullRepaint()
    {
        QFETCH(unsigned, seed);
        QFETCH(int, steps);
        BareBoard bare;
        RecorderModel& model = bare.model;
        BoardWindow& board = bare.board;
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> percent(0, 99);
        std::uniform_int_distribution<int> pick(1, 9); // 9 stands for the shark
        const auto record = [&] {
            const int k = pick(rng);
            bare.record(k == 9 ? kind::Shark : static_cast<ResultKind>(k));
        };
        QStringList done;
        for (int step = 0; step < steps; ++step) {
            const int p = percent(rng);
            if (p < 55) {
                record();
                done << QStringLiteral("record");
            } else if (p < 65) {
                record(); // two before one paint, as two quick presses
                record();
                done << QStringLiteral("record twice");
            } else if (p < 78) {
                model.undoLastSpin();
                done << QStringLiteral("undo");
            } else if (p < 97) {
                const int flag = 1 + percent(rng) % 4;
                model.toggleView(flag);
                done << QStringLiteral("view %1").arg(flag);
            } else {
                model.clearRecord();
                done << QStringLiteral("clear");
            }
            // Poll until the paint has come: a missed or wrong cell never converges.
            QPoint at;
            const QRegion shape = board.mask();
            const auto same = [&] {
                at = firstDifference(shownPixels(board), fullRepaint(board), shape);
                return at == QPoint(-1, -1);
            };
            QTRY_VERIFY2_WITH_TIMEOUT(same(),
                qPrintable(QStringLiteral("step %1 (%2, %3 rows): pixel (%4, %5) differs; last steps: %6")
                               .arg(step)
                               .arg(done.last())
                               .arg(model.road().RecordCount)
                               .arg(at.x())
                               .arg(at.y())
                               .arg(done.mid(qMax(0, done.size() - 5)).join(QStringLiteral(", ")))),
                10000);
        }
        QVERIFY(model.road().RecordCount > 0);
    }

    // Records on a full board, in each combination of views: the rows move up
    // (with omission counts, each column from its own row) and the pixels
    // stay those of a full repaint. In the standard view the window's pixels
    // scroll and only the last two rows and the totals are painted; where the
    // columns move from different rows, each record is one rectangle.
    void recordsOnAFullBoardEqualAFullRepaint_data()
    {
        QTest::addColumn<int>("views"); // bit 0 colour, bit 1 icon, bit 2 omission
        QTest::addColumn<bool>("oneRectangle"); // else only the last two rows and the totals
        QTest::newRow("standard") << 0 << false;
        QTest::newRow("omission") << 4 << true;
        QTest::newRow("icon+omission") << 6 << true;
        QTest::newRow("colour+omission") << 5 << true;
        QTest::newRow("all") << 7 << true;
    }
    void recordsOnAFullBoardEqualAFullRepaint()
    {
        QFETCH(int, views);
        QFETCH(bool, oneRectangle);
        BareBoard bare;
        BoardWindow& board = bare.board;
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        const int flags[] = {view::Colour, view::Icon, view::Omission};
        for (int i = 0; i < 3; ++i) {
            if ((views >> i & 1) != 0)
                bare.model.toggleView(flags[i]);
        }
        // Rare kinds leave long runs of counts at the top of their columns.
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> pick(1, 9);
        const auto record = [&] {
            const int k = pick(rng);
            bare.record(k == 9 ? kind::Shark : static_cast<ResultKind>(k));
        };
        for (int i = 0; i < kRows + 4; ++i)
            record();
        QTRY_COMPARE(firstDifference(shownPixels(board), fullRepaint(board), board.mask()), QPoint(-1, -1));
        RegionSpy spy;
        for (int i = 0; i < 30; ++i) {
            const int before = spy.paints;
            board.installEventFilter(&spy); // not the full repaint's grab
            record();
            QTRY_VERIFY(spy.paints > before);
            QCoreApplication::processEvents();
            board.removeEventFilter(&spy);
            QPoint at;
            QTRY_VERIFY2_WITH_TIMEOUT(
                (at = firstDifference(shownPixels(board), fullRepaint(board), board.mask())) == QPoint(-1, -1),
                qPrintable(QStringLiteral("record %1: pixel (%2, %3) differs").arg(i).arg(at.x()).arg(at.y())), 10000);
        }
        if (onX11())
            return; // a window manager's expose may join in
        if (!oneRectangle) {
            const QRect bounds = spy.painted.boundingRect();
            QVERIFY2(bounds.top() >= BoardWindow::RowY(kRows - 1) - 1,
                qPrintable(QStringLiteral("painted from y %1").arg(bounds.top())));
        } else {
            QCOMPARE(spy.mostRectangles, 1);
        }
    }

    // A record on a full board paints the new row and the totals, not 46 rows:
    // what the backing store had is scrolled.
    void aRecordOnAFullBoardPaintsOneRow()
    {
        if (onX11())
            QSKIP("paint regions are checked offscreen");
        RecorderFixture fixture;
        Recorder& recorder = fixture.start({}, false); // the test waits for the paints itself
        QVERIFY(fixture.started);
        BoardWindow& board = recorder.Bl();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.startupFinished(), 10000);
        // The alert strip beside the board comes and goes with the road's
        // alert level, taking the focus from the board and giving it back
        // (offscreen, a shown window is made active): that must not repaint
        // the board.
        QVERIFY(recorder.alertStrip());
        for (int i = 0; i < 50; ++i)
            recorder.RecordResult(i % 9 == 8 ? kind::Shark : static_cast<ResultKind>(1 + i % 9));
        QTRY_COMPARE(firstDifference(shownPixels(board), fullRepaint(board), board.mask()), QPoint(-1, -1));

        RegionSpy spy;
        board.installEventFilter(&spy);
        recorder.RecordResult(kind::Peacock);
        QTRY_VERIFY(!spy.painted.isEmpty());
        QCoreApplication::processEvents();
        board.removeEventFilter(&spy);
        const QRect bounds = spy.painted.boundingRect();
        QVERIFY2(bounds.top() >= BoardWindow::RowY(kRows) - 1,
            qPrintable(QStringLiteral("painted from y %1").arg(bounds.top())));
        QCOMPARE(firstDifference(shownPixels(board), fullRepaint(board), board.mask()), QPoint(-1, -1));
    }
};

QTEST_MAIN(TestBoardPaint)
#include "test_board_paint.moc"
