#include "logic/road/cell_view.h"

#include <QtGlobal>

namespace rr {

std::uint32_t rowTint(std::int32_t kind)
{
    switch (kind) {
    case kind::Pigeon:
        return 0xFF8080;
    case kind::Peacock:
        return 0xFFC080;
    case kind::Monkey:
        return 0xFFFF80;
    case kind::Panda:
        return 0x80FF80;
    default:
        return kWhite;
    }
}

CellView cellView(const Road& road, const ViewFlagArray& flags, int row, int column)
{
    Q_ASSERT(row >= 1 && row <= kRows && column >= 1 && column <= kColumns);
    CellView cell;
    const std::int32_t v = road.HitGrid[row][column];
    if (v >= 1 && v <= kColumns)
        cell.picture = (flags[view::Icon] != 0 && isAnimal(v)) ? 0 : v;
    if (flags[view::Colour] == 1)
        cell.background = rowTint(road.RowKindGrid[row][column]);
    if (flags[view::Omission] == 1) {
        cell.caption = road.MissGrid[row][column];
        if (row == kRows) {
            cell.textColour = kMissTextLastRow;
            cell.fontSize = 9;
        }
    }
    return cell;
}

FooterView footerView(const Road& road, int column)
{
    Q_ASSERT(column >= 1 && column <= kColumns);
    FooterView footer;
    if (!road.painted)
        return footer; // Qing0 blanked the footer; the stale totals stay hidden
    footer.caption = road.HitTotals[column];
    if (footer.caption > 10)
        footer.textColour = kFooterTextHigh;
    return footer;
}

} // namespace rr
