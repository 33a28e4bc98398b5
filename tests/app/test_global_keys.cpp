/*
 * Drives the recorder's global Ctrl+Alt keys on a live X server and checks the spins that result.
 * xdotool sends real key events. OtherClient grabs Ctrl+Alt+5 on the root window before the
 * recorder starts, so the recorder must report that combination as unavailable and still take the
 * others. The tests count RecorderModel's spinRecorded and spinUndone signals and check their kind
 * and source. They cover lock modifiers, undo, modifiers released first, and held keys. The last
 * test builds xcb key events with chosen server times and hands them straight to
 * GlobalKeys::nativeEventFilter, so repeat handling is checked apart from the server's timing.
 */
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>

#include "app/recorder.h"
#include "logic/model/recorder_model.h"
#include "ui/global_keys.h"
#include "windows/board/board_window.h"
#include "windows/panels/statistics_window.h"
#include "windows/panels/toolbar_window.h"

#include "recorder_fixture.h"

using namespace rr;

// Registered in initTestCase as well, so spy arguments can be read back with value<SpinSource>().
Q_DECLARE_METATYPE(rr::SpinSource)

namespace {

// Runs xdotool with the given arguments; it fails the test if the process is not done within 10 s
// or exits non-zero.
void xdotool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
}

// Another X client holding Ctrl+Alt+5 (plain, without lock modifiers) on the root window.
class OtherClient
{
public:
    // Opens its own connection to the default display and looks for the first keycode whose first
    // keysym is '5'. Digit keysyms equal their character codes, so '5' can be compared directly.
    OtherClient()
    {
        m_c = xcb_connect(nullptr, nullptr);
        const xcb_setup_t* setup = xcb_get_setup(m_c);
        m_root = xcb_setup_roots_iterator(setup).data->root;
        // The mapping reply holds keysyms_per_keycode entries for each keycode, so keycode min+i
        // has its plain symbol at index i*keysyms_per_keycode.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* map = xcb_get_keyboard_mapping_reply(
            m_c, xcb_get_keyboard_mapping(m_c, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        for (int i = 0; i < count && m_code == 0; ++i) {
            if (syms[i * map->keysyms_per_keycode] == '5')
                m_code = static_cast<xcb_keycode_t>(setup->min_keycode + i);
        }
        free(map);
        // The checked grab combined with xcb_request_check waits for the server's answer. The grab
        // asks for Control|Mod1 exactly, without lock bits.
        xcb_generic_error_t* error = xcb_request_check(m_c,
            xcb_grab_key_checked(m_c, 0, m_root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, m_code, XCB_GRAB_MODE_ASYNC,
                XCB_GRAB_MODE_ASYNC));
        // The grab counts as held only if a '5' key was found and the server returned no error.
        m_held = m_code != 0 && error == nullptr;
        free(error);
    }
    // Disconnecting ends this client, and the server drops its grab with it.
    ~OtherClient() { xcb_disconnect(m_c); }
    bool holds() const { return m_held; }

private:
    xcb_connection_t* m_c{nullptr};
    xcb_window_t m_root{0};
    xcb_keycode_t m_code{0};
    bool m_held{false};
};

/* The keycode whose plain symbol is keysym on the display, 0 when none. */
xcb_keycode_t keycodeOf(xcb_connection_t* c, xcb_keysym_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto* map = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
    xcb_keycode_t code = 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    for (int i = 0; i < count && code == 0; ++i) {
        if (syms[i * map->keysyms_per_keycode] == keysym)
            code = static_cast<xcb_keycode_t>(setup->min_keycode + i);
    }
    free(map);
    // Returns 0 when no keycode carries the keysym; callers check for this.
    return code;
}

} // namespace

class TestGlobalKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keysEnterSpinsAndLeaveHeldCombinationsAlone();
    void heldKeyEntersOneSpin();
    void repeatsAsTheServerSendsThem_data();
    void repeatsAsTheServerSendsThem();
};

void TestGlobalKeys::initTestCase()
{
    qRegisterMetaType<SpinSource>();
    // The grabs and the hand-built xcb events need the xcb platform.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("global keys need an X server");
}

void TestGlobalKeys::keysEnterSpinsAndLeaveHeldCombinationsAlone()
{
    OtherClient other;
    // The grab must be in place before the recorder starts, so that the recorder's own grab of
    // Ctrl+Alt+5 fails.
    QVERIFY(other.holds());
    test::RecorderFixture fixture;
    Recorder& recorder = fixture.start();
    QVERIFY(fixture.started);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.globalKeys().active(), 10000); // grabbed once the first frame is up
    // Only the held combination is listed; every other Ctrl+Alt key was grabbed.
    QCOMPARE(recorder.globalKeys().unavailable(), QStringList{QStringLiteral("Ctrl+Alt+5")});
    // A footer press shows the statistics window, whose notice must name the held key exactly
    // once.
    emit recorder.Bl().footerPressed(Qt::LeftButton);
    const QString notice = recorder.statisticsWindow()->noticeText();
    QCOMPARE(notice.count(QStringLiteral("Ctrl+Alt+5")), 1);
    QVERIFY(!notice.contains(QStringLiteral("Ctrl+Alt+3")));

    QSignalSpy spins(&recorder.model(), &RecorderModel::spinRecorded);
    QSignalSpy undos(&recorder.model(), &RecorderModel::spinUndone);
    // A digit with Ctrl+Alt gives a spin marked as coming from a global key.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+3")});
    QTRY_COMPARE_WITH_TIMEOUT(spins.count(), 1, 10000);
    QCOMPARE(spins.at(0).at(0).value<ResultKind>(), kind::Peacock);
    QCOMPARE(spins.at(0).at(1).value<SpinSource>(), SpinSource::GlobalKey);
    // The held one goes to its holder; the ones after it still reach us.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+5"), QStringLiteral("ctrl+alt+0")});
    QTRY_COMPARE_WITH_TIMEOUT(spins.count(), 2, 10000);
    QCOMPARE(spins.at(1).at(0).value<ResultKind>(), kind::Shark);
    // Num Lock and Caps Lock on: the same keys.
    xdotool(
        {QStringLiteral("key"), QStringLiteral("Num_Lock"), QStringLiteral("ctrl+alt+8"), QStringLiteral("Caps_Lock"),
            QStringLiteral("ctrl+alt+1"), QStringLiteral("Num_Lock"), QStringLiteral("Caps_Lock")});
    // Lock keys set extra modifier bits, yet 8 and 1 still give spins 2 and 3.
    QTRY_COMPARE_WITH_TIMEOUT(spins.count(), 4, 10000);
    QCOMPARE(spins.at(2).at(0).value<ResultKind>(), kind::Rabbit);
    QCOMPARE(spins.at(3).at(0).value<ResultKind>(), kind::Swallow);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+z")});
    QTRY_COMPARE_WITH_TIMEOUT(undos.count(), 1, 10000);
    // Four spins minus one undone leaves 3 records.
    QCOMPARE(recorder.road().RecordCount, 3);
    // Without Alt the digits are not ours.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+4"), QStringLiteral("ctrl+alt+2")});
    QTRY_COMPARE_WITH_TIMEOUT(spins.count(), 5, 10000);
    QCOMPARE(spins.at(4).at(0).value<ResultKind>(), kind::Pigeon);
    // The same combination again and again, Ctrl and Alt let go first each time.
    for (int i = 0; i < 3; ++i) {
        // Each round presses the combination and then releases Ctrl, Alt and 6 separately. The
        // three rounds plus two quick presses give five Monkey spins, numbers 5 to 9.
        xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+6")});
        xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")});
        xdotool({QStringLiteral("keyup"), QStringLiteral("alt")});
        xdotool({QStringLiteral("keyup"), QStringLiteral("6")});
    }
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+6"), QStringLiteral("ctrl+alt+6")});
    QTRY_COMPARE_WITH_TIMEOUT(spins.count(), 10, 10000);
    for (int i = 5; i < 10; ++i)
        QCOMPARE(spins.at(i).at(0).value<ResultKind>(), kind::Monkey);
    emit recorder.Anfm0().quitRequested(); // 关闭
}

void TestGlobalKeys::heldKeyEntersOneSpin()
{
    test::RecorderFixture fixture;
    Recorder& recorder = fixture.start();
    QVERIFY(fixture.started);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.globalKeys().active(), 10000);
    QVERIFY(recorder.globalKeys().unavailable().isEmpty());
    QSignalSpy spins(&recorder.model(), &RecorderModel::spinRecorded);
    // The key stays down until the keyup below, long enough for the server to start repeating it.
    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+7")});
    // Held past the server's repeat delay: the repeats arrive and are dropped.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.globalKeys().ignoredRepeats() >= 3, 10000);
    xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+alt+7")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+6")});
    // Only two spins arrive: one Panda for the held 7 and one Monkey for 6. The repeats added
    // none.
    QTRY_COMPARE_WITH_TIMEOUT(spins.count(), 2, 10000);
    QCOMPARE(spins.at(0).at(0).value<ResultKind>(), kind::Panda);
    QCOMPARE(spins.at(1).at(0).value<ResultKind>(), kind::Monkey);
    emit recorder.Anfm0().quitRequested(); // 关闭
}

void TestGlobalKeys::repeatsAsTheServerSendsThem_data()
{
    // The X events of Ctrl+Alt+digit as they reach the filter: "p6@100" a press
    // at server time 100, "r6@100" a release. Expected: the spins entered.
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("spins");
    // A release and a press at the same server time are a repeat, so the whole held run gives a
    // single 6.
    QTest::newRow("held: each repeat a release and a press at one time")
        << "p6@100 r6@760 p6@760 r6@800 p6@800 r6@840 p6@840 r6@900"
        << "6";
    QTest::newRow("held with detectable repeat: presses only") << "p6@100 p6@760 p6@800 p6@840 r6@900"
                                                               << "6";
    // Presses at different times after a release are two spins.
    QTest::newRow("pressed twice") << "p6@100 r6@200 p6@300 r6@400"
                                   << "6 6";
    // 5 is entered at 200, the 6 repeat at 700 is dropped, and 5 pressed again at 900 counts,
    // giving "6 5 5".
    QTest::newRow("two keys, one held") << "p6@100 p5@200 r6@700 p6@700 r5@720 r6@800 p5@900"
                                        << "6 5 5";
}

void TestGlobalKeys::repeatsAsTheServerSendsThem()
{
    QFETCH(QString, events);
    QFETCH(QString, spins);
    test::RecorderFixture fixture;
    Recorder& recorder = fixture.start();
    QVERIFY(fixture.started);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.globalKeys().active(), 10000);
    // The recorder's X connection is needed to turn digit keysyms into this server's keycodes.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    QVERIFY(x11);
    QStringList entered;
    // Each command is written as its pad button number; the expected strings show that these equal
    // the digits pressed.
    connect(&recorder.globalKeys(), &GlobalKeys::commandPressed, this,
        [&](Command command) { entered << QString::number(padButtonOf(command)); });
    for (const QString& word : events.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // For "p6@100", the first character picks press or release, and the rest splits into "6"
        // and "100".
        const QStringList parts = word.mid(1).split(QLatin1Char('@'));
        xcb_key_press_event_t key{};
        key.response_type = word[0] == QLatin1Char('p') ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
        key.detail = keycodeOf(x11->connection(), xcb_keysym_t(parts[0].at(0).toLatin1()));
        QVERIFY(key.detail != 0);
        key.time = parts[1].toUInt();
        // Control plus Mod1 with no lock bits, as after a plain Ctrl+Alt.
        key.state = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
        // The filter must claim every one of these events by returning true.
        QVERIFY(recorder.globalKeys().nativeEventFilter("xcb_generic_event_t", &key, nullptr));
    }
    QCOMPARE(entered.join(QLatin1Char(' ')), spins);
    emit recorder.Anfm0().quitRequested(); // 关闭
}

QTEST_MAIN(TestGlobalKeys)
#include "test_global_keys.moc"
