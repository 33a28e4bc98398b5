/*
 * Drives a fully started recorder through simulated key presses, mouse presses and direct record
 * calls, then checks what reaches the road's ResultLog, the session and the statistics window.
 * Each test builds its own Program, so every test starts from a fresh recorder, and only Qt's
 * application and clipboard carry over between tests. Program maps short window names to the
 * recorder's windows and feeds results in bulk. typeKeys turns a spaced word list into key clicks.
 * Data rows give the input as words and the expected road as space-separated result codes, read
 * from ResultLog[1] up to RecordCount.
 */
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <cstdlib>

#include "app/recorder.h"
#include "ui/hover_buttons.h"
#include "ui/image_control.h"
#include "windows/board/board_window.h"
#include "windows/panels/clear_confirm_window.h"
#include "windows/panels/entry_pad_window.h"
#include "windows/panels/statistics_window.h"
#include "windows/panels/toolbar_window.h"
#include "windows/watch/watch_controller.h"

#include "recorder_fixture.h"

using namespace rr;

namespace {

// A fresh program on a 1024-wide screen, started as the user starts it.
struct Program
{
    rr::test::RecorderFixture fixture;
    // Members are built in declaration order, so fixture exists before start() is called on it;
    // swapping these two lines would start an unbuilt fixture.
    Recorder& recorder{fixture.start()};
    Program() { QVERIFY(fixture.started); }

    // Only "Bl", "Anfm0" and "Qc" are matched; "Sr" and any other name fall through to the pad.
    PictureWindow& windowNamed(const QString& name)
    {
        if (name == QLatin1String("Bl"))
            return recorder.Bl();
        if (name == QLatin1String("Anfm0"))
            return recorder.Anfm0();
        if (name == QLatin1String("Qc"))
            return recorder.Qc();
        return recorder.Sr();
    }

    // Feeds kind codes straight to RecordResult, bypassing keys and pad buttons, to fill the road
    // quickly.
    void record(const QList<int>& kinds)
    {
        for (int k : kinds)
            recorder.RecordResult(k);
    }

    // A right-button press at the centre of the board's footer cell 1; the tests use it to open or
    // reopen the statistics window.
    void pressFooter() { QTest::mousePress(&recorder.Bl(), Qt::RightButton, {}, BoardWindow::footerRect(1).center()); }
};

// "3 0 ^Z BS" -> key presses; ^ holds Ctrl.
void typeKeys(QWidget* window, const QString& keys)
{
    // The word is taken by value so the leading '^' can be stripped without touching the caller's
    // string.
    for (QString key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Default-constructed, this is no modifier; only a leading '^' sets Ctrl.
        Qt::KeyboardModifiers modifiers;
        if (key.startsWith(QLatin1Char('^'))) {
            modifiers = Qt::ControlModifier;
            key.remove(0, 1);
        }
        // Every word other than "BS" sends only its first character, so "10" would type just 1;
        // the shark is typed as "0".
        if (key == QLatin1String("BS"))
            QTest::keyClick(window, Qt::Key_Backspace, modifiers);
        else
            QTest::keyClick(window, key.at(0).toLatin1(), modifiers);
    }
}

} // namespace

// Each slot starts its own Program; a slot ending in _data supplies the rows for the slot of the
// same name.
class TestKeysAndStatistics : public QObject
{
    Q_OBJECT

private slots:
    void keysEnterThroughThePad_data();
    void keysEnterThroughThePad();
    void heldKeyEntersOnce();
    void heldKeysAndSecondPresses_data();
    void heldKeysAndSecondPresses();
    void spinsCarryTheirSource_data();
    void spinsCarryTheirSource();
    void windowsTakeFocusOnlyWhenPressed();
    void copyPutsTheBoardRowsOnTheClipboard();
    void copyMarksTheRowsTheWatcherRecorded();
    void sessionFollowsRecordUndoReplayAndClear();
    void footerOpensAndClosesTheWindow();
    void windowShowsBothScopes();
    void deviationsInTheirColours();
    void windowRepaintsWhenTheRoadChanges();
};

void TestKeysAndStatistics::keysEnterThroughThePad_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("road");

    // "1 2 3 4 5 6 7 8" enters codes 1 to 8 in order; the 0 key in the next row enters the shark
    // as code 10.
    QTest::newRow("pad: animals in pad order") << "Sr"
                                               << "1 2 3 4 5 6 7 8"
                                               << "1 2 3 4 5 6 7 8";
    QTest::newRow("board: zero is the shark") << "Bl"
                                              << "3 0"
                                              << "3 10";
    QTest::newRow("toolbar: backspace undoes") << "Anfm0"
                                               << "5 6 BS"
                                               << "5";
    QTest::newRow("board: ctrl+z undoes") << "Bl"
                                          << "7 8 ^Z"
                                          << "7";
    QTest::newRow("confirmation: keys act while hidden-loaded") << "Qc"
                                                                << "2"
                                                                << "2";
    // Ctrl with a digit, letters and 9 are all expected to leave the road empty.
    QTest::newRow("ctrl+digit and letters do nothing") << "Sr"
                                                       << "^3 a 9 z"
                                                       << "";
    QTest::newRow("undo on an empty board, then a spin") << "Sr"
                                                         << "BS 4"
                                                         << "4";
}

void TestKeysAndStatistics::keysEnterThroughThePad()
{
    QFETCH(QString, window);
    QFETCH(QString, keys);
    QFETCH(QString, road);
    Program p;
    int padPaints = 0;
    // Counts roadChanged emissions; the count is only checked at the end, for rows where nothing
    // should have changed.
    connect(&p.recorder, &Recorder::roadChanged, this, [&] { ++padPaints; });
    typeKeys(&p.windowNamed(window), keys);
    QStringList codes;
    // RecordCount can fall to -1 after an undo past an empty board, and the loop then runs zero
    // times.
    for (int r = 1; r <= p.recorder.road().RecordCount; ++r)
        codes << QString::number(p.recorder.road().ResultLog[static_cast<std::size_t>(r)]);
    QCOMPARE(codes.join(QLatin1Char(' ')), road);
    // The pad's own path: the current result is the last animal keyed.
    const QStringList typed = keys.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Walks the typed words backwards to the last single digit from 1 to 8. For "7 8 ^Z" that is
    // "8", so CurrentResult must stay 8 even after the undo removed it from the road; "0" is
    // skipped, so for "3 0" the check is against 3.
    for (auto it = typed.crbegin(); it != typed.crend(); ++it) {
        if (it->size() == 1 && it->at(0) >= QLatin1Char('1') && it->at(0) <= QLatin1Char('8')) {
            QCOMPARE(p.recorder.state().CurrentResult, it->toInt());
            break;
        }
    }
    // The session holds one spin per board row here, and a negative count is read as zero.
    QCOMPARE(p.recorder.session().size(), p.recorder.road().RecordCount < 0 ? 0 : p.recorder.road().RecordCount);
    // A row that entered nothing must emit no roadChanged; rows with a backspace are exempt, since
    // an undo on an empty board may still signal.
    if (road.isEmpty() && !keys.contains(QLatin1String("BS")))
        QCOMPARE(padPaints, 0);
}

void TestKeysAndStatistics::heldKeyEntersOnce()
{
    Program p;
    // The last argument marks auto-repeat: the first event is a real press, and the two repeats
    // must not enter more results.
    QKeyEvent first(QEvent::KeyPress, Qt::Key_6, Qt::NoModifier, QStringLiteral("6"), false);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_6, Qt::NoModifier, QStringLiteral("6"), true);
    QApplication::sendEvent(&p.recorder.Sr(), &first);
    QApplication::sendEvent(&p.recorder.Sr(), &repeat);
    QApplication::sendEvent(&p.recorder.Sr(), &repeat);
    QCOMPARE(p.recorder.road().RecordCount, 1);
}

void TestKeysAndStatistics::heldKeysAndSecondPresses_data()
{
    // Key events, one word each: "p6" a press of 6, "P6" a press Qt flags as
    // auto-repeat, "r6"/"R6" the same for releases, "^" before the key holds Ctrl;
    // "@120" the window system's time stamp of the events after it (0: unknown);
    // "out" the window loses the focus. Expected: the road.
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("road");

    QTest::newRow("flagged repeats while held") << "@100 p6 R6 P6 R6 P6 R6 P6 @900 r6"
                                                << "6";
    // A release and the press after it share one time stamp here (760, 800), and the expected road
    // reads the whole run as a single hold.
    QTest::newRow("repeat pairs Qt did not flag") << "@100 p6 @760 r6 p6 @800 r6 p6 @840 R6 P6 @900 r6"
                                                  << "6";
    QTest::newRow("presses without releases (repeats as Windows sends them)") << "@100 p5 @700 p5 @740 p5"
                                                                              << "5";
    // The release at 300 and the press at 500 are stamped apart, so the second press counts.
    QTest::newRow("a second press after a real release") << "@100 p6 P6 @300 r6 @500 p6 P6 @700 r6"
                                                         << "6 6";
    QTest::newRow("no time stamps: a release and a press never pair") << "@0 p6 r6 p6 r6 p6 r6"
                                                                      << "6 6 6";
    QTest::newRow("another key while one is held") << "@100 p6 @200 p5 @300 P6 r5 @400 r6 @500 p6"
                                                   << "6 5 6";
    // Ctrl is already up when Z is released, and the press at 400 is a new one: two undos, which
    // take both 3 and 4.
    QTest::newRow("held Ctrl+Z undoes once, Ctrl let go first") << "@100 p3 p4 r3 r4 @200 ^pZ ^PZ ^PZ @300 rZ @400 ^pZ"
                                                                << "";
    // Unflagged Ctrl+Z release/press pairs on a shared stamp undo only once, which leaves 3.
    QTest::newRow("held Ctrl+Z, repeats unflagged") << "@100 p3 p4 r3 r4 @200 ^pZ @800 ^rZ ^pZ @840 ^rZ ^pZ"
                                                    << "3";
    // The focus loss stands in for the lost release, so the press at 500 is a fresh entry.
    QTest::newRow("release lost with the focus") << "@100 p6 out @500 p6"
                                                 << "6 6";
    QTest::newRow("the shark held") << "@100 p0 @700 r0 p0 @740 r0 p0 @800 r0 @900 p0"
                                    << "10 10";
}

void TestKeysAndStatistics::heldKeysAndSecondPresses()
{
    QFETCH(QString, events);
    QFETCH(QString, road);
    Program p;
    QWidget& pad = p.recorder.Sr();
    // Each "@" word sets the time stamp used by every event after it, until the next "@".
    ulong at = 0;
    for (QString word : events.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word.startsWith(QLatin1Char('@'))) {
            at = word.mid(1).toULong();
            continue;
        }
        if (word == QLatin1String("out")) {
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(&pad, &out);
            continue;
        }
        Qt::KeyboardModifiers modifiers;
        if (word.startsWith(QLatin1Char('^'))) {
            modifiers = Qt::ControlModifier;
            word.remove(0, 1);
        }
        // After the optional '^', every event word is exactly a kind letter plus one key
        // character.
        QCOMPARE(word.size(), 2);
        const bool press = word[0].toLower() == QLatin1Char('p');
        const bool flagged = word[0].isUpper();
        const QChar c = word[1];
        // Only Z and digits occur; '0' maps to Key_0, which the pad enters as the shark, code 10.
        const int key = c == QLatin1Char('Z') ? int(Qt::Key_Z) : int(Qt::Key_0) + c.digitValue();
        QKeyEvent event(
            press ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers, modifiers ? QString() : QString(c), flagged);
        event.setTimestamp(at);
        QApplication::sendEvent(&pad, &event);
    }
    QStringList codes;
    for (int r = 1; r <= p.recorder.road().RecordCount; ++r)
        codes << QString::number(p.recorder.road().ResultLog[static_cast<std::size_t>(r)]);
    QCOMPARE(codes.join(QLatin1Char(' ')), road);
}

void TestKeysAndStatistics::spinsCarryTheirSource_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("kind");
    // button is the pad index passed to An(), or the digit keyed; 10, the shark, is keyed as 0.
    QTest::newRow("pad: an animal") << false << 3 << int(kind::Peacock);
    QTest::newRow("pad: the shark") << false << 10 << int(kind::Shark);
    QTest::newRow("key: an animal") << true << 3 << int(kind::Peacock);
    QTest::newRow("key: the shark") << true << 10 << int(kind::Shark);
}

void TestKeysAndStatistics::spinsCarryTheirSource()
{
    QFETCH(bool, byKey);
    QFETCH(int, button);
    QFETCH(int, kind);
    Program p;
    QList<std::pair<int, SpinSource>> recorded;
    // Collects every spinRecorded emission with its source; exactly one is expected per input.
    connect(&p.recorder.model(), &RecorderModel::spinRecorded, this, [&](ResultKind k, SpinSource source) {
        recorded.append({k, source});
    });
    if (byKey)
        QTest::keyClick(&p.recorder.Bl(), button == 10 ? Qt::Key_0 : Qt::Key(Qt::Key_0 + button));
    else
        QTest::mousePress(p.recorder.Sr().buttons().An(button), Qt::LeftButton);
    QCOMPARE(recorded.size(), 1);
    QCOMPARE(recorded.front().first, kind);
    QCOMPARE(recorded.front().second, byKey ? SpinSource::Key : SpinSource::Pad);
}

void TestKeysAndStatistics::windowsTakeFocusOnlyWhenPressed()
{
    Program p;
    for (PictureWindow* w : {static_cast<PictureWindow*>(&p.recorder.Bl()),
             static_cast<PictureWindow*>(&p.recorder.Sr()), static_cast<PictureWindow*>(&p.recorder.Anfm0())}) {
        QCOMPARE(w->focusPolicy(), Qt::ClickFocus);
        // Only windows whose chrome role is Companion must also show without activating.
        if (w->chrome().role == WindowRole::Companion)
            QVERIFY(w->testAttribute(Qt::WA_ShowWithoutActivating));
    }
    p.pressFooter();
    StatisticsWindow* stats = p.recorder.statisticsWindow();
    QVERIFY(stats);
    QCOMPARE(stats->focusPolicy(), Qt::ClickFocus);
    QVERIFY(stats->testAttribute(Qt::WA_ShowWithoutActivating));
    // A key sent to the statistics window must still record: 2 lands in ResultLog[1].
    QTest::keyClick(stats, Qt::Key_2); // its keys reach the pad too
    QCOMPARE(p.recorder.road().ResultLog[1], 2);
}

void TestKeysAndStatistics::copyPutsTheBoardRowsOnTheClipboard()
{
    Program p;
    QClipboard* clipboard = QApplication::clipboard();
    // A sentinel text: it is still there after a copy from the empty board, so that copy left the
    // clipboard alone.
    clipboard->setText(QStringLiteral("kept"));
    QTest::keyClick(&p.recorder.Bl(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("kept")); // nothing to copy from an empty board

    typeKeys(&p.recorder.Sr(), QStringLiteral("3 0 8"));
    // Ctrl+C works from the toolbar here and from the pad below, not only from the board.
    QTest::keyClick(&p.recorder.Anfm0(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("3 孔雀\n10 鲨鱼\n8 兔子\n"));
    QCOMPARE(p.recorder.road().RecordCount, 3); // copying enters nothing

    // After a scroll the text is the board's 46 rows, the oldest first.
    p.record(QList<int>(44, kind::Monkey));
    // 3 typed rows plus 44 monkeys plus one eagle make 48 against 46 board rows, so the two oldest
    // (3 and 10) drop and 8 leads.
    p.record({kind::Eagle});
    QTest::keyClick(&p.recorder.Sr(), Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = clipboard->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 46);
    QCOMPARE(lines.first(), QStringLiteral("8 兔子")); // 3 and 10 scrolled off
    QCOMPARE(lines.last(), QStringLiteral("4 老鹰"));
}

// Rows the watcher recorded end in " 看屏", to be checked against the game;
// the others are copied as before.
void TestKeysAndStatistics::copyMarksTheRowsTheWatcherRecorded()
{
    Program p;
    QClipboard* clipboard = QApplication::clipboard();
    typeKeys(&p.recorder.Sr(), QStringLiteral("3"));
    // Emitting the watcher's recognised signal records a row the same way a key does, but marked "
    // 看屏" in the copy.
    emit p.recorder.watcher().recognised(kind::Lion);
    typeKeys(&p.recorder.Sr(), QStringLiteral("0"));
    emit p.recorder.watcher().recognised(kind::Shark);
    emit p.recorder.watcher().recognised(kind::Panda);
    QTest::keyClick(&p.recorder.Bl(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("3 孔雀\n5 狮子 看屏\n10 鲨鱼\n10 鲨鱼 看屏\n7 熊猫 看屏\n"));
    // The undo takes the newest row and its mark; a key enters the same animal unmarked.
    QTest::keyClick(&p.recorder.Sr(), Qt::Key_Backspace);
    typeKeys(&p.recorder.Sr(), QStringLiteral("7"));
    QTest::keyClick(&p.recorder.Bl(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("3 孔雀\n5 狮子 看屏\n10 鲨鱼\n10 鲨鱼 看屏\n7 熊猫\n"));
}

void TestKeysAndStatistics::sessionFollowsRecordUndoReplayAndClear()
{
    Program p;
    auto& r = p.recorder;
    // 4 rabbits then 46 swallows make 50 spins; the board keeps 46 rows, so the rabbits (column 8)
    // leave the board but stay in the session.
    p.record(QList<int>(4, kind::Rabbit));
    p.record(QList<int>(46, kind::Swallow));
    QCOMPARE(r.session().size(), 50);
    QCOMPARE(r.session().statistics().column(8).hits, 4);
    QCOMPARE(boardStatistics(r.road()).column(8).hits, 0);

    r.model().toggleView(2); // a view change replays the rows: no new spins
    r.model().toggleView(2);
    QCOMPARE(r.session().size(), 50);

    // Pad button 9 is the undo: the board goes from 46 rows to 45, the session from 50 to 49,
    // leaving 45 swallow hits in column 1.
    QTest::mousePress(r.Sr().buttons().An(9), Qt::LeftButton); // the pad's undo after a scroll
    QCOMPARE(r.road().RecordCount, 45);
    QCOMPARE(r.session().size(), 49);
    QCOMPARE(r.session().statistics().column(1).hits, 45);

    for (int i = 0; i < 45; ++i)
        r.model().undoLastSpin();
    QCOMPARE(r.road().RecordCount, 0);
    // The 45 undos emptied the board, while the 4 rabbits that had scrolled off stay in the
    // session.
    QCOMPARE(r.session().size(), 4); // the spins that scrolled off stay
    r.model().undoLastSpin(); // nothing on the board to take back
    QCOMPARE(r.road().RecordCount, -1);
    QCOMPARE(r.session().size(), 4);

    r.RecordResult(kind::Rabbit);
    const ColumnStats rabbit = r.session().statistics().column(8);
    // The session reads rabbit ×4 then rabbit, so hits, current streak and longest streak all
    // reach 5, while the board holds one spin.
    QCOMPARE(rabbit.hits, 5);
    QCOMPARE(rabbit.currentStreak, 5);
    QCOMPARE(rabbit.longestStreak, 5);
    QCOMPARE(boardStatistics(r.road()).spins, 1);

    // Clearing empties the session and the board alike.
    r.model().clearRecord();
    QCOMPARE(r.session().size(), 0);
    QCOMPARE(r.session().statistics().spins, 0);
    QCOMPARE(boardStatistics(r.road()).spins, 0);
}

void TestKeysAndStatistics::footerOpensAndClosesTheWindow()
{
    Program p;
    QVERIFY(!p.recorder.statisticsWindow());
    p.pressFooter();
    StatisticsWindow* stats = p.recorder.statisticsWindow();
    QVERIFY(stats && stats->isVisible());
    // Clear of every other window's home place on a 1024 x 768 screen.
    const QRect homes[] = {{742, 0, 242, 749}, {984, 60, 37, 633}, {364, 650, 374, 67}, {564, 234, 154, 110},
        {534, 500, 183, 120}, {560, 350, 144, 98}};
    for (const QRect& home : homes)
        QVERIFY2(!stats->geometry().intersects(home),
            qPrintable(QStringLiteral("covers %1,%2").arg(home.x()).arg(home.y())));
    QVERIFY(QRect(0, 0, 1024, 768).contains(stats->geometry()));

    // A middle click inside the tables leaves the window open; a middle press on closeRect closes
    // it.
    QTest::mouseClick(stats, Qt::MiddleButton, {}, QPoint(200, 200)); // the tables: no close
    QVERIFY(stats->isVisible());
    QTest::mousePress(stats, Qt::MiddleButton, {}, StatisticsWindow::closeRect().center());
    QVERIFY(stats->isHidden());
    p.pressFooter();
    QVERIFY(stats->isVisible());
    // A left press on footer cell 11 also hides it, and the same object is reused on the next
    // open.
    QTest::mousePress(&p.recorder.Bl(), Qt::LeftButton, {}, BoardWindow::footerRect(11).center());
    QVERIFY(stats->isHidden());
    QCOMPARE(p.recorder.statisticsWindow(), stats); // kept for the next time

    p.pressFooter();
    // Pad button 2 on the toolbar hides the statistics window as well.
    QTest::mousePress(p.recorder.Anfm0().buttons().An(2), Qt::LeftButton); // goes with the board into the badge
    QVERIFY(stats->isHidden());
}

void TestKeysAndStatistics::windowShowsBothScopes()
{
    Program p;
    p.pressFooter();
    StatisticsWindow* stats = p.recorder.statisticsWindow();
    QCOMPARE(stats->scopeTitle(0), QStringLiteral("本局 · 路单 46 行 · 共 0 局"));
    // "-" stands for a figure with no spins behind it (scope 1, column 9, figure 5).
    QCOMPARE(stats->cellText(1, 9, 5), QStringLiteral("-"));
    p.record({kind::Peacock});
    p.record(QList<int>(46, kind::Shark));
    p.record({kind::Peacock});
    // One peacock, 46 sharks, one peacock: 48 spins in the session, and the board's 46 rows keep
    // the last 45 sharks and the second peacock.
    QCOMPARE(stats->scopeTitle(0), QStringLiteral("本局 · 路单 46 行 · 共 46 局"));
    QCOMPARE(stats->scopeTitle(1), QStringLiteral("全场 · 共 48 局"));
    // Peacock: hits, expected 9/48 a spin, deviation, current miss, longest miss, average, streaks.
    const QStringList board{QStringLiteral("1"), QStringLiteral("8.6"), QStringLiteral("-7.6"), QStringLiteral("0"),
        QStringLiteral("45"), QStringLiteral("45.0"), QStringLiteral("1"), QStringLiteral("1")};
    // Worked figures: on the board, expected 46 × 9 / 48 = 8.625 shows as 8.6, and deviation 1 −
    // 8.6 = −7.6. In the session, 48 × 9 / 48 = 9.0 and 2 − 9 = −7.0. The averages match misses
    // over hits, 45 / 1 and 46 / 2.
    const QStringList session{QStringLiteral("2"), QStringLiteral("9.0"), QStringLiteral("-7.0"), QStringLiteral("0"),
        QStringLiteral("46"), QStringLiteral("23.0"), QStringLiteral("1"), QStringLiteral("1")};
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(stats->cellText(0, kind::Peacock, i), board[i]);
        QCOMPARE(stats->cellText(1, kind::Peacock, i), session[i]);
    }
    QCOMPARE(stats->cellText(1, kind::Shark, 2), QStringLiteral("+44.0")); // 46 - 48 * 2 / 48

    // The picture changes with a record while shown.
    const QImage before = stats->grab().toImage();
    p.record({kind::Monkey});
    QVERIFY(stats->grab().toImage() != before);
}

// Pixels of a figure cell near a colour (text is antialiased).
int inkNear(const QImage& image, const QRect& rect, QRgb colour)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) < 40 && std::abs(qGreen(p) - qGreen(colour)) < 40
                && std::abs(qBlue(p) - qBlue(colour)) < 40)
                ++n;
        }
    }
    return n;
}

void TestKeysAndStatistics::deviationsInTheirColours()
{
    Program p;
    p.pressFooter();
    StatisticsWindow* stats = p.recorder.statisticsWindow();
    // Figure index 2 is the deviation, the third of the eight figures checked in
    // windowShowsBothScopes.
    constexpr int kDeviation = 2;
    const QRgb above = StatisticsWindow::kAboveColour;
    const QRgb below = StatisticsWindow::kBelowColour;
    // No spins: every deviation is 0.0, in black.
    QImage image = stats->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int column = 1; column <= kColumns; ++column) {
        const QRect cell = StatisticsWindow::figureRect(0, column, kDeviation);
        QCOMPARE(inkNear(image, cell, above), 0);
        QCOMPARE(inkNear(image, cell, below), 0);
        QVERIFY(inkNear(image, cell, qRgb(0, 0, 0)) > 0);
    }
    p.record({kind::Peacock});
    p.record(QList<int>(46, kind::Shark));
    image = stats->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int scope = 0; scope < 2; ++scope) {
        // With 46 sharks in 47 spins the shark's deviation is far above zero and the lone
        // peacock's is below it, in both scopes.
        const QRect shark = StatisticsWindow::figureRect(scope, kind::Shark, kDeviation); // far above
        QVERIFY(inkNear(image, shark, above) > 0);
        QCOMPARE(inkNear(image, shark, below), 0);
        const QRect peacock = StatisticsWindow::figureRect(scope, kind::Peacock, kDeviation); // below
        QVERIFY(inkNear(image, peacock, below) > 0);
        QCOMPARE(inkNear(image, peacock, above), 0);
        // Only the deviation is coloured: the hits beside it stay black.
        QCOMPARE(inkNear(image, StatisticsWindow::figureRect(scope, kind::Shark, 0), above), 0);
    }
}

void TestKeysAndStatistics::windowRepaintsWhenTheRoadChanges()
{
    Program p;
    p.pressFooter();
    StatisticsWindow* stats = p.recorder.statisticsWindow();
    QVERIFY(QTest::qWaitForWindowExposed(stats));
    int paints = 0;
    // Counts Paint events and returns false, so the window still paints as usual.
    struct PaintCounter : QObject
    {
        int& n;
        explicit PaintCounter(int& count) : n(count) { }
        bool eventFilter(QObject*, QEvent* event) override
        {
            n += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter(paints);
    stats->installEventFilter(&counter);
    // Flushes the paints left over from showing the window before the count is reset.
    QCoreApplication::processEvents();
    paints = 0;
    p.record({kind::Monkey});
    // QTRY_VERIFY keeps processing events until a paint arrives or the wait times out.
    QTRY_VERIFY(paints > 0); // the record alone asks for the repaint
    paints = 0;
    p.recorder.model().undoLastSpin();
    QTRY_VERIFY(paints > 0);

    // Hidden, it skips the changes and paints again when shown.
    QTest::mousePress(stats, Qt::LeftButton, {}, StatisticsWindow::closeRect().center());
    QVERIFY(stats->isHidden());
    QCoreApplication::processEvents();
    paints = 0;
    p.record({kind::Monkey});
    QCoreApplication::processEvents();
    // While hidden, the record must not cause a paint.
    QCOMPARE(paints, 0);
    p.pressFooter();
    QTRY_VERIFY(paints > 0);
    // The monkey recorded while hidden shows up once the window is reopened; the earlier monkey
    // was undone, so the hit count is 1.
    QCOMPARE(stats->cellText(0, kind::Monkey, 0), QStringLiteral("1"));
    stats->removeEventFilter(&counter);
}

QTEST_MAIN(TestKeysAndStatistics)
#include "test_keys_and_statistics.moc"
