#include <QtTest>

#include <QImage>

#include <algorithm>

#include "app/recorder.h"
#include "logic/road/cell_view.h"
#include "road_text.h"
#include "windows/board/board_window.h"

#include "bare_window.h"
#include "recorder_fixture.h"
#include "test_support.h"

using namespace rr;
using namespace rr::test;

namespace {

QString describe(const QPoint& p, QRgb got, QRgb want)
{
    return QStringLiteral("at (%1,%2): %3, expected %4")
        .arg(p.x())
        .arg(p.y())
        .arg(got & 0xFFFFFF, 6, 16, QLatin1Char('0'))
        .arg(want & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

// The board against the model alone, loaded as the program loads it.
struct BareBoard : BareWindow<BoardWindow>
{
    BoardWindow& board{window()};
};

} // namespace

// The board's paint, read back from a grab and compared with what the pure
// cell view says each cell shows.
class TestBoardWindow : public QObject
{
    Q_OBJECT

private slots:
    void geometryOfCells_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("first cell") << BoardWindow::cellRect(1, 1) << QRect(7, 6, 19, 14);
        QTest::newRow("last cell") << BoardWindow::cellRect(46, 11) << QRect(216, 681, 19, 14);
        QTest::newRow("after the light bar") << BoardWindow::cellRect(2, 5) << QRect(91, 21, 19, 14);
        QTest::newRow("after the dark bar") << BoardWindow::cellRect(3, 9) << QRect(176, 36, 19, 14);
        QTest::newRow("footer column 5") << BoardWindow::footerRect(5) << QRect(91, 697, 19, 14);
        QTest::newRow("footer column 11") << BoardWindow::footerRect(11) << QRect(216, 697, 19, 14);
    }
    void geometryOfCells()
    {
        QFETCH(QRect, rect);
        QFETCH(QRect, expected);
        QCOMPARE(rect, expected);
    }

    void cellsAsPainted_data()
    {
        QTest::addColumn<QString>("outcomes");
        QTest::addColumn<int>("bits"); // colour 1, icon 2, omission 4
        QTest::addColumn<QPoint>("cell"); // (row, column)

        QTest::newRow("peacock picture") << "3" << 0 << QPoint(1, 3);
        QTest::newRow("birds tile") << "3" << 0 << QPoint(1, 9);
        QTest::newRow("tinted marked cell") << "3" << 1 << QPoint(1, 3);
        QTest::newRow("tinted empty cell") << "3" << 1 << QPoint(1, 1);
        QTest::newRow("untinted group column") << "3" << 1 << QPoint(1, 9);
        QTest::newRow("tick mark") << "3" << 2 << QPoint(1, 3);
        QTest::newRow("tick on a tint") << "2 7" << 3 << QPoint(2, 7);
        QTest::newRow("shark tile in icon mode") << "10" << 2 << QPoint(1, 10);
        QTest::newRow("beasts tile tinted row") << "6" << 3 << QPoint(1, 11);
        QTest::newRow("empty cell") << "3" << 7 << QPoint(2, 3);
        QTest::newRow("scrolled row 46") << repeat("1 5 2 10", 47) << 1 << QPoint(46, 2);
    }
    void cellsAsPainted()
    {
        QFETCH(QString, outcomes);
        QFETCH(int, bits);
        QFETCH(QPoint, cell);

        BareBoard bare;
        RecorderModel& model = bare.model;
        BoardWindow& board = bare.board;
        for (const int flag : {view::Colour, view::Icon, view::Omission}) {
            if (bits & (1 << (flag - view::Colour)))
                model.toggleView(flag);
        }
        for (ResultKind k : kinds(outcomes))
            model.recordSpin(k, SpinSource::Pad);

        const QImage image = board.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(242, 749));

        const CellView view = cellView(model.road(), model.state().ViewFlags, cell.x(), cell.y());
        const QRect rect = BoardWindow::cellRect(cell.x(), cell.y());
        const QImage picture
            = view.picture >= 0 ? board.Pc(view.picture).toImage().convertToFormat(QImage::Format_ARGB32) : QImage();
        QVERIFY(view.caption == 0); // captions are checked below, by their ink
        int pictureIn = 0;
        for (int y = 0; y < rect.height(); ++y) {
            for (int x = 0; x < rect.width(); ++x) {
                QRgb want = view.background | 0xFF000000u;
                if (!picture.isNull() && x < picture.width() && y < picture.height()
                    && qAlpha(picture.pixel(x, y)) == 255) {
                    want = picture.pixel(x, y);
                    ++pictureIn;
                }
                const QPoint at = rect.topLeft() + QPoint(x, y);
                const QRgb got = image.pixel(at);
                QVERIFY2((got & 0xFFFFFF) == (want & 0xFFFFFF), qPrintable(describe(at, got, want)));
            }
        }
        QCOMPARE(pictureIn > 0, view.picture >= 0);
    }

    // The row's own animal of a spin the watcher recorded carries a corner mark,
    // in every view; the same animal entered by hand does not, nor do the
    // row's other cells. The mark scrolls with its row and goes with its undo.
    void watchedRowsAreMarked_data()
    {
        QTest::addColumn<int>("bits"); // colour 1, icon 2, omission 4
        QTest::newRow("standard") << 0;
        QTest::newRow("colour, icon and omission") << 7;
    }
    void watchedRowsAreMarked()
    {
        QFETCH(int, bits);
        BareBoard bare;
        RecorderModel& model = bare.model;
        BoardWindow& board = bare.board;
        for (const int flag : {view::Colour, view::Icon, view::Omission}) {
            if (bits & (1 << (flag - view::Colour)))
                model.toggleView(flag);
        }
        const QRgb mark = BoardWindow::kWatchedColour & 0xFFFFFF;
        // Pixels of the mark's colour in a cell: the whole triangle, or none.
        const auto markPixels = [&](const QImage& image, int row, int column) {
            const QRect rect = BoardWindow::cellRect(row, column);
            int n = 0;
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x)
                    n += (image.pixel(x, y) & 0xFFFFFF) == mark ? 1 : 0;
            return n;
        };
        constexpr int kTriangle = BoardWindow::kWatchedMark * (BoardWindow::kWatchedMark + 1) / 2;
        model.recordSpin(kind::Peacock, SpinSource::Pad);
        model.recordSpin(kind::Peacock, SpinSource::Auto);
        model.recordSpin(kind::Shark, SpinSource::Auto);
        QImage image = board.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(markPixels(image, 1, kind::Peacock), 0);
        QCOMPARE(markPixels(image, 2, kind::Peacock), kTriangle);
        QCOMPARE(markPixels(image, 3, kind::Shark), kTriangle);
        for (int c = 1; c <= kColumns; ++c) {
            if (c != kind::Peacock)
                QCOMPARE(markPixels(image, 2, c), 0);
        }
        const QRect second = BoardWindow::cellRect(2, kind::Peacock);
        QCOMPARE(image.pixel(second.topRight()) & 0xFFFFFF, mark);
        // The undo takes the mark with the row; a full board scrolls it up a row.
        model.undoLastSpin();
        image = board.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(markPixels(image, 3, kind::Shark), 0);
        for (int i = 0; i < 44; ++i)
            model.recordSpin(kind::Lion, SpinSource::Key);
        QCOMPARE(model.road().RecordCount, kRows);
        model.recordSpin(kind::Lion, SpinSource::Auto);
        image = board.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(markPixels(image, 1, kind::Peacock), kTriangle);
        QCOMPARE(markPixels(image, kRows, kind::Lion), kTriangle);
        QCOMPARE(markPixels(image, kRows - 1, kind::Lion), 0);
    }

    // A row picked on the board is corrected by the next entry, removed by
    // Delete, gets a spin before it after Insert; Esc or a press elsewhere
    // leaves it; Ctrl+Z takes back the newest correction. The whole program:
    // the keys reach the pick through its key path.
    void picksAndCorrectsRows()
    {
        RecorderFixture fixture;
        Recorder& recorder = fixture.start();
        QVERIFY(fixture.started);
        BoardWindow& board = recorder.Bl();
        const QString run = repeat(QStringLiteral("1 2 3 4 5 6 7 8 10 3 6 2 5"), 50);
        for (ResultKind k : kinds(run))
            recorder.RecordResult(k, SpinSource::Pad);
        const QRgb pick = BoardWindow::kPickColour & 0xFFFFFF;
        const auto pickPixels = [&](int row) {
            const QImage image = board.grab().toImage().convertToFormat(QImage::Format_RGB32);
            int n = 0;
            for (int c = 1; c <= kColumns; ++c) {
                const QRect rect = BoardWindow::cellRect(row, c);
                for (int y = rect.top(); y <= rect.bottom(); ++y)
                    for (int x = rect.left(); x <= rect.right(); ++x)
                        n += (image.pixel(x, y) & 0xFFFFFF) == pick ? 1 : 0;
            }
            return n;
        };
        const auto boardAfter = [](const QString& history) {
            RecorderModel model;
            for (ResultKind k : kinds(history))
                model.recordSpin(k, SpinSource::Pad);
            return model.boardText();
        };
        const auto spinAt = [&](int row) { return recorder.model().runSpin(recorder.model().spinOfRow(row)).kind; };

        // Row 10 shows spin 13 of the run (0 = oldest); a double-click picks and marks it.
        QTest::mouseDClick(&board, Qt::LeftButton, {}, BoardWindow::cellRect(10, 3).center());
        QCOMPARE(board.pickedRow(), 10);
        QVERIFY(pickPixels(10) > 0);
        QCOMPARE(pickPixels(9), 0);
        const ResultKind was = spinAt(10);
        const ResultKind now = was == kind::Lion ? kind::Rabbit : kind::Lion;
        QTest::keyClick(&board, Qt::Key(Qt::Key_0 + now));
        QCOMPARE(board.pickedRow(), 0);
        QCOMPARE(pickPixels(10), 0);
        QCOMPARE(recorder.model().runSize(), 50);
        std::vector<ResultKind> want = kinds(run);
        want[13] = now;
        QCOMPARE(recorder.model().boardText(), boardAfter(text(want)));

        // The keys: Up picks the newest row, then the one above; Delete removes it.
        QTest::keyClick(&board, Qt::Key_Up);
        QCOMPARE(board.pickedRow(), kRows);
        QTest::keyClick(&board, Qt::Key_Up);
        QCOMPARE(board.pickedRow(), kRows - 1);
        QTest::keyClick(&board, Qt::Key_Delete);
        QCOMPARE(board.pickedRow(), 0);
        want.erase(want.begin() + 48);
        QCOMPARE(recorder.model().boardText(), boardAfter(text(want)));

        // Insert: the next entry goes in before the picked row; its mark is a bar over the row.
        QTest::keyClick(&board, Qt::Key_Up);
        QTest::keyClick(&board, Qt::Key_Insert);
        QCOMPARE(board.pickMode(), BoardWindow::PickMode::InsertBefore);
        const int barPixels = pickPixels(kRows);
        QVERIFY(barPixels > 0);
        QTest::keyClick(&board, Qt::Key_Insert);
        QVERIFY(pickPixels(kRows) > barPixels); // back to a frame
        QTest::keyClick(&board, Qt::Key_Insert);
        QTest::keyClick(&board, Qt::Key_0);
        want.insert(want.end() - 1, kind::Shark);
        QCOMPARE(recorder.model().boardText(), boardAfter(text(want)));
        QCOMPARE(recorder.model().runSize(), 50);

        // Esc, and a press on another row, leave the pick: the next key is a new spin.
        QTest::mouseDClick(&board, Qt::LeftButton, {}, BoardWindow::cellRect(3, 1).center());
        QCOMPARE(board.pickedRow(), 3);
        QTest::keyClick(&board, Qt::Key_Escape);
        QCOMPARE(board.pickedRow(), 0);
        QTest::mouseDClick(&board, Qt::LeftButton, {}, BoardWindow::cellRect(3, 1).center());
        QTest::mouseClick(&board, Qt::LeftButton, {}, BoardWindow::cellRect(5, 1).center());
        QCOMPARE(board.pickedRow(), 0);
        QCOMPARE(pickPixels(3), 0);
        QTest::keyClick(&board, Qt::Key_2);
        want.push_back(kind::Pigeon);
        QCOMPARE(recorder.model().boardText(), boardAfter(text(want)));

        // Ctrl+Z takes back the insert, the newest correction; Backspace still the newest spin.
        QTest::keyClick(&board, Qt::Key_Z, Qt::ControlModifier);
        want.erase(want.end() - 3);
        QCOMPARE(recorder.model().boardText(), boardAfter(text(want)));
        QTest::keyClick(&board, Qt::Key_Backspace);
        QCOMPARE(recorder.model().runSize(), static_cast<qint64>(want.size()) - 1);
    }

    void captionsAndFooterHaveInk()
    {
        BareBoard bare;
        RecorderModel& model = bare.model;
        BoardWindow& board = bare.board;
        model.toggleView(view::Omission);
        for (ResultKind k : kinds(repeat("3", 11) + " 5"))
            model.recordSpin(k, SpinSource::Pad);

        const QImage image = board.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const auto countPixels = [&](const QRect& rect, auto&& predicate) {
            int n = 0;
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x)
                    n += predicate(QColor(image.pixel(x, y))) ? 1 : 0;
            return n;
        };
        const auto notWhite = [](const QColor& c) { return c.rgb() != QColor(Qt::white).rgb(); };
        const auto reddish = [](const QColor& c) { return c.red() > 180 && c.green() < 110 && c.blue() < 110; };
        const auto bluish = [](const QColor& c) { return c.blue() > 60 && c.red() < 100 && c.green() < 100; };

        // Cell (12, 1) shows the miss count 12; cell (12, 2) has nothing to show.
        QCOMPARE(cellView(model.road(), model.state().ViewFlags, 12, 1).caption, 12);
        QVERIFY(countPixels(BoardWindow::cellRect(12, 1), notWhite) > 0);
        QCOMPARE(countPixels(BoardWindow::cellRect(13, 2), notWhite), 0);
        // Footer: 11 peacocks in red, one lion in navy, nothing under column 1.
        QVERIFY(countPixels(BoardWindow::footerRect(3), reddish) > 0);
        QCOMPARE(countPixels(BoardWindow::footerRect(3), bluish), 0);
        QVERIFY(countPixels(BoardWindow::footerRect(5), bluish) > 0);
        QCOMPARE(countPixels(BoardWindow::footerRect(5), reddish), 0);
        QCOMPARE(countPixels(BoardWindow::footerRect(1), notWhite), 0);

        model.replayRoad(0); // what a view switch on an empty log does: Qing0 and nothing else
        const QImage blank = board.grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int c = 1; c <= kColumns; ++c) {
            const QRect rect = BoardWindow::footerRect(c);
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x)
                    QCOMPARE(blank.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu);
        }
    }

    // Omission mode: the last row's miss counts are drawn larger and darker than
    // the rows above. The same number in row 45 and row 46 tells the fonts apart.
    void lastRowCaptionIsLarger()
    {
        BareBoard bare;
        RecorderModel& model = bare.model;
        BoardWindow& board = bare.board;
        model.toggleView(view::Omission);
        // Swallow at row 22, pigeon at row 23: both columns show 23 a row later.
        for (ResultKind k : kinds(repeat("10", 21) + " 1 2 " + repeat("10", 23)))
            model.recordSpin(k, SpinSource::Pad);
        QCOMPARE(model.road().RecordCount, 46);
        const CellView above = cellView(model.road(), model.state().ViewFlags, 45, 1);
        const CellView last = cellView(model.road(), model.state().ViewFlags, 46, 2);
        QCOMPARE(above.caption, 23);
        QCOMPARE(last.caption, 23);
        QCOMPARE(last.fontSize, 9);

        const QImage image = board.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Ink as coverage of the text colour, so a darker colour alone weighs nothing.
        const auto coverage = [&](const QRect& rect, std::uint32_t textColour) {
            const double text = qGray(static_cast<QRgb>(textColour));
            double sum = 0.0;
            int darkest = 255;
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    const int grey = qGray(image.pixel(x, y));
                    sum += std::clamp((255.0 - grey) / (255.0 - text), 0.0, 1.0);
                    darkest = std::min(darkest, grey);
                }
            }
            return std::pair{sum, darkest};
        };
        const auto [aboveInk, aboveDarkest] = coverage(BoardWindow::cellRect(45, 1), kMissText);
        const auto [lastInk, lastDarkest] = coverage(BoardWindow::cellRect(46, 2), kMissTextLastRow);
        QVERIFY(aboveInk > 0);
        // 9 against 8 points: about (9/8)^2 the ink.
        QVERIFY2(lastInk > 1.1 * aboveInk, qPrintable(QStringLiteral("ink %1 vs %2").arg(lastInk).arg(aboveInk)));
        QVERIFY(lastDarkest < aboveDarkest); // black against dark grey
    }

    void cellAtMapsPointsToCells_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<QPoint>("cell");
        QTest::newRow("first cell corner") << QPoint(7, 6) << QPoint(1, 1);
        QTest::newRow("last cell corner") << QPoint(234, 694) << QPoint(46, 11);
        QTest::newRow("grid line between rows") << QPoint(10, 20) << QPoint();
        QTest::newRow("light bar") << QPoint(88, 30) << QPoint();
        QTest::newRow("rim") << QPoint(1, 300) << QPoint();
        QTest::newRow("footer is no cell") << QPoint(95, 700) << QPoint();
    }
    void cellAtMapsPointsToCells()
    {
        QFETCH(QPoint, pos);
        QTEST(BoardWindow::cellAt(pos), "cell");
    }
};

QTEST_MAIN(TestBoardWindow)
#include "test_board_window.moc"
