#include <QtTest>

#include "ui/release_jumps.h"
#include "ui/window_drag.h"

using namespace rr;

namespace {

const QRect kScreen(0, 0, 1024, 768);
const QPoint kWindow(500, 300);
const QSize kSize(200, 100);
const QPoint kGrip(20, 20); // where the window is pressed, in its own coordinates
constexpr int kDistance = 10;

QList<QPoint> ramp(QPoint to, int steps)
{
    QList<QPoint> out;
    for (int i = 1; i <= steps; ++i)
        out << QPoint(to.x() * i / steps, to.y() * i / steps);
    return out;
}

QRect onScreen(const QPoint& topLeft, const QSize& size, const QRect& screen)
{
    return QRect(topLeft, size) & screen;
}

// One pointer event as the window system reports it, for ReleaseJumps.
struct Report
{
    enum Kind { Press, Motion, Release } kind;
    QPoint root;
    quint32 time;
    Qt::MouseButton button{Qt::NoButton};
};

} // namespace

Q_DECLARE_METATYPE(Report)

class TestWindowDrag : public QObject
{
    Q_OBJECT

private slots:
    // One gesture each: a press with a button at the grip, moves with that
    // button held, the release. The grabbed point must stay exactly under the
    // pointer from the press once the drag distance is passed, and the release
    // must end it whatever came before.
    void gesture_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QList<QPoint>>("moves");
        QTest::addColumn<QPoint>("releaseAt");
        QTest::addColumn<bool>("moves_window");

        for (const auto& [name, button] :
            {std::pair{"1", Qt::LeftButton}, std::pair{"2", Qt::MiddleButton}, std::pair{"3", Qt::RightButton}}) {
            const QByteArray b = QByteArray("button ") + name;
            QTest::newRow(b + ", slow") << button << ramp({60, -45}, 105) << QPoint(60, -45) << true;
            QTest::newRow(b + ", fast") << button << ramp({-240, 90}, 4) << QPoint(-240, 90) << true;
            QTest::newRow(b + ", single jump") << button << QList<QPoint>{{-150, 40}} << QPoint(-150, 40) << true;
            QTest::newRow(b + ", quick click, release right after a 3 px move")
                << button << QList<QPoint>{{3, 0}} << QPoint(3, 0) << false;
            QTest::newRow(b + ", quick click, release right after a 12 px jolt")
                << button << QList<QPoint>{{12, 0}} << QPoint(12, 0) << true;
            QTest::newRow(b + ", no movement") << button << QList<QPoint>{} << QPoint(0, 0) << false;
            QTest::newRow(b + ", wobble within the drag distance")
                << button << QList<QPoint>{{4, 3}, {-5, 5}, {0, -10}, {2, 2}} << QPoint(1, 1) << false;
            QTest::newRow(b + ", the release carries the last step")
                << button << QList<QPoint>{{30, 0}} << QPoint(50, 10) << true;
        }
    }
    void gesture()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QList<QPoint>, moves);
        QFETCH(QPoint, releaseAt);
        QFETCH(bool, moves_window);

        WindowDrag drag;
        drag.setThreshold(kDistance);
        drag.setScreens({kScreen});
        const QPoint press = kWindow + kGrip;
        drag.press(button, press, kWindow, kSize);
        QVERIFY(drag.armed());

        QPoint window = kWindow;
        bool picked = false;
        for (const QPoint& d : moves) {
            const auto to = drag.move(button, press + d);
            picked = picked || d.manhattanLength() > kDistance;
            if (!picked) {
                QVERIFY2(!to, qPrintable(QStringLiteral("moved by a %1,%2 wobble").arg(d.x()).arg(d.y())));
                continue;
            }
            QVERIFY(to);
            window = *to;
            // The grabbed point is where the pointer is: no lag, no drift.
            QCOMPARE(window + kGrip, press + d);
        }
        const auto last = drag.release(button, Qt::NoButton, press + releaseAt);
        QCOMPARE(bool(last), moves_window);
        if (last)
            window = *last;
        QCOMPARE(window, moves_window ? kWindow + releaseAt : kWindow);

        // Nothing follows the pointer after the release.
        QVERIFY(!drag.armed() && !drag.active());
        QVERIFY(!drag.move(Qt::NoButton, press + QPoint(200, 100)));
        QVERIFY(!drag.move(button, press + QPoint(200, 100)));
    }

    // The release went to another program (the pointer grab was broken): the
    // next move shows the button up and ends the drag.
    void aLostReleaseEndsTheDragAtTheNextMove_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("button 1") << Qt::LeftButton;
        QTest::newRow("button 2") << Qt::MiddleButton;
        QTest::newRow("button 3") << Qt::RightButton;
    }
    void aLostReleaseEndsTheDragAtTheNextMove()
    {
        QFETCH(Qt::MouseButton, button);
        WindowDrag drag;
        drag.setThreshold(kDistance);
        const QPoint press = kWindow + kGrip;
        drag.press(button, press, kWindow, kSize);
        QVERIFY(drag.move(button, press + QPoint(40, 0)));
        // Another button held, this one up: the user let go of the drag.
        const Qt::MouseButtons other = button == Qt::LeftButton ? Qt::RightButton : Qt::LeftButton;
        QVERIFY(!drag.move(other, press + QPoint(80, 0)));
        QVERIFY(!drag.active());
        QVERIFY(!drag.move(button, press + QPoint(120, 0)));
    }

    // A second button pressed and let go during a drag belongs to the same
    // gesture; only the release of the button that picked the window up ends it.
    void onlyTheDraggingButtonEndsIt()
    {
        WindowDrag drag;
        drag.setThreshold(kDistance);
        const QPoint press = kWindow + kGrip;
        drag.press(Qt::RightButton, press, kWindow, kSize);
        QVERIFY(drag.move(Qt::RightButton, press + QPoint(30, 0)));
        drag.press(Qt::LeftButton, press + QPoint(30, 0), kWindow + QPoint(30, 0), kSize);
        QVERIFY(!drag.release(Qt::LeftButton, Qt::RightButton, press + QPoint(30, 0)));
        QVERIFY(drag.active());
        const auto to = drag.move(Qt::RightButton, press + QPoint(50, 5));
        QVERIFY(to);
        QCOMPARE(*to, kWindow + QPoint(50, 5)); // still measured from the first press
        QCOMPARE(drag.release(Qt::RightButton, Qt::NoButton, press + QPoint(50, 5)), kWindow + QPoint(50, 5));
        QVERIFY(!drag.active());
    }

    // Dragged against or past an edge, the window keeps 24 px of itself and the
    // grabbed point on the screen; back inside, it follows the pointer exactly again.
    void keepsTheWindowReachable_data()
    {
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("grip");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QPoint>("want"); // top-left corner

        const QList<QRect> one{kScreen};
        // The pointer never leaves the screen; what is clamped is the window around it.
        QTest::newRow("free in the middle") << one << kSize << kGrip << QPoint(400, 300) << QPoint(380, 280);
        QTest::newRow("grip near the left, pointer at the right edge")
            << one << kSize << QPoint(5, 20) << QPoint(1023, 300) << QPoint(1000, 280);
        QTest::newRow("grip near the right, pointer at the left edge")
            << one << kSize << QPoint(195, 20) << QPoint(0, 300) << QPoint(-176, 280);
        QTest::newRow("board grabbed at its foot, pointer at the top")
            << one << QSize(242, 749) << QPoint(100, 740) << QPoint(500, 0) << QPoint(400, -725);
        QTest::newRow("grabbed at the top, pointer at the bottom")
            << one << QSize(242, 749) << QPoint(1, 3) << QPoint(500, 767) << QPoint(499, 744);
        QTest::newRow("a window smaller than the margin stays whole")
            << one << QSize(16, 16) << QPoint(8, 8) << QPoint(1023, 767) << QPoint(1008, 752);
        const QList<QRect> two{QRect(0, 0, 1024, 768), QRect(1024, 0, 800, 600)};
        QTest::newRow("onto the second screen") << two << kSize << kGrip << QPoint(1500, 300) << QPoint(1480, 280);
        QTest::newRow("below the shorter second screen")
            << two << kSize << QPoint(20, 5) << QPoint(1500, 599) << QPoint(1480, 576);
    }
    void keepsTheWindowReachable()
    {
        QFETCH(QList<QRect>, screens);
        QFETCH(QSize, size);
        QFETCH(QPoint, grip);
        QFETCH(QPoint, pointer);
        QFETCH(QPoint, want);

        const QPoint got = keepReachable(pointer - grip, size, grip, pointer, screens);
        QCOMPARE(got, want);
        bool reachable = false;
        for (const QRect& screen : screens) {
            const QRect part = onScreen(got, size, screen);
            if (part.width() >= qMin(kReachableMargin, size.width())
                && part.height() >= qMin(kReachableMargin, size.height()) && screen.contains(got + grip))
                reachable = true;
        }
        QVERIFY(reachable);
    }

    // The same limit through a whole drag: fling the window off each edge,
    // held by its far end.
    void aDragNeverLosesTheWindow_data()
    {
        QTest::addColumn<QPoint>("grip");
        QTest::addColumn<QPoint>("pointer");
        QTest::newRow("left, held at its right end") << QPoint(195, 50) << QPoint(0, 400);
        QTest::newRow("right, held at its left end") << QPoint(2, 50) << QPoint(1023, 400);
        QTest::newRow("top, held at its foot") << QPoint(100, 98) << QPoint(520, 0);
        QTest::newRow("bottom, held at its head") << QPoint(100, 1) << QPoint(520, 767);
        QTest::newRow("bottom-right corner") << QPoint(0, 0) << QPoint(1023, 767);
    }
    void aDragNeverLosesTheWindow()
    {
        QFETCH(QPoint, grip);
        QFETCH(QPoint, pointer);
        WindowDrag drag;
        drag.setThreshold(kDistance);
        drag.setScreens({kScreen});
        const QPoint press = kWindow + grip;
        drag.press(Qt::MiddleButton, press, kWindow, kSize);
        QVERIFY(drag.move(Qt::MiddleButton, press + QPoint(15, 0)));
        const auto to = drag.release(Qt::MiddleButton, Qt::NoButton, pointer);
        QVERIFY(to);
        const QRect part = onScreen(*to, kSize, kScreen);
        QVERIFY2(part.width() >= kReachableMargin && part.height() >= kReachableMargin,
            qPrintable(QStringLiteral("%1 x %2 left on the screen").arg(part.width()).arg(part.height())));
        QVERIFY(kScreen.contains(*to + grip));
    }

    // Placement: the layout is kept where it fits; otherwise the window moves
    // just enough to be wholly on the screen it is on.
    // Qt turns a release that the window system placed elsewhere than the last
    // motion into a move there, the button still shown held, then the release.
    // Under openbox a click held frozen by its grab comes that way, placed
    // where a move made right after it went; that move must be known as a
    // stand-in, and a real move never.
    void aMoveThatStandsInForAReleaseIsKnown_data()
    {
        QTest::addColumn<QList<Report>>("reports");
        QTest::addColumn<Qt::MouseButtons>("held"); // by the move Qt sends at the release's time
        QTest::addColumn<quint32>("time");
        QTest::addColumn<Qt::MouseButtons>("standIns");

        const QPoint p(743, 300);
        const QPoint away = p + QPoint(41, -33);
        using R = Report;
        QTest::newRow("click released where a later move went")
            << QList<R>{{R::Press, p, 5, Qt::LeftButton}, {R::Release, away, 5, Qt::LeftButton}, {R::Motion, away, 5}}
            << Qt::MouseButtons(Qt::LeftButton) << 5u << Qt::MouseButtons(Qt::LeftButton);
        QTest::newRow("the same with the right button")
            << QList<R>{{R::Press, p, 7, Qt::RightButton}, {R::Release, away, 8, Qt::RightButton}}
            << Qt::MouseButtons(Qt::RightButton) << 8u << Qt::MouseButtons(Qt::RightButton);
        QTest::newRow("flick: the motion comes before the release")
            << QList<R>{{R::Press, p, 5, Qt::LeftButton}, {R::Motion, p - QPoint(15, 0), 5},
                   {R::Release, p - QPoint(15, 0), 5, Qt::LeftButton}}
            << Qt::MouseButtons(Qt::LeftButton) << 5u << Qt::MouseButtons();
        QTest::newRow("click in place") << QList<R>{{R::Press, p, 5, Qt::LeftButton},
            {R::Release, p, 5, Qt::LeftButton}}
                                        << Qt::MouseButtons(Qt::LeftButton) << 5u << Qt::MouseButtons();
        QTest::newRow("a later move of another gesture")
            << QList<R>{{R::Press, p, 5, Qt::LeftButton}, {R::Release, away, 5, Qt::LeftButton},
                   {R::Press, away, 9, Qt::LeftButton}, {R::Motion, away + QPoint(20, 0), 9}}
            << Qt::MouseButtons(Qt::LeftButton) << 9u << Qt::MouseButtons();
        QTest::newRow("another button still held")
            << QList<R>{{R::Press, p, 5, Qt::MiddleButton}, {R::Press, p, 5, Qt::LeftButton},
                   {R::Release, away, 6, Qt::LeftButton}}
            << Qt::MouseButtons(Qt::LeftButton | Qt::MiddleButton) << 6u << Qt::MouseButtons(Qt::LeftButton);
        QTest::newRow("a move that shows the button up")
            << QList<R>{{R::Press, p, 5, Qt::LeftButton}, {R::Release, away, 5, Qt::LeftButton}} << Qt::MouseButtons()
            << 5u << Qt::MouseButtons();
        QTest::newRow("nothing seen before the release")
            << QList<R>{{R::Release, away, 5, Qt::LeftButton}} << Qt::MouseButtons(Qt::LeftButton) << 5u
            << Qt::MouseButtons();
    }
    void aMoveThatStandsInForAReleaseIsKnown()
    {
        QFETCH(QList<Report>, reports);
        QFETCH(Qt::MouseButtons, held);
        QFETCH(quint32, time);
        QFETCH(Qt::MouseButtons, standIns);

        ReleaseJumps jumps;
        for (const Report& r : reports) {
            switch (r.kind) {
            case Report::Press:
                jumps.pressed(r.root);
                break;
            case Report::Motion:
                jumps.moved(r.root);
                break;
            case Report::Release:
                jumps.released(r.button, r.root, r.time);
                break;
            }
        }
        QCOMPARE(jumps.standIns(held, time), standIns);
    }

    void placeOnScreen_data()
    {
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QPoint>("want");

        const QList<QRect> s1024{QRect(0, 0, 1024, 768)};
        const QList<QRect> s800{QRect(0, 0, 800, 600)};
        const QList<QRect> s640{QRect(0, 0, 640, 480)};
        QTest::newRow("1024 x 768: the pad stays") << s1024 << QRect(364, 650, 374, 67) << QPoint(364, 650);
        QTest::newRow("1024 x 768: the board stays") << s1024 << QRect(742, 0, 242, 749) << QPoint(742, 0);
        QTest::newRow("800 x 600: the pad comes up") << s800 << QRect(140, 650, 374, 67) << QPoint(140, 533);
        QTest::newRow("640 x 480: the pad comes up and in") << s640 << QRect(-20, 650, 374, 67) << QPoint(0, 413);
        QTest::newRow("taller than the screen: top edge on the screen's")
            << s800 << QRect(518, 0, 242, 749) << QPoint(518, 0);
        QTest::newRow("badge above the screen") << s1024 << QRect(742, -700, 32, 32) << QPoint(742, 0);
        QTest::newRow("badge off the right") << s1024 << QRect(1100, 300, 32, 32) << QPoint(992, 300);
        const QList<QRect> two{QRect(0, 0, 1024, 768), QRect(1024, 0, 800, 600)};
        QTest::newRow("on the second screen, partly below it") << two << QRect(1300, 580, 100, 50) << QPoint(1300, 550);
        QTest::newRow("mostly on the second screen, across the seam")
            << two << QRect(1000, 100, 100, 50) << QPoint(1024, 100);
        QTest::newRow("off every screen: onto the nearest") << two << QRect(1900, 100, 60, 60) << QPoint(1764, 100);
        QTest::newRow("no screen known: unchanged") << QList<QRect>{} << QRect(-50, -50, 10, 10) << QPoint(-50, -50);
    }
    void placeOnScreen()
    {
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, window);
        QFETCH(QPoint, want);
        const QRect got = rr::placeOnScreen(window, screens);
        QCOMPARE(got.topLeft(), want);
        QCOMPARE(got.size(), window.size());
    }
};

QTEST_MAIN(TestWindowDrag)
#include "test_window_drag.moc"
