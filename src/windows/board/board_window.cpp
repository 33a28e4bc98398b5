#include "windows/board/board_window.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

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
    // Every change of the road, view switches included, repaints what changed.
    connect(&m_model, &RecorderModel::roadChanged, this, &BoardWindow::refresh);
    m_cellFont.setPointSize(8);
    m_lastRowFont.setPointSize(9);
    m_footerFont.setPointSize(9);
    m_footerFont.setBold(true);
    setWindowIcon(platform::assetIcon(QStringLiteral("icons/app.png")));
}

const QPixmap& BoardWindow::Pc(int index) const
{
    QPixmap& picture = m_store[static_cast<std::size_t>(index)];
    if (picture.isNull())
        picture = platform::asset(QStringLiteral("board/pc%1.gif").arg(index));
    return picture;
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

void BoardWindow::refresh()
{
    const ModuleState& state = m_model.state();
    std::array<CellView, kRows * kColumns> now;
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column)
            now[cellIndex(row, column)] = cellView(state.road, state.ViewFlags, row, column);
    }
    // A record on a full board moves every row up one: scrolling the pixels
    // there is cheaper than painting 46 rows again. The rows' ground repeats
    // every 15 pixels, so the moved grid lines are the same pixels.
    if (!m_updatePending && isVisible()) {
        int same = 0;
        int sameScrolled = 0;
        for (int row = 1; row <= kRows; ++row) {
            for (int column = 1; column <= kColumns; ++column) {
                const auto& shown = m_shownCells[cellIndex(row, column)];
                same += shown && *shown == now[cellIndex(row, column)] ? 1 : 0;
                if (row > 1)
                    sameScrolled += shown && *shown == now[cellIndex(row - 1, column)] ? 1 : 0;
            }
        }
        if (sameScrolled > same + kColumns) {
            scroll(0, -15, QRect(0, RowY(1), width(), RowY(kRows) + kCellSize.height() - RowY(1)));
            std::move(m_shownCells.begin() + kColumns, m_shownCells.end(), m_shownCells.begin());
            for (int column = 1; column <= kColumns; ++column)
                m_shownCells[cellIndex(kRows, column)].reset(); // exposed: Qt repaints it
        }
    }
    // Cells row by row, left to right: already the banded order a region keeps,
    // so the rectangles go in as they are instead of one union at a time.
    std::vector<QRect> dirty;
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            auto& shown = m_shownCells[cellIndex(row, column)];
            if (!shown || *shown != now[cellIndex(row, column)]) {
                dirty.push_back(cellRect(row, column));
                shown.reset();
            }
        }
    }
    for (int column = 1; column <= kColumns; ++column) {
        auto& shown = m_shownFooters[static_cast<std::size_t>(column - 1)];
        if (!shown || *shown != footerView(state.road, column)) {
            dirty.push_back(footerRect(column));
            shown.reset();
        }
    }
    if (!dirty.empty()) {
        m_updatePending = true;
        QRegion region;
        region.setRects(dirty.data(), static_cast<int>(dirty.size()));
        update(region);
    }
}

void BoardWindow::paintContent(QPainter& painter)
{
    ++m_paintCount;
    m_updatePending = false;
    const ModuleState& state = m_model.state();
    const Road& road = state.road;
    painter.setPen(Qt::NoPen);
    m_textFont = nullptr;
    // Each cell the paint touches is painted once (the paint is clipped to the
    // region); it counts as shown only when one rectangle of the region holds
    // all of it, which is so for every region refresh() asks for.
    std::array<bool, kRows * kColumns> cellDone{};
    std::array<bool, kColumns> footerDone{};
    for (const QRect& part : paintRegion()) {
        const int firstRow = std::max(1, (part.top() - RowY(1)) / 15 + 1);
        const int lastRow = std::min(kRows, (part.bottom() - RowY(1)) / 15 + 1);
        for (int row = firstRow; row <= lastRow && part.bottom() >= RowY(1); ++row) {
            for (int column = 1; column <= kColumns; ++column) {
                const QRect rect = cellRect(row, column);
                if (!rect.intersects(part))
                    continue;
                auto& shown = m_shownCells[cellIndex(row, column)];
                bool& done = cellDone[cellIndex(row, column)];
                if (!done) {
                    const CellView cell = cellView(road, state.ViewFlags, row, column);
                    paintCell(painter, rect, cell);
                    done = true;
                    shown.reset();
                    if (part.contains(rect))
                        shown = cell;
                } else if (!shown && part.contains(rect)) {
                    shown = cellView(road, state.ViewFlags, row, column);
                }
            }
        }
        if (part.bottom() < kFooterY || part.top() >= kFooterY + kCellSize.height())
            continue;
        for (int column = 1; column <= kColumns; ++column) {
            const QRect rect = footerRect(column);
            if (!rect.intersects(part))
                continue;
            auto& shown = m_shownFooters[static_cast<std::size_t>(column - 1)];
            bool& done = footerDone[static_cast<std::size_t>(column - 1)];
            if (!done) {
                const FooterView footer = footerView(road, column);
                paintFooter(painter, rect, footer);
                done = true;
                shown.reset();
                if (part.contains(rect))
                    shown = footer;
            } else if (!shown && part.contains(rect)) {
                shown = footerView(road, column);
            }
        }
    }
}

void BoardWindow::paintCell(QPainter& painter, const QRect& rect, const CellView& cell)
{
    painter.fillRect(rect, rgb(cell.background));
    if (cell.caption != 0) {
        useText(painter, cell.fontSize == 9 ? m_lastRowFont : m_cellFont, cell.textColour);
        drawCaption(painter, rect, cell.caption, cell.fontSize == 9 ? m_lastRowCaptions : m_cellCaptions);
    }
    if (cell.picture >= 0) {
        // Drawn unscaled from the cell's corner, only the part inside the cell:
        // a source rectangle, not a clip, which costs more than the drawing.
        const QPixmap& picture = Pc(cell.picture);
        const qreal ratio = picture.devicePixelRatio();
        const QSize shown = picture.deviceIndependentSize().toSize().boundedTo(rect.size());
        painter.drawPixmap(
            QRectF(rect.topLeft(), shown), picture, QRectF(0, 0, shown.width() * ratio, shown.height() * ratio));
    }
}

void BoardWindow::useText(QPainter& painter, const QFont& font, std::uint32_t colour)
{
    // Setting a painter's font or pen is not free; most cells share both.
    if (m_textFont != &font) {
        painter.setFont(font);
        m_textFont = &font;
        m_textColour = colour + 1; // the pen is set below
    }
    if (m_textColour != colour) {
        painter.setPen(rgb(colour));
        m_textColour = colour;
    }
}

void BoardWindow::paintFooter(QPainter& painter, const QRect& rect, const FooterView& footer)
{
    painter.fillRect(rect, Qt::white);
    if (footer.caption != 0) {
        useText(painter, m_footerFont, footer.textColour);
        drawCaption(painter, rect, footer.caption, m_footerCaptions);
    }
}

void BoardWindow::drawCaption(QPainter& painter, const QRect& rect, int number, CaptionCache& cache)
{
    // Laid-out numbers are kept: laying out text is most of a repaint's cost.
    if (number < 0 || number >= static_cast<int>(cache.size())) {
        platform::ensureFont();
        painter.drawText(rect, Qt::AlignCenter, QString::number(number));
        return;
    }
    QStaticText& text = cache[static_cast<std::size_t>(number)];
    if (text.text().isEmpty()) {
        platform::ensureFont();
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
    // The footer opens the statistics: say so where the pointer is.
    const bool overFooter = footerAt(pos) != 0;
    if (overFooter != (cursor().shape() == Qt::PointingHandCursor)) {
        setCursor(overFooter ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setToolTip(overFooter ? QStringLiteral("统计") : QString());
    }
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
