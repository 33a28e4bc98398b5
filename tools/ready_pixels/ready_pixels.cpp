// Build step: writes a PNG as ready pixels (src/ui/ready_pixels.h), the
// pixels exactly as the program's own decoding and conversion would give them;
// with --ink, a picture of white ink as its coverage (refused if it holds any
// other colour).
//   ready_pixels [--ink] <picture.png> <out.pixels>
#include <QImageReader>
#include <QSaveFile>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "ui/ready_pixels.h"

int main(int argc, char* argv[])
{
    const bool ink = argc == 4 && std::strcmp(argv[1], "--ink") == 0;
    if (argc != 3 && !ink) {
        std::fputs("usage: ready_pixels [--ink] <picture.png> <out.pixels>\n", stderr);
        return 2;
    }
    if (ink)
        ++argv;
    QImageReader reader(QString::fromLocal8Bit(argv[1]), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage decoded = reader.read();
    if (decoded.isNull()) {
        std::fprintf(stderr, "ready_pixels: %s: %s\n", argv[1], qPrintable(reader.errorString()));
        return 1;
    }
    const QImage image = ink ? rr::platform::asInk(decoded) : rr::platform::asPixmapPixels(decoded);
    if (image.isNull()) {
        std::fprintf(stderr, "ready_pixels: %s: not white ink alone\n", argv[1]);
        return 1;
    }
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
    const qint64 row = rr::platform::readyRowBytes(image.format(), image.width());
    const qint64 used = static_cast<qint64>(image.width()) * image.depth() / 8;
    const QByteArray padding(static_cast<qsizetype>(row - used), '\0');
    for (int y = 0; ok && y < image.height(); ++y) {
        ok = out.write(reinterpret_cast<const char*>(image.constScanLine(y)), used) == used
            && out.write(padding) == padding.size();
    }
    if (!ok || !out.commit()) {
        std::fprintf(stderr, "ready_pixels: %s: %s\n", argv[2], qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
