#pragma once

#include <QFont>
#include <QPointer>

#include "ui/picture_window.h"

namespace rr {

class WatchController;
class SelectionOverlay;

// The watcher: live preview of the watched rectangle, the picture it asks about,
// the nine taught animals (a press on one forgets it; where an animal has
// several samples, each is shown small and a right press removes it alone), and
// the buttons 选区 (choose the rectangle), 看屏 (watching on/off), 全忘 (forget
// all) and 关闭.
class WatcherWindow : public PictureWindow
{
    Q_OBJECT

public:
    explicit WatcherWindow(WatchController& controller);
    ~WatcherWindow() override;

    void Form_Load();
    /* Home place: above the statistics window's, left of the board. */
    static QPoint homePosition(int boardLeft);

    enum Button { Select = 1, Toggle, ForgetAll, Close, FirstSample = 11, FirstSlot = 21 };
    /* The hotspot of an animal's nth small sample. 0 <= cell < 9, 0 <= nth < kSlots */
    static int slotButton(int cell, int nth) { return FirstSlot + cell * kSlots + nth; }
    static QRect slotRect(int cell, int nth);
    static constexpr int kSlots = 4;
    void An_MouseDown(int index, Qt::MouseButton button) override;

    /* The line under the pictures: a refusal or problem, else the state. */
    QString statusText() const;
    SelectionOverlay* overlay() const;

    static constexpr QSize kSize{330, 268};

protected:
    void paintContent(QPainter& painter) override;
    void Form_MouseMove(QMouseEvent* event) override;
    void Form_MouseDown(QMouseEvent* event) override;

private:
    void startSelection();
    // The small samples' hotspots lie over an animal's cell while it has several.
    void showSlots();

    WatchController& m_controller;
    QPointer<SelectionOverlay> m_overlay;
    QFont m_font;
    bool m_watchingBeforeSelection{false};
};

} // namespace rr
