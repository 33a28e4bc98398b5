#include <QtTest>

#include <QImage>
#include <QPainter>

#include "app/recorder.h"
#include "ui/hover_buttons.h"
#include "ui/image_control.h"
#include "ui/picture_window.h"
#include "windows/board/board_window.h"
#include "windows/panels/entry_pad_window.h"

#include "bare_window.h"
#include "recorder_fixture.h"
#include "test_support.h"

using namespace rr;
using rr::test::RecorderFixture;

namespace {

constexpr QRgb kKey = 0xFFFF00FF;
constexpr QRgb kNearKey = 0xFFFE00FF;
constexpr QRgb kGreen = 0xFF20A040;

// 24 x 12: green ground; a keyed block, a keyed column at the right edge, a
// transparent block, and near-key pixels that must stay.
QPixmap fixturePicture()
{
    QImage image(24, 12, QImage::Format_ARGB32);
    image.fill(kGreen);
    for (int y = 1; y <= 3; ++y)
        for (int x = 2; x <= 5; ++x)
            image.setPixel(x, y, kKey);
    for (int y = 0; y < 12; ++y)
        image.setPixel(23, y, kKey);
    for (int y = 6; y <= 9; ++y)
        for (int x = 10; x <= 14; ++x)
            image.setPixel(x, y, qRgba(255, 255, 255, 0));
    image.setPixel(3, 2, kNearKey); // inside the keyed block
    image.setPixel(8, 8, kNearKey);
    return QPixmap::fromImage(image);
}

// The same picture as a 2x twin: each pixel a 2 x 2 block, device pixel ratio 2.
QPixmap doubled(const QPixmap& picture)
{
    QPixmap twin = picture.scaled(picture.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    twin.setDevicePixelRatio(2.0);
    return twin;
}

QRegion fixtureShape()
{
    QRegion shape(0, 0, 24, 12);
    shape -= QRegion(2, 1, 4, 3);
    shape += QRegion(3, 2, 1, 1);
    shape -= QRegion(23, 0, 1, 12);
    shape -= QRegion(10, 6, 5, 4);
    return shape;
}

QString rects(const QRegion& region)
{
    QStringList out;
    for (const QRect& r : region)
        out << QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return out.join(QLatin1Char(' '));
}

void sameRegion(const QRegion& got, const QRegion& want)
{
    QVERIFY2((got ^ want).isEmpty(), qPrintable(QStringLiteral("differs at %1").arg(rects(got ^ want))));
}

// Every pixel of the window checked on its own: in the shape exactly when the
// window shows a pixel that is not the key there.
QString perPixelMismatch(const QRegion& shape, const QImage& shown)
{
    const QImage image = shown.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const bool opaque = (line[x] & 0xFFFFFF) != (kKey & 0xFFFFFF);
            if (shape.contains(QPoint(x, y)) != opaque)
                return QStringLiteral("pixel (%1, %2) is %3 but %4 the shape")
                    .arg(x)
                    .arg(y)
                    .arg(opaque ? QStringLiteral("shown") : QStringLiteral("key"))
                    .arg(opaque ? QStringLiteral("outside") : QStringLiteral("inside"));
        }
    }
    return {};
}

// A mouse event straight to a widget, with the buttons held stated outright;
// its global position may say the widget is somewhere else than Qt thinks.
void sendMouseAt(QWidget* widget, QEvent::Type type, const QPoint& local, const QPoint& global, Qt::MouseButton button,
    Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void sendMouse(
    QWidget* widget, QEvent::Type type, const QPoint& local, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    sendMouseAt(widget, type, local, widget->mapToGlobal(local), button, buttons);
}

// Moves the pointer (with QTest's buttons held) to a global point.
void moveTo(QWidget* widget, const QPoint& global)
{
    QTest::mouseMove(widget, global - widget->pos());
}

} // namespace

class TestPictureWindow : public QObject
{
    Q_OBJECT

private slots:
    void shapeIsTheNonKeyPixels()
    {
        PictureWindow unkeyed({.colourKey = false});
        unkeyed.setBackground(fixturePicture());
        QCOMPARE(unkeyed.size(), QSize(24, 12)); // the picture sets the size
        QVERIFY(unkeyed.mask().isEmpty()); // no shape without the key
        QVERIFY(unkeyed.backColour().rgb() != kKey);

        PictureWindow window(Chrome{});
        QCOMPARE(window.backColour().rgb(), kKey); // the key is part of the chrome
        window.setBackground(fixturePicture());
        QCOMPARE(window.size(), QSize(24, 12));
        sameRegion(window.mask(), fixtureShape());
        QVERIFY(window.mask().contains(QPoint(8, 8))); // #FE00FF stays
        QVERIFY(window.mask().contains(QPoint(3, 2)));
        QVERIFY(!window.mask().contains(QPoint(2, 1))); // #FF00FF goes
        QVERIFY(!window.mask().contains(QPoint(12, 7))); // transparent: painted in the key
    }

    // With 2x pictures the shape stays in device-independent pixels: the same
    // region as with the plain pictures, ground and shown plates alike.
    void doubleSizePicturesKeepTheShape()
    {
        PictureWindow window(Chrome{});
        window.setBackground(doubled(fixturePicture()));
        QCOMPARE(window.size(), QSize(24, 12)); // device-independent pixels
        sameRegion(window.mask(), fixtureShape());
        QCOMPARE(window.composedImage().size(), QSize(24, 12));
        sameRegion(PictureWindow::regionOfNonKeyPixels(window.composedImage()), fixtureShape());

        QImage plateImage(4, 3, QImage::Format_ARGB32);
        plateImage.fill(0xFF3050C0);
        plateImage.setPixel(3, 2, qRgba(255, 255, 255, 0));
        ImageControl* plate = window.addImage(QRect(2, 1, 4, 3), doubled(QPixmap::fromImage(plateImage)), true);
        sameRegion(plate->opaqueRegion(), QRegion(0, 0, 4, 3) - QRegion(3, 2, 1, 1));
        sameRegion(window.mask(), fixtureShape() + QRegion(2, 1, 4, 3) - QRegion(5, 3, 1, 1));
        sameRegion(window.mask(), PictureWindow::regionOfNonKeyPixels(window.composedImage()));
    }

    void uncoveredAreaIsOutsideTheShape()
    {
        PictureWindow window({.sizeFromBackground = false});
        window.resize(30, 20);
        window.setBackground(fixturePicture());
        QCOMPARE(window.size(), QSize(30, 20)); // left as it was
        sameRegion(window.mask(), fixtureShape());
    }

    void regionOfNonKeyPixels_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QRegion>("region");
        QTest::addColumn<int>("rectangles"); // -1: not checked
        QImage allKey(5, 3, QImage::Format_RGB32);
        allKey.fill(kKey);
        QImage noKey(5, 3, QImage::Format_RGB32);
        noKey.fill(kNearKey);
        QImage checker(4, 2, QImage::Format_RGB32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                checker.setPixel(x, y, (x + y) % 2 ? kKey : 0xFF000000);
        QRegion checkerRegion;
        checkerRegion += QRect(0, 0, 1, 1);
        checkerRegion += QRect(2, 0, 1, 1);
        checkerRegion += QRect(1, 1, 1, 1);
        checkerRegion += QRect(3, 1, 1, 1);
        QImage indexed = checker.convertToFormat(QImage::Format_Indexed8);
        // Rows with the same runs share one rectangle per run; a different row,
        // or a keyed row between, starts a new band.
        QImage bands(6, 7, QImage::Format_RGB32);
        bands.fill(kGreen);
        for (int y : {0, 1, 2, 5, 6})
            bands.setPixel(2, y, kKey); // rows 0-2 and 5-6: runs 0-1 and 3-5
        for (int x = 0; x < 6; ++x)
            bands.setPixel(x, 4, kKey); // row 4 all key; row 3 one full run
        QRegion bandsRegion = QRegion(0, 0, 6, 4) + QRegion(0, 5, 6, 2);
        bandsRegion -= QRegion(2, 0, 1, 3);
        bandsRegion -= QRegion(2, 5, 1, 2);
        // Repeated rows, repeated keyed rows between them: two bands, not one.
        QImage repeated(3, 6, QImage::Format_RGB32);
        repeated.fill(kGreen);
        for (int y : {2, 3})
            for (int x = 0; x < 3; ++x)
                repeated.setPixel(x, y, kKey);
        QTest::newRow("all key") << allKey << QRegion() << 0;
        QTest::newRow("repeated rows around repeated keyed rows")
            << repeated << (QRegion(0, 0, 3, 2) + QRegion(0, 4, 3, 2)) << 2;
        QTest::newRow("near key everywhere") << noKey << QRegion(0, 0, 5, 3) << 1;
        QTest::newRow("checker") << checker << checkerRegion << 4;
        QTest::newRow("indexed picture") << indexed << checkerRegion << 4;
        QTest::newRow("bands of equal rows") << bands << bandsRegion << 5;
    }
    void regionOfNonKeyPixels()
    {
        QFETCH(QImage, image);
        QFETCH(QRegion, region);
        QFETCH(int, rectangles);
        const QRegion got = PictureWindow::regionOfNonKeyPixels(image);
        sameRegion(got, region);
        const QString mismatch = perPixelMismatch(got, image);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        if (rectangles >= 0)
            QCOMPARE(got.rectCount(), rectangles);
    }

    // A plate drawn over a keyed area adds its pixels to the shape while shown.
    void hoverPlateChangesTheShape()
    {
        PictureWindow window(Chrome{});
        window.setBackground(fixturePicture());
        QImage plateImage(4, 3, QImage::Format_ARGB32);
        plateImage.fill(0xFF3050C0);
        plateImage.setPixel(0, 0, qRgba(255, 255, 255, 0)); // a transparent corner stays out
        ImageControl* plate = window.addImage(QRect(2, 1, 4, 3), QPixmap::fromImage(plateImage), false);
        sameRegion(window.mask(), fixtureShape());

        plate->setVisible(true);
        QRegion lit = fixtureShape() + QRegion(2, 1, 4, 3) - QRegion(2, 1, 1, 1);
        sameRegion(window.mask(), lit);
        plate->setVisible(false);
        sameRegion(window.mask(), fixtureShape());
        plate->show();
        sameRegion(window.mask(), lit);
        plate->hide();
        sameRegion(window.mask(), fixtureShape());
    }

    // One factor for all windows: 1 where the layout fits, else the tighter of
    // the two ways.
    void fitScale_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("needed");
        QTest::addColumn<double>("scale");
        const QSize layout(660, 749);
        QTest::newRow("1024 x 768: fits") << QSize(1024, 768) << layout << 1.0;
        QTest::newRow("exactly the layout") << QSize(660, 749) << layout << 1.0;
        QTest::newRow("800 x 600: by the height") << QSize(800, 600) << layout << 600.0 / 749;
        QTest::newRow("640 x 480") << QSize(640, 480) << layout << 480.0 / 749;
        QTest::newRow("1024 x 768 at scale 2") << QSize(512, 384) << layout << 384.0 / 749;
        QTest::newRow("a panel takes 40 px") << QSize(1024, 728) << layout << 728.0 / 749;
        QTest::newRow("narrow and tall: by the width") << QSize(600, 1024) << layout << 600.0 / 660;
        QTest::newRow("short and narrow: the tighter") << QSize(330, 700) << layout << 0.5;
        QTest::newRow("no screen: as drawn") << QSize() << layout << 1.0;
    }
    void fitScale()
    {
        QFETCH(QSize, available);
        QFETCH(QSize, needed);
        QFETCH(double, scale);
        QCOMPARE(PictureWindow::fitScale(available, needed), scale);
    }

    // At a factor below 1 the window, its controls and its shape shrink
    // together, presses come back in layout pixels, and the edges of the
    // picture take no colour from the keyed ground.
    void scaledWindowKeepsItsLayout()
    {
        PictureWindow::setLayoutScale(0.5);
        PictureWindow window(Chrome{});
        PictureWindow unscaled({.scalable = false});
        PictureWindow::setLayoutScale(1.0);
        QCOMPARE(window.scale(), 0.5);
        QCOMPARE(unscaled.scale(), 1.0);
        window.setBackground(doubled(fixturePicture()));
        QCOMPARE(window.layoutSize(), QSize(24, 12));
        QCOMPARE(window.size(), QSize(12, 6));
        // A window pixel is in the shape when the layout pixel under its centre is.
        QRegion want;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 12; ++x)
                if (fixtureShape().contains(QPoint(2 * x + 1, 2 * y + 1)))
                    want += QRect(x, y, 1, 1);
        sameRegion(window.mask(), want);

        Hotspot* hotspot = window.addHotspot(1, QRect(6, 2, 8, 6));
        QCOMPARE(hotspot->geometry(), QRect(3, 1, 4, 3));
        ImageControl* plate = window.addImage(QRect(3, 3, 5, 3), doubled(fixturePicture()), true);
        QCOMPARE(plate->geometry(), QRect(2, 2, 2, 1)); // edges 1.5 and 4 rounded: 2 to 4
        QCOMPARE(plate->layoutGeometry(), QRect(3, 3, 5, 3));
        QCOMPARE(window.toLayout(QPointF(3.9, 1.2)), QPoint(7, 2));
        QCOMPARE(window.toWindow(QRect(3, 3, 5, 3)), QRect(1, 1, 3, 2)); // covering: 1.5 to 4

        // Half green, half transparent: the edge pixel is green, not green and key.
        QImage half(4, 2, QImage::Format_ARGB32_Premultiplied);
        half.fill(Qt::transparent);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                half.setPixel(x, y, kGreen);
        const QImage reduced = PictureWindow::reduced(half, 0.5, QRect(0, 0, 2, 1));
        QCOMPARE(reduced.pixel(0, 0), kGreen);
        QCOMPARE(reduced.pixel(1, 0), kGreen); // one green and one empty pixel under it
        // At a quarter: pixel 0 has the green, pixel 1 nothing but takes its
        // neighbour's colour (a device pixel the shape may keep), pixel 2 neither.
        const QImage quarter = PictureWindow::reduced(half, 0.25, QRect(0, 0, 3, 1));
        QCOMPARE(quarter.pixel(0, 0), kGreen);
        QCOMPARE(quarter.pixel(1, 0), kGreen);
        QCOMPARE(qAlpha(quarter.pixel(2, 0)), 0);
        // A part of the picture reduced alone matches the whole at its place.
        const QImage whole = PictureWindow::reduced(fixturePicture().toImage(), 0.6, QRect(0, 0, 15, 8));
        const QImage part = PictureWindow::reduced(fixturePicture().toImage(), 0.6, QRect(4, 2, 6, 4));
        QCOMPARE(part, whole.copy(4, 2, 6, 4));
    }

    // The real program at a factor: every window drawn smaller, the pad's
    // buttons answer where they are drawn, the shapes follow the pictures.
    void recorderAtAScale()
    {
        RecorderFixture fixture;
        Recorder& recorder = fixture.start([](RecorderEnvironment& env) { env.layoutScale = 0.8; });
        QVERIFY(fixture.started);
        const int boardLeft = 1024 - qRound(300 * 0.8);
        QCOMPARE(recorder.model().state().BoardLeft, boardLeft);
        QCOMPARE(recorder.Bl().size(), QSize(qRound(242 * 0.8), qRound(749 * 0.8)));
        QCOMPARE(recorder.Bl().pos(), QPoint(boardLeft, 0) + PictureWindow::scaled(layout::kBoardFromLeft));
        QCOMPARE(recorder.Sr().pos(), QPoint(boardLeft - 288, 520)); // (-360, 650) at 0.8
        for (WindowId id : {WindowId::Bl, WindowId::Anfm0, WindowId::Sr}) {
            PictureWindow* w = recorder.window(id);
            sameRegion(w->mask(),
                PictureWindow::scaledRegion(
                    PictureWindow::regionOfNonKeyPixels(w->composedImage()), w->layoutSize(), 0.8));
        }
        Hotspot* peacock = recorder.Sr().buttons().An(3);
        QCOMPARE(peacock->geometry(),
            PictureWindow::scaled(QRect(QPoint(layout::kPadAnimalX[3], layout::kPadAnimalY), layout::kPadAnimalSize)));
        QTest::mousePress(peacock, Qt::LeftButton, {}, peacock->rect().center());
        QCOMPARE(recorder.model().road().ResultLog[1], 3);
        // The board paints from 2x pictures reduced: the first cell shows the peacock, not white.
        const QImage shown = recorder.Bl().grab().toImage();
        const QRect cell = PictureWindow::scaled(BoardWindow::cellRect(1, 3));
        QVERIFY(shown.pixel(cell.center()) != qRgb(255, 255, 255));
        QCOMPARE(shown.pixel(PictureWindow::scaled(BoardWindow::cellRect(2, 1)).center()), qRgb(255, 255, 255));
        PictureWindow::setLayoutScale(1.0);
    }

    // The real windows: every colour-keyed window's shape is exactly the
    // non-key pixels of what it shows.
    void realWindowsAreShapedByTheirPictures()
    {
        RecorderFixture fixture;
        Recorder& recorder = fixture.start();
        QVERIFY(fixture.started);
        for (WindowId id : {WindowId::Bl, WindowId::Anfm0, WindowId::Sr, WindowId::Qc}) {
            PictureWindow* w = recorder.window(id);
            QVERIFY(!w->mask().isEmpty());
            sameRegion(w->mask(), PictureWindow::regionOfNonKeyPixels(w->composedImage()));
            const QString mismatch = perPixelMismatch(w->mask(), w->composedImage());
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
            // Equal rows share rectangles: the tall board and toolbar need far
            // fewer than one per pixel row.
            if (id == WindowId::Bl || id == WindowId::Anfm0)
                QVERIFY2(w->mask().rectCount() < w->height() / 10,
                    qPrintable(QStringLiteral("%1 rectangles").arg(w->mask().rectCount())));
        }
        // The pad's marker blinks inside the ground: the shape stays exact and
        // the same either way.
        EntryPadWindow& padWindow = recorder.Sr();
        const QRegion padShape = padWindow.mask();
        for (int blink = 0; blink < 2; ++blink) {
            padWindow.TimSan_Timer();
            const QString mismatch = perPixelMismatch(padWindow.mask(), padWindow.composedImage());
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
            sameRegion(padWindow.mask(), padShape);
        }
        // The board's corner and the strip below its panel are out; a cell and the grip are in.
        const QRegion board = recorder.Bl().mask();
        QVERIFY(!board.contains(QPoint(0, 0)));
        QVERIFY(!board.contains(QPoint(20, 740)));
        QVERIFY(board.contains(QPoint(10, 10)));
        QVERIFY(board.contains(QPoint(215, 730)));
        // The pad: the shark below the bar is in, the ground beside it is out.
        const QRegion pad = recorder.Sr().mask();
        QVERIFY(pad.contains(QPoint(185, 55)));
        QVERIFY(!pad.contains(QPoint(20, 60)));
    }

    void padDragFollowsThePointer_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }
    void padDragFollowsThePointer()
    {
        QFETCH(Qt::MouseButton, button);
        test::BareWindow<EntryPadWindow> bare;
        EntryPadWindow& pad = bare.shown();
        const QPoint home = pad.pos();
        QCOMPARE(home, QPoint(364, 650));

        const QPoint grip(20, 20); // the 移动 end plate: bare surface
        const QPoint pressedAt = pad.mapToGlobal(grip);
        QTest::mousePress(&pad, button, {}, grip);
        QVERIFY(pad.dragArmed()); // a plain click must not move it
        QCOMPARE(pad.pos(), home);
        // Within the drag distance it stays; past it, the grabbed point is
        // under the pointer, measured from the press.
        const int distance = QApplication::startDragDistance();
        moveTo(&pad, pressedAt + QPoint(distance, 0));
        QCOMPARE(pad.pos(), home);
        QVERIFY(!pad.manualDragActive());
        const QPoint steps[] = {{distance + 1, 0}, {-40, -100}, {-300, -600}, {17, 3}};
        for (const QPoint& d : steps) {
            moveTo(&pad, pressedAt + d);
            QCOMPARE(pad.pos(), home + d);
        }
        QTest::mouseRelease(&pad, button, {}, pressedAt + steps[3] - pad.pos());
        QVERIFY(!pad.manualDragActive());
        const QPoint rest = pad.pos();
        sendMouse(&pad, QEvent::MouseMove, QPoint(60, 5), Qt::NoButton, Qt::NoButton);
        QCOMPARE(pad.pos(), rest);
    }

    // Qt's remembered place of a window can be stale after a window manager
    // reparents it; the press's own positions say where the window really is.
    void dragStartsFromWhereThePressSaysTheWindowIs()
    {
        test::BareWindow<EntryPadWindow> bare;
        EntryPadWindow& pad = bare.shown();
        const QPoint remembered = pad.pos();
        const QPoint real = remembered + QPoint(-200, -300);
        const QPoint grip(20, 20);
        const QPoint to = real + grip + QPoint(-150, 40);
        sendMouseAt(&pad, QEvent::MouseButtonPress, grip, real + grip, Qt::LeftButton, Qt::LeftButton);
        sendMouseAt(&pad, QEvent::MouseMove, grip, to, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(pad.pos(), real + QPoint(-150, 40));
        sendMouseAt(&pad, QEvent::MouseButtonRelease, grip, to, Qt::LeftButton, Qt::NoButton);
        QVERIFY(!pad.manualDragActive());
    }

    void padButtonsDoNotDrag()
    {
        RecorderFixture fixture;
        Recorder& recorder = fixture.start();
        QVERIFY(fixture.started);
        EntryPadWindow& pad = recorder.Sr();
        const QPoint home = pad.pos();
        QTest::mousePress(pad.buttons().An(3), Qt::LeftButton);
        QVERIFY(!pad.manualDragActive());
        QTest::mouseMove(pad.buttons().An(3), QPoint(20, 20));
        QTest::mouseRelease(pad.buttons().An(3), Qt::LeftButton);
        QCOMPARE(pad.pos(), home);
        QCOMPARE(recorder.road().RecordCount, 1);
    }

    // The board moves only while a button is held over its bare surface.
    void boardDragNeedsAButton()
    {
        test::BareWindow<BoardWindow> bare;
        BoardWindow& board = bare.window();
        board.move(742, 0); // its home, where the start places it
        board.show();
        const QPoint home = board.pos();

        // Hovering the rim with no button: nothing moves, nothing sticks.
        for (int y : {300, 310, 330})
            sendMouse(&board, QEvent::MouseMove, QPoint(1, y), Qt::NoButton, Qt::NoButton);
        QVERIFY(!board.manualDragActive());
        QCOMPARE(board.pos(), home);

        // Held over a cell: the cell takes the pointer, no drag.
        QTest::mousePress(&board, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(&board, QPoint(12, 12));
        QVERIFY(!board.manualDragActive());
        QTest::mouseRelease(&board, Qt::LeftButton, {}, QPoint(12, 12));
        QCOMPARE(board.pos(), home);

        // Pressed on the rim: a move past the drag distance picks the window up
        // with the pressed point under the pointer, and it follows exactly from there.
        QTest::mousePress(&board, Qt::LeftButton, {}, QPoint(1, 300));
        QCOMPARE(board.pos(), home);
        const QPoint start = board.mapToGlobal(QPoint(1, 300));
        QTest::mouseMove(&board, QPoint(1, 301));
        QVERIFY(!board.manualDragActive());
        QCOMPARE(board.pos(), home);
        QTest::mouseMove(&board, QPoint(1, 330));
        QVERIFY(board.manualDragActive());
        QCOMPARE(board.pos(), home + QPoint(0, 30));
        for (const QPoint& d : {QPoint(-100, 0), QPoint(-250, 40), QPoint(-7, 3)}) {
            moveTo(&board, start + d);
            QCOMPARE(board.pos(), home + d);
        }
        QTest::mouseRelease(&board, Qt::LeftButton, {}, start + QPoint(-7, 3) - board.pos());
        QVERIFY(!board.manualDragActive());
        const QPoint rest = board.pos();
        sendMouse(&board, QEvent::MouseMove, QPoint(1, 400), Qt::NoButton, Qt::NoButton);
        QCOMPARE(board.pos(), rest);
    }

    // A quick second press arrives as a double-click: it still records.
    void doubleClickIsAPress_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QString>("rows");
        QTest::newRow("peacock, left") << 3 << Qt::LeftButton << "3 3";
        QTest::newRow("shark, right") << 10 << Qt::RightButton << "10 10";
    }
    void doubleClickIsAPress()
    {
        QFETCH(int, index);
        QFETCH(Qt::MouseButton, button);
        QFETCH(QString, rows);
        RecorderFixture fixture;
        Recorder& recorder = fixture.start();
        QVERIFY(fixture.started);
        // What the platform sends for two quick presses: press, release, double-click, release.
        Hotspot* hotspot = recorder.Sr().buttons().An(index);
        QTest::mouseClick(hotspot, button);
        QTest::mouseDClick(hotspot, button);
        QTest::mouseRelease(hotspot, button);
        QCOMPARE(recorder.road().RecordCount, 2);
        QStringList shown;
        for (int r = 1; r <= recorder.road().RecordCount; ++r)
            shown << QString::number(recorder.road().ResultLog[r]);
        QCOMPARE(shown.join(QLatin1Char(' ')), rows);
    }
};

QTEST_MAIN(TestPictureWindow)
#include "test_picture_window.moc"
