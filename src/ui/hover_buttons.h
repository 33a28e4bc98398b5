#pragma once

#include <QPixmap>
#include <QRect>
#include <QString>

#include <map>

namespace rr {

class PictureWindow;
class ImageControl;
class Hotspot;

// The buttons of a picture window: for each index an invisible hotspot An(i)
// above a hidden hover plate AnB(i). The button itself is drawn in the window's
// background; the plate lights it.
class HoverButtons
{
public:
    explicit HoverButtons(PictureWindow* window) : m_window(window) { }

    /* The plate rectangle may differ from the hotspot's (the pad's undo plate is larger).
       plateAsset: the plate's picture (platform::asset), decoded when first lit. */
    void add(
        int index, const QRect& hotspot, const QRect& plate, const QString& plateAsset, const QString& tooltip = {});
    void add(int index, const QRect& rect, const QString& plateAsset, const QString& tooltip = {})
    {
        add(index, rect, rect, plateAsset, tooltip);
    }

    Hotspot* An(int index) const;
    ImageControl* AnB(int index) const;
    bool contains(int index) const { return m_buttons.count(index) != 0; }

    void hideAllPlates();
    /* Hides every plate, then lights the plate of index. */
    void lightOnly(int index);
    void setPlateVisible(int index, bool visible);
    bool plateVisible(int index) const;
    /* Gives the hotspot its tooltip, as done when the pointer moves over it. */
    void assignTooltip(int index);

private:
    struct Button
    {
        Hotspot* hotspot{nullptr};
        ImageControl* plate{nullptr};
        QString tooltip;
    };
    PictureWindow* m_window;
    std::map<int, Button> m_buttons;
};

} // namespace rr
