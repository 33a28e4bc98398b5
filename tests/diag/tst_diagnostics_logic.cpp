/*
 * Checks the pure diagnostics helpers with data-driven Qt tests: splitting a colour into parts and
 * filling the seven-slot readout array, naming sample files, counting numbered samples on disk,
 * cycling the sample index and working out the byte size a BMP header demands. Each _data slot
 * fills rows that its matching slot fetches and compares against a single call. The countSamples
 * tests build real files in a QTemporaryDir, which is removed when it goes out of scope. The BMP
 * rows come from bmpHeader without pixel data, because bitmapRequiredSize is given only the header
 * bytes.
 */
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <climits>

#include "logic/diag/diagnostics_logic.h"

using namespace rr;

namespace {

// Creates an empty file at path by opening it for writing. A failed QVERIFY here returns from this
// helper only, so the calling test records the failure but carries on.
void touch(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// A BMP header with the fields the size check reads; pixels left out.
QByteArray bmpHeader(qint32 width, qint32 height, quint16 bits, quint32 compression = 0, quint32 imageSize = 0)
{
    // 54 bytes: the 14-byte BMP file header followed by the 40-byte info header. Fields not set
    // below stay zero.
    QByteArray h(54, '\0');
    auto* d = reinterpret_cast<uchar*>(h.data());
    // The BM signature. The "not BM" row, filled with 'x', lacks it and expects -1.
    d[0] = 'B';
    d[1] = 'M';
    // The pixel data offset sits right after the header, followed by the info header size of 40.
    qToLittleEndian<quint32>(54, d + 10);
    qToLittleEndian<quint32>(40, d + 14);
    qToLittleEndian<qint32>(width, d + 18);
    qToLittleEndian<qint32>(height, d + 22);
    // One colour plane, then bits per pixel, compression and the stated image size. Only the RLE8
    // row gives a non-zero size and relies on it.
    qToLittleEndian<quint16>(1, d + 26);
    qToLittleEndian<quint16>(bits, d + 28);
    qToLittleEndian<quint32>(compression, d + 30);
    qToLittleEndian<quint32>(imageSize, d + 34);
    return h;
}

} // namespace

class TestDiagnosticsLogic : public QObject
{
    Q_OBJECT

private slots:
    void splitColour_data();
    void splitColour();
    void probeColoursFillTheSixReadouts();
    void sampleFileName_data();
    void sampleFileName();
    void countSamples_data();
    void countSamples();
    void countSamplesWhereTheFolderIsNoDirectory_data();
    void countSamplesWhereTheFolderIsNoDirectory();
    void nextSampleIndex_data();
    void nextSampleIndex();
    void bitmapRequiredSize_data();
    void bitmapRequiredSize();
};

void TestDiagnosticsLogic::splitColour_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");

    QTest::newRow("black") << 0 << 0 << 0 << 0;
    QTest::newRow("red") << 0x0000FF << 255 << 0 << 0;
    QTest::newRow("green") << 0x00FF00 << 0 << 255 << 0;
    QTest::newRow("blue") << 0xFF0000 << 0 << 0 << 255;
    QTest::newRow("white") << 0xFFFFFF << 255 << 255 << 255;
    // Byte 0 is red, byte 1 green and byte 2 blue, so 0x123456 gives red 0x56, green 0x34 and blue
    // 0x12.
    QTest::newRow("mixed 0x00123456") << 0x123456 << 0x56 << 0x34 << 0x12;
    QTest::newRow("panel grey #404040") << 0x404040 << 64 << 64 << 64;
    // Values no screen gives, split as the signed arithmetic goes.
    QTest::newRow("high byte set") << 0x7F123456 << 0x56 << 0x34 << 0x7F12;
    // The rows pin truncating division and remainder: red is value % 256, green is (value / 256) %
    // 256 and blue is value / 65536. So -1 gives -1, 0, 0, and 0x7F123456 leaves 0x7F12 as blue.
    QTest::newRow("failed read, all bits set") << -1 << -1 << 0 << 0;
    QTest::newRow("-256") << -256 << 0 << -1 << 0;
    QTest::newRow("-257") << -257 << -1 << -1 << 0;
    QTest::newRow("-65536") << -65536 << 0 << 0 << -1;
    QTest::newRow("-65537") << -65537 << -1 << 0 << -1;
    // INT_MIN / 65536 is -32768, and both remainders are 0.
    QTest::newRow("INT_MIN") << qint32(INT_MIN) << 0 << 0 << -32768;
}

void TestDiagnosticsLogic::splitColour()
{
    QFETCH(qint32, value);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    const ColourParts parts = rr::splitColour(value);
    QCOMPARE(parts.red, red);
    QCOMPARE(parts.green, green);
    QCOMPARE(parts.blue, blue);
}

void TestDiagnosticsLogic::probeColoursFillTheSixReadouts()
{
    const auto colours = probeColours({.red = -1, .green = 7, .blue = 300});
    // Slot 0 stays 0, and slots 1-6 hold each part twice in red, green, blue order. Values pass
    // through unclamped, so -1 and 300 appear as given.
    const std::array<std::int32_t, 7> expected{0, -1, -1, 7, 7, 300, 300};
    QCOMPARE(colours, expected);
}

void TestDiagnosticsLogic::sampleFileName_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("name");

    // The folder string is used as the prefix with no separator added, and the number has no
    // leading zeros.
    QTest::newRow("built-in folder, 7") << QStringLiteral("d:\\111\\159\\") << 7
                                        << QStringLiteral("d:\\111\\159\\7.bmp");
    QTest::newRow("no leading zeros, 10") << QStringLiteral("/s/") << 10 << QStringLiteral("/s/10.bmp");
    QTest::newRow("100") << QStringLiteral("/s/") << 100 << QStringLiteral("/s/100.bmp");
}

void TestDiagnosticsLogic::sampleFileName()
{
    QFETCH(QString, folder);
    QFETCH(int, n);
    QFETCH(QString, name);
    QCOMPARE(rr::sampleFileName(folder, n), name);
}

void TestDiagnosticsLogic::countSamples_data()
{
    QTest::addColumn<QList<int>>("present");
    QTest::addColumn<int>("count");

    // 1 to 100 in order. all101 adds 101 to show that the count stops at 100.
    QList<int> all100;
    for (int n = 1; n <= 100; ++n)
        all100 << n;
    QList<int> all101 = all100;
    all101 << 101;

    QTest::newRow("none") << QList<int>{} << 0;
    QTest::newRow("only 1") << QList<int>{1} << 1;
    // The count runs up from 1 while each numbered file exists, so the missing 5 stops it at 4 and
    // 6 is never reached.
    QTest::newRow("1-4 and 6: the gap ends the count") << QList<int>{1, 2, 3, 4, 6} << 4;
    // Without 1.bmp the run never starts.
    QTest::newRow("2-5 without 1") << QList<int>{2, 3, 4, 5} << 0;
    QTest::newRow("all 100") << all100 << 100;
    QTest::newRow("101 present, still 100") << all101 << 100;
}

void TestDiagnosticsLogic::countSamples()
{
    QFETCH(QList<int>, present);
    QFETCH(int, count);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A trailing slash is added because sampleFileName joins the name straight onto the folder.
    const QString folder = dir.path() + QLatin1Char('/');
    for (int n : present)
        touch(rr::sampleFileName(folder, n));
    QCOMPARE(rr::countSamples(folder), count);
}

void TestDiagnosticsLogic::countSamplesWhereTheFolderIsNoDirectory_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("built-in drive path") << QStringLiteral("builtin");
    QTest::newRow("missing folder") << QStringLiteral("missing");
    QTest::newRow("folder is a file") << QStringLiteral("file");
    QTest::newRow("empty folder name") << QStringLiteral("empty");
    QTest::newRow("1.bmp is a directory") << QStringLiteral("dir-named-1.bmp");
}

void TestDiagnosticsLogic::countSamplesWhereTheFolderIsNoDirectory()
{
    QFETCH(QString, what);
    const QString workingFolder = QDir::currentPath();
    // The scope guard restores the working folder on every exit, including an early return from a
    // failed QVERIFY in the builtin case, so later tests don't run inside the temporary folder.
    auto restore = qScopeGuard([&] { QDir::setCurrent(workingFolder); });
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Stays empty for the "empty" row, which no branch below handles.
    QString folder;
    if (what == QLatin1String("builtin")) {
        // Relative to the working folder: make sure the names would be found
        // there if the folder check were missing.
        QVERIFY(QDir::setCurrent(dir.path()));
        folder = QStringLiteral("d:\\111\\159\\");
        // The sample-1 name is created inside the temporary folder, which is now the working
        // folder. countSamples must still report 0.
        touch(dir.filePath(rr::sampleFileName(folder, 1)));
    } else if (what == QLatin1String("missing")) {
        folder = dir.path() + QStringLiteral("/nothing/");
    } else if (what == QLatin1String("file")) {
        folder = dir.path() + QStringLiteral("/plain");
        touch(folder);
        // With no trailing slash the appended name is a sibling file, plain1.bmp, so a plain
        // string join would find sample 1. The count must still be 0.
        touch(folder + QStringLiteral("1.bmp"));
    } else if (what == QLatin1String("dir-named-1.bmp")) {
        folder = dir.path() + QLatin1Char('/');
        // 1.bmp exists but as a directory, and 2.bmp is a file, so the run fails at 1 and the
        // count is 0.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("1.bmp")));
        touch(rr::sampleFileName(folder, 2));
    }
    QCOMPARE(rr::countSamples(folder), 0);
}

void TestDiagnosticsLogic::nextSampleIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("next");

    // The result is index + 1 while index < count, else 1. So 4 of 4 wraps to 1, and with a count
    // of 0 every call gives 1.
    QTest::newRow("first command") << 0 << 4 << 1;
    QTest::newRow("middle") << 2 << 4 << 3;
    QTest::newRow("last") << 3 << 4 << 4;
    QTest::newRow("wraps after the last") << 4 << 4 << 1;
    QTest::newRow("no samples: first") << 0 << 0 << 1;
    QTest::newRow("no samples: again 1") << 1 << 0 << 1;
    QTest::newRow("100 samples, 99") << 99 << 100 << 100;
    QTest::newRow("100 samples, wraps") << 100 << 100 << 1;
}

void TestDiagnosticsLogic::nextSampleIndex()
{
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(int, next);
    QCOMPARE(rr::nextSampleIndex(index, count), next);
}

void TestDiagnosticsLogic::bitmapRequiredSize_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<qint64>("required");

    // Rows are padded to 4 bytes.
    QTest::newRow("24 bit 40x30") << bmpHeader(40, 30, 24) << qint64(54 + 120 * 30);
    // 3 pixels x 3 bytes = 9, padded to 12 per row, times 2 rows, plus 54.
    QTest::newRow("24 bit 3x2, padded rows") << bmpHeader(3, 2, 24) << qint64(54 + 12 * 2);
    // A negative height marks a top-down image, and its absolute value 4 counts the rows: 5 x 4
    // bytes = 20 per row.
    QTest::newRow("32 bit top-down") << bmpHeader(5, -4, 32) << qint64(54 + 20 * 4);
    // 9 bits round up to one 32-bit word, which is 4 bytes.
    QTest::newRow("1 bit 9 wide") << bmpHeader(9, 1, 1) << qint64(54 + 4);
    // Compression 3 still uses the row formula: 2 x 16 bits = 4 bytes per row.
    QTest::newRow("bit fields 16 bit") << bmpHeader(2, 2, 16, 3) << qint64(54 + 4 * 2);
    // With compression 1 the stated image size of 500 replaces the row formula.
    QTest::newRow("RLE8: the stated size") << bmpHeader(100, 100, 8, 1, 500) << qint64(54 + 500);
    // An INT_MAX width at 32 bits over 2^31 rows is more than qint64 holds, so the expected result
    // saturates at its maximum rather than wrapping.
    QTest::newRow("huge: more than any file") << bmpHeader(INT_MAX, INT_MIN, 32) << std::numeric_limits<qint64>::max();
    QTest::newRow("not BM") << QByteArray(54, 'x') << qint64(-1);
    // 20 bytes stop before the width field at offset 18 ends, let alone the later fields.
    QTest::newRow("short header") << bmpHeader(4, 4, 24).left(20) << qint64(-1);
    QTest::newRow("zero width") << bmpHeader(0, 4, 24) << qint64(-1);
    QTest::newRow("zero height") << bmpHeader(4, 0, 24) << qint64(-1);
    // A bit depth of 7, like compression 5 below, is rejected with -1 in the same way as the
    // malformed headers.
    QTest::newRow("odd depth") << bmpHeader(4, 4, 7) << qint64(-1);
    QTest::newRow("embedded PNG") << bmpHeader(4, 4, 24, 5) << qint64(-1);
}

void TestDiagnosticsLogic::bitmapRequiredSize()
{
    QFETCH(QByteArray, header);
    QFETCH(qint64, required);
    QCOMPARE(rr::bitmapRequiredSize(header), required);
}

QTEST_GUILESS_MAIN(TestDiagnosticsLogic)
#include "tst_diagnostics_logic.moc"
