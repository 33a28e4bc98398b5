// The diagnostics panel: its labels, samples, probe and idle commands on a
// bare model; its feed onto the board, its end and release mode in the program.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>

#include "app/recorder.h"
#include "logic/diag/diagnostics_logic.h"
#include "windows/board/board_window.h"
#include "windows/diag/diagnostics_window.h"
#include "windows/layout.h"

#include "bare_window.h"
#include "recorder_fixture.h"

using namespace rr;

namespace {

// The scripted outcomes fed to the random source of both fixtures. referenceRoad replays the same
// list, so a road built through the panel can be compared draw for draw.
const std::vector<double> kNumbers{0.01, 0.30, 0.55, 0.80, 0.99, 0.42, 0.13};

// The panel's samples in a folder of the test's own, and a screen probe that
// counts its calls.
struct Samples
{
    // Removed with its contents when the fixture is destroyed, so each test starts from an empty
    // sample folder.
    QTemporaryDir dir;
    int probeCalls{0};

    // A trailing slash is added because sampleFileName joins without one.
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    QString sample(int n) const { return sampleFileName(folder(), n); }

    // Replaces the real screen with a fixed pointer at (12, 34) and a fixed pixel 0x123456. Only
    // cursor calls are counted, which shows whether a mouse move reached the probe at all.
    void probe(DiagnosticsWindow& panel)
    {
        panel.setScreenProbe({.cursor =
                                  [this] {
                                      ++probeCalls;
                                      return QPoint(12, 34);
                                  },
            .pixel = [](const QPoint&) { return quint32{0x123456}; }});
    }
};

// A recorder started as the program starts.
struct Program : Samples
{
    rr::test::RecorderFixture fixture{kNumbers};
    Recorder* recorder{nullptr};

    void start(int releaseMode)
    {
        // The lambda sets the release mode and the sample folder before the recorder starts, so
        // the start-up count sees files the test wrote earlier. The probe is installed only after
        // the start.
        recorder = &fixture.start([&](RecorderEnvironment& environment) {
            environment.releaseMode = releaseMode;
            environment.diagnosticsFolder = folder();
        });
        QVERIFY(fixture.started);
        probe(panel());
    }

    DiagnosticsWindow& panel() { return recorder->Mn(); }
};

// The panel alone on a model in development mode, loaded and shown as the
// start shows it then; it counts what it asks for.
struct Bare : Samples
{
    std::unique_ptr<rr::test::BareWindow<DiagnosticsWindow>> bare;
    std::unique_ptr<QSignalSpy> drawn;
    std::unique_ptr<QSignalSpy> ended;

    // After the samples are written: the load counts them.
    void start()
    {
        // Sample files must exist before this call, because the load counts them once. Files
        // written later are found only by opening them on a click.
        bare = std::make_unique<rr::test::BareWindow<DiagnosticsWindow>>(kNumbers, [this](RecorderModel& model) {
            model.setReleaseMode(0);
            model.setDiagnosticsFolder(folder());
        });
        DiagnosticsWindow& shown = bare->shown();
        probe(shown);
        // The spies are attached after the window is shown, so they count only what the test's own
        // actions cause.
        drawn = std::make_unique<QSignalSpy>(&shown, &DiagnosticsWindow::spinDrawn);
        ended = std::make_unique<QSignalSpy>(&shown, &DiagnosticsWindow::endRequested);
    }

    DiagnosticsWindow& panel() { return bare->window(); }
    // Counts the calls made on the bare model's random source, which are the draws the panel asked
    // for.
    int draws() const { return bare->random.calls(); }
};

// qFatal aborts the run because the later comparisons would be meaningless without the file. The
// image returned is RGB32, the format shown() converts to.
QImage writeBmp(const QString& path, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    if (!image.save(path, "BMP"))
        qFatal("cannot write %s", qPrintable(path));
    return image;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A short write is treated like a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Returns an empty array when the file cannot be opened.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QImage shown(const DiagnosticsWindow& panel)
{
    // Converted to RGB32 so it compares equal, pixel for pixel, with an image from writeBmp.
    return panel.background().toImage().convertToFormat(QImage::Format_RGB32);
}

void moveOver(QWidget* widget, QPoint pos)
{
    // A move with no buttons, delivered synchronously to widget itself. The global point is mapped
    // from pos.
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

QStringList readouts(const DiagnosticsWindow& panel)
{
    QStringList captions;
    // The readout labels are numbered from 1 to kLcorCount.
    for (int i = 1; i <= DiagnosticsWindow::kLcorCount; ++i)
        captions << panel.Lcor6(i)->text();
    return captions;
}

// The eight readout captions before any probe has run.
const QStringList kInitialReadouts{"1", "2", "3", "4", "5", "6", "7", "8"};

/* The road the feed must give: n draws from the same numbers, recorded in turn. */
Road referenceRoad(std::vector<double> numbers, int n)
{
    // A fresh random over the same numbers, so the i-th draw here matches the i-th draw the
    // recorder made.
    ScriptedRandom random(std::move(numbers));
    Road road;
    Qing0(road);
    for (int i = 0; i < n; ++i)
        TimZj_Loop1(road, DrawWeightedKind(random));
    return road;
}

} // namespace

class TestDiagnosticsWindow : public QObject
{
    Q_OBJECT

private slots:
    // The panel alone.
    void loadLayout_data();
    void loadLayout();
    void loadPlacesTheWindowAndHidesTheTemplates();

    void sampleCommandsCycleThroughTheCountedSamples();
    void withNoSamplesEveryCommandAsksForSampleOne();
    void badSampleLeavesTheBackground_data();
    void badSampleLeavesTheBackground();
    void sampleAtTheSizeLimitIsShown();

    void idleCommandsDoNothing_data();
    void idleCommandsDoNothing();

    void probe_data();
    void probe();
    void movingOverALabelIsNoProbe();

    // In the program.
    void developmentStartShowsThePanel();
    void singleStepRecordsOneWeightedOutcome();
    void continuousFeedTogglesAndSingleStepsInBetween();
    void continuousFeedScrollsTheBoard();
    void endCommandEndsTheProgram();
    void releaseModeHidesThePanelAndMakesItInert();
};

void TestDiagnosticsWindow::loadLayout_data()
{
    QTest::addColumn<QString>("array");
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QColor>("back"); // invalid: the default
    QTest::addColumn<int>("pointSize"); // 0: the default

    // Places from the layout header; captions, colours and sizes as the panel sets them.
    namespace L = layout;
    const QColor none;
    // Indexed by i - 1. Com(5) shows the sample count, which is "4" because loadLayout writes
    // samples 1-4 and 6.
    const QString comCaption[] = {"连续", "单步", "end", "", "4", "开始-1", "开始-2", "", "", ""};
    for (int i = 1; i <= 10; ++i) {
        const QRect place(QPoint(L::kDiagnosticsCommandX[static_cast<std::size_t>(i)], L::kDiagnosticsCommandY),
            L::kDiagnosticsCommandSize);
        QTest::addRow("Com(%d)", i) << "Com" << i << place << comCaption[i - 1] << none << 0;
    }
    // The readouts come in pairs of one colour each, matching the probe captions red, red, green,
    // green, blue, blue, x, y. All use point size 9.
    const QColor lcorBack[] = {QColor(0xFF8000), QColor(0xFF8000), QColor(0x80FF80), QColor(0x80FF80), QColor(0xC0C0FF),
        QColor(0xC0C0FF), QColor(0xFFFFFF), QColor(0xFFFFFF)};
    for (int c = 1; c <= 8; ++c) {
        const QRect place(QPoint(L::kDiagnosticsReadoutX[static_cast<std::size_t>(c)], L::kDiagnosticsReadoutY),
            L::kDiagnosticsReadoutSize);
        QTest::addRow("Lcor6(%d)", c) << "Lcor6" << c << place << QString::number(c) << lcorBack[c - 1] << 9;
    }
    for (int f = 1; f <= 7; ++f) {
        // Markers 1, 3 and 5 are green and the rest white. None has a caption, and all use point
        // size 8.
        const QColor back = f == 1 || f == 3 || f == 5 ? QColor(0x80FF80) : QColor(0xFFFFFF);
        const QRect place(QPoint(L::kDiagnosticsMarkerX + L::kDiagnosticsMarkerStep * (f - 1), L::kDiagnosticsMarkerY),
            L::kDiagnosticsMarkerSize);
        QTest::addRow("Lm(%d)", f) << "Lm" << f << place << QString() << back << 8;
    }
}

void TestDiagnosticsWindow::loadLayout()
{
    QFETCH(QString, array);
    QFETCH(int, index);
    QFETCH(QRect, rect);
    QFETCH(QString, caption);
    QFETCH(QColor, back);
    QFETCH(int, pointSize);

    Bare program;
    // The gap at 5 keeps the count at 4, which is the caption the row expects for Com(5).
    for (int n : {1, 2, 3, 4, 6})
        writeBmp(program.sample(n), {4, 4}, Qt::blue);
    program.start();
    const DiagnosticsWindow& panel = program.panel();
    const DiagLabel* label = array == "Com" ? panel.Com(index)
        : array == "Lcor6"                  ? panel.Lcor6(index)
                                            : panel.Lm(index);

    QCOMPARE(label->geometry(), rect);
    QCOMPARE(label->text(), caption);
    QVERIFY(label->isVisible());
    QCOMPARE(label->alignment(), Qt::AlignCenter);
    QVERIFY(label->autoFillBackground());
    if (back.isValid())
        QCOMPARE(label->backColour(), back);
    // A pointSize of 0 in a row means the label keeps the application font.
    QCOMPARE(label->font().pointSize(), pointSize > 0 ? pointSize : QApplication::font().pointSize());
    // Whatever the numbers, a label lies on the panel and clear of every other one.
    QVERIFY(panel.rect().contains(label->geometry()));
    // Only visible labels are checked, so the hidden templates may overlap anything.
    for (const QLabel* other : panel.findChildren<QLabel*>()) {
        if (other != label && other->isVisible())
            QVERIFY2(!other->geometry().intersects(label->geometry()), qPrintable(other->objectName()));
    }
}

void TestDiagnosticsWindow::loadPlacesTheWindowAndHidesTheTemplates()
{
    Bare program;
    program.start();
    DiagnosticsWindow& panel = program.panel();

    QCOMPARE(panel.geometry(), QRect(0, 0, 1280, 800));
    QCOMPARE(panel.backColour(), QColor(0x404040));
    QVERIFY(panel.background().isNull());
    QVERIFY(!panel.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(panel.mask().isEmpty());
    // The feed timer exists with a 10 ms interval but stays off until a command starts it.
    QVERIFY(!panel.TimZj().isActive());
    QCOMPARE(panel.TimZj().interval(), 10);
    // No samples were written, so the count and the index are both 0.
    QCOMPARE(panel.SampleCount(), 0);
    QCOMPARE(panel.SampleIndex(), 0);

    // Each template is a hidden label with its own object name and caption, kept apart from the
    // numbered arrays.
    const QList<std::pair<QString, QString>> templates{
        {"Com0", "Label1"}, {"Lcor6_0", "Lcor6"}, {"Lm0", "Lm"}, {"Lsm0", "Lsm"}, {"Ljc0", "Ljc"}};
    for (const auto& [name, caption] : templates) {
        const auto* label = panel.findChild<DiagLabel*>(name);
        QVERIFY2(label, qPrintable(name));
        QVERIFY2(label->isHidden(), qPrintable(name));
        QCOMPARE(label->text(), caption);
    }
    // 30 labels: 5 templates plus 10 commands, 8 readouts and 7 markers. The panel creates no
    // other DiagLabel.
    QCOMPARE(panel.findChildren<DiagLabel*>().size(), 5 + 10 + 8 + 7);
}

void TestDiagnosticsWindow::developmentStartShowsThePanel()
{
    Program program;
    program.start(0);
    QVERIFY(program.panel().isVisible());
    QVERIFY(program.recorder->Bl().isVisible());
}

void TestDiagnosticsWindow::sampleCommandsCycleThroughTheCountedSamples()
{
    Bare program;
    // images[0] is a placeholder so that images[n] is sample n. Each sample differs in width and
    // colour, so showing the wrong one fails the comparison.
    QList<QImage> images{QImage()};
    for (int n = 1; n <= 4; ++n)
        images << writeBmp(program.sample(n), {10 + n, 5}, QColor::fromHsv(60 * n, 200, 200));
    writeBmp(program.sample(6), {16, 5}, Qt::black); // after the gap: never counted
    program.start();
    DiagnosticsWindow& panel = program.panel();
    QCOMPARE(panel.SampleCount(), 4);
    QCOMPARE(panel.Com(5)->text(), "4");

    // After 4 the index wraps to 1, and the caption follows the index each time.
    for (int expected : {1, 2, 3, 4, 1, 2}) {
        QTest::mouseClick(panel.Com(5), Qt::LeftButton);
        QCOMPARE(panel.SampleIndex(), expected);
        QCOMPARE(panel.Com(5)->text(), QString::number(expected));
        QCOMPARE(shown(panel), images[expected]);
    }
}

void TestDiagnosticsWindow::withNoSamplesEveryCommandAsksForSampleOne()
{
    Bare program;
    program.start();
    DiagnosticsWindow& panel = program.panel();
    QCOMPARE(panel.Com(5)->text(), "0");
    // With a count of 0 every click gives index 1, and the missing file leaves the background
    // null.
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(panel.Com(5), Qt::LeftButton);
        QCOMPARE(panel.SampleIndex(), 1);
        QCOMPARE(panel.Com(5)->text(), "1");
        QVERIFY(panel.background().isNull());
    }
    // The count is taken once; sample 1 appearing later is what the command asks for.
    const QImage late = writeBmp(program.sample(1), {7, 3}, Qt::green);
    QTest::mouseClick(panel.Com(5), Qt::LeftButton);
    QCOMPARE(panel.SampleIndex(), 1);
    QCOMPARE(shown(panel), late);
}

void TestDiagnosticsWindow::badSampleLeavesTheBackground_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing since the count") << "missing";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("truncated pixels") << "truncated";
    QTest::newRow("truncated header") << "short header";
    QTest::newRow("text, not a bitmap") << "text";
    QTest::newRow("PNG named .bmp") << "png";
    QTest::newRow("declares 100000 x 100000") << "huge";
    QTest::newRow("complete but 20000 wide") << "too wide";
    QTest::newRow("a directory") << "directory";
}

void TestDiagnosticsWindow::badSampleLeavesTheBackground()
{
    QFETCH(QString, kind);
    Bare program;
    const QImage good = writeBmp(program.sample(1), {20, 10}, Qt::red);
    const QString bad = program.sample(2);
    const QByteArray whole = readBytes(program.sample(1));
    // For these two kinds a valid sample is written so the count reaches 2. It is removed, or
    // replaced by a directory, only after the load.
    if (kind == "missing" || kind == "directory") {
        writeBmp(bad, {3, 3}, Qt::yellow);
    } else if (kind == "empty") {
        writeBytes(bad, {});
    } else if (kind == "truncated") {
        // Half of a valid file: a complete header with too few pixel bytes.
        writeBytes(bad, whole.left(whole.size() / 2));
    } else if (kind == "short header") {
        writeBytes(bad, whole.left(40));
    } else if (kind == "text") {
        writeBytes(bad, "BM but really just some text\n");
    } else if (kind == "png") {
        QVERIFY(good.save(bad, "PNG"));
    } else if (kind == "huge" || kind == "too wide") {
        // Both kinds reuse the valid 54-byte header with new dimensions, 24 bits and a stated size
        // of 0. "huge" gets only 64 pixel bytes. "too wide" gets one complete row: 20000 x 3 =
        // 60000 bytes, already a multiple of 4.
        const qint32 width = kind == "huge" ? 100000 : 20000;
        const qint32 height = kind == "huge" ? 100000 : 1;
        QByteArray bytes = whole.left(54);
        auto* d = reinterpret_cast<uchar*>(bytes.data());
        qToLittleEndian<qint32>(width, d + 18);
        qToLittleEndian<qint32>(height, d + 22);
        qToLittleEndian<quint16>(24, d + 28);
        qToLittleEndian<quint32>(0, d + 34);
        const qint64 pixels = kind == "huge" ? 64 : (width * 3 + 3) / 4 * 4;
        bytes.append(QByteArray(pixels, '\x7f'));
        writeBytes(bad, bytes);
    }
    program.start();
    DiagnosticsWindow& panel = program.panel();
    // Every bad kind was a file at load time, so the count is 2.
    QCOMPARE(panel.SampleCount(), 2);
    if (kind == "missing") {
        QVERIFY(QFile::remove(bad));
    } else if (kind == "directory") {
        QVERIFY(QFile::remove(bad));
        QVERIFY(QDir(program.dir.path()).mkdir(QStringLiteral("2.bmp")));
    }

    // The first click shows sample 1. The second tries sample 2: index and caption advance, but
    // sample 1 stays as the background.
    QTest::mouseClick(panel.Com(5), Qt::LeftButton);
    QCOMPARE(shown(panel), good);
    QTest::mouseClick(panel.Com(5), Qt::LeftButton);
    QCOMPARE(panel.SampleIndex(), 2);
    QCOMPARE(panel.Com(5)->text(), "2");
    QCOMPARE(shown(panel), good);
    // The panel goes on: the next command shows sample 1 again.
    QTest::mouseClick(panel.Com(5), Qt::LeftButton);
    QCOMPARE(panel.SampleIndex(), 1);
    QCOMPARE(shown(panel), good);
}

void TestDiagnosticsWindow::sampleAtTheSizeLimitIsShown()
{
    Bare program;
    // A width of exactly kMaxSampleSide is still shown.
    const QImage wide = writeBmp(program.sample(1), {DiagnosticsWindow::kMaxSampleSide, 1}, Qt::cyan);
    program.start();
    QTest::mouseClick(program.panel().Com(5), Qt::LeftButton);
    QCOMPARE(shown(program.panel()), wide);
}

void TestDiagnosticsWindow::singleStepRecordsOneWeightedOutcome()
{
    Program program;
    program.start(0);
    DiagnosticsWindow& panel = program.panel();
    QSignalSpy changed(program.recorder, &Recorder::roadChanged);

    QTest::mouseClick(panel.Com(2), Qt::RightButton); // a click is the left button
    QCOMPARE(program.recorder->road().RecordCount, 0);

    QTest::mouseClick(panel.Com(2), Qt::LeftButton);
    // One left click makes exactly one draw, recorded like the first draw of referenceRoad, and
    // emits roadChanged once. The feed timer stays off.
    QCOMPARE(program.recorder->road(), referenceRoad(kNumbers, 1));
    QCOMPARE(program.fixture.scripted.calls(), 1);
    QCOMPARE(changed.size(), 1);
    QVERIFY(!panel.TimZj().isActive());
}

void TestDiagnosticsWindow::continuousFeedTogglesAndSingleStepsInBetween()
{
    Program program;
    program.start(0);
    DiagnosticsWindow& panel = program.panel();

    QTest::mouseClick(panel.Com(1), Qt::LeftButton);
    QVERIFY(panel.TimZj().isActive());
    QCOMPARE(panel.TimZj().interval(), 10);
    // Ticks are driven by calling the slot directly instead of waiting on the timer.
    panel.TimZj_Timer();
    panel.TimZj_Timer();
    // A single step while the feed runs adds a draw without stopping it: 2 ticks + 1 step + 1 tick
    // = 4 draws.
    QTest::mouseClick(panel.Com(2), Qt::LeftButton);
    QVERIFY(panel.TimZj().isActive());
    panel.TimZj_Timer();
    QCOMPARE(program.recorder->road(), referenceRoad(kNumbers, 4));

    // Com(1) toggles the feed. Toggling without ticks records nothing more.
    QTest::mouseClick(panel.Com(1), Qt::LeftButton);
    QVERIFY(!panel.TimZj().isActive());
    QTest::mouseClick(panel.Com(1), Qt::LeftButton);
    QVERIFY(panel.TimZj().isActive());
    QTest::mouseClick(panel.Com(1), Qt::LeftButton);
    QVERIFY(!panel.TimZj().isActive());
    QCOMPARE(program.recorder->road().RecordCount, 4);
}

void TestDiagnosticsWindow::continuousFeedScrollsTheBoard()
{
    Program program;
    program.start(0);
    DiagnosticsWindow& panel = program.panel();
    QTest::mouseClick(panel.Com(1), Qt::LeftButton);
    // 60 ticks make 60 draws. RecordCount ends at 46 and GridRow at 61, and the road must still
    // equal the 60-draw reference.
    for (int i = 0; i < 60; ++i)
        panel.TimZj_Timer();
    const Road& road = program.recorder->road();
    QCOMPARE(road.RecordCount, 46);
    QCOMPARE(road.GridRow, 61);
    QCOMPARE(road, referenceRoad(kNumbers, 60));
}

void TestDiagnosticsWindow::endCommandEndsTheProgram()
{
    Program program;
    program.start(0);
    DiagnosticsWindow& panel = program.panel();
    QSignalSpy ended(program.recorder, &Recorder::lastWindowUnloaded);
    // The feed is started first so the end command can be seen to stop it.
    QTest::mouseClick(panel.Com(1), Qt::LeftButton);

    QTest::mouseClick(panel.Com(3), Qt::LeftButton);
    // Ending emits lastWindowUnloaded once, stops the timer and hides both windows.
    QCOMPARE(ended.size(), 1);
    QVERIFY(!panel.TimZj().isActive());
    QVERIFY(!panel.isVisible());
    QVERIFY(!program.recorder->Bl().isVisible());
}

void TestDiagnosticsWindow::idleCommandsDoNothing_data()
{
    QTest::addColumn<int>("index");
    // Every command except 1, 2, 3 and 5.
    for (int i : {4, 6, 7, 8, 9, 10})
        QTest::addRow("Com(%d)", i) << i;
}

void TestDiagnosticsWindow::idleCommandsDoNothing()
{
    QFETCH(int, index);
    Bare program;
    writeBmp(program.sample(1), {5, 5}, Qt::red);
    program.start();
    DiagnosticsWindow& panel = program.panel();
    // The captions are saved so the test can show that no label is relabelled.
    QStringList captions;
    for (int i = 1; i <= 10; ++i)
        captions << panel.Com(i)->text();

    QTest::mouseClick(panel.Com(index), Qt::LeftButton);
    QCOMPARE(program.drawn->size(), 0);
    QCOMPARE(program.draws(), 0);
    QVERIFY(!panel.TimZj().isActive());
    QCOMPARE(panel.SampleIndex(), 0);
    QVERIFY(panel.background().isNull());
    QCOMPARE(program.ended->size(), 0);
    QVERIFY(panel.isVisible());
    for (int i = 1; i <= 10; ++i)
        QCOMPARE(panel.Com(i)->text(), captions[i - 1]);
}

void TestDiagnosticsWindow::probe_data()
{
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<quint32>("pixel");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("colours");

    // 0x123456 splits into red 0x56 = 86, green 0x34 = 52 and blue 0x12 = 18, each shown twice,
    // then the pointer as "x=" and "y=".
    QTest::newRow("0x00123456 at (12, 34)")
        << QPoint(12, 34) << quint32{0x123456} << QStringList{"86", "86", "52", "52", "18", "18", "x= 12", "y= 34"}
        << QList<int>{86, 86, 52, 52, 18, 18};
    QTest::newRow("panel grey at the origin")
        << QPoint(0, 0) << quint32{0x404040} << QStringList{"64", "64", "64", "64", "64", "64", "x= 0", "y= 0"}
        << QList<int>{64, 64, 64, 64, 64, 64};
    // 0xFFFFFFFF read as signed is -1, which splits into -1, 0, 0 as in splitColour.
    QTest::newRow("failed read off screen")
        << QPoint(-5, 2000) << quint32{0xFFFFFFFF} << QStringList{"-1", "-1", "0", "0", "0", "0", "x= -5", "y= 2000"}
        << QList<int>{-1, -1, 0, 0, 0, 0};
}

void TestDiagnosticsWindow::probe()
{
    QFETCH(QPoint, cursor);
    QFETCH(quint32, pixel);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, colours);

    Bare program;
    program.start();
    DiagnosticsWindow& panel = program.panel();
    // Starts at a point no row uses, so a pixel read at the wrong point, or none at all, fails the
    // comparison.
    QPoint asked{-999, -999};
    panel.setScreenProbe({.cursor = [&] { return cursor; },
        .pixel =
            [&](const QPoint& p) {
                asked = p;
                return pixel;
            }});

    moveOver(&panel, {100, 100}); // where the event says matters not: the pointer is asked
    QCOMPARE(asked, cursor);
    QCOMPARE(panel.ProbePoint(), cursor);
    QCOMPARE(readouts(panel), captions);
    // ProbeColour is compared from slot 1 to 6.
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(panel.ProbeColour()[static_cast<std::size_t>(i)], colours[i - 1]);
}

void TestDiagnosticsWindow::movingOverALabelIsNoProbe()
{
    Bare program;
    program.start();
    DiagnosticsWindow& panel = program.panel();
    // Moves sent to a command, a readout and a marker must not run the probe, so the counter stays
    // 0 and the readouts keep their initial captions.
    moveOver(panel.Com(4), {5, 5});
    moveOver(panel.Lcor6(3), {5, 5});
    moveOver(panel.Lm(2), {5, 5});
    QCOMPARE(program.probeCalls, 0);
    QCOMPARE(readouts(panel), kInitialReadouts);
    moveOver(&panel, {5, 5});
    QCOMPARE(program.probeCalls, 1);
}

void TestDiagnosticsWindow::releaseModeHidesThePanelAndMakesItInert()
{
    Program program;
    // Three valid samples, so the count can be checked in release mode.
    const QImage first = writeBmp(program.sample(1), {5, 5}, Qt::red);
    writeBmp(program.sample(2), {5, 5}, Qt::red);
    writeBmp(program.sample(3), {5, 5}, Qt::red);
    program.start(1);
    DiagnosticsWindow& panel = program.panel();
    QSignalSpy ended(program.recorder, &Recorder::lastWindowUnloaded);

    QCOMPARE(program.recorder->state().ReleaseMode, 1);
    QVERIFY(!panel.isVisible());
    QVERIFY(program.recorder->Bl().isVisible());
    QCOMPARE(panel.SampleCount(), 3); // counted all the same
    QCOMPARE(panel.Com(5)->text(), "3");

    // Even a shown panel keeps its labels hidden.
    panel.show();
    for (auto* label : panel.findChildren<DiagLabel*>())
        QVERIFY2(!label->isVisible(), qPrintable(label->objectName()));

    // In release mode a move over the panel does not run the probe.
    moveOver(&panel, {100, 100});
    QCOMPARE(program.probeCalls, 0);
    QCOMPARE(readouts(panel), kInitialReadouts);

    // Each of the ten commands gets both a real click and a direct Com_Click call. None of them
    // may draw, start the feed, show a sample or end the program.
    for (int i = 1; i <= 10; ++i) {
        QTest::mouseClick(panel.Com(i), Qt::LeftButton);
        panel.Com_Click(i);
    }
    QVERIFY(!panel.TimZj().isActive());
    QCOMPARE(program.recorder->road().RecordCount, 0);
    QCOMPARE(program.fixture.scripted.calls(), 0);
    QCOMPARE(panel.SampleIndex(), 0);
    QVERIFY(panel.background().isNull());
    QCOMPARE(ended.size(), 0);
    QVERIFY(program.recorder->Bl().isVisible());
}

QTEST_MAIN(TestDiagnosticsWindow)
#include "tst_diagnostics_window.moc"
