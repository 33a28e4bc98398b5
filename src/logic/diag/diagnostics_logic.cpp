/*
 * Helpers for the diagnostics panel: a colour's probe readout, naming, counting and stepping
 * through numbered .bmp samples in a folder, and the byte size a BMP header promises. countSamples
 * and nextSampleIndex share the 1-based numbering that sampleFileName writes.
 */
#include "logic/diag/diagnostics_logic.h"

#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace rr {

std::array<std::int32_t, 7> probeColours(const ColourParts& parts)
{
    return {0, parts.red, parts.red, parts.green, parts.green, parts.blue, parts.blue};
}

QString sampleFileName(const QString& folder, int n)
{
    return folder + QString::number(n) + QStringLiteral(".bmp");
}

int countSamples(const QString& folder)
{
    // The built-in folder is a drive path that only exists on the developer's
    // machine; elsewhere it is no directory at all and nothing is counted.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return 0;
    // Stops at the first gap: with only 1.bmp and 3.bmp present the count is 1.
    for (int n = 1; n <= kMaxSamples; ++n) {
        if (!QFileInfo(sampleFileName(folder, n)).isFile())
            return n - 1;
    }
    return kMaxSamples;
}

int nextSampleIndex(int index, int count)
{
    const int next = index + 1;
    // Wraps past the end: index 5 of count 5 gives 1, and with count 0 any index gives 1.
    return next > count ? 1 : next;
}

qint64 bitmapRequiredSize(const QByteArray& header)
{
    constexpr qsizetype kCoreHeaderEnd = 26; // file header + OS/2 core header
    constexpr qsizetype kInfoHeaderEnd = 54; // file header + BITMAPINFOHEADER
    // 26 bytes reach the core header's fields; an info header needs 54, checked before its fields
    // are read.
    if (header.size() < kCoreHeaderEnd || !header.startsWith("BM"))
        return -1;
    const auto* d = reinterpret_cast<const uchar*>(header.constData());
    const qint64 dataOffset = qFromLittleEndian<quint32>(d + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(d + 14);
    qint64 width = 0;
    qint64 height = 0;
    int bitsPerPixel = 0;
    quint32 compression = 0;
    quint32 imageSize = 0;
    // A 12-byte core header holds unsigned 16-bit sizes; 40 or more is an info header or a longer
    // one, read through its first 40 bytes.
    if (infoSize == 12) {
        width = qFromLittleEndian<quint16>(d + 18);
        height = qFromLittleEndian<quint16>(d + 20);
        bitsPerPixel = qFromLittleEndian<quint16>(d + 24);
    } else if (infoSize >= 40 && header.size() >= kInfoHeaderEnd) {
        width = qFromLittleEndian<qint32>(d + 18);
        height = qFromLittleEndian<qint32>(d + 22);
        bitsPerPixel = qFromLittleEndian<quint16>(d + 28);
        compression = qFromLittleEndian<quint32>(d + 30);
        imageSize = qFromLittleEndian<quint32>(d + 34);
    } else {
        return -1;
    }
    height = height < 0 ? -height : height; // negative: rows stored top-down
    const bool knownDepth = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 16
        || bitsPerPixel == 24 || bitsPerPixel == 32;
    if (width <= 0 || height == 0 || !knownDepth)
        return -1;
    constexpr quint32 kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;
    if (compression == kRle8 || compression == kRle4)
        return dataOffset + std::max<qint64>(imageSize, 1); // run lengths: only the stated size is known
    if (compression != kRgb && compression != kBitFields && compression != kAlphaBitFields)
        return -1;
    // Rows pad to 4 bytes: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12.
    const qint64 stride = (width * bitsPerPixel + 31) / 32 * 4;
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    // Dividing first keeps the product from overflowing; a size that cannot fit reads as the
    // largest value.
    if (stride > (kMax - dataOffset) / height)
        return kMax;
    return dataOffset + stride * height;
}

} // namespace rr
