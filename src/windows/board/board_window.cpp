#include "windows/board/board_window.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "logic/model/recorder_model.h"
#include "logic/road/cell_view.h"
#include "ui/platform.h"
#include "windows/layout.h"

namespace rr {
namespace {

QColor rgb(std::uint32_t value)
{
    return QColor::fromRgb(static_cast<QRgb>(value | 0xFF000000u));
}

} // namespace

BoardWindow::BoardWindow(const RecorderModel& model) :
    PictureWindow({.colourKey = true,
        .band = WindowBand::Topmost,
        .drag = DragTrigger::MoveWithButtonHeld,
        .role = WindowRole::Main}),
    m_model(model)
{
    // Every change of the road, view switches included, is one repaint.
    connect(&m_model, &RecorderModel::roadChanged, this, qOverload<>(&QWidget::update));
    for (int i = 0; i <= 11; ++i)
        m_store[static_cast<std::size_t>(i)] = platform::asset(QStringLiteral("board/pc%1.gif").arg(i));
    m_cellFont.setPointSize(8);
    m_lastRowFont.setPointSize(9);
    m_footerFont.setPointSize(9);
    m_footerFont.setBold(true);
    setWindowIcon(QIcon(platform::asset(QStringLiteral("icons/app.png"))));
}

void BoardWindow::Form_Load()
{
    setBackground(platform::asset(QStringLiteral("board/background.gif")));
}

int BoardWindow::ColumnX(int column)
{
    return layout::kBoardColumnX[static_cast<std::size_t>(column)];
}

int BoardWindow::RowY(int row)
{
    return layout::kBoardFirstRowY + layout::kBoardRowPitch * (row - 1);
}

QRect BoardWindow::cellRect(int row, int column)
{
    return {QPoint(ColumnX(column), RowY(row)), kCellSize};
}

QRect BoardWindow::footerRect(int column)
{
    return {QPoint(ColumnX(column), kFooterY), kCellSize};
}

QPoint BoardWindow::cellAt(const QPoint& pos)
{
    if (pos.y() < RowY(1) || pos.y() >= RowY(kRows) + kCellSize.height())
        return {};
    const int row = (pos.y() - RowY(1)) / layout::kBoardRowPitch + 1;
    if (!cellRect(row, 1).contains(QPoint(ColumnX(1), pos.y())))
        return {}; // on a grid line between rows
    for (int column = 1; column <= kColumns; ++column) {
        if (cellRect(row, column).contains(pos))
            return {row, column};
    }
    return {};
}

int BoardWindow::footerAt(const QPoint& pos)
{
    for (int column = 1; column <= kColumns; ++column) {
        if (footerRect(column).contains(pos))
            return column;
    }
    return 0;
}

void BoardWindow::paintContent(QPainter& painter)
{
    ++m_paintCount;
    const ModuleState& state = m_model.state();
    const Road& road = state.road;
    painter.setPen(Qt::NoPen);
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const CellView cell = cellView(road, state.ViewFlags, row, column);
            const QRect rect = cellRect(row, column);
            painter.fillRect(rect, rgb(cell.background));
            if (cell.caption != 0) {
                painter.setFont(cell.fontSize == 9 ? m_lastRowFont : m_cellFont);
                painter.setPen(rgb(cell.textColour));
                drawCaption(painter, rect, cell.caption, cell.fontSize == 9 ? m_lastRowCaptions : m_cellCaptions);
            }
            if (cell.picture >= 0) {
                // Pictures are drawn unscaled from the cell's corner and clipped to it.
                painter.save();
                painter.setClipRect(rect);
                painter.drawPixmap(rect.topLeft(), Pc(cell.picture));
                painter.restore();
            }
        }
    }
    painter.setFont(m_footerFont);
    for (int column = 1; column <= kColumns; ++column) {
        const QRect rect = footerRect(column);
        painter.fillRect(rect, Qt::white);
        const FooterView footer = footerView(road, column);
        if (footer.caption != 0) {
            painter.setPen(rgb(footer.textColour));
            drawCaption(painter, rect, footer.caption, m_footerCaptions);
        }
    }
}

void BoardWindow::drawCaption(QPainter& painter, const QRect& rect, int number, CaptionCache& cache)
{
    // Laid-out numbers are kept: laying out text is most of a repaint's cost.
    if (number < 0 || number >= static_cast<int>(cache.size())) {
        painter.drawText(rect, Qt::AlignCenter, QString::number(number));
        return;
    }
    QStaticText& text = cache[static_cast<std::size_t>(number)];
    if (text.text().isEmpty()) {
        text.setText(QString::number(number));
        text.setTextFormat(Qt::PlainText);
        text.prepare(QTransform(), painter.font());
    }
    const QSizeF size = text.size();
    const QPointF corner(
        rect.x() + (rect.width() - size.width()) / 2.0, rect.y() + (rect.height() - size.height()) / 2.0);
    painter.drawStaticText(QPointF(std::round(corner.x()), std::round(corner.y())), text);
}

void BoardWindow::L1_MouseMove()
{
    emit pointerOverCells();
}

void BoardWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (manualDragActive() || (dragArmed() && event->buttons() != Qt::NoButton)) {
        PictureWindow::mouseMoveEvent(event); // a drag from the frame may cross the cells
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (!cellAt(pos).isNull()) {
        event->accept();
        L1_MouseMove(); // the cells take the pointer: no drag from here
        return;
    }
    if (footerAt(pos) != 0) {
        event->accept();
        return;
    }
    PictureWindow::mouseMoveEvent(event);
}

void BoardWindow::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (const int column = footerAt(pos); column != 0) {
        event->accept();
        emit footerPressed(event->button());
        return;
    }
    if (!cellAt(pos).isNull()) {
        event->accept();
        return;
    }
    PictureWindow::mousePressEvent(event);
}

void BoardWindow::Form_MouseMove(QMouseEvent*) { }

} // namespace rr
