#include "windows/panels/entry_pad_window.h"

#include <QMouseEvent>
#include <QPainter>

#include <array>

#include "logic/model/recorder_model.h"
#include "logic/road/statistics.h"
#include "ui/commands.h"
#include "ui/platform.h"
#include "windows/layout.h"

namespace rr {
namespace {

constexpr int kUndo = layout::PadUndo;
constexpr int kSharkButton = layout::PadShark;

// Each button names its keys and its global key.
QString padTooltip(int index)
{
    const std::optional<Command> command = commandOfPadButton(index);
    if (!command)
        return {};
    const char* text = commandRow(*command).text;
    const QString name = *text ? QString::fromUtf8(text) : kindName(index == kSharkButton ? kind::Shark : index);
    QString keys = keyText(*command);
    if (*command == Command::Undo) // Ctrl+Z is the undo too, once no correction is left to take back
        keys += QStringLiteral("（%1 %2）")
                    .arg(keyText(Command::TakeBack), QString::fromUtf8(commandRow(Command::TakeBack).text));
    return QStringLiteral("%1 · 键 %2 · 全局 %3").arg(name, keys, globalKeyText(*command));
}

} // namespace

EntryPadWindow::EntryPadWindow(const RecorderModel& model) :
    PictureWindow({.colourKey = true, .band = WindowBand::Topmost, .drag = DragTrigger::PressOnSurface}), m_model(model)
{
    m_TimSan.setObjectName(QStringLiteral("TimSan"));
    m_TimSan.setTimerType(Qt::PreciseTimer);
    connect(&m_TimSan, &QTimer::timeout, this, &EntryPadWindow::TimSan_Timer);
}

void EntryPadWindow::Form_Load()
{
    move(QPoint(m_model.state().BoardLeft, 0) + scaled(layout::kPadFromLeft));
    setBackground(platform::asset(QStringLiteral("pad/background.gif")));
    m_TimSan.setInterval(1000);
    for (int i = 1; i <= 8; ++i) {
        const QRect rect(
            QPoint(layout::kPadAnimalX[static_cast<std::size_t>(i)], layout::kPadAnimalY), layout::kPadAnimalSize);
        m_buttons.add(i, rect, QStringLiteral("pad/hover%1.gif").arg(i), padTooltip(i));
    }
    // The undo plate is larger than its hotspot.
    m_buttons.add(kUndo, layout::kPadUndo, layout::kPadUndoPlate, QStringLiteral("pad/hover9.gif"), padTooltip(kUndo));
    m_buttons.add(kSharkButton, layout::kPadShark, QStringLiteral("pad/hover10.gif"), padTooltip(kSharkButton));
    m_buttons.hideAllPlates();
    m_ImSanPicture = platform::asset(QStringLiteral("pad/marker.gif"));
    m_ImSanVisible = true;
    updateLayout(layout::kPadMarker);
    m_TimSan.start();
}

void EntryPadWindow::An_MouseDown(int index, Qt::MouseButton)
{
    if (index >= 1 && index <= 8)
        emit spinEntered(index);
    else if (index == kUndo)
        emit undoRequested();
    else if (index == kSharkButton)
        emit spinEntered(kind::Shark);
}

void EntryPadWindow::An_MouseMove(int index)
{
    m_buttons.lightOnly(index);
    m_buttons.assignTooltip(index);
}

void EntryPadWindow::Form_MouseMove(QMouseEvent*)
{
    m_buttons.hideAllPlates();
}

void EntryPadWindow::TimSan_Timer()
{
    m_ImSanVisible = !m_ImSanVisible;
    updateLayout(layout::kPadMarker); // nothing while the pad is hidden
    emit ticked();
}

void EntryPadWindow::paintContent(QPainter& painter)
{
    if (!m_ImSanVisible || m_ImSanPicture.isNull() || !paintRegion().intersects(layout::kPadMarker))
        return;
    // Drawn at natural size, clipped to its rectangle, as an image control
    // draws; a picture no larger than the rectangle needs no clip.
    const QSize size = m_ImSanPicture.deviceIndependentSize().toSize();
    if (size.width() <= layout::kPadMarker.width() && size.height() <= layout::kPadMarker.height()) {
        painter.drawPixmap(layout::kPadMarker.topLeft(), m_ImSanPicture);
        return;
    }
    painter.save();
    painter.setClipRect(layout::kPadMarker, Qt::IntersectClip);
    painter.drawPixmap(layout::kPadMarker.topLeft(), m_ImSanPicture);
    painter.restore();
}

QRect EntryPadWindow::contentCover(const QPainter&) const
{
    // An opaque marker that fills its rectangle hides the ground under it.
    const bool covers = m_ImSanVisible && !m_ImSanPicture.isNull() && !m_ImSanPicture.hasAlphaChannel()
        && m_ImSanPicture.deviceIndependentSize().toSize() == layout::kPadMarker.size();
    return covers ? layout::kPadMarker : QRect();
}

// The lit marker takes the mouse over its rectangle as an image control does:
// a press there neither records nor picks the pad up, and a move there leaves
// the plates lit. Dark, it is bare surface.
bool EntryPadWindow::overLitMarker(const QMouseEvent* event) const
{
    return m_ImSanVisible && layout::kPadMarker.contains(layoutPos(event));
}

void EntryPadWindow::mousePressEvent(QMouseEvent* event)
{
    // A press with another button already down goes where the first one went.
    if (m_ImSanHeld || (event->buttons() == event->button() && overLitMarker(event))) {
        m_ImSanHeld = true;
        event->accept();
        return;
    }
    PictureWindow::mousePressEvent(event);
}

void EntryPadWindow::mouseMoveEvent(QMouseEvent* event)
{
    // With a button held, moves belong to where it was pressed.
    if (m_ImSanHeld || (event->buttons() == Qt::NoButton && overLitMarker(event))) {
        event->accept();
        return;
    }
    PictureWindow::mouseMoveEvent(event);
}

void EntryPadWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_ImSanHeld) {
        m_ImSanHeld = event->buttons() != Qt::NoButton;
        event->accept();
        return;
    }
    PictureWindow::mouseReleaseEvent(event);
}

void EntryPadWindow::hideEvent(QHideEvent* event)
{
    m_ImSanHeld = false; // a hidden window hears no release
    PictureWindow::hideEvent(event);
}

} // namespace rr
