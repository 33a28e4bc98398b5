#pragma once

#include <QFont>
#include <QPixmap>

#include <array>

#include "logic/road/statistics.h"
#include "ui/picture_window.h"

namespace rr {

class RecorderModel;

// Statistics beside the board: a row per board column, for the board's rows and
// for the whole session. Opened and closed by a press on the board's footer; a
// press on the window closes it. Figures are worked out only while it is shown;
// it follows the model's road by itself.
class StatisticsWindow : public PictureWindow
{
    Q_OBJECT

public:
    explicit StatisticsWindow(const RecorderModel& model);

    void Form_Load();
    /* Repaints when shown; a hidden window costs nothing per record. */
    void refresh();

    /* Home place: left of every other window's home, above the pad. */
    static QPoint homePosition(int boardLeft);

    /* Text of one figure cell. scope 0: board, 1: session; 1 <= column <= 11; 0 <= stat <= 7 */
    QString cellText(int scope, int column, int stat) const;
    /* The title of a scope's table. */
    QString scopeTitle(int scope) const;
    /* Where a figure cell is painted; same bounds as cellText. */
    static QRect figureRect(int scope, int column, int stat);
    // Deviation figures: above the expected hits, below.
    static constexpr QRgb kAboveColour = 0xFFB01414;
    static constexpr QRgb kBelowColour = 0xFF1446AA;

protected:
    void paintContent(QPainter& painter) override;
    void Form_MouseDown(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    RoadStatistics statisticsFor(int scope) const;
    static QString figureText(const ColumnStats& stats, int stat);

    const RecorderModel& m_model;
    std::array<QPixmap, 12> m_tiles;
    QFont m_font;
    QFont m_titleFont;
};

} // namespace rr
