#pragma once

#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QStaticText>

#include <array>
#include <optional>

#include "logic/road/cell_view.h"
#include "ui/picture_window.h"
#include "windows/layout.h"

namespace rr {

class RecorderModel;

// The road board Bl: 46 rows x 11 columns of cells and a footer of totals,
// painted from the model in the view modes that are on; repaints itself when
// the model's road changes.
class BoardWindow : public PictureWindow
{
    Q_OBJECT

public:
    explicit BoardWindow(const RecorderModel& model);

    void Form_Load();

    /* 1 <= column <= 11 */
    static int ColumnX(int column);
    /* 1 <= row <= 46 */
    static int RowY(int row);
    static constexpr int kFooterY = layout::kBoardFooterY;
    static constexpr QSize kCellSize = layout::kBoardCellSize;
    static QRect cellRect(int row, int column);
    static QRect footerRect(int column);
    /* Cell under a point of the window as (row, column), or (0, 0) for none. */
    static QPoint cellAt(const QPoint& pos);
    /* Footer column under a point, 0 for none. */
    static int footerAt(const QPoint& pos);

    /* The board store Pc(0) to Pc(11), each decoded when first drawn: an empty
       board at start shows none of them. */
    const QPixmap& Pc(int index) const;

    int paintCount() const { return m_paintCount; }

    /* Puts the road's current state on screen for the least: when the rows moved
       up one, the pixels already there are scrolled, then only the cells whose
       view differs from what the window shows are repainted. update() repaints all. */
    void refresh();

signals:
    void footerPressed(Qt::MouseButton button);
    // The pointer moved onto the cells: hover lights elsewhere go out.
    void pointerOverCells();

protected:
    void paintContent(QPainter& painter) override;
    void Form_MouseMove(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    using CaptionCache = std::array<QStaticText, 47>; // numbers 0-46, per font
    void L1_MouseMove();
    static void drawCaption(QPainter& painter, const QRect& rect, int number, CaptionCache& cache);
    void paintCell(QPainter& painter, const QRect& rect, const CellView& cell);
    void paintFooter(QPainter& painter, const QRect& rect, const FooterView& footer);
    void useText(QPainter& painter, const QFont& font, std::uint32_t colour);
    static std::size_t cellIndex(int row, int column)
    {
        return static_cast<std::size_t>(row - 1) * kColumns + static_cast<std::size_t>(column - 1);
    }

    const RecorderModel& m_model;
    mutable std::array<QPixmap, 12> m_store;
    QFont m_cellFont;
    QFont m_lastRowFont;
    QFont m_footerFont;
    int m_paintCount{0};
    CaptionCache m_cellCaptions;
    CaptionCache m_lastRowCaptions;
    CaptionCache m_footerCaptions;
    // What the window's pixels show, cell by cell; empty where unknown or waiting for a paint.
    std::array<std::optional<CellView>, kRows * kColumns> m_shownCells;
    std::array<std::optional<FooterView>, kColumns> m_shownFooters;
    bool m_updatePending{false};
    const QFont* m_textFont{nullptr}; // the painter's font and pen colour during a paint
    std::uint32_t m_textColour{0}; // refresh() asked for a paint that has not come yet
};

} // namespace rr
