#include "ui/hover_buttons.h"

#include <QtGlobal>

#include "ui/image_control.h"
#include "ui/picture_window.h"

namespace rr {

void HoverButtons::add(
    int index, const QRect& hotspot, const QRect& plate, const QString& plateAsset, const QString& tooltip)
{
    Q_ASSERT(!contains(index));
    Button button;
    button.plate = m_window->addImage(plate, QPixmap(), false);
    button.plate->setPictureAsset(plateAsset);
    button.hotspot = m_window->addHotspot(index, hotspot);
    button.tooltip = tooltip;
    m_buttons[index] = button;
    // Qt shows tooltips only for the active window, and ours never take the
    // focus from the game: without this no tooltip would ever show.
    if (!tooltip.isEmpty())
        m_window->setAttribute(Qt::WA_AlwaysShowToolTips);
    // Hotspots stay above every plate, so a lit plate never takes a press.
    for (auto& [i, b] : m_buttons)
        b.hotspot->raise();
}

Hotspot* HoverButtons::An(int index) const
{
    const auto it = m_buttons.find(index);
    return it == m_buttons.end() ? nullptr : it->second.hotspot;
}

ImageControl* HoverButtons::AnB(int index) const
{
    const auto it = m_buttons.find(index);
    return it == m_buttons.end() ? nullptr : it->second.plate;
}

void HoverButtons::hideAllPlates()
{
    for (auto& [i, b] : m_buttons)
        b.plate->setVisible(false);
}

void HoverButtons::lightOnly(int index)
{
    hideAllPlates();
    setPlateVisible(index, true);
}

void HoverButtons::setPlateVisible(int index, bool visible)
{
    if (ImageControl* plate = AnB(index))
        plate->setVisible(visible);
}

bool HoverButtons::plateVisible(int index) const
{
    const ImageControl* plate = AnB(index);
    return plate && !plate->isHidden();
}

void HoverButtons::assignTooltip(int index)
{
    const auto it = m_buttons.find(index);
    if (it != m_buttons.end() && !it->second.tooltip.isEmpty())
        it->second.hotspot->setToolTip(it->second.tooltip);
}

} // namespace rr
