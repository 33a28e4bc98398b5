#pragma once

#include <QFont>
#include <QPointer>

#include "ui/picture_window.h"

namespace rr {

class WatchController;
class SelectionOverlay;

// The watcher: live preview of the watched rectangle, the picture it asks about,
// the nine taught samples (a press on one forgets it), and the buttons 选区
// (choose the rectangle), 看屏 (watching on/off), 全忘 (forget all) and 关闭.
class WatcherWindow : public PictureWindow
{
    Q_OBJECT

public:
    explicit WatcherWindow(WatchController& controller);
    ~WatcherWindow() override;

    void Form_Load();
    /* Home place: above the statistics window's, left of the board. */
    static QPoint homePosition(int boardLeft);

    enum Button { Select = 1, Toggle, ForgetAll, Close, FirstSample = 11 };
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

    WatchController& m_controller;
    QPointer<SelectionOverlay> m_overlay;
    QFont m_font;
    bool m_watchingBeforeSelection{false};
};

} // namespace rr
