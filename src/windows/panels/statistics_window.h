#pragma once

#include <QFont>
#include <QPixmap>
#include <QStringList>

#include <array>
#include <optional>

#include "logic/road/statistics.h"
#include "logic/stats/miss_odds.h"
#include "ui/picture_window.h"
#include "windows/layout.h"

namespace rr {

class RecorderModel;
class RunTracker;

// Statistics beside the board: a row per board column for the chosen period
// (the newest 46, 30 or 100 spins, or all) and for the whole run, with how
// unusual each current miss is under the game's weights, and the 禽 / 兽 streak
// chart. Opened and closed by a press on the board's footer or F1; closed by
// its 关闭 plate or a press on any other window of the program; a drag from its
// bare surface moves it. Figures are worked out only while it is shown.
class StatisticsWindow : public PictureWindow
{
    Q_OBJECT

public:
    StatisticsWindow(const RecorderModel& model, const RunTracker& run);

    void Form_Load();
    /* Repaints when shown; a hidden window costs nothing per record. */
    void refresh();

    static constexpr QSize kSize{530, 642};
    // A figure column per width in layout.h; the window's column table says what each shows.
    static constexpr int kStats = static_cast<int>(layout::kStatisticsColumnWidths.size());
    static constexpr int kOddsStat = kStats - 1;
    static constexpr int kChartColumns = layout::kStatisticsChartColumns;
    static constexpr int kChartRows = layout::kStatisticsChartRows;
    /* Home place: left of every other window's home, above the pad. */
    static QPoint homePosition(int boardLeft);

    /* Text of one figure cell. scope 0: the period, 1: the whole run; 1 <= column <= 11;
       0 <= stat < kStats (the last one is the miss's "1 in N"). */
    QString cellText(int scope, int column, int stat) const;
    /* How unusual the current miss of a column is in a scope. */
    MissAlert cellAlert(int scope, int column) const;
    /* The title of a scope's table. */
    QString scopeTitle(int scope) const;
    /* Where a figure cell is painted; same bounds as cellText. */
    static QRect figureRect(int scope, int column, int stat);
    /* The font the figures are painted in. */
    const QFont& figureFont() const { return m_font; }
    // Deviation figures: above the expected hits, below.
    static constexpr QRgb kAboveColour = 0xFFB01414;
    static constexpr QRgb kBelowColour = 0xFF1446AA;

    Period period() const { return m_period; }
    void setPeriod(Period period);

    // One line for notes from elsewhere in the program (empty: none).
    void setNotice(const QString& text);
    // What the watcher says while it lasts (empty: nothing), first on the line.
    void setWatchNotice(const QString& text);
    // The global key combinations another program holds, reported once here.
    void setUnavailableKeys(const QStringList& combos);
    /* What the notice line shows now. */
    QString noticeText() const;

    /* Columns of the streak chart left of the newest shown, 0 at the newest end. */
    int chartScroll() const { return m_chartScroll; }
    void scrollChart(int columns);
    /* The chart's caption: which columns are shown of how many. */
    QString chartTitle() const;

    // Controls, in window coordinates.
    static QRect periodRect(int index); /* 0 <= index < 4, in kPeriods order */
    static QRect simulatedToggleRect();
    static QRect historyPlateRect(); // opens the journal's history
    static QRect watcherPlateRect(); // opens the watcher
    static QRect closeRect();
    static QRect chartBackRect();
    static QRect chartForwardRect();
    static QRect chartRect();

signals:
    // The 计入模拟局 plate: simulated spins in the figures or not.
    void withSimulatedRequested(bool on);
    // The player pressed a period plate.
    void periodChosen(rr::Period period);
    void historyRequested();
    void watcherRequested();
    void settingsRequested();

protected:
    void paintContent(QPainter& painter) override;
    void Form_MouseDown(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // While shown: a press on another of the program's windows closes it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Figures
    {
        std::array<RoadStatistics, 2> scopes; // the period, the whole run
        StreakChart chart;
    };
    const Figures& figures() const;
    const RoadStatistics& statisticsFor(int scope) const;
    static QString figureText(const ColumnStats& stats, int stat, int column);
    void paintTables(QPainter& painter);
    void paintControls(QPainter& painter);
    void paintChart(QPainter& painter);

    const RecorderModel& m_model;
    const RunTracker& m_run;
    std::array<QPixmap, 12> m_tiles;
    QFont m_font;
    QFont m_titleFont;
    Period m_period{kDefaultPeriod};
    QString m_notice;
    QString m_watchNotice;
    QStringList m_unavailableKeys;
    int m_chartScroll{0};
    bool m_closing{false}; // a press elsewhere: closed once that press has done its own work
    mutable std::optional<Figures> m_figures; // dropped on every change of the run or the period
};

} // namespace rr
