#pragma once

#include <QFont>
#include <QPixmap>

#include <array>

#include "logic/stats/miss_odds.h"
#include "ui/picture_window.h"
#include "windows/layout.h"

namespace rr {

class RunTracker;

// A slim strip left of the board that lights each column whose current miss
// over the run has reached an alert level, so the player sees it without opening
// the statistics. Shown only while there is an alert and the recorder is on the
// screen; it never takes the focus and makes no sound. A press asks for the
// statistics window.
class AlertStripWindow : public PictureWindow
{
    Q_OBJECT

public:
    AlertStripWindow(const RunTracker& run, int boardLeft);

    void Form_Load();
    /* False while the recorder is hidden in the badge: the strip stays away then. */
    void setAllowed(bool allowed);
    /* Shows or hides the strip for the run's alerts, and repaints. */
    void refresh();

    static constexpr QSize kSize{30, 342};
    /* Home place: just left of the board, near its top. */
    static QPoint homePosition(int boardLeft);
    /* Slot of a column (1-11). */
    static QRect slotRect(int column);

signals:
    void openRequested();

protected:
    void paintContent(QPainter& painter) override;
    void Form_MouseDown(QMouseEvent* event) override;

private:
    const RunTracker& m_run;
    int m_boardLeft;
    bool m_allowed{true};
    std::array<QPixmap, 12> m_tiles;
    QFont m_font;
};

} // namespace rr
