#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace rr {

inline constexpr int kMaxSamples = 100;

// Components of a platform colour value 0x00BBGGRR, split the way the panel
// always did it: truncating division on a signed value, so a failed read
// (all bits set, -1) shows red -1, green 0, blue 0.
struct ColourParts
{
    std::int32_t red{0};
    std::int32_t green{0};
    std::int32_t blue{0};

    friend bool operator==(const ColourParts&, const ColourParts&) = default;
};

constexpr ColourParts splitColour(std::int32_t c)
{
    const std::int32_t red = c % 256;
    const std::int32_t blue = c / 65536;
    const std::int32_t green = (c - blue * 65536 - red) / 256;
    return {red, green, blue};
}

/* The readout array: elements 1-2 red, 3-4 green, 5-6 blue; element 0 unused. */
std::array<std::int32_t, 7> probeColours(const ColourParts& parts);

/* folder + n + ".bmp", n in decimal without leading zeros. */
QString sampleFileName(const QString& folder, int n);

/* Samples 1, 2, ... while their file exists, at most 100. A folder that is
   not an existing directory counts none. */
int countSamples(const QString& folder);

/* The sample after index: index + 1, or 1 once that passes count. */
int nextSampleIndex(int index, int count);

/* Bytes a BMP file needs to hold all its pixels, worked out from its first 54
   bytes; -1 when they are no bitmap header this program can size. */
qint64 bitmapRequiredSize(const QByteArray& header);

} // namespace rr
