// Build step: writes a PNG as ready pixels (src/ui/ready_pixels.h), the
// pixels exactly as the program's own decoding and conversion would give them.
//   ready_pixels <picture.png> <out.pixels>
#include <QImageReader>
#include <QSaveFile>

#include <cstdint>
#include <cstdio>

#include "ui/ready_pixels.h"

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fputs("usage: ready_pixels <picture.png> <out.pixels>\n", stderr);
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage decoded = reader.read();
    if (decoded.isNull()) {
        std::fprintf(stderr, "ready_pixels: %s: %s\n", argv[1], qPrintable(reader.errorString()));
        return 1;
    }
    const QImage image = rr::platform::asPixmapPixels(decoded);
    // Written whole or not at all: an interrupted build must not leave half a picture for rcc.
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "ready_pixels: %s: %s\n", argv[2], qPrintable(out.errorString()));
        return 1;
    }
    const std::uint32_t header[3] = {static_cast<std::uint32_t>(image.width()),
        static_cast<std::uint32_t>(image.height()), static_cast<std::uint32_t>(image.format())};
    bool ok = out.write(rr::platform::kReadyPixelsMagic, 4) == 4
        && out.write(reinterpret_cast<const char*>(header), sizeof header) == sizeof header;
    const qint64 row = static_cast<qint64>(image.width()) * 4;
    for (int y = 0; ok && y < image.height(); ++y)
        ok = out.write(reinterpret_cast<const char*>(image.constScanLine(y)), row) == row;
    if (!ok || !out.commit()) {
        std::fprintf(stderr, "ready_pixels: %s: %s\n", argv[2], qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
