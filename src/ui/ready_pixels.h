#pragma once
// Pictures kept as the pixels a pixmap holds, so that showing them needs no
// decoding: a 16-byte header ("RRPX", then width, height and QImage::Format as
// native 32-bit numbers) and the rows, 4 bytes a pixel, no padding. Lettering
// drawn in white ink is kept as its coverage alone (Format_Alpha8, one byte a
// pixel, rows padded to 4 bytes): a quarter of the size. Written at build time
// by tools/ready_pixels from the committed PNGs.

#include <QImage>
#include <QList>

#include <array>
#include <cstdint>
#include <cstring>

namespace rr::platform {

inline constexpr char kReadyPixelsMagic[4] = {'R', 'R', 'P', 'X'};
inline constexpr qsizetype kReadyPixelsHeader = 16;

/* Bytes per row of a ready picture in format (0: not a ready format). */
inline qint64 readyRowBytes(QImage::Format format, qint64 width)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return width * 4;
    case QImage::Format_Alpha8:
        return (width + 3) / 4 * 4;
    default:
        return 0;
    }
}

/* A palette picture whose transparent colour no pixel uses is opaque: Qt
   judges a palette picture by its colours alone, and an opaque pixmap is
   drawn by copying, with nothing painted under it. */
inline QImage withoutUnusedAlpha(QImage image)
{
    if (image.format() != QImage::Format_Indexed8 || !image.hasAlphaChannel())
        return image;
    QList<QRgb> colours = image.colorTable();
    std::array<bool, 256> seeThrough{};
    for (qsizetype i = 0; i < colours.size() && i < 256; ++i)
        seeThrough[static_cast<std::size_t>(i)] = qAlpha(colours[i]) != 255;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (seeThrough[line[x]])
                return image;
        }
    }
    for (QRgb& colour : colours)
        colour |= 0xFF000000u;
    image.setColorTable(colours);
    return image;
}

/* The picture as a raster pixmap stores it: opaque pictures as RGB32, the
   others premultiplied. */
inline QImage asPixmapPixels(const QImage& decoded)
{
    const QImage image = withoutUnusedAlpha(decoded);
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

/* A picture of white ink as its coverage (Format_Alpha8); a null image when a
   pixel has any other colour, which the coverage alone would lose. */
inline QImage asInk(const QImage& decoded)
{
    const QImage premultiplied = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage ink(premultiplied.size(), QImage::Format_Alpha8);
    for (int y = 0; y < premultiplied.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(y));
        uchar* out = ink.scanLine(y);
        for (int x = 0; x < premultiplied.width(); ++x) {
            const int a = qAlpha(line[x]);
            if (qRed(line[x]) != a || qGreen(line[x]) != a || qBlue(line[x]) != a)
                return {};
            out[x] = static_cast<uchar>(a);
        }
    }
    return ink;
}

/* The picture in data (size bytes), sharing data when it is 4-byte aligned;
   a null image when data is not a well-formed ready picture. */
inline QImage wrapReadyPixels(const uchar* data, qint64 size)
{
    if (!data || size < kReadyPixelsHeader || std::memcmp(data, kReadyPixelsMagic, 4) != 0)
        return {};
    std::uint32_t header[3];
    std::memcpy(header, data + 4, sizeof header);
    const auto format = static_cast<QImage::Format>(header[2]);
    const qint64 width = header[0], height = header[1];
    const qint64 row = readyRowBytes(format, width);
    if (row == 0 || width <= 0 || height <= 0 || width > 16384 || height > 16384
        || size != kReadyPixelsHeader + row * height)
        return {};
    const uchar* pixels = data + kReadyPixelsHeader;
    QImage shared(pixels, static_cast<int>(width), static_cast<int>(height), static_cast<qsizetype>(row), format);
    // Qt wants rows aligned to 4 bytes; rcc does not promise that.
    if (reinterpret_cast<std::uintptr_t>(pixels) % 4 != 0)
        return shared.copy();
    return shared;
}

} // namespace rr::platform
