#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMessageBox>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>
#include <QToolTip>

#include "ui/image_control.h"
#include "ui/picture_window.h"
#include "ui/platform.h"

// Every string of the program's sources, and every character of Qt's dialogs in
// Chinese, drawn with the program's own font alone: the test runs with a
// fontconfig that knows no font at all (FONTCONFIG_FILE), as on a machine
// without a Chinese font. The lists are gathered from the sources by the build
// (tools/art/runtime_chars.py).
class TestGlyphs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tooltipBringsTheFont_data();
    void tooltipBringsTheFont();
    void dialogsNameTheFontFirst();
    void everyCharacterIsInTheFont();
    void everyStringRendersWithoutAMissingGlyph_data();
    void everyStringRendersWithoutAMissingGlyph();

private:
    static QStringList lines(const char* path);
    QRawFont m_raw;
};

QStringList TestGlyphs::lines(const char* path)
{
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", path);
    QStringList out = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& line : out)
        line.replace(QLatin1String("\\n"), QLatin1String("\n"));
    return out;
}

// The families Qt lists, less fontconfig's generic names (which are no fonts).
QStringList realFamilies()
{
    QStringList out = QFontDatabase::families();
    for (const char* generic : {"Monospace", "Sans Serif", "Serif"})
        out.removeAll(QLatin1String(generic));
    return out;
}

// A tooltip may be the first text the program shows (nothing else draws text at
// start): it must come in the program's font, not as boxes. One row a process:
// the first registers the font for good, so ctest runs the window's row alone.
void TestGlyphs::tooltipBringsTheFont_data()
{
    QTest::addColumn<bool>("onTheWindow");
    QTest::newRow("hotspot") << false;
    QTest::newRow("window") << true;
}

void TestGlyphs::tooltipBringsTheFont()
{
    QFETCH(bool, onTheWindow);
    if (!realFamilies().isEmpty())
        QSKIP("the font is in already: this row runs in a process of its own");
    rr::PictureWindow window(rr::Chrome{});
    QPixmap ground(120, 80);
    ground.fill(Qt::darkGreen);
    window.setBackground(ground);
    QWidget* target = &window;
    if (!onTheWindow)
        target = window.addHotspot(1, QRect(10, 10, 40, 30));
    target->setToolTip(QStringLiteral("悔一步"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint at(20, 20);
    QHelpEvent help(QEvent::ToolTip, at - target->mapTo(&window, QPoint()), window.mapToGlobal(at));
    QApplication::sendEvent(target, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("悔一步"));
    QCOMPARE(realFamilies(), QStringList{QStringLiteral("Noto Sans CJK SC")});
    QCOMPARE(QToolTip::font().families().value(0), QStringLiteral("Noto Sans CJK SC"));
    QToolTip::hideText();
}

void TestGlyphs::initTestCase()
{
    // No system font: only the program's own can draw anything here.
    QVERIFY2(realFamilies().isEmpty(), qPrintable(realFamilies().join(QLatin1String(", "))));
    QFile font(QStringLiteral(":/fonts/cjk-subset.otf"));
    QVERIFY(font.open(QIODevice::ReadOnly));
    m_raw.loadFromData(font.readAll(), 12, QFont::PreferDefaultHinting);
    QVERIFY(m_raw.isValid());
}

void TestGlyphs::dialogsNameTheFontFirst()
{
    rr::platform::ensureFont();
    QCOMPARE(realFamilies(), QStringList{QStringLiteral("Noto Sans CJK SC")});
    // Named first, not only reached by fallback: tooltips, message boxes, the file dialog.
    QMessageBox box;
    QFileDialog dialog;
    box.ensurePolished(); // as when shown: a widget's class font is known from then on
    dialog.ensurePolished();
    const std::pair<const char*, QFont> fonts[]
        = {{"tooltip", QToolTip::font()}, {"message box", box.font()}, {"file dialog", dialog.font()}};
    for (const auto& [what, font] : fonts) {
        QVERIFY2(font.families().value(0) == QLatin1String("Noto Sans CJK SC"),
            qPrintable(QLatin1String(what) + QLatin1String(": ") + font.families().join(QLatin1Char(','))));
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Noto Sans CJK SC"));
    }
}

void TestGlyphs::everyCharacterIsInTheFont()
{
    const QString chars = lines(RR_RUNTIME_CHARS).join(QString());
    QVERIFY(chars.size() > 300); // the program's own and the dialogs'
    QString missing;
    for (const uint c : chars.toUcs4()) {
        if (!m_raw.supportsCharacter(c))
            missing += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
    }
    for (uint c = 0x20; c <= 0x7E; ++c) {
        if (!m_raw.supportsCharacter(c))
            missing += QChar(c);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in the font: %1 (run make in tools/art)").arg(missing)));
}

void TestGlyphs::everyStringRendersWithoutAMissingGlyph_data()
{
    QTest::addColumn<QString>("text");
    const QStringList strings = lines(RR_RUNTIME_STRINGS);
    QVERIFY(strings.size() > 50);
    for (const QString& s : strings)
        QTest::newRow(qPrintable(s.left(40))) << s;
}

void TestGlyphs::everyStringRendersWithoutAMissingGlyph()
{
    QFETCH(QString, text);
    rr::platform::ensureFont();
    // As the windows draw their text, and as a tooltip or a message box does.
    QFont windows;
    windows.setFamilies({QStringLiteral("Noto Sans CJK SC")});
    windows.setPixelSize(11);
    QMessageBox box;
    box.ensurePolished();
    for (const QFont& font : {windows, QToolTip::font(), box.font()}) {
        QTextLayout layout(text, font);
        layout.beginLayout();
        while (layout.createLine().isValid()) { }
        layout.endLayout();
        QString missing;
        const QList<QGlyphRun> runs = layout.glyphRuns();
        QVERIFY(!runs.isEmpty());
        for (const QGlyphRun& run : runs) {
            QCOMPARE(run.rawFont().familyName(), QStringLiteral("Noto Sans CJK SC"));
            if (run.glyphIndexes().contains(0))
                missing += QStringLiteral("[a glyph of %1 is missing]").arg(run.rawFont().familyName());
        }
        QVERIFY2(missing.isEmpty(), qPrintable(text + missing));
    }
}

QTEST_MAIN(TestGlyphs)
#include "test_glyphs.moc"
