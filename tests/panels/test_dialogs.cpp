// The clear confirmation, the badge and the help page, driven from the toolbar;
// what the confirmation, the help page and the badge do alone, on a bare model.
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "bare_window.h"
#include "recorder_fixture.h"
#include "ui/hover_buttons.h"
#include "ui/image_control.h"
#include "windows/board/board_window.h"
#include "windows/panels/badge_window.h"
#include "windows/panels/clear_confirm_window.h"
#include "windows/panels/entry_pad_window.h"
#include "windows/panels/help_window.h"
#include "windows/panels/pages.h"
#include "windows/panels/toolbar_window.h"

using namespace rr;
using rr::test::press;

namespace {

// kYes and kNo index the confirmation's HoverButtons for An() and plateVisible(); the tests press
// index 0 to clear and index 1 to keep the record.
constexpr int kYes = 0;
constexpr int kNo = 1;

// Opens the clear confirmation the way a user does, by pressing button 5 of Anfm0's buttons, and
// then returns the recorder's Qc window; callers check that it is visible, so the press is what
// shows it.
ClearConfirmWindow& openConfirmation(Recorder& rec)
{
    press(rec.Anfm0().buttons().An(5));
    return rec.Qc();
}

// Records the order in which windows are shown.
class ShowOrder : public QObject
{
public:
    // Object names of watched windows, appended in the order their Show events arrive; a window
    // shown twice appears twice.
    QStringList shown;

protected:
    // Returning false passes every event, Show included, on to the watched window, so the filter
    // only records and changes no behaviour.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            shown.append(watched->objectName());
        return false;
    }
};

// Each help link is pressed with all three buttons in helpLinkOpensItsPage_data: 2 links × 3
// buttons = 6 rows.
QList<Qt::MouseButton> allButtons()
{
    return {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
}

// A shared data function: one column named "button" and three rows, so each test that uses it runs
// once per mouse button.
void addButtonRows()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

} // namespace

class DialogsTest : public QObject
{
    Q_OBJECT

private slots:
    // A fresh fixture for every test function and data row, so recorders, scripted randomness and
    // the opened-URL list never carry over between rows.
    void init() { m_fx = std::make_unique<test::RecorderFixture>(); }
    // The recorder goes first, then posted DeferredDelete events are delivered, so windows
    // unloaded with deleteLater are gone before the next row builds its own; otherwise a later
    // scan of topLevelWidgets() could still find them.
    void cleanup()
    {
        m_fx.reset();
        test::flushUnloads();
    }

    void confirmationLoadedHiddenAtStart();
    void yesClearsAndUnloads_data() { addButtonRows(); }
    void yesClearsAndUnloads();
    void noChangesNothing_data() { addButtonRows(); }
    void noChangesNothing();
    void nextShowLoadsAnew();
    void confirmationHover();

    void badgeAtLoad_data();
    void badgeAtLoad();
    void badgeLampBlinksAndStartsLit();
    void badgeRestores_data() { addButtonRows(); }
    void badgeRestores();
    void everyWindowAsItsRowSaysWhileHidden();

    void helpLayout();
    void helpPressedAgainKeepsItsPlace();
    void helpLinkHover();
    void helpLinkOpensItsPage_data();
    void helpLinkOpensItsPage();
    void helpPressElsewhereHides_data();
    void helpPressElsewhereHides();
    void helpStaysHiddenAfterRestore();
    void helpWithoutBrowser();
    void pagesShipWithTheProgram_data();
    void pagesShipWithTheProgram();

private:
    std::unique_ptr<test::RecorderFixture> m_fx;
};

void DialogsTest::confirmationLoadedHiddenAtStart()
{
    Recorder& rec = m_fx->start();
    // The confirmation is already loaded after Form_Load but not shown; its geometry and button
    // rectangles are the exact values it is laid out at before anyone moves it.
    QVERIFY(rec.isLoaded(WindowId::Qc));
    ClearConfirmWindow& qc = rec.Qc();
    QVERIFY(!qc.isVisible());
    QCOMPARE(qc.geometry(), QRect(564, 234, 154, 110));
    QVERIFY(qc.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(qc.buttons().An(kYes)->geometry(), QRect(8, 33, 28, 21));
    QCOMPARE(qc.buttons().An(kNo)->geometry(), QRect(40, 33, 28, 21));
    // No hover plate is lit before the pointer has moved over a button.
    QVERIFY(!qc.buttons().plateVisible(kYes));
    QVERIFY(!qc.buttons().plateVisible(kNo));
}

void DialogsTest::yesClearsAndUnloads()
{
    QFETCH(Qt::MouseButton, button);
    Recorder& rec = m_fx->start();
    // Grabbed before any result is recorded, so that after the clear the board can be compared
    // with a truly empty one.
    const QImage emptyBoard = rec.Bl().grab().toImage();
    // Results go in through RecordResult directly, with 7 twice, so the log holds a repeated
    // value.
    for (int k : {3, 10, 7, 7})
        rec.RecordResult(k);
    // Three view flags and CurrentResult are set before the clear so the checks below can show
    // that the clear leaves them alone.
    rec.model().setViewFlag(view::Colour, 1);
    rec.model().setViewFlag(view::Omission, 1);
    rec.model().setViewFlag(view::Simulating, 1);
    rec.model().setCurrentResult(7);
    rec.model().stateForTest().road.ResultLog[47] = 5; // never read, never cleared
    ClearConfirmWindow& qc = openConfirmation(rec);
    QVERIFY(qc.isVisible());

    press(qc.buttons().An(kYes), button);

    const Road& road = rec.road();
    QCOMPARE(road.RecordCount, 0);
    QCOMPARE(road.GridRow, 1);
    // The clear zeroes ResultLog and HitGrid for rows 1 to 46 and resets RecordCount to 0 and
    // GridRow to 1; index 47 is checked on its own to show where the clearing stops.
    for (int r = 1; r <= 46; ++r)
        QCOMPARE(road.ResultLog[r], 0);
    QCOMPARE(road.ResultLog[47], 5);
    for (int r = 1; r <= 46; ++r)
        QCOMPARE(road.HitGrid[r], (std::array<std::int32_t, 19>{}));
    // The press has already unloaded the confirmation; deleting its widget still waits for
    // flushUnloads below.
    QVERIFY(!rec.isLoaded(WindowId::Qc));
    // Views, the simulator's flag and CurrentResult survive a clear.
    QCOMPARE(rec.state().ViewFlags[view::Colour], 1);
    QCOMPARE(rec.state().ViewFlags[view::Omission], 1);
    QCOMPARE(rec.state().ViewFlags[view::Simulating], 1);
    QCOMPARE(rec.state().CurrentResult, 7);
    // Even with the colour and omission flags on, the cleared board draws exactly as the empty
    // board grabbed at the start.
    QCOMPARE(rec.Bl().grab().toImage(), emptyBoard);

    test::flushUnloads();
    // After deferred deletes are flushed, no top-level ClearConfirmWindow remains, so the unload
    // destroyed the widget rather than just hiding it.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(qobject_cast<ClearConfirmWindow*>(w) == nullptr);

    // Clear does nothing now; a view change or an undo leaves the board empty.
    press(rec.Anfm0().buttons().An(5));
    // With no results recorded, a second press of button 5 does not load the confirmation.
    QVERIFY(!rec.isLoaded(WindowId::Qc));
    press(rec.Anfm0().buttons().An(8));
    press(rec.Sr().buttons().An(9));
    QCOMPARE(rec.Bl().grab().toImage(), emptyBoard);
    // The next spin fills row 1, drawn in the modes still on.
    press(rec.Sr().buttons().An(2));
    QCOMPARE(rec.road().RecordCount, 1);
    QCOMPARE(rec.road().ResultLog[1], 2);
    // Only the cell at row 1, column 1 is cut out with BoardWindow::cellRect, and only its
    // top-left pixel is compared, so the rest of the board's drawing cannot affect the check.
    const QImage row1 = rec.Bl().grab().toImage().copy(BoardWindow::cellRect(1, 1));
    QCOMPARE(QColor(row1.pixel(0, 0)), QColor(0xFF, 0x80, 0x80));
}

void DialogsTest::noChangesNothing()
{
    QFETCH(Qt::MouseButton, button);
    Recorder& rec = m_fx->start();
    for (int k : {1, 2, 10})
        rec.RecordResult(k);
    press(rec.Sr().buttons().An(9)); // the log keeps an entry above the count
    // Road, view flags and board are copied after the press of Sr button 9, so the comparisons
    // below cover the state that press left.
    const Road before = rec.road();
    const auto flags = rec.state().ViewFlags;
    const QImage board = rec.Bl().grab().toImage();
    ClearConfirmWindow& qc = openConfirmation(rec);

    press(qc.buttons().An(kNo), button);

    QVERIFY(rec.road() == before);
    QCOMPARE(rec.state().ViewFlags, flags);
    QCOMPARE(rec.Bl().grab().toImage(), board);
    // No unloads the window just as Yes does, but leaves road, flags and board untouched.
    QVERIFY(!rec.isLoaded(WindowId::Qc));
}

void DialogsTest::nextShowLoadsAnew()
{
    Recorder& rec = m_fx->start();
    rec.RecordResult(4);
    ClearConfirmWindow& first = openConfirmation(rec);
    // The hover lights the no plate, and the move takes the window from its load position; the
    // second window must show neither.
    test::hover(first.buttons().An(kNo));
    QVERIFY(first.buttons().plateVisible(kNo));
    first.move(10, 10);
    // A QPointer becomes null when its object is deleted, so after flushUnloads it tells whether
    // the first window was really destroyed.
    QPointer<ClearConfirmWindow> old(&first);
    press(first.buttons().An(kNo));
    test::flushUnloads();
    QVERIFY(old.isNull());

    ClearConfirmWindow& second = openConfirmation(rec);
    QVERIFY(second.isVisible());
    // The second window is a new one: back at the load geometry with no plate lit, though the
    // first had been moved and hovered.
    QCOMPARE(second.geometry(), QRect(564, 234, 154, 110));
    QVERIFY(!second.buttons().plateVisible(kYes));
    QVERIFY(!second.buttons().plateVisible(kNo));
}

void DialogsTest::confirmationHover()
{
    // The window is tested alone through test::BareWindow; the spies count clearConfirmed and
    // unloadRequested, which hovering must not emit.
    test::BareWindow<ClearConfirmWindow> bare;
    ClearConfirmWindow& qc = bare.shown();
    QSignalSpy cleared(&qc, &ClearConfirmWindow::clearConfirmed);
    QSignalSpy unloaded(&qc, &ClearConfirmWindow::unloadRequested);
    HoverButtons& buttons = qc.buttons();

    test::hover(buttons.An(kYes));
    QVERIFY(buttons.plateVisible(kYes));
    QVERIFY(!buttons.plateVisible(kNo));
    QCOMPARE(buttons.An(kYes)->toolTip(), QStringLiteral("清除记录"));
    test::hover(buttons.An(kNo));
    QVERIFY(!buttons.plateVisible(kYes));
    QVERIFY(buttons.plateVisible(kNo));
    QCOMPARE(buttons.An(kNo)->toolTip(), QStringLiteral("不清除记录"));
    // The point (120, 90) lies on the window outside both buttons, so moving there darkens both
    // plates.
    test::hover(&qc, QPoint(120, 90));
    QVERIFY(!buttons.plateVisible(kYes));
    QVERIFY(!buttons.plateVisible(kNo));
    // Hovering chose nothing.
    QCOMPARE(cleared.count(), 0);
    QCOMPARE(unloaded.count(), 0);
}

void DialogsTest::badgeAtLoad_data()
{
    QTest::addColumn<QPoint>("boardAt");
    QTest::newRow("home place") << QPoint(742, 0);
    QTest::newRow("board dragged") << QPoint(133, 257);
}

void DialogsTest::badgeAtLoad()
{
    QFETCH(QPoint, boardAt);
    Recorder& rec = m_fx->start();
    // The board is moved before the hide press; the badge then takes the board's current top-left
    // corner, checked as boardAt with a 32×32 size.
    rec.Bl().move(boardAt);
    press(rec.Anfm0().buttons().An(2));

    BadgeWindow& badge = rec.Max();
    QVERIFY(badge.isVisible());
    QCOMPARE(badge.geometry(), QRect(boardAt, QSize(32, 32)));
    QVERIFY(!badge.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(badge.mask().isEmpty()); // no colour key: the whole square
    QVERIFY(test::child<ImageControl>(badge, "Deng").isVisible());
    // The lamp's rectangle starts at y 26 and is 40 high, reaching y 66, so only its top 6 rows
    // fall inside the 32-pixel badge.
    QCOMPARE(test::child<ImageControl>(badge, "Deng").geometry(), QRect(1, 26, 30, 40));
    // The lamp timer runs from load with a one-second interval.
    QVERIFY(test::child<QTimer>(badge, "TimDeng").isActive());
    QCOMPARE(test::child<QTimer>(badge, "TimDeng").interval(), 1000);
}

void DialogsTest::badgeLampBlinksAndStartsLit()
{
    auto first = std::make_unique<test::BareWindow<BadgeWindow>>();
    BadgeWindow& badge = first->shown();
    QSignalSpy restore(&badge, &BadgeWindow::restoreRequested);
    // The timer slot is called directly instead of waiting: three ticks give hidden, shown,
    // hidden, so each tick flips the lamp and the first tick darkens a lit lamp.
    badge.TimDeng_Timer();
    QVERIFY(test::child<ImageControl>(badge, "Deng").isHidden());
    badge.TimDeng_Timer();
    QVERIFY(!test::child<ImageControl>(badge, "Deng").isHidden());
    badge.TimDeng_Timer();
    QVERIFY(test::child<ImageControl>(badge, "Deng").isHidden());

    // A press asks for the restore, which unloads the badge while its lamp is dark.
    press(&badge, Qt::LeftButton, QPoint(16, 10));
    QCOMPARE(restore.count(), 1);
    // The first bare window is destroyed and a second one built, showing that the lamp's lit state
    // comes from loading and is not carried across windows.
    first.reset();
    test::BareWindow<BadgeWindow> second;
    QVERIFY(test::child<ImageControl>(second.shown(), "Deng").isVisible()); // lit again, whatever it was at the close
}

void DialogsTest::badgeRestores()
{
    QFETCH(Qt::MouseButton, button);
    Recorder& rec = m_fx->start();
    rec.RecordResult(5);
    press(rec.Anfm0().buttons().An(3));
    rec.model().setViewFlag(view::Simulating, 1);
    press(rec.Anfm0().buttons().An(2));
    // The filter is installed only after the badge is showing, so order.shown holds just the shows
    // caused by the restore press; ZHlp is watched so that a show of help would appear in the
    // list.
    ShowOrder order;
    for (QWidget* w : {static_cast<QWidget*>(&rec.Bl()), static_cast<QWidget*>(&rec.Sr()),
             static_cast<QWidget*>(&rec.Anfm0()), static_cast<QWidget*>(&rec.ZHlp())})
        w->installEventFilter(&order);
    BadgeWindow& badge = rec.Max();

    // The lamp is part of the badge for the press.
    press(&badge, button, QPoint(10, 28));

    // The restore shows Bl, Sr and Anfm0 in that order and leaves help hidden, though help was
    // shown before the hide.
    QCOMPARE(order.shown, (QStringList{"Bl", "Sr", "Anfm0"}));
    QVERIFY(rec.Bl().isVisible());
    QVERIFY(rec.Sr().isVisible());
    QVERIFY(rec.Anfm0().isVisible());
    QVERIFY(!rec.ZHlp().isVisible());
    // The restore turns off the Simulating flag, which was set to 1 before the hide.
    QCOMPARE(rec.state().ViewFlags[view::Simulating], 0);
    QVERIFY(!rec.isLoaded(WindowId::Max));
    QCOMPARE(rec.road().RecordCount, 1);
    for (int i = 1; i <= 10; ++i)
        QVERIFY(!rec.Anfm0().buttons().plateVisible(i) || i == 2); // the hide button's hover light at most
    // One tick of Sr's TimSan timer is run by hand, without waiting, and plate 4 must still be
    // dark after it.
    rec.Sr().TimSan_Timer();
    QVERIFY(!rec.Anfm0().buttons().plateVisible(4)); // the simulate plate is dark
    // Any BadgeWindow still awaiting its deferred delete must have its lamp timer stopped.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* b = qobject_cast<BadgeWindow*>(w))
            QVERIFY(!test::child<QTimer>(*b, "TimDeng").isActive());
    }
}

// Each window does what its row in kWindows says while the recorder is hidden:
// every window shown first, each as it would be (the simulator by its flag,
// the strip by an alert).
void DialogsTest::everyWindowAsItsRowSaysWhileHidden()
{
    Recorder& rec = m_fx->start();
    // Badge rows are never counted as used, and neither are the History and Across rows when the
    // recorder has no journal.
    const auto used = [&rec](const WindowEntry& entry) {
        const bool needsJournal = entry.id == WindowId::History || entry.id == WindowId::Across;
        return entry.whileHidden != WhileHidden::Badge && (rec.journal() || !needsJournal);
    };
    for (int i = 0; i < 5; ++i)
        rec.RecordResult(kind::Lion); // the birds missed 5: an alert on the strip
    press(rec.Anfm0().buttons().An(4)); // the simulator started
    // Every used window is shown here except the KeptAway and Stops rows; the loop after it
    // expects all used windows to be visible, so those rows must already be showing from the alert
    // and the simulator press above.
    for (const WindowEntry& entry : kWindows) {
        if (used(entry) && entry.whileHidden != WhileHidden::KeptAway && entry.whileHidden != WhileHidden::Stops)
            rec.load(entry.id).show();
    }
    for (const WindowEntry& entry : kWindows) {
        if (used(entry))
            QVERIFY2(rec.load(entry.id).isVisible(), entry.objectName);
    }

    // Anfm0 button 2 hides the recorder, as recorderHidden confirms below.
    press(rec.Anfm0().buttons().An(2));

    QVERIFY(rec.model().recorderHidden());
    for (const WindowEntry& entry : kWindows) {
        if (!used(entry)) {
            // A window that is not used may be loaded only if its row is the badge.
            QVERIFY2(!rec.isLoaded(entry.id) || entry.whileHidden == WhileHidden::Badge, entry.objectName);
            continue;
        }
        QVERIFY2(rec.isLoaded(entry.id), entry.objectName);
        // While the recorder is hidden, only Stays rows remain visible; every other used row is
        // hidden but stays loaded.
        QVERIFY2(rec.window(entry.id)->isVisible() == (entry.whileHidden == WhileHidden::Stays), entry.objectName);
    }
    QVERIFY(rec.window(WindowId::Max)->isVisible());

    // A left press at the badge's top-left corner restores the recorder.
    press(&rec.Max());

    QVERIFY(!rec.model().recorderHidden());
    QVERIFY(!rec.isLoaded(WindowId::Max));
    for (const WindowEntry& entry : kWindows) {
        if (!used(entry))
            continue;
        QVERIFY2(rec.isLoaded(entry.id), entry.objectName);
        // After the restore, Stays, Hides and KeptAway rows come back visible, and every other
        // used row, Stops among them, stays hidden.
        const bool back = entry.whileHidden == WhileHidden::Stays || entry.whileHidden == WhileHidden::Hides
            || entry.whileHidden == WhileHidden::KeptAway;
        QVERIFY2(rec.window(entry.id)->isVisible() == back, entry.objectName);
    }
}

void DialogsTest::helpLayout()
{
    test::BareWindow<HelpWindow> bare;
    HelpWindow& help = bare.shown();
    // Help fills a 242×713 column at x 742, the same x as the board's home position in
    // badgeAtLoad_data.
    QCOMPARE(help.geometry(), QRect(742, 0, 242, 713));
    QVERIFY(help.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(help.mask().isEmpty());
    QCOMPARE(help.backColour(), QColor(0x80, 0x80, 0x80));
    QCOMPARE(help.buttons().An(1)->geometry(), QRect(51, 595, 141, 22));
    QCOMPARE(help.buttons().An(2)->geometry(), QRect(51, 618, 141, 22));
    QVERIFY(!help.buttons().plateVisible(1));
    QVERIFY(!help.buttons().plateVisible(2));
    // Unlike the confirmation's buttons, the help links carry no tooltip.
    QCOMPARE(help.buttons().An(1)->toolTip(), QString());
}

void DialogsTest::helpPressedAgainKeepsItsPlace()
{
    Recorder& rec = m_fx->start();
    // Help is not loaded at start; the first press of Anfm0 button 3 loads and shows it.
    QVERIFY(!rec.isLoaded(WindowId::ZHlp));
    press(rec.Anfm0().buttons().An(3));
    HelpWindow& help = rec.ZHlp();
    QVERIFY(help.isVisible());

    // A second press of help changes nothing.
    help.move(700, 5);
    press(rec.Anfm0().buttons().An(3));
    // The same object address shows that no new window was loaded, and the moved position survives
    // the press.
    QCOMPARE(&rec.ZHlp(), &help);
    QCOMPARE(help.pos(), QPoint(700, 5));
}

void DialogsTest::helpLinkHover()
{
    test::BareWindow<HelpWindow> bare;
    HelpWindow& help = bare.shown();
    QSignalSpy pages(&help, &HelpWindow::pageRequested);
    HoverButtons& links = help.buttons();
    test::hover(links.An(1));
    QVERIFY(links.plateVisible(1));
    QVERIFY(!links.plateVisible(2));
    test::hover(links.An(2));
    QVERIFY(!links.plateVisible(1));
    QVERIFY(links.plateVisible(2));
    // A press-free move to another point of the window darkens both links and leaves the window
    // shown.
    test::hover(&help, QPoint(120, 300));
    QVERIFY(!links.plateVisible(1));
    QVERIFY(!links.plateVisible(2));
    QVERIFY(help.isVisible());
    QCOMPARE(pages.count(), 0); // hovering opens no page
}

void DialogsTest::helpLinkOpensItsPage_data()
{
    QTest::addColumn<int>("link");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QString>("file");
    for (Qt::MouseButton b : allButtons()) {
        // The button's integer value is written into the row name so that all six rows have
        // distinct names.
        QTest::addRow("guide, button %d", int(b)) << 1 << b << QStringLiteral("guide.html");
        QTest::addRow("about, button %d", int(b)) << 2 << b << QStringLiteral("about.html");
    }
}

void DialogsTest::helpLinkOpensItsPage()
{
    QFETCH(int, link);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QString, file);
    Recorder& rec = m_fx->start();
    press(rec.Anfm0().buttons().An(3));

    press(rec.ZHlp().buttons().An(link), button);

    // The fixture's openUrl lambda records every request, so whichever button is used, one press
    // must ask for exactly one URL, pages::url(link).
    QCOMPARE(m_fx->opened.size(), 1);
    const QUrl url = m_fx->opened.first();
    QCOMPARE(url, pages::url(link));
    // The URL must name a local file that exists and holds pages::content(link) when the test
    // reads it.
    QVERIFY(url.isLocalFile());
    QCOMPARE(QFileInfo(url.toLocalFile()).fileName(), file);
    QFile page(url.toLocalFile());
    QVERIFY(page.open(QIODevice::ReadOnly));
    QCOMPARE(page.readAll(), pages::content(link));
    QVERIFY(rec.ZHlp().isVisible());
}

void DialogsTest::helpPressElsewhereHides_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("drawn close button") << QPoint(121, 690) << Qt::LeftButton;
    QTest::newRow("heading, right") << QPoint(121, 20) << Qt::RightButton;
    QTest::newRow("between the links, middle") << QPoint(30, 617) << Qt::MiddleButton;
}

void DialogsTest::helpPressElsewhereHides()
{
    QFETCH(QPoint, at);
    QFETCH(Qt::MouseButton, button);
    Recorder& rec = m_fx->start();
    press(rec.Anfm0().buttons().An(3));
    HelpWindow& help = rec.ZHlp();
    // Each point is checked to have no child widget, so the press lands on the help window itself
    // rather than on a link.
    QCOMPARE(help.childAt(at), nullptr);
    help.move(600, 3);

    press(&help, button, at);

    QVERIFY(!help.isVisible());
    QVERIFY(rec.isLoaded(WindowId::ZHlp)); // hidden, not unloaded
    // A press elsewhere on help opens no page.
    QVERIFY(m_fx->opened.isEmpty());
    press(rec.Anfm0().buttons().An(3));
    QCOMPARE(&rec.ZHlp(), &help);
    QVERIFY(help.isVisible());
    QCOMPARE(help.pos(), QPoint(600, 3)); // no load ran again
}

void DialogsTest::helpStaysHiddenAfterRestore()
{
    Recorder& rec = m_fx->start();
    press(rec.Anfm0().buttons().An(3));
    press(rec.Anfm0().buttons().An(2));
    QVERIFY(!rec.ZHlp().isVisible());
    // A right press on the badge also restores; help stays hidden until its own button is pressed
    // again.
    press(&rec.Max(), Qt::RightButton, QPoint(5, 5));
    QVERIFY(rec.Bl().isVisible());
    QVERIFY(!rec.ZHlp().isVisible());
    press(rec.Anfm0().buttons().An(3));
    QVERIFY(rec.ZHlp().isVisible());
}

void DialogsTest::helpWithoutBrowser()
{
    // An injected browser that fails, and the platform's own (none offscreen).
    m_fx->browserAvailable = false;
    // With browserAvailable false the lambda still records the URL but returns false, and help
    // must stay visible afterwards.
    Recorder& rec = m_fx->start();
    press(rec.Anfm0().buttons().An(3));
    press(rec.ZHlp().buttons().An(2));
    QCOMPARE(m_fx->opened.size(), 1);
    QVERIFY(rec.ZHlp().isVisible());

    // The same start with no browser injected: the platform's own is asked.
    rr::test::RecorderFixture plain;
    Recorder& own = plain.start([](RecorderEnvironment& env) { env.openUrl = nullptr; });
    QVERIFY(plain.started);
    press(own.Anfm0().buttons().An(3));
    press(own.ZHlp().buttons().An(1));
    QVERIFY(own.ZHlp().isVisible());
    press(own.Sr().buttons().An(5)); // still answering
    QCOMPARE(own.road().RecordCount, 1);
}

void DialogsTest::pagesShipWithTheProgram_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("guide") << int(pages::kGuide);
    QTest::newRow("about") << int(pages::kAbout);
}

void DialogsTest::pagesShipWithTheProgram()
{
    QFETCH(int, page);
    const QByteArray html = pages::content(page);
    // Each page must be a full HTML document longer than 200 bytes with the version placeholder
    // already substituted; the about page must also contain RR_TEST_VERSION.
    QVERIFY(html.size() > 200);
    QVERIFY(html.trimmed().toLower().startsWith("<!doctype html"));
    QVERIFY(html.contains("</html>"));
    QVERIFY(!html.contains("@PROJECT_VERSION@"));
    if (page == pages::kAbout)
        QVERIFY(html.contains(RR_TEST_VERSION));
}

// QTEST_MAIN rather than the GUI-less form, since these tests build widgets, move the pointer and
// grab images.
QTEST_MAIN(DialogsTest)
#include "test_dialogs.moc"
