#pragma once

#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QStaticText>

#include <array>
#include <optional>
#include <unordered_map>

#include "logic/model/run_ops.h"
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
    // The corner mark of a cell the watcher recorded: this many pixels along each edge.
    static constexpr int kWatchedMark = 5;
    static constexpr QRgb kWatchedColour = 0xFF0A84E0;
    static QRect cellRect(int row, int column);
    static QRect footerRect(int column);
    /* Cell under a point of the window as (row, column), or (0, 0) for none. */
    static QPoint cellAt(const QPoint& pos);
    /* Footer column under a point, 0 for none. */
    static int footerAt(const QPoint& pos);

    /* The board store Pc(0) to Pc(11), each decoded when first drawn: an empty
       board at start shows none of them. */
    const QPixmap& Pc(int index) const;

    /* Cells and footers are drawn from one ready picture per look (the default);
       off, each is filled and lettered in place, as the pictures are made.
       Takes effect from the next paint. */
    void setCellPictures(bool on);

    /* Puts the road's current state on screen for the least: when the rows moved
       up one, the pixels already there are scrolled (the face's instead, and the
       grid repainted as one rectangle, where the columns move from different
       rows), then only the cells whose view differs from what the window shows
       are repainted. update() repaints all. */
    void refresh();

    // A row picked for a correction (the model holds the pick): the next entry
    // replaces its spin (or, after Insert, goes in before it); Delete removes
    // it; Esc or a press elsewhere leaves it. The mark follows its spin.
    enum class PickMode { Change, InsertBefore };
    /* The run's index of the picked spin when it is of the current run, -1 for none. */
    std::int64_t pickedSpin() const;
    PickMode pickMode() const;
    /* The board row of the picked spin, 0 for none. */
    int pickedRow() const;
    /* Asks for row 1 <= row <= RecordCount to be picked; any other row leaves the pick. */
    void pickRow(int row, PickMode mode = PickMode::Change);
    void leavePick();
    // Picked rows are marked in this colour.
    static constexpr QRgb kPickColour = 0xFFE04000;

signals:
    // A row picked, the pick left, Delete on the picked row.
    void pickRequested(const rr::SpinPick& pick);
    void leavePickRequested();
    void removeRequested();
    void footerPressed(Qt::MouseButton button);
    // The pointer moved onto the cells: hover lights elsewhere go out.
    void pointerOverCells();

protected:
    void paintContent(QPainter& painter) override;
    QRect contentCover(const QPainter& painter) const override;
    void Form_MouseMove(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    using CaptionCache = std::array<QStaticText, layout::kBoardLargestCaption + 1>; // per font
    void L1_MouseMove();
    /* cellView, with the watcher's mark. 1 <= row <= 46, 1 <= column <= 11 */
    CellView shownCell(int row, int column) const;
    static void drawCaption(QPainter& painter, const QRect& rect, int number, CaptionCache& cache);
    // The rows of the ready lettering, in the order the art draws them.
    enum CaptionStyle { CellCaption, LastRowCaption, FooterCaption };
    /* The number from the ready lettering, tinted; false where only the font
       can draw it (another scale, a number past the largest). */
    bool drawReadyCaption(QPainter& painter, const QRect& rect, int number, CaptionStyle style, std::uint32_t colour);
    struct CellKey
    {
        CellView cell;
        bool footer{false};
        friend bool operator==(const CellKey&, const CellKey&) = default;
    };
    struct CellKeyHash
    {
        std::size_t operator()(const CellKey& key) const;
    };
    // Cells and footers drawn in place, as their ready pictures are made.
    void drawCell(QPainter& painter, const QRect& rect, const CellView& cell);
    void drawFooter(QPainter& painter, const QRect& rect, const FooterView& footer);
    static CellView footerKey(const FooterView& footer);
    bool cellPicturesFit(const QPainter& painter) const;
    /* The look drawn once into a picture of the cell's size. */
    const QImage& cellPicture(const CellKey& key);
    void makeFace();
    /* slot: cell index, or kRows * kColumns + column - 1 for a footer */
    void putOnFace(uchar* face, std::size_t slot, const QRect& rect, const CellKey& key);
    // The part of the window that holds the cells and the footer.
    static constexpr QRect kFaceRect{QPoint(layout::kBoardColumnX[1], layout::kBoardFirstRowY),
        QPoint(layout::kBoardColumnX[kColumns] + layout::kBoardCellSize.width() - 1,
            layout::kBoardFooterY + layout::kBoardCellSize.height() - 1)};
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
    bool m_painted{false};
    CaptionCache m_cellCaptions;
    CaptionCache m_lastRowCaptions;
    CaptionCache m_footerCaptions;
    QImage m_captionInk; // board/captions.png's coverage, read at the first caption
    // What the window's pixels show, cell by cell, where the row's bit of the
    // column is set (unknown or waiting for a paint where it is not). Flat, so
    // that a whole row compares as one block of memory.
    std::array<CellView, kRows * kColumns> m_shownCells{};
    std::array<std::uint16_t, kRows> m_shownKnown{}; // per row, bit column - 1
    static constexpr std::uint16_t kWholeRow = (1u << kColumns) - 1;
    using Cells = std::array<CellView, kRows * kColumns>;
    // Per column, the row from which its pixels move up one (0: they stay),
    // where that leaves the fewest cells to repaint; same(from, to) gives the
    // columns whose pixels of row from show what row to should.
    using ColumnMoves = std::array<int, kColumns + 1>;
    template <typename Same> static ColumnMoves columnMoves(const Same& same);
    // Rectangles the moves take: neighbouring columns moving from the same row share one.
    static int moveCount(const ColumnMoves& from);
    template <typename Move> static void forEachMove(const ColumnMoves& from, const Move& move);
    // The moves on the window's pixels.
    void scrollColumns(const ColumnMoves& from);
    // The moves on the face's pixels.
    void moveFace(const ColumnMoves& from);
    /* Bit column - 1 set where shownRow's pixels show what now has for nowRow. */
    std::uint16_t sameColumns(const Cells& now, int shownRow, int nowRow) const;
    std::array<std::optional<FooterView>, kColumns> m_shownFooters;
    std::unordered_map<CellKey, QImage, CellKeyHash> m_cellPictures;
    bool m_useCellPictures{true};
    // A copy of the cells' part of the window, kept as the board should look
    // (what each cell of it shows); made on the first change after the first frame.
    QImage m_face;
    std::array<std::optional<CellView>, kRows * kColumns + kColumns> m_onFace;
    bool m_updatePending{false};
    const QFont* m_textFont{nullptr}; // the painter's font and pen colour during a paint
    std::uint32_t m_textColour{0}; // refresh() asked for a paint that has not come yet
};

} // namespace rr
