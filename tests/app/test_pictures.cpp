/*
 * Checks every picture the program ships against a table of expected sizes and transparency, and
 * checks the ready-pixel and ink forms of some pictures that are compiled in as raw resources.
 * expectedPictures builds the table, including a double-size twin for each drawn picture, and
 * shippedPictures and readyPictures walk the resource tree for comparison. Each test slot has a
 * matching _data slot that QtTest runs first to fill its rows, and every row is named by the path
 * without its ":/" prefix. Most checks decode the PNG with Qt, load the same picture through
 * rr::platform::asset, and compare the two pixel by pixel. Hand-built files from readyFile feed
 * wrapReadyPixels damaged and misaligned input.
 */
#include <QtTest>

#include <QDirIterator>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QResource>

#include "ui/picture_window.h"
#include "ui/platform.h"
#include "ui/ready_pixels.h"
#include "windows/layout.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Transparent needs at least one pixel with alpha 0, Opaque needs none, and Either checks neither;
// test rows carry it as its int value.
enum class Alpha { Transparent, Opaque, Either };

// One entry in the table, keyed by the full resource path.
struct Expected
{
    QSize size;
    Alpha alpha;
};

// The board's numbers are ink, a mask of partial alpha, used at 1x only (a
// scaled board letters them with the font); the icons come from elsewhere.
bool isDrawnWithTwin(const QString& path)
{
    // Example: ":/board/pc1.png" is drawn with a twin, while ":/icons/app.png" and the captions
    // sheet are not.
    return !path.startsWith(u":/icons/"_s) && path != u":/board/captions.png"_s;
}

QString twinOf(const QString& path)
{
    return path.chopped(4) + u"@2x.png"_s;
}

// Every picture the program ships, with its size and where it must have
// transparent pixels or none at all.
std::map<QString, Expected> expectedPictures()
{
    std::map<QString, Expected> out;
    // Prefixing ":/" makes the keys match the paths QDirIterator reports; adding the same path
    // twice keeps only the last entry.
    const auto add = [&](const QString& path, QSize size, Alpha alpha = Alpha::Either) {
        out[u":/"_s + path] = {size, alpha};
    };
    add(u"board/background.png"_s, {242, 749}, Alpha::Transparent);
    add(u"board/pc0.png"_s, {20, 10}, Alpha::Transparent);
    // Tiles 1 to 8 may be opaque or not, while tiles 9 to 11 must have transparent pixels.
    for (int i = 1; i <= 8; ++i)
        add(u"board/pc%1.png"_s.arg(i), {19, 14});
    for (int i = 9; i <= 11; ++i)
        add(u"board/pc%1.png"_s.arg(i), {19, 14}, Alpha::Transparent);
    // The board's numbers: a cell-sized box for 0 to the largest, a row per style.
    add(u"board/captions.png"_s,
        {rr::layout::kBoardCellSize.width() * (rr::layout::kBoardLargestCaption + 1),
            rr::layout::kBoardCellSize.height() * rr::layout::kBoardCaptionStyles},
        Alpha::Transparent);
    add(u"icons/app.png"_s, {32, 32});
    add(u"icons/diag.png"_s, {32, 32});
    add(u"toolbar/background.png"_s, {37, 633}, Alpha::Transparent);
    for (int i = 1; i <= 10; ++i)
        add(u"toolbar/hover%1.png"_s.arg(i), {32, 22});
    add(u"pad/background.png"_s, {374, 67}, Alpha::Transparent);
    for (int i = 1; i <= 8; ++i)
        add(u"pad/hover%1.png"_s.arg(i), {25, 25});
    add(u"pad/hover9.png"_s, {39, 22});
    add(u"pad/hover10.png"_s, {35, 25}, Alpha::Transparent);
    add(u"pad/marker.png"_s, {4, 32});
    add(u"confirm/background.png"_s, {154, 110}, Alpha::Opaque);
    add(u"confirm/hover0.png"_s, {28, 21});
    add(u"confirm/hover1.png"_s, {28, 21});
    add(u"stats/background.png"_s, {530, 642}, Alpha::Transparent);
    add(u"alerts/background.png"_s, {30, 342}, Alpha::Transparent);
    add(u"history/background.png"_s, {480, 366}, Alpha::Transparent);
    add(u"settings/background.png"_s, {300, 240}, Alpha::Transparent);
    add(u"across/background.png"_s, {560, 468}, Alpha::Transparent);
    add(u"badge/background.png"_s, {32, 32}, Alpha::Opaque);
    add(u"badge/lamp.png"_s, {32, 6});
    add(u"help/background.png"_s, {242, 713}, Alpha::Opaque);
    add(u"help/link1.png"_s, {141, 21});
    add(u"help/link2.png"_s, {141, 21});
    add(u"sim/background.png"_s, {183, 120}, Alpha::Opaque);
    add(u"sim/exit.png"_s, {38, 18});
    add(u"sim/dang.png"_s, {79, 21});
    add(u"watch/background.png"_s, {330, 268}, Alpha::Transparent);
    // The list skips 9, so a shipped sim/tile9 or pick/tile9 would make everyPictureIsListed fail.
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 10}) {
        add(u"sim/tile%1.png"_s.arg(i), {53, 34});
        add(u"pick/tile%1.png"_s.arg(i), {35, 35});
    }
    add(u"pick/background.png"_s, {144, 98}, Alpha::Opaque);
    for (int i = 1; i <= 6; ++i)
        add(u"pick/reel%1.png"_s.arg(i), {35, 35});
    // Every drawn picture has a double-size twin for high-DPI screens.
    std::map<QString, Expected> twins;
    for (const auto& [path, e] : out) {
        if (isDrawnWithTwin(path))
            twins[twinOf(path)] = {e.size * 2, e.alpha};
    }
    out.merge(twins);
    return out;
}

QStringList shippedPictures()
{
    QStringList found;
    // Walks every compiled-in resource and skips Qt's own tree. Both lists are sorted so the
    // comparison ignores order.
    QDirIterator it(u":/"_s, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.startsWith(u":/qt-project.org"_s))
            continue; // Qt's own resources
        // A shipped GIF is collected too, but the table lists only PNGs, so any GIF fails the
        // listing test.
        if (path.endsWith(u".png"_s) || path.endsWith(u".gif"_s))
            found << path;
    }
    found.sort();
    return found;
}

QStringList readyPictures()
{
    QStringList found;
    // Only files named *.pixels count as ready pixels.
    QDirIterator it(u":/"_s, {u"*.pixels"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    found.sort();
    return found;
}

QByteArray readyFile(const QImage& image, QImage::Format format)
{
    // The layout is a 4-byte magic, then width, height and format as native-order 32-bit words, so
    // the format sits at bytes 12 to 15.
    QByteArray out(rr::platform::kReadyPixelsMagic, 4);
    const std::uint32_t header[3] = {static_cast<std::uint32_t>(image.width()),
        static_cast<std::uint32_t>(image.height()), static_cast<std::uint32_t>(format)};
    out.append(reinterpret_cast<const char*>(header), sizeof header);
    // Each row is written as width x 4 bytes straight from the scanline. For the 32-bit formats
    // used here there is no padding to drop.
    for (int y = 0; y < image.height(); ++y)
        out.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
    return out;
}

} // namespace

// Each slot and its _data pair make one table-driven test over the shipped resources.
class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    // Fails both on a shipped picture missing from the table and on a table entry that is not
    // shipped.
    void everyPictureIsListed()
    {
        const auto expected = expectedPictures();
        QStringList listed;
        for (const auto& [path, e] : expected)
            listed << path;
        listed.sort();
        QCOMPARE(shippedPictures(), listed);
    }

    void picture_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("alpha");
        // Rows follow the map's key order, so QtTest reports them sorted by path.
        for (const auto& [path, e] : expectedPictures())
            QTest::newRow(qPrintable(path.mid(2))) << path << e.size << static_cast<int>(e.alpha);
    }
    void picture()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        QFETCH(int, alpha);

        QImageReader reader(path);
        // A count of 1 rejects animated or multi-frame files.
        QCOMPARE(reader.imageCount(), 1);
        const QImage loaded = reader.read();
        QVERIFY2(!loaded.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(loaded.size(), size);

        // ARGB32 gives unpremultiplied QRgb values, so alpha and colour bits can be read directly
        // from each word.
        const QImage image = loaded.convertToFormat(QImage::Format_ARGB32);
        int transparent = 0, magenta = 0, partial = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int a = qAlpha(line[x]);
                transparent += a == 0 ? 1 : 0;
                partial += (a != 0 && a != 255) ? 1 : 0;
                // Only visible magenta is counted; fully transparent magenta is allowed.
                // loaderPicksTheTwin fills with this colour as a key, so a visible magenta pixel
                // would be read as a hole.
                magenta += (a != 0 && (line[x] & 0xFFFFFF) == 0xFF00FF) ? 1 : 0;
            }
        }
        QCOMPARE(magenta, 0);
        if (isDrawnWithTwin(path))
            QCOMPARE(partial, 0); // a drawn picture's transparency is all or nothing, as in its GIF
        if (alpha == static_cast<int>(Alpha::Transparent))
            QVERIFY2(transparent > 0, "transparency expected");
        if (alpha == static_cast<int>(Alpha::Opaque))
            QCOMPARE(transparent, 0);

        // As the program draws it: the same pixels, and an opaque pixmap
        // (drawn by copying) exactly when no pixel is transparent, whatever
        // the palette holds.
        const QPixmap pixmap = rr::platform::asset(path.mid(2), 1.0);
        // Example: confirm/background is Opaque, so it has no transparent pixel and its pixmap
        // must report no alpha channel.
        QCOMPARE(pixmap.hasAlphaChannel(), transparent > 0);
        const QImage drawn = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(drawn.size(), image.size());
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb want = image.pixel(x, y);
                const QRgb got = drawn.pixel(x, y);
                // A transparent pixel only has to stay transparent and its colour bits may change;
                // every other pixel must match exactly, alpha included.
                if (qAlpha(want) == 0 ? qAlpha(got) != 0 : got != want)
                    QFAIL(qPrintable(u"pixel (%1, %2) differs"_s.arg(x).arg(y)));
            }
        }
    }

    // The first frame's pictures are compiled in as ready pixels; what they
    // put on screen must be exactly what decoding their PNG gives.
    void readyPixelsEqualTheirPng_data()
    {
        QTest::addColumn<QString>("path");
        const QStringList ready = readyPictures();
        // These four must be present as ready pixels. A failed QVERIFY here stops the data
        // function, so no rows are run.
        for (const QString& first : {u":/board/background.pixels"_s, u":/toolbar/background.pixels"_s,
                 u":/pad/background.pixels"_s, u":/pad/marker.pixels"_s})
            QVERIFY2(ready.contains(first), qPrintable(first + u" is not compiled in as ready pixels"_s));
        for (const QString& path : ready)
            QTest::newRow(qPrintable(path.mid(2))) << path;
    }
    void readyPixelsEqualTheirPng()
    {
        QFETCH(QString, path);
        const QResource resource(path);
        // A compressed resource's data() holds compressed bytes, which could not be used as pixels
        // in place.
        QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);
        const QImage ready = rr::platform::wrapReadyPixels(resource.data(), resource.size());
        QVERIFY(!ready.isNull());
        // Used in place, not copied.
        QCOMPARE(ready.constBits(), resource.data() + rr::platform::kReadyPixelsHeader);

        // Drops ".pixels": ":/pad/marker.pixels" becomes ":/pad/marker.png".
        const QString png = path.chopped(7) + u".png"_s;
        QImageReader reader(png, "png");
        const QImage decoded = reader.read();
        QVERIFY2(!decoded.isNull(), qPrintable(reader.errorString()));
        // The reference is the decoded PNG in the form asPixmapPixels gives. Rows are compared
        // over width x 4 bytes, which ignores any padding after each row.
        const QImage expected = rr::platform::asPixmapPixels(decoded);
        QCOMPARE(ready.format(), expected.format());
        QCOMPARE(ready.size(), expected.size());
        for (int y = 0; y < ready.height(); ++y) {
            if (std::memcmp(ready.constScanLine(y), expected.constScanLine(y), ready.width() * 4) != 0)
                QFAIL(qPrintable(u"row %1 differs"_s.arg(y)));
        }
        // Drawn the same way as the decoded PNG would be.
        const QImage viaReady = QPixmap::fromImage(ready).toImage();
        // withoutUnusedAlpha is applied to the PNG path only, so both routes must end up in the
        // same pixmap format and pixels.
        const QImage viaPng = QPixmap::fromImage(rr::platform::withoutUnusedAlpha(decoded)).toImage();
        QCOMPARE(viaReady.format(), viaPng.format());
        QVERIFY(viaReady == viaPng);

        // The loader takes them: its pixmap holds the resource's own bytes.
        QPixmapCache::clear();
        // With the cache cleared, this load reaches the loader itself. Equal bit pointers show
        // that its pixmap wraps the resource bytes, not a copy.
        const QPixmap loaded = rr::platform::asset(png.mid(2), 1.0);
        const QImage loadedImage = loaded.toImage();
        QCOMPARE(loadedImage.constBits(), ready.constBits());
    }

    // The board's lettering is compiled in as its coverage alone: the same
    // alpha as the PNG, used in place, and every caption box tinted with it
    // gives the pixels the full white-ink picture gave.
    void readyInkTintsAsThePng()
    {
        const QResource resource(u":/board/captions.ink"_s);
        QVERIFY(resource.isValid());
        QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);
        // The captions are loaded as Alpha8 coverage, and the pointer check shows that they wrap
        // the .ink resource in place.
        const QImage ink = rr::platform::inkAsset(u"board/captions.png"_s);
        QCOMPARE(ink.format(), QImage::Format_Alpha8);
        QCOMPARE(ink.constBits(), resource.data() + rr::platform::kReadyPixelsHeader);

        QImageReader reader(u":/board/captions.png"_s, "png");
        // Premultiplied, so the white picture enters the same composition as the ink. Only its
        // alpha affects the result.
        const QImage white = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY2(!white.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(ink.size(), white.size());
        const QSize box = rr::layout::kBoardCellSize;
        for (const QRgb colour : {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 102, 204), qRgb(255, 255, 255)}) {
            // The loops step one cell at a time and skip partial boxes. The captions sheet is a
            // whole number of cells, so every box is visited.
            for (int y = 0; y + box.height() <= ink.height(); y += box.height()) {
                for (int x = 0; x + box.width() <= ink.width(); x += box.width()) {
                    const auto tinted = [&](const QImage& source) {
                        QImage out(box, QImage::Format_ARGB32_Premultiplied);
                        out.fill(colour);
                        QPainter tint(&out);
                        // DestinationIn keeps the fill colour scaled by the source's alpha: a
                        // coverage of 0x80 leaves the colour at about half strength. Ink and white
                        // therefore agree only if their alpha agrees in every box.
                        tint.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                        tint.drawImage(QPoint(0, 0), source, QRect(QPoint(x, y), box));
                        return out;
                    };
                    if (tinted(ink) != tinted(white))
                        QFAIL(qPrintable(u"box at (%1, %2) in #%3 differs"_s.arg(x).arg(y).arg(colour, 6, 16)));
                }
            }
        }
    }

    // A damaged ready picture is refused rather than shown as garbage; data
    // that Qt cannot use in place is copied.
    void readyPixelsChecked_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("offset");
        QTest::addColumn<bool>("accepted");
        // A 3 x 2 picture with one fully transparent pixel at (1, 1) gives a well-formed file of
        // header plus 24 pixel bytes.
        QImage picture(3, 2, QImage::Format_ARGB32_Premultiplied);
        picture.fill(qRgba(10, 20, 30, 255));
        picture.setPixel(1, 1, 0);
        const QByteArray good = readyFile(picture, picture.format());
        QByteArray badMagic = good;
        badMagic[0] = 'X';
        QTest::newRow("well formed") << good << 0 << true;
        // An offset of 1 is still accepted; the test slot then expects a copy, not the bytes in
        // place.
        QTest::newRow("misaligned") << good << 1 << true;
        QTest::newRow("empty") << QByteArray() << 0 << false;
        QTest::newRow("header only") << good.left(rr::platform::kReadyPixelsHeader) << 0 << false;
        // The pixel bytes must match the header exactly; four bytes short or four extra are both
        // refused.
        QTest::newRow("one pixel short") << good.chopped(4) << 0 << false;
        QTest::newRow("one pixel over") << good + QByteArray(4, '\0') << 0 << false;
        QTest::newRow("wrong magic") << badMagic << 0 << false;
        // A palette format in the header is refused even though 32-bit pixels follow.
        QTest::newRow("palette format") << readyFile(picture, QImage::Format_Indexed8) << 0 << false;
        // The header holds a width of 0 and no pixel bytes follow.
        QTest::newRow("no width") << readyFile(QImage(0, 2, QImage::Format_RGB32), QImage::Format_RGB32) << 0 << false;
        // Coverage: a byte a pixel, each row padded to 4 bytes (3 + 1 here).
        QByteArray ink = good.left(rr::platform::kReadyPixelsHeader);
        // Overwrites the format word at bytes 12 to 15 so the same 3 x 2 header describes Alpha8
        // coverage.
        const std::uint32_t alpha8 = QImage::Format_Alpha8;
        std::memcpy(ink.data() + 12, &alpha8, 4);
        // Row 0 is ff 80 ff plus one pad byte, and row 1 is ff 00 ff plus one pad byte, so (1, 0)
        // is 0x80, (1, 1) is 0 and (2, 1) is 0xff.
        const QByteArray inkRows("\xff\x80\xff\0\xff\0\xff\0", 8);
        QTest::newRow("ink") << ink + inkRows << 0 << true;
        QTest::newRow("ink, misaligned") << ink + inkRows << 3 << true;
        // Six bytes instead of eight are refused: the expected length counts each row with its
        // padding.
        QTest::newRow("ink without its row padding") << ink + inkRows.left(6) << 0 << false;
    }
    void readyPixelsChecked()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, offset);
        QFETCH(bool, accepted);
        // 8-byte aligned storage, then shifted by offset.
        std::vector<std::uint64_t> storage(static_cast<std::size_t>(bytes.size()) / 8 + 2);
        auto* data = reinterpret_cast<uchar*>(storage.data()) + offset;
        // The empty row has nothing to copy.
        if (!bytes.isEmpty())
            std::memcpy(data, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        const QImage image = rr::platform::wrapReadyPixels(data, bytes.size());
        QCOMPARE(!image.isNull(), accepted);
        if (!accepted)
            return;
        QCOMPARE(image.size(), QSize(3, 2));
        if (image.format() == QImage::Format_Alpha8) {
            QCOMPARE(qAlpha(image.pixel(1, 0)), 0x80);
            QCOMPARE(qAlpha(image.pixel(1, 1)), 0);
            QCOMPARE(qAlpha(image.pixel(2, 1)), 0xff);
        } else {
            QCOMPARE(image.pixel(0, 0), qRgba(10, 20, 30, 255));
            QCOMPARE(image.pixel(1, 1), 0u);
        }
        // Bytes are used in place exactly when they are aligned (offset 0); at offsets 1 or 3 the
        // image must hold its own copy.
        QCOMPARE(image.constBits() == data + rr::platform::kReadyPixelsHeader, offset == 0);
    }

    // A window's shape is kept in device-independent pixels: a twin must be
    // opaque exactly where its plain picture is, in whole 2 x 2 blocks.
    void twinKeepsTheFootprint_data()
    {
        QTest::addColumn<QString>("path");
        for (const auto& [path, e] : expectedPictures()) {
            // Only plain pictures are listed; a twin row would look for an "@2x@2x" file.
            if (isDrawnWithTwin(path) && !path.contains(u"@2x"_s))
                QTest::newRow(qPrintable(path.mid(2))) << path;
        }
    }
    void twinKeepsTheFootprint()
    {
        QFETCH(QString, path);
        const QImage plain = QImage(path).convertToFormat(QImage::Format_ARGB32);
        const QImage twin = QImage(twinOf(path)).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(twin.size(), plain.size() * 2);
        int wrong = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < twin.height(); ++y) {
            for (int x = 0; x < twin.width(); ++x) {
                // Twin pixel (x, y) maps to plain pixel (x / 2, y / 2), so each 2 x 2 block must
                // share its plain pixel's transparency. Example: twin (5, 7) checks plain (2, 3).
                if ((qAlpha(twin.pixel(x, y)) == 0) != (qAlpha(plain.pixel(x / 2, y / 2)) == 0)) {
                    // Every mismatch is counted, but only the first position is kept for the
                    // message.
                    if (wrong++ == 0)
                        first = {x, y};
                }
            }
        }
        QVERIFY2(
            wrong == 0, qPrintable(u"%1 pixels differ, first at %2,%3"_s.arg(wrong).arg(first.x()).arg(first.y())));
    }

    // The loader picks the twin above a device pixel ratio of 1 and keeps the
    // size in device-independent pixels; the shape worked out from it is the plain one's.
    void loaderPicksTheTwin_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<qreal>("pictureRatio");
        QTest::newRow("board at 1") << u"board/background.png"_s << 1.0 << 1.0;
        QTest::newRow("board at 2") << u"board/background.png"_s << 2.0 << 2.0;
        // A ratio of 1.5 still gets the double-size twin, so the pixmap's ratio is 2.
        QTest::newRow("board at 1.5") << u"board/background.png"_s << 1.5 << 2.0;
        QTest::newRow("pad shark at 2") << u"pad/hover10.png"_s << 2.0 << 2.0;
        QTest::newRow("birds tile at 2") << u"board/pc9.png"_s << 2.0 << 2.0;
        // Icons have no twin, so the pixmap stays at ratio 1 even on a ratio-2 screen.
        QTest::newRow("no twin: icon at 2") << u"icons/app.png"_s << 2.0 << 1.0;
    }
    void loaderPicksTheTwin()
    {
        QFETCH(QString, name);
        QFETCH(qreal, ratio);
        QFETCH(qreal, pictureRatio);
        // Clearing the cache keeps pixmaps loaded by earlier tests from answering these calls.
        QPixmapCache::clear();
        const QPixmap plain = rr::platform::asset(name, 1.0);
        const QPixmap picked = rr::platform::asset(name, ratio);
        QVERIFY(!picked.isNull());
        QCOMPARE(picked.devicePixelRatio(), pictureRatio);
        // Example: the board at ratio 2 is 484 x 1498 device pixels, which at ratio 2 is 242 x
        // 749, the plain size.
        QCOMPARE(picked.deviceIndependentSize(), QSizeF(plain.size()));
        QCOMPARE(picked.size(), plain.size() * pictureRatio);
        // Fills a key-coloured canvas of the logical size and draws the picture's logical pixels
        // over it. Transparent parts leave the key showing, and regionOfNonKeyPixels returns the
        // covered area.
        const auto footprint = [](const QPixmap& p) {
            QImage keyed(p.deviceIndependentSize().toSize(), QImage::Format_RGB32);
            keyed.fill(0xFFFF00FF);
            QPainter(&keyed).drawImage(0, 0, rr::PictureWindow::logicalPixels(p));
            return rr::PictureWindow::regionOfNonKeyPixels(keyed);
        };
        // An empty symmetric difference means both pictures cover exactly the same region.
        QVERIFY((footprint(picked) ^ footprint(plain)).isEmpty());
    }

    // Where the transparent parts lie, for the pictures that shape windows.
    void transparentWhereStated_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("clear");
        QTest::newRow("board corner") << u":/board/background.png"_s << QPoint(0, 0) << true;
        QTest::newRow("board strip below the panel") << u":/board/background.png"_s << QPoint(20, 740) << true;
        QTest::newRow("board move grip") << u":/board/background.png"_s << QPoint(215, 730) << false;
        QTest::newRow("board cell") << u":/board/background.png"_s << QPoint(10, 10) << false;
        QTest::newRow("board footer band") << u":/board/background.png"_s << QPoint(4, 703) << false;
        QTest::newRow("toolbar gap") << u":/toolbar/background.png"_s << QPoint(16, 220) << true;
        QTest::newRow("toolbar title plate") << u":/toolbar/background.png"_s << QPoint(16, 80) << false;
        QTest::newRow("pad bar") << u":/pad/background.png"_s << QPoint(100, 20) << false;
        QTest::newRow("pad below the bar") << u":/pad/background.png"_s << QPoint(20, 55) << true;
        QTest::newRow("pad shark") << u":/pad/background.png"_s << QPoint(185, 53) << false;
        QTest::newRow("tick mark ground") << u":/board/pc0.png"_s << QPoint(0, 0) << true;
        QTest::newRow("birds tile corner") << u":/board/pc9.png"_s << QPoint(0, 0) << true;
        QTest::newRow("birds tile middle") << u":/board/pc9.png"_s << QPoint(9, 7) << false;
        QTest::newRow("shark tile corner") << u":/board/pc10.png"_s << QPoint(18, 13) << true;
        QTest::newRow("beasts tile corner") << u":/board/pc11.png"_s << QPoint(18, 0) << true;
        QTest::newRow("animal on purple") << u":/board/pc1.png"_s << QPoint(0, 0) << false;
    }
    void transparentWhereStated()
    {
        QFETCH(QString, path);
        QFETCH(QPoint, at);
        QFETCH(bool, clear);
        const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
        // The point must lie inside the picture; clear means an alpha of exactly 0 there.
        QCOMPARE(qAlpha(image.pixel(at)) == 0, clear);
    }
};

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
