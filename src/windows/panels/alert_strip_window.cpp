/*
 * Lights a slot for each column whose miss in the run tracker has an alert level, and hides the
 * whole strip when there is none or when it is not allowed. Form_Load places it beside the board,
 * sets its picture, then runs refresh. setAllowed and outside callers run refresh again to redo
 * the visibility test. Painting reads the tracker's alerts fresh each time, so refresh only has to
 * schedule a repaint.
 */
#include "windows/panels/alert_strip_window.h"

#include <QPainter>

#include "logic/stats/run_tracker.h"
#include "ui/platform.h"
#include "windows/layout.h"

namespace rr {

AlertStripWindow::AlertStripWindow(const RunTracker& run, int boardLeft) :
    PictureWindow({.colourKey = true, .band = WindowBand::Topmost, .drag = DragTrigger::None}),
    m_run(run),
    m_boardLeft(boardLeft)
{
    m_font.setFamilies({QStringLiteral("Noto Sans CJK SC")});
    m_font.setPixelSize(10);
    m_font.setBold(true);
    setToolTip(QStringLiteral("遗漏警示：按此打开统计"));
}

QPoint AlertStripWindow::homePosition(int boardLeft)
{
    return QPoint(boardLeft, 0) + scaled(layout::kAlertsFromLeft);
}

QRect AlertStripWindow::slotRect(int column)
{
    // Slots stack downward one step per column: column 1 sits at kAlertsFirstSlot, and column 3
    // sits two steps below it.
    return layout::kAlertsFirstSlot.translated(0, (column - 1) * layout::kAlertsSlotStep);
}

void AlertStripWindow::Form_Load()
{
    move(homePosition(m_boardLeft)); // sized by its picture
    setBackground(platform::asset(QStringLiteral("alerts/background.gif")));
    refresh();
}

void AlertStripWindow::setAllowed(bool allowed)
{
    m_allowed = allowed;
    refresh();
}

void AlertStripWindow::refresh()
{
    const bool wanted = m_allowed && m_run.alerts().level != MissAlert::None;
    // The strip is shown or hidden only when that changes, so a call with nothing changed leaves
    // the window alone.
    if (wanted != isVisible())
        setVisible(wanted);
    // A hidden strip is not repainted; it repaints when refresh runs again.
    if (wanted)
        update();
}

void AlertStripWindow::Form_MouseDown(QMouseEvent*)
{
    emit openRequested();
}

void AlertStripWindow::paintContent(QPainter& painter)
{
    const AlertSummary& alerts = m_run.alerts();
    painter.setFont(m_font);
    for (int column = 1; column <= kColumns; ++column) {
        // The tile array is indexed by the column number itself, so its entry 0 stays empty.
        const auto i = static_cast<std::size_t>(column);
        const MissAlert level = alerts.columns[i];
        if (level == MissAlert::None)
            continue;
        const QRect slot = slotRect(column);
        // Rare is red with white text; any other level that is not None is amber with black text.
        painter.fillRect(slot, level == MissAlert::Rare ? QColor(200, 30, 30) : QColor(255, 200, 70));
        // Read when first shown: most evenings never raise an alert.
        QPixmap& tile = m_tiles[i];
        if (tile.isNull())
            tile = platform::asset(QStringLiteral("board/pc%1.gif").arg(column));
        const qreal ratio = tile.devicePixelRatio();
        // The source rectangle is scaled by the tile's pixel ratio, so a high-density tile maps
        // whole into the 19×14 target.
        painter.drawPixmap(QRectF(slot.left() + 2, slot.top() + 1, 19, 14), tile, QRectF(0, 0, 19 * ratio, 14 * ratio));
        painter.setPen(level == MissAlert::Rare ? Qt::white : Qt::black);
        painter.drawText(
            QRect(slot.left(), slot.top() + 15, slot.width(), 12), Qt::AlignCenter, QString::number(alerts.misses[i]));
    }
}

} // namespace rr
