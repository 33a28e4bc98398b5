/*
 * Builds a developer diagnostics panel whose labels are usable only while the model's ReleaseMode
 * is 0. The constructor makes only the element-0 template labels; Form_Load must run before Com,
 * Lcor6 or Lm are used with indexes from 1, because it creates those labels at positions taken
 * from the layout tables. A click on a command label reaches Com_Click. The commands toggle a 10
 * ms timer that emits weighted draws, draw once, end, or step through sample bitmaps shown as the
 * background. A mouse move over the bare panel runs IFCor, which reads the cursor and screen pixel
 * through the replaceable ScreenProbe and writes them into the readouts.
 */
#include "windows/diag/diagnostics_window.h"

#include <QFile>
#include <QImageReader>
#include <QMouseEvent>

#include "logic/diag/diagnostics_logic.h"
#include "logic/model/recorder_model.h"
#include "logic/road/random_source.h"
#include "ui/platform.h"
#include "windows/layout.h"

namespace rr {
namespace {

// The layout arrays keep an unused element 0 so they can be indexed by the 1-based label index;
// these checks tie their lengths to the label counts, so a count change without matching positions
// fails to compile.
static_assert(layout::kDiagnosticsCommandX.size() == DiagnosticsWindow::kComCount + 1);
static_assert(layout::kDiagnosticsReadoutX.size() == DiagnosticsWindow::kLcorCount + 1);
constexpr int kLcorPointSize = 9;
constexpr int kLmPointSize = 8;

// QRgb values in Qt's 0xAARRGGBB order with full alpha, so the back colours are opaque.
constexpr QRgb kPanelOrange = 0xFFFF8000;
constexpr QRgb kPanelGreen = 0xFF80FF80;
constexpr QRgb kPanelLavender = 0xFFC0C0FF;
constexpr QRgb kPanelWhite = 0xFFFFFFFF;

// A sample bitmap, or a null image when the file is missing, is no bitmap, is
// cut short or claims a size no screen needs. The size is read from the header
// before anything is decoded, so a forged header cannot make us allocate; a
// short file is refused because the decoder would hand back a partial picture.
QImage readSample(const QString& path, int maxSide)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    constexpr qint64 kHeaderBytes = 54;
    const QByteArray header = file.peek(kHeaderBytes); // before the reader moves on
    QImageReader reader(&file, "bmp");
    // The format is fixed to BMP and content sniffing is off, so a file holding another format
    // fails canRead instead of being decoded as that format.
    reader.setDecideFormatFromContent(false);
    if (!reader.canRead())
        return {};
    // The size comes from the header alone; with maxSide 16384, a 20000 by 10 claim is refused
    // before any pixel is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > maxSide || size.height() > maxSide)
        return {};
    // A negative required size means the header gives no usable length, and it is refused just
    // like a file shorter than the header needs.
    const qint64 required = bitmapRequiredSize(header);
    if (required < 0 || file.size() < required)
        return {};
    QImage image;
    // The decoded picture must match the size the header announced, or it is refused.
    if (!reader.read(&image) || image.size() != size)
        return {};
    return image;
}

// Only the point size changes; the family and style are copied back from the widget's current
// font.
void setPointSize(QWidget* w, int points)
{
    QFont font = w->font();
    font.setPointSize(points);
    w->setFont(font);
}

} // namespace

// The index is what clicked() reports. Mouse tracking sends moves without a held button, and the
// accepting handlers keep them from reaching the panel.
DiagLabel::DiagLabel(QWidget* parent, int index) : QLabel(parent), m_index(index)
{
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    setMouseTracking(true);
}

// Works together with the autoFillBackground set in the constructor, which paints the Window role
// behind the text.
void DiagLabel::setBackColour(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
}

QColor DiagLabel::backColour() const
{
    return palette().color(QPalette::Window);
}

void DiagLabel::showEvent(QShowEvent* event)
{
    platform::ensureFont(); // text, shown only in the developer's build
    QLabel::showEvent(event);
}

// Every press is accepted so the panel never sees it, but only a left press arms a click.
void DiagLabel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void DiagLabel::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

// Example: a left press on the label, a drag off it and a release outside clears m_pressed but
// emits nothing. A right release leaves an armed left press in place.
void DiagLabel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A click is a left press and release over the same label.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    if (click)
        emit clicked(m_index);
}

DiagnosticsWindow::DiagnosticsWindow(const RecorderModel& model, RandomSource& random) :
    PictureWindow({.colourKey = false,
        .band = WindowBand::Ordinary,
        .drag = DragTrigger::None,
        .role = WindowRole::Main,
        .sizeFromBackground = false, // a sample shows at its size, clipped to the panel
        .scalable = false}), // a developer's panel, the screen's size
    m_model(model),
    m_random(random),
    m_probe{.cursor = [] { return platform::cursorPosition(); },
        .pixel = [](const QPoint& p) { return platform::screenPixel(p); }}
{
    setWindowIcon(platform::assetIcon(QStringLiteral("icons/diag.png")));
    // A precise timer keeps the 10 ms interval set in Form_Load from being coarsened.
    m_TimZj.setTimerType(Qt::PreciseTimer);
    connect(&m_TimZj, &QTimer::timeout, this, &DiagnosticsWindow::TimZj_Timer);

    // The designed templates; only their zero elements exist until the load.
    m_Com[0] = addLabel(0, QStringLiteral("Com0"));
    m_Com[0]->setText(QStringLiteral("Label1"));
    m_Lcor6[0] = addLabel(0, QStringLiteral("Lcor6_0"));
    m_Lcor6[0]->setText(QStringLiteral("Lcor6"));
    m_Lm[0] = addLabel(0, QStringLiteral("Lm0"));
    m_Lm[0]->setText(QStringLiteral("Lm"));
    m_otherTemplates[0] = addLabel(0, QStringLiteral("Lsm0"));
    m_otherTemplates[0]->setText(QStringLiteral("Lsm"));
    m_otherTemplates[1] = addLabel(0, QStringLiteral("Ljc0"));
    m_otherTemplates[1]->setText(QStringLiteral("Ljc"));
}

DiagLabel* DiagnosticsWindow::addLabel(int index, const QString& objectName)
{
    auto* label = new DiagLabel(this, index);
    label->setObjectName(objectName);
    return label;
}

// Both label visibility in Form_Load and the guards on clicks and moves go through this test.
bool DiagnosticsWindow::active() const
{
    return m_model.state().ReleaseMode == 0;
}

void DiagnosticsWindow::Form_Load()
{
    const bool shown = active();

    // The timer is stopped before its interval is set, so a run in progress halts on load.
    m_TimZj.stop();
    m_TimZj.setInterval(10);
    setGeometry(QRect(QPoint(0, 0), layout::kDiagnosticsSize));
    setBackColour(QColor(0x40, 0x40, 0x40));

    m_Com[0]->hide();
    // Commands 1-10 share one row; each is cleared here and the named ones get text below, so 4
    // and 8-10 stay blank.
    for (int i = 1; i <= kComCount; ++i) {
        DiagLabel* com = addLabel(i, QStringLiteral("Com%1").arg(i));
        m_Com[static_cast<std::size_t>(i)] = com;
        com->setVisible(shown);
        com->setGeometry(
            QRect(QPoint(layout::kDiagnosticsCommandX[static_cast<std::size_t>(i)], layout::kDiagnosticsCommandY),
                layout::kDiagnosticsCommandSize));
        com->setText(QString());
        connect(com, &DiagLabel::clicked, this, &DiagnosticsWindow::Com_Click);
    }
    Com(1)->setText(QStringLiteral("连续"));
    Com(2)->setText(QStringLiteral("单步"));
    Com(3)->setText(QStringLiteral("end"));
    Com(4)->setText(QString());
    Com(6)->setText(QStringLiteral("开始-1"));
    Com(7)->setText(QStringLiteral("开始-2"));

    // Counted whatever ReleaseMode is.
    m_SampleCount = countSamples(m_model.state().DiagnosticsFolder);
    Com(5)->setText(QString::number(m_SampleCount));

    m_Lcor6[0]->hide();
    for (int c = 1; c <= kLcorCount; ++c) {
        DiagLabel* readout = addLabel(c, QStringLiteral("Lcor6_%1").arg(c));
        m_Lcor6[static_cast<std::size_t>(c)] = readout;
        readout->setVisible(shown);
        readout->setGeometry(
            QRect(QPoint(layout::kDiagnosticsReadoutX[static_cast<std::size_t>(c)], layout::kDiagnosticsReadoutY),
                layout::kDiagnosticsReadoutSize));
        // Readouts start out showing their own index; IFCor overwrites them on the first move.
        readout->setText(QString::number(c));
        setPointSize(readout, kLcorPointSize);
        readout->setBackColour(QColor::fromRgb(kPanelWhite));
    }
    // Element 0 is a placeholder. Readouts 1-2 turn orange, 3-4 green and 5-6 lavender, while 7
    // and 8 keep white and later show x and y.
    constexpr std::array<QRgb, kLcorCount + 1> kReadoutColours{
        0, kPanelOrange, kPanelOrange, kPanelGreen, kPanelGreen, kPanelLavender, kPanelLavender};
    for (int c = 1; c <= 6; ++c)
        Lcor6(c)->setBackColour(QColor::fromRgb(kReadoutColours[static_cast<std::size_t>(c)]));

    m_Lm[0]->hide();
    for (int f = 1; f <= kLmCount; ++f) {
        DiagLabel* marker = addLabel(f, QStringLiteral("Lm%1").arg(f));
        m_Lm[static_cast<std::size_t>(f)] = marker;
        marker->setVisible(shown);
        marker->setGeometry(QRect(
            QPoint(layout::kDiagnosticsMarkerX + layout::kDiagnosticsMarkerStep * (f - 1), layout::kDiagnosticsMarkerY),
            layout::kDiagnosticsMarkerSize));
        marker->setText(QString());
        setPointSize(marker, kLmPointSize);
        // Markers 1, 3 and 5 are green; 7 is odd but past 5, so it stays white like 2, 4 and 6.
        marker->setBackColour(QColor::fromRgb(f % 2 == 1 && f <= 5 ? kPanelGreen : kPanelWhite));
    }

    for (DiagLabel* t : m_otherTemplates)
        t->hide();
}

void DiagnosticsWindow::TimZj_Timer()
{
    // Each tick, or each single step through command 2, makes one draw from the shared random
    // source.
    emit spinDrawn(DrawWeightedKind(m_random));
}

void DiagnosticsWindow::Com_Click(int index)
{
    // Hidden labels cannot be clicked; this keeps a stray call just as inert.
    if (!active())
        return;
    // Command 1 toggles the continuous feed, 2 draws once, 3 stops the feed before emitting
    // endRequested, and 5 advances the sample.
    switch (index) {
    case 1:
        if (m_TimZj.isActive())
            m_TimZj.stop();
        else
            m_TimZj.start();
        break;
    case 2:
        TimZj_Timer();
        break;
    case 3:
        m_TimZj.stop();
        emit endRequested();
        break;
    case 5:
        // The next index depends on the current index and the count counted at load; the label
        // then shows the index instead of the count.
        m_SampleIndex = nextSampleIndex(m_SampleIndex, m_SampleCount);
        Com(5)->setText(QString::number(m_SampleIndex));
        showSample(m_SampleIndex);
        break;
    default:
        break; // 4 and 6-10 do nothing
    }
}

void DiagnosticsWindow::showSample(int n)
{
    // The file name comes from the model's folder and the index, and the side limit is
    // kMaxSampleSide.
    const QImage image = readSample(sampleFileName(m_model.state().DiagnosticsFolder, n), kMaxSampleSide);
    if (image.isNull())
        return; // a missing or broken sample leaves the picture as it was
    setBackground(QPixmap::fromImage(image));
}

void DiagnosticsWindow::Form_MouseMove(QMouseEvent*)
{
    if (active())
        IFCor();
}

// The cursor is read first and the pixel is read at that same point, so the coordinates and colour
// shown always belong together.
void DiagnosticsWindow::IFCor()
{
    m_ProbePoint = m_probe.cursor();
    // Bits as they come: all set (a failed read) is -1 here.
    const auto value = static_cast<std::int32_t>(m_probe.pixel(m_ProbePoint));
    const ColourParts parts = splitColour(value);
    // Readouts 7 and 8 carry the position; readouts 1-6 get elements 1-6 of the derived colours,
    // and element 0 is never shown.
    Lcor6(7)->setText(QStringLiteral("x= ") + QString::number(m_ProbePoint.x()));
    Lcor6(8)->setText(QStringLiteral("y= ") + QString::number(m_ProbePoint.y()));
    m_ProbeColour = probeColours(parts);
    for (int i = 1; i <= 6; ++i)
        Lcor6(i)->setText(QString::number(m_ProbeColour[static_cast<std::size_t>(i)]));
}

} // namespace rr
