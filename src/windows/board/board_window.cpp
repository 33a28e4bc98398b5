#include "windows/board/board_window.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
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
    connect(&m_model, &RecorderModel::roadChanged, this, [this] { refresh(); });
    connect(&m_model, &RecorderModel::pickChanged, this, [this] { refresh(); });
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
    // The board's face is made on the first change after the first frame:
    // start-up (which empties the road) pays neither its time nor its memory.
    if (m_painted)
        makeFace();
    const ModuleState& state = m_model.state();
    Cells now;
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column)
            now[cellIndex(row, column)] = shownCell(row, column);
    }
    // A record on a full board moves every row up one: scrolling the pixels
    // there is cheaper than painting 46 rows again. The rows' ground repeats
    // every 15 pixels, so the moved grid lines are the same pixels; only the
    // cells' columns move, the frame beside them never changes. Each column
    // moves from its own row down: with omission counts, the counts above a
    // column's first mark restart from the top row and stay where they are.
    // Columns that move from different rows would take a scroll each, and each
    // costs the X backing store more than repainting the grid from the face:
    // then the face's pixels move and the grid goes on screen in one rectangle.
    bool oneRectangle = false;
    if (!m_updatePending && isVisible() && scale() == 1.0) { // scrolls move whole window pixels
        const ColumnMoves from
            = columnMoves([this, &now](int shownRow, int nowRow) { return sameColumns(now, shownRow, nowRow); });
        // The face holds what the window shows (every paint copies it there),
        // so the same moves suit it; a cell where they differ is recopied at the paint.
        if (moveCount(from) > 1 && !m_face.isNull()) {
            moveFace(from);
            oneRectangle = true;
        } else {
            scrollColumns(from);
        }
    }
    // One rectangle per row from its first to its last changed cell, grid
    // line below included, so that rows with the same span join into one band:
    // the X backing store sends one image request per rectangle of a flush, and
    // repainting an unchanged cell from its ready picture costs less than that.
    std::vector<QRect> dirty;
    const auto addSpan = [&dirty](const QRect& span) {
        if (!dirty.empty() && dirty.back().left() == span.left() && dirty.back().right() == span.right()
            && dirty.back().bottom() + 1 == span.top())
            dirty.back().setBottom(span.bottom());
        else
            dirty.push_back(span);
    };
    for (int row = 1; row <= kRows; ++row) {
        if (sameColumns(now, row, row) == kWholeRow)
            continue;
        int first = 0;
        int last = 0;
        std::uint16_t& known = m_shownKnown[static_cast<std::size_t>(row - 1)];
        for (int column = 1; column <= kColumns; ++column) {
            const auto bit = static_cast<std::uint16_t>(1u << (column - 1));
            if ((known & bit) == 0 || m_shownCells[cellIndex(row, column)] != now[cellIndex(row, column)]) {
                first = first == 0 ? column : first;
                last = column;
                known &= static_cast<std::uint16_t>(~bit);
            }
        }
        if (first != 0)
            addSpan(QRect(QPoint(ColumnX(first), RowY(row)),
                QPoint(ColumnX(last) + kCellSize.width() - 1, RowY(row) + layout::kBoardRowPitch - 1)));
    }
    int first = 0;
    int last = 0;
    for (int column = 1; column <= kColumns; ++column) {
        auto& shown = m_shownFooters[static_cast<std::size_t>(column - 1)];
        if (!shown || *shown != footerView(state.road, column)) {
            first = first == 0 ? column : first;
            last = column;
            shown.reset();
        }
    }
    if (first != 0)
        addSpan(footerRect(first).united(footerRect(last)));
    if (!dirty.empty()) {
        m_updatePending = true;
        if (oneRectangle) {
            QRect bounds;
            for (const QRect& r : dirty)
                bounds |= r;
            dirty.assign(1, bounds);
        }
        QRegion region;
        region.setRects(dirty.data(), static_cast<int>(dirty.size()));
        updateLayout(region);
    }
}

template <typename Same> BoardWindow::ColumnMoves BoardWindow::columnMoves(const Same& same)
{
    // Per row, which columns' pixels already show the row in place, and which
    // would after the move (the row below's).
    std::array<std::uint16_t, kRows> kept{};
    std::array<std::uint16_t, kRows> moved{};
    for (int row = 1; row <= kRows; ++row) {
        kept[static_cast<std::size_t>(row - 1)] = same(row, row);
        if (row < kRows)
            moved[static_cast<std::size_t>(row - 1)] = same(row + 1, row);
    }
    // Per column, the row from which the pixels are moved up one (0: none),
    // chosen so that the most cells end up showing what they should: rows
    // above it keep their pixels, rows from it down show the row below them.
    ColumnMoves from{};
    for (int column = 1; column <= kColumns; ++column) {
        const auto bit = static_cast<std::uint16_t>(1u << (column - 1));
        int movedBelow = 0;
        int allKept = 0;
        for (std::size_t r = 0; r < kRows; ++r) {
            movedBelow += (moved[r] & bit) != 0 ? 1 : 0;
            allKept += (kept[r] & bit) != 0 ? 1 : 0;
        }
        int keptAbove = 0;
        int best = -1;
        int bestFrom = 0;
        for (int row = 1; row < kRows; ++row) {
            if (keptAbove + movedBelow > best) { // on a tie the longer move, as the other columns
                best = keptAbove + movedBelow;
                bestFrom = row;
            }
            keptAbove += (kept[static_cast<std::size_t>(row - 1)] & bit) != 0 ? 1 : 0;
            movedBelow -= (moved[static_cast<std::size_t>(row - 1)] & bit) != 0 ? 1 : 0;
        }
        // A column that would lose at most one cell more by moving (one with
        // nothing in it) still moves with the others: one rectangle moved
        // costs less than two.
        if (best + 1 >= allKept)
            from[static_cast<std::size_t>(column)] = bestFrom;
    }
    return from;
}

int BoardWindow::moveCount(const ColumnMoves& from)
{
    // Neighbouring columns that move from the same row move as one rectangle.
    int count = 0;
    for (std::size_t column = 1; column <= kColumns; ++column)
        count += from[column] != 0 && from[column] != from[column - 1] ? 1 : 0;
    return count;
}

template <typename Move> void BoardWindow::forEachMove(const ColumnMoves& from, const Move& move)
{
    for (int first = 1; first <= kColumns;) {
        const int row = from[static_cast<std::size_t>(first)];
        int last = first;
        while (last < kColumns && from[static_cast<std::size_t>(last) + 1] == row)
            ++last;
        if (row != 0)
            move(row, first, last);
        first = last + 1;
    }
}

void BoardWindow::scrollColumns(const ColumnMoves& from)
{
    const int bottom = RowY(kRows) + kCellSize.height();
    forEachMove(from, [&](int row, int first, int last) {
        scroll(0, -layout::kBoardRowPitch,
            QRect(QPoint(ColumnX(first), RowY(row)), QPoint(ColumnX(last) + kCellSize.width() - 1, bottom - 1)));
        const auto bits = static_cast<std::uint16_t>(((1u << last) - 1) & ~((1u << (first - 1)) - 1));
        for (int r = row; r < kRows; ++r) {
            std::copy_n(&m_shownCells[cellIndex(r + 1, first)], last - first + 1, &m_shownCells[cellIndex(r, first)]);
            auto& known = m_shownKnown[static_cast<std::size_t>(r - 1)];
            known = static_cast<std::uint16_t>((known & ~bits) | (m_shownKnown[static_cast<std::size_t>(r)] & bits));
        }
        m_shownKnown[kRows - 1] &= static_cast<std::uint16_t>(~bits); // exposed: Qt repaints it
    });
}

void BoardWindow::moveFace(const ColumnMoves& from)
{
    // The last row's pixels stay where they are, and so does what they show.
    const int bottom = RowY(kRows) + kCellSize.height();
    const qsizetype line = m_face.bytesPerLine();
    uchar* face = m_face.bits();
    forEachMove(from, [&](int row, int first, int last) {
        const int left = ColumnX(first) - kFaceRect.x();
        const auto bytes = static_cast<std::size_t>(ColumnX(last) + kCellSize.width() - ColumnX(first)) * 4;
        for (int y = RowY(row); y < bottom - layout::kBoardRowPitch; ++y) {
            uchar* to = face + (y - kFaceRect.y()) * line + left * 4;
            std::memcpy(to, to + layout::kBoardRowPitch * line, bytes);
        }
        for (int r = row; r < kRows; ++r)
            std::copy_n(&m_onFace[cellIndex(r + 1, first)], last - first + 1, &m_onFace[cellIndex(r, first)]);
    });
}

std::uint16_t BoardWindow::sameColumns(const Cells& now, int shownRow, int nowRow) const
{
    // Cells are plain ints with no padding: they compare as blocks of memory,
    // a whole row at once when it is unchanged.
    static_assert(std::has_unique_object_representations_v<CellView>);
    const std::uint16_t known = m_shownKnown[static_cast<std::size_t>(shownRow - 1)];
    if (known == 0)
        return 0;
    const CellView* shown = &m_shownCells[cellIndex(shownRow, 1)];
    const CellView* want = &now[cellIndex(nowRow, 1)];
    if (known == kWholeRow && std::memcmp(shown, want, sizeof(CellView) * kColumns) == 0)
        return kWholeRow;
    unsigned same = 0;
    for (int i = 0; i < kColumns; ++i)
        same |= shown[i] == want[i] ? 1u << i : 0u;
    return static_cast<std::uint16_t>(same & known);
}

void BoardWindow::paintContent(QPainter& painter)
{
    m_painted = true;
    m_updatePending = false;
    const ModuleState& state = m_model.state();
    const Road& road = state.road;
    painter.setPen(Qt::NoPen);
    m_textFont = nullptr;
    const bool picturesFit = cellPicturesFit(painter);
    // Cells go into the copy of the board's face, which then goes on screen
    // one rectangle of the region at a time.
    uchar* face = picturesFit && !m_face.isNull() ? m_face.bits() : nullptr;
    // Each cell the paint touches is painted once (the paint is clipped to the
    // region); it counts as shown only when one rectangle of the region holds
    // all of it, which is so for every region refresh() asks for.
    std::array<bool, kRows * kColumns> cellDone{};
    std::array<bool, kColumns> footerDone{};
    for (const QRect& part : paintRegion()) {
        const int firstRow = std::max(1, (part.top() - RowY(1)) / layout::kBoardRowPitch + 1);
        const int lastRow = std::min(kRows, (part.bottom() - RowY(1)) / layout::kBoardRowPitch + 1);
        for (int row = firstRow; row <= lastRow && part.bottom() >= RowY(1); ++row) {
            for (int column = 1; column <= kColumns; ++column) {
                const QRect rect = cellRect(row, column);
                if (!rect.intersects(part))
                    continue;
                std::uint16_t& known = m_shownKnown[static_cast<std::size_t>(row - 1)];
                const auto bit = static_cast<std::uint16_t>(1u << (column - 1));
                bool& done = cellDone[cellIndex(row, column)];
                if (!done) {
                    const CellView cell = shownCell(row, column);
                    if (face)
                        putOnFace(face, cellIndex(row, column), rect, {cell, false});
                    else if (picturesFit)
                        painter.drawImage(rect.topLeft(), cellPicture({cell, false}));
                    else
                        drawCell(painter, rect, cell);
                    done = true;
                    known &= static_cast<std::uint16_t>(~bit);
                    if (part.contains(rect)) {
                        m_shownCells[cellIndex(row, column)] = cell;
                        known |= bit;
                    }
                } else if ((known & bit) == 0 && part.contains(rect)) {
                    m_shownCells[cellIndex(row, column)] = shownCell(row, column);
                    known |= bit;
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
                const CellKey key{footerKey(footer), true};
                if (face)
                    putOnFace(face, kRows * kColumns + static_cast<std::size_t>(column - 1), rect, key);
                else if (picturesFit)
                    painter.drawImage(rect.topLeft(), cellPicture(key));
                else
                    drawFooter(painter, rect, footer);
                done = true;
                shown.reset();
                if (part.contains(rect))
                    shown = footer;
            } else if (!shown && part.contains(rect)) {
                shown = footerView(road, column);
            }
        }
    }
    if (face) {
        for (const QRect& part : paintRegion()) {
            const QRect r = part & kFaceRect;
            if (!r.isEmpty())
                painter.drawImage(r.topLeft(), m_face, r.translated(-kFaceRect.topLeft()));
        }
    }
}

void BoardWindow::setCellPictures(bool on)
{
    m_useCellPictures = on;
}

std::size_t BoardWindow::CellKeyHash::operator()(const CellKey& key) const
{
    const CellView& c = key.cell;
    std::uint64_t h = static_cast<std::uint64_t>(c.background) << 32 | c.textColour;
    h ^= (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.caption)) << 8
             | static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.picture + 1) & 0xFF))
        * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(c.fontSize) << 20 ^ (key.footer ? 1ull << 27 : 0) ^ (c.watched ? 1ull << 28 : 0)
        ^ static_cast<std::uint64_t>(c.picked) << 29;
    return std::hash<std::uint64_t>{}(h);
}

QRect BoardWindow::contentCover(const QPainter& painter) const
{
    // The face is copied whole over its part of each paint.
    return cellPicturesFit(painter) && !m_face.isNull() ? kFaceRect : QRect();
}

bool BoardWindow::cellPicturesFit(const QPainter& painter) const
{
    // Only where a logical pixel is a device pixel: elsewhere a copy would not
    // land on the same pixels as drawing in place.
    return m_useCellPictures && painter.device()->devicePixelRatio() == 1.0
        && painter.transform().type() == QTransform::TxNone;
}

CellView BoardWindow::footerKey(const FooterView& footer)
{
    CellView key;
    key.caption = footer.caption;
    key.textColour = footer.textColour;
    return key;
}

const QImage& BoardWindow::cellPicture(const CellKey& key)
{
    // A ready picture is one copy; filling and lettering a cell in place costs
    // many times that.
    auto found = m_cellPictures.find(key);
    if (found != m_cellPictures.end())
        return found->second;
    QImage picture(kCellSize, QImage::Format_RGB32);
    // The window's resolution, so that point sizes give the same pixel sizes.
    picture.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    picture.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    const QFont* font = m_textFont;
    const std::uint32_t colour = m_textColour;
    m_textFont = nullptr;
    {
        QPainter inPicture(&picture);
        inPicture.setPen(Qt::NoPen);
        const QRect rect(QPoint(0, 0), kCellSize);
        if (key.footer)
            drawFooter(inPicture, rect, {key.cell.caption, key.cell.textColour});
        else
            drawCell(inPicture, rect, key.cell);
    }
    m_textFont = font;
    m_textColour = colour;
    return m_cellPictures.emplace(key, std::move(picture)).first->second;
}

void BoardWindow::makeFace()
{
    if (!m_face.isNull() || background().isNull() || background().devicePixelRatio() != 1.0 || scale() != 1.0)
        return;
    // The ground as the window paints it: the back colour under the picture.
    m_face = QImage(kFaceRect.size(), QImage::Format_RGB32);
    m_face.fill(backColour());
    QPainter painter(&m_face);
    painter.drawPixmap(-kFaceRect.topLeft(), background());
    m_onFace.fill(std::nullopt);
}

void BoardWindow::putOnFace(uchar* face, std::size_t slot, const QRect& rect, const CellKey& key)
{
    auto& on = m_onFace[slot];
    if (on && *on == key.cell)
        return;
    const QImage& picture = cellPicture(key);
    const qsizetype line = m_face.bytesPerLine();
    uchar* to = face + (rect.y() - kFaceRect.y()) * line + (rect.x() - kFaceRect.x()) * 4;
    const auto width = static_cast<std::size_t>(kCellSize.width()) * 4;
    for (int y = 0; y < kCellSize.height(); ++y, to += line)
        std::memcpy(to, picture.constScanLine(y), width);
    on = key.cell;
}

CellView BoardWindow::shownCell(int row, int column) const
{
    const Road& road = m_model.road();
    CellView cell = cellView(road, m_model.viewFlags(), row, column);
    // The mark sits on the row's own animal (or shark), so the player can check that spin against the game.
    const bool watched = row <= road.RecordCount && column == road.ResultLog[static_cast<std::size_t>(row)]
        && cell.picture >= 0 && m_model.rowSource(row) == SpinSource::Auto;
    cell.watched = watched ? 1 : 0;
    if (row == pickedRow())
        cell.picked = pickMode() == PickMode::InsertBefore ? 2 : 1;
    return cell;
}

void BoardWindow::drawCell(QPainter& painter, const QRect& rect, const CellView& cell)
{
    painter.fillRect(rect, rgb(cell.background));
    if (cell.caption != 0
        && !drawReadyCaption(
            painter, rect, cell.caption, cell.fontSize == 9 ? LastRowCaption : CellCaption, cell.textColour)) {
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
    if (cell.watched) {
        // A triangle in the top right corner, one row of pixels shorter each line down.
        const QColor mark = QColor::fromRgb(kWatchedColour);
        for (int y = 0; y < kWatchedMark; ++y)
            painter.fillRect(rect.right() - (kWatchedMark - 1 - y), rect.top() + y, kWatchedMark - y, 1, mark);
    }
    if (cell.picked != 0) {
        // A frame round each cell of the row to change; a bar over the row a spin goes before.
        const QColor mark = QColor::fromRgb(kPickColour);
        painter.fillRect(rect.left(), rect.top(), rect.width(), 2, mark);
        if (cell.picked == 1) {
            painter.fillRect(rect.left(), rect.bottom() - 1, rect.width(), 2, mark);
            painter.fillRect(rect.left(), rect.top(), 1, rect.height(), mark);
            painter.fillRect(rect.right(), rect.top(), 1, rect.height(), mark);
        }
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

void BoardWindow::drawFooter(QPainter& painter, const QRect& rect, const FooterView& footer)
{
    painter.fillRect(rect, Qt::white);
    if (footer.caption != 0 && !drawReadyCaption(painter, rect, footer.caption, FooterCaption, footer.textColour)) {
        useText(painter, m_footerFont, footer.textColour);
        drawCaption(painter, rect, footer.caption, m_footerCaptions);
    }
}

bool BoardWindow::drawReadyCaption(
    QPainter& painter, const QRect& rect, int number, CaptionStyle style, std::uint32_t colour)
{
    // Drawn at the layout's pixels only; a scaled window letters with the font.
    if (number < 1 || number > layout::kBoardLargestCaption || rect.size() != kCellSize
        || painter.device()->devicePixelRatio() != 1.0 || painter.transform().type() != QTransform::TxNone)
        return false;
    if (m_captionInk.isNull())
        m_captionInk = platform::inkAsset(QStringLiteral("board/captions.png"));
    const QSize lettering(
        kCellSize.width() * (layout::kBoardLargestCaption + 1), kCellSize.height() * layout::kBoardCaptionStyles);
    if (m_captionInk.size() != lettering)
        return false; // not the lettering this board expects: the font draws
    QImage ink(kCellSize, QImage::Format_ARGB32_Premultiplied);
    ink.fill(rgb(colour));
    {
        QPainter tint(&ink);
        tint.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        tint.drawImage(QPoint(0, 0), m_captionInk,
            QRect(QPoint(number * kCellSize.width(), style * kCellSize.height()), kCellSize));
    }
    painter.drawImage(rect.topLeft(), ink);
    return true;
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
    const QPoint pos = layoutPos(event);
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
    const QPoint pos = layoutPos(event);
    if (const int column = footerAt(pos); column != 0) {
        event->accept();
        emit footerPressed(event->button());
        return;
    }
    const QPoint cell = cellAt(pos);
    // A press anywhere but on the picked row leaves it.
    if (pickedSpin() >= 0 && (cell.isNull() || cell.x() != pickedRow()))
        leavePick();
    if (!cell.isNull()) {
        event->accept();
        return;
    }
    PictureWindow::mousePressEvent(event);
}

void BoardWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint cell = cellAt(event->position().toPoint());
    if (cell.isNull()) {
        PictureWindow::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    pickRow(cell.x());
}

void BoardWindow::keyPressEvent(QKeyEvent* event)
{
    const int rows = m_model.road().RecordCount;
    const int row = pickedRow();
    switch (event->key()) {
    case Qt::Key_Up:
        pickRow(row == 0 ? rows : std::max(1, row - 1), pickMode());
        break;
    case Qt::Key_Down:
        if (row != 0)
            pickRow(std::min(rows, row + 1), pickMode());
        break;
    case Qt::Key_Escape:
        leavePick();
        break;
    case Qt::Key_Insert:
        if (row != 0)
            pickRow(row, pickMode() == PickMode::InsertBefore ? PickMode::Change : PickMode::InsertBefore);
        break;
    case Qt::Key_Delete:
        if (row != 0)
            emit removeRequested();
        break;
    default:
        PictureWindow::keyPressEvent(event);
        return;
    }
    event->accept();
}

std::int64_t BoardWindow::pickedSpin() const
{
    const SpinPick& pick = m_model.pick();
    return pick.run == 0 ? pick.spin : -1;
}

BoardWindow::PickMode BoardWindow::pickMode() const
{
    return pickedSpin() >= 0 && m_model.pick().insertBefore ? PickMode::InsertBefore : PickMode::Change;
}

int BoardWindow::pickedRow() const
{
    const Road& road = m_model.road();
    const std::int64_t spin = pickedSpin();
    if (spin < 0 || road.RecordCount <= 0)
        return 0;
    const std::int64_t row = spin - (m_model.runSize() - road.RecordCount) + 1;
    return row >= 1 && row <= road.RecordCount ? static_cast<int>(row) : 0;
}

void BoardWindow::pickRow(int row, PickMode mode)
{
    if (row < 1 || row > m_model.road().RecordCount) {
        leavePick();
        return;
    }
    emit pickRequested(SpinPick{.spin = m_model.spinOfRow(row), .insertBefore = mode == PickMode::InsertBefore});
}

void BoardWindow::leavePick()
{
    if (pickedSpin() >= 0)
        emit leavePickRequested();
}

void BoardWindow::Form_MouseMove(QMouseEvent*) { }

} // namespace rr
