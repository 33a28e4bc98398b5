// Watching with two screens side by side, the right one scaled by 2 through
// QT_SCREEN_SCALE_FACTORS. Runs on the offscreen platform (two screens from a
// screen file) and on Xvfb with two monitors, where the grab reads real pixels.
#include <QtTest>

#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>

#include "logic/watch/watch_rect.h"
#include "ui/screen_capture.h"
#include "windows/watch/selection_overlay.h"
#include "windows/watch/watch_controller.h"
#include "windows/watch/watcher_window.h"

using namespace rr;

namespace {

// A window of four coloured quarters, so a grab shows which pixels it read.
class Quarters : public QWidget
{
public:
    // Frameless, so the window's geometry is exactly the painted area and no title bar shifts the
    // quarters on screen.
    Quarters() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Halves round down, and the right and bottom fills take the rest, so an odd size leaves
        // no unpainted strip: a width of 81 gives w = 40 and a right fill of 41 pixels.
        const int w = width() / 2, h = height() / 2;
        p.fillRect(0, 0, w, h, Qt::red);
        p.fillRect(w, 0, width() - w, h, Qt::green);
        p.fillRect(0, h, w, height() - h, Qt::blue);
        p.fillRect(w, h, width() - w, height() - h, Qt::yellow);
    }
};

// Returns nullptr when no screen has that name; initTestCase checks that both names exist before
// the tests use the result.
QScreen* screenNamed(const QString& name)
{
    for (QScreen* s : QGuiApplication::screens()) {
        if (s->name() == name)
            return s;
    }
    return nullptr;
}

} // namespace

class TestWatchScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void grabReadsTheRectangleOnEitherScreen_data();
    void grabReadsTheRectangleOnEitherScreen();
    void selectionCoversEveryScreen();
};

void TestWatchScreens::initTestCase()
{
    // Every other test relies on this: exactly two screens, named left and right, with the right
    // at ratio 2 from the QT_SCREEN_SCALE_FACTORS set in main.
    QCOMPARE(QGuiApplication::screens().size(), 2);
    QVERIFY(screenNamed(QStringLiteral("left")) && screenNamed(QStringLiteral("right")));
    QCOMPARE(screenNamed(QStringLiteral("right"))->devicePixelRatio(), 2.0);
}

void TestWatchScreens::grabReadsTheRectangleOnEitherScreen_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QPoint>("at"); // the window's place, from the screen's top left
    QTest::newRow("left screen") << "left" << QPoint(100, 80);
    QTest::newRow("right screen, ratio 2") << "right" << QPoint(100, 80);
    QTest::newRow("right screen, far corner") << "right" << QPoint(400, 300);
}

void TestWatchScreens::grabReadsTheRectangleOnEitherScreen()
{
    QFETCH(QString, screen);
    QFETCH(QPoint, at);
    QScreen* s = screenNamed(screen);
    if (s->devicePixelRatio() != 1.0 && QGuiApplication::platformName() == QLatin1String("offscreen"))
        QSKIP("the offscreen platform leaves scaled windows out of its screen grab; run under X11");
    Quarters window;
    window.setScreen(s);
    // Global logical coordinates: the screen's origin plus the offset, with a size of 80 by 60
    // logical pixels.
    const QRect place(s->geometry().topLeft() + at, QSize(80, 60));
    window.setGeometry(place);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window's own rectangle must count as a valid watch rectangle on these screens before its
    // pixels are read.
    QVERIFY(watch::checkWatchRect(place, platform::screenRects()) == watch::RectProblem::None);

    // The window's right half: green over yellow, at the screen's own pixel density.
    QString problem;
    // Starting 40 pixels in, half of the 80-pixel width, the grab covers only the green and yellow
    // quarters.
    const QRect rect(place.topLeft() + QPoint(40, 0), QSize(40, 60));
    const QImage image = platform::grabScreenRect(rect, &problem);
    QVERIFY2(!image.isNull(), qPrintable(problem));
    const qreal ratio = s->devicePixelRatio();
    // The grab comes back in the screen's device pixels, so the logical 40 by 60 becomes 80 by 120
    // on the right screen.
    QCOMPARE(image.size(), QSize(qRound(40 * ratio), qRound(60 * ratio)));
    // Samples are taken at fractions of the image, so the same points work at either ratio: (0.9,
    // 0.4) on an 80 by 120 image reads pixel (72, 48), above the green/yellow boundary at row 60.
    const auto colour = [&](double fx, double fy) {
        return QColor(image.pixel(int(fx * image.width()), int(fy * image.height()))).name();
    };
    QCOMPARE(colour(0.1, 0.1), QColor(Qt::green).name());
    QCOMPARE(colour(0.9, 0.4), QColor(Qt::green).name());
    QCOMPARE(colour(0.1, 0.6), QColor(Qt::yellow).name());
    QCOMPARE(colour(0.9, 0.9), QColor(Qt::yellow).name());
}

void TestWatchScreens::selectionCoversEveryScreen()
{
    QScreen* left = screenNamed(QStringLiteral("left"));
    QScreen* right = screenNamed(QStringLiteral("right"));
    QTemporaryDir dir;
    WatchEnvironment env;
    env.sampleFolder = dir.path();
    env.unavailable = [] { return QString(); }; // the real screens' geometry, a still picture to read
    env.grab = [](const QRect& r, QString*) {
        QImage image(r.size(), QImage::Format_RGB32);
        image.fill(Qt::darkGray);
        return image;
    };
    WatchController controller(env);
    WatcherWindow window(controller);
    // Form_Load runs before any button press.
    window.Form_Load();

    // Chosen from the left screen, the game on the right one.
    QCursor::setPos(left->geometry().center());
    // The selection opens on the cursor's screen (the left one), and others() holds the overlay
    // for the remaining screen.
    window.An_MouseDown(WatcherWindow::Select, Qt::LeftButton);
    SelectionOverlay* overlay = window.overlay();
    QVERIFY(overlay && overlay->isVisible());
    QCOMPARE(overlay->geometry(), left->geometry());
    const auto others = overlay->others();
    QCOMPARE(int(others.size()), 1);
    SelectionOverlay* onRight = others.front();
    QVERIFY(onRight->isVisible());
    QCOMPARE(onRight->geometry(), right->geometry());
    // The drag goes up and to the left, from (300, 200) to (100, 120) in the right overlay's own
    // coordinates; the watched rectangle is therefore expected at (100, 120), 200 by 80, offset by
    // the right screen's origin.
    QTest::mousePress(onRight, Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseMove(onRight, QPoint(250, 150));
    QTest::mouseRelease(onRight, Qt::LeftButton, {}, QPoint(100, 120));
    QVERIFY(!overlay->isVisible() && !onRight->isVisible());
    QVERIFY2(controller.watching(), qPrintable(controller.message()));
    QCOMPARE(controller.rect(), QRect(right->geometry().topLeft() + QPoint(100, 120), QSize(200, 80)));

    // Esc cancels on every screen; watching goes on as before.
    window.An_MouseDown(WatcherWindow::Select, Qt::LeftButton);
    QVERIFY(overlay->isVisible() && overlay->others().front()->isVisible());
    QTest::keyClick(overlay, Qt::Key_Escape);
    QVERIFY(!overlay->isVisible() && !overlay->others().front()->isVisible());
    QVERIFY(controller.watching());
    QCOMPARE(controller.rect(), QRect(right->geometry().topLeft() + QPoint(100, 120), QSize(200, 80)));
}

int main(int argc, char* argv[])
{
    // Set before QApplication is constructed, because the scale factors are read when the screens
    // are first set up.
    qputenv("QT_SCREEN_SCALE_FACTORS", "left=1;right=2");
    QApplication app(argc, argv);
    TestWatchScreens test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_watch_screens.moc"
