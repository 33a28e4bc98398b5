#include "logic/road/cell_view.h"

#include <QtGlobal>

namespace rr {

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
