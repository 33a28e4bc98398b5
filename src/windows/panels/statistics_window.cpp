/*
 * Draws the statistics panel: period plates, a simulated-spins toggle, two tables of per-column
 * figures, a legend, a notice line, and a scrollable streak chart. Scope 0 is the chosen period
 * and scope 1 is the whole run. figures() computes both scopes' statistics and the chart from the
 * run tracker and caches them in m_figures. refresh() and setPeriod() drop that cache and repaint,
 * and RunTracker::changed triggers refresh(). Most presses only emit a request for the owner; a
 * period press also switches the window's own period. While shown, the window watches presses on
 * other windows and hides itself after them.
 */
#include "windows/panels/statistics_window.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "logic/model/recorder_model.h"
#include "logic/stats/run_tracker.h"
#include "ui/platform.h"
#include "windows/layout.h"

namespace rr {
namespace {

// The places in layout.h are where tools/art/stats.py draws the plates and tables.
static_assert(kPeriods.size() == layout::kStatisticsPeriods, "a plate for every period");

// How a figure is written.
enum class Format {
    // Written as an integer, truncated toward zero.
    Count,
    OneDecimal,
    Signed, // one decimal with its sign
    Odds, // the value is a current miss, written as "1 in N" for its column
};

// How a figure is inked.
enum class Ink {
    Plain,
    Deviation, // above the expected hits in one colour, below in another
    MissAlert, // on the alert colour when the column's current miss is unusual
};

using Figure = std::optional<double>; // none: "-"

// One column of the tables. Its width is layout::kStatisticsColumnWidths at the
// same place, which the art's grid is drawn from.
struct StatColumn
{
    const char* header;
    // Returns no value when the figure does not apply, and the cell then reads "-".
    Figure (*value)(const ColumnStats&);
    Format format;
    Ink ink;
};

// The order here is the order of the table's columns, left to right. The odds column must stay at
// kOddsStat, which the static_assert below checks.
constexpr std::array kStatColumns{
    StatColumn{"出现", [](const ColumnStats& s) -> Figure { return s.hits; }, Format::Count, Ink::Plain},
    StatColumn{"理论", [](const ColumnStats& s) -> Figure { return s.expected; }, Format::OneDecimal, Ink::Plain},
    StatColumn{"偏差", [](const ColumnStats& s) -> Figure { return s.deviation; }, Format::Signed, Ink::Deviation},
    StatColumn{"当前遗漏", [](const ColumnStats& s) -> Figure { return s.currentMiss; }, Format::Count, Ink::MissAlert},
    StatColumn{"最大遗漏", [](const ColumnStats& s) -> Figure { return s.longestMiss; }, Format::Count, Ink::Plain},
    StatColumn{"平均遗漏",
        [](const ColumnStats& s) -> Figure { return s.hasAverageMiss ? Figure(s.averageMiss) : std::nullopt; },
        Format::OneDecimal, Ink::Plain},
    StatColumn{"当前连出", [](const ColumnStats& s) -> Figure { return s.currentStreak; }, Format::Count, Ink::Plain},
    StatColumn{"最大连出", [](const ColumnStats& s) -> Figure { return s.longestStreak; }, Format::Count, Ink::Plain},
    StatColumn{"遗漏几率", [](const ColumnStats& s) -> Figure { return s.currentMiss; }, Format::Odds, Ink::MissAlert},
};
static_assert(kStatColumns.size() == layout::kStatisticsColumnWidths.size(), "a width in layout.h for every column");
static_assert(kStatColumns[StatisticsWindow::kOddsStat].format == Format::Odds, "the odds stay last");

// Adds up the widths of the columns before stat. For example, stat 2 starts at
// kStatisticsTableLeft + kStatisticsNameWidth + width0 + width1.
constexpr int statLeft(int stat)
{
    int left = layout::kStatisticsTableLeft + layout::kStatisticsNameWidth;
    for (int i = 0; i < stat; ++i)
        left += layout::kStatisticsColumnWidths[static_cast<std::size_t>(i)];
    return left;
}
// The right edge of the last column; the scope title is drawn across the table up to this edge.
constexpr int kTableRight = statLeft(StatisticsWindow::kStats); // one past

const QColor kUnusual(255, 200, 70);
const QColor kRare(200, 30, 30);
const QColor kBirdsInk(196, 40, 40);
const QColor kBeastsInk(30, 80, 190);
const QColor kSharkInk(20, 140, 60);
const QColor kLitPlate(255, 206, 60);

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

QString signedDecimal(double value)
{
    // Rounding before the zero test makes small values read "0.0" and not "-0.0". For example,
    // -0.04 rounds to 0.0 and gives "0.0", and 2.26 becomes "+2.3". Negative values get their
    // minus sign from QString::number.
    const double rounded = std::round(value * 10.0) / 10.0;
    if (rounded == 0.0)
        return QStringLiteral("0.0");
    return (rounded > 0 ? QStringLiteral("+") : QString()) + QString::number(rounded, 'f', 1);
}

QRect statRect(int stat, int top, int height)
{
    // One pixel narrower than the column, leaving the art's grid line uncovered.
    return {statLeft(stat), top, layout::kStatisticsColumnWidths[static_cast<std::size_t>(stat)] - 1, height};
}

QString formatted(const StatColumn& stat, const ColumnStats& s, int column)
{
    const Figure value = stat.value(s);
    if (!value)
        return QStringLiteral("-");
    switch (stat.format) {
    case Format::Count:
        return QString::number(static_cast<long long>(*value));
    case Format::OneDecimal:
        return oneDecimal(*value);
    case Format::Signed:
        return signedDecimal(*value);
    case Format::Odds:
        // The current miss is passed as an int, together with the column, for missOddsText to
        // word.
        return missOddsText(column, static_cast<int>(*value));
    }
    return {};
}

} // namespace

StatisticsWindow::StatisticsWindow(const RecorderModel& model, const RunTracker& run) :
    PictureWindow({.colourKey = true, .band = WindowBand::Topmost, .drag = DragTrigger::MoveWithButtonHeld}),
    m_model(model),
    m_run(run)
{
    // Every change to the run drops the cached figures and repaints if the window is visible.
    connect(&m_run, &RunTracker::changed, this, &StatisticsWindow::refresh);
    // Tiles are indexed from 1, matching the column numbers used in paintTables().
    for (int i = 1; i <= kColumns; ++i)
        m_tiles[static_cast<std::size_t>(i)] = platform::asset(QStringLiteral("board/pc%1.gif").arg(i));
    m_font.setFamilies({QStringLiteral("Noto Sans CJK SC")});
    m_font.setPixelSize(11);
    // The title font starts as a copy of the body font and differs only in size and weight.
    m_titleFont = m_font;
    m_titleFont.setPixelSize(13);
    m_titleFont.setBold(true);
}

QPoint StatisticsWindow::homePosition(int boardLeft)
{
    // The offset from the board is scaled and the x is clamped at 0, so the window never starts
    // off the left edge of the screen.
    return {std::max(0, boardLeft + scaled(layout::kStatisticsFromLeft.x())), scaled(layout::kStatisticsFromLeft.y())};
}

QRect StatisticsWindow::periodRect(int index)
{
    // Period plates sit side by side, each one kStatisticsPeriodStep to the right of the one
    // before.
    return layout::kStatisticsFirstPeriod.translated(index * layout::kStatisticsPeriodStep, 0);
}

QRect StatisticsWindow::simulatedToggleRect()
{
    return layout::kStatisticsSimulatedToggle;
}

QRect StatisticsWindow::chartBackRect()
{
    return layout::kStatisticsChartBack;
}

QRect StatisticsWindow::chartForwardRect()
{
    return layout::kStatisticsChartForward;
}

QRect StatisticsWindow::chartRect()
{
    return {layout::kStatisticsTableLeft, layout::kStatisticsChartTop, kChartColumns * layout::kStatisticsChartCell,
        kChartRows * layout::kStatisticsChartCell};
}

void StatisticsWindow::Form_Load()
{
    move(homePosition(m_model.state().BoardLeft));
    setBackground(platform::asset(QStringLiteral("stats/background.gif")));
}

void StatisticsWindow::refresh()
{
    m_figures.reset();
    // A hidden window skips the repaint; showEvent repaints when it appears.
    if (isVisible())
        update();
}

void StatisticsWindow::showEvent(QShowEvent* event)
{
    PictureWindow::showEvent(event);
    // Clearing the flag stops a close queued before the last hide from hiding the window that has
    // just been shown.
    m_closing = false;
    // The application-wide filter is active only while the window is shown; hideEvent removes it.
    qApp->installEventFilter(this);
    update(); // hidden, it skipped the changes
}

void StatisticsWindow::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    PictureWindow::hideEvent(event);
}

bool StatisticsWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // While a close is already queued, further presses queue nothing more.
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && !m_closing) {
        const auto* widget = qobject_cast<const QWidget*>(watched);
        // Presses on this window's own widgets never close it; only presses landing in other
        // windows do.
        if (widget && widget->window() != this) {
            // After the press has done its work: the footer's press, which
            // toggles this window, then finds it open and closes it only once.
            m_closing = true;
            QTimer::singleShot(0, this, [this] {
                // The flag is read and cleared in one step, so the queued close runs at most once.
                // Something that cleared it in between cancels the close.
                if (std::exchange(m_closing, false))
                    hide();
            });
        }
    }
    // The filter only watches and never consumes the event.
    return PictureWindow::eventFilter(watched, event);
}

void StatisticsWindow::setPeriod(Period period)
{
    m_period = period;
    m_figures.reset();
    refresh();
}

void StatisticsWindow::setNotice(const QString& text)
{
    m_notice = text;
    refresh();
}

void StatisticsWindow::setWatchNotice(const QString& text)
{
    // An unchanged watch notice causes no repaint.
    if (text == m_watchNotice)
        return;
    m_watchNotice = text;
    refresh();
}

void StatisticsWindow::setUnavailableKeys(const QStringList& combos)
{
    m_unavailableKeys = combos;
    refresh();
}

QString StatisticsWindow::noticeText() const
{
    QStringList parts;
    if (!m_watchNotice.isEmpty())
        parts << m_watchNotice;
    if (!m_unavailableKeys.isEmpty())
        parts << QStringLiteral("全局键 %1 已被其他程序占用，其余全局键可用")
                     .arg(m_unavailableKeys.join(QStringLiteral("、")));
    if (!m_notice.isEmpty())
        parts << m_notice;
    return parts.join(QStringLiteral(" · "));
}

void StatisticsWindow::scrollChart(int columns)
{
    const int count = figures().chart.columnCount();
    // m_chartScroll counts columns back from the newest, kept within 0 to count minus the view
    // width. If there are 50 columns and a 30-column view, it stays in 0..20.
    m_chartScroll = std::clamp(m_chartScroll + columns, 0, std::max(0, count - kChartColumns));
    refresh();
}

QString StatisticsWindow::chartTitle() const
{
    const StreakChart& chart = figures().chart;
    const int count = chart.columnCount();
    // The scroll is clamped again here because the chart may have shrunk since it was set. With 50
    // columns, a 30-column view and scroll 5, last is 45 and first is 16, so the title reads 第
    // 16-45 列 / 共 50 列.
    const int last = std::max(0, count - std::min(m_chartScroll, std::max(0, count - kChartColumns)));
    const int first = std::max(1, last - kChartColumns + 1);
    // With no columns, the range reads 0-0.
    QString title = QStringLiteral("禽兽路 · 第 %1-%2 列 / 共 %3 列").arg(count ? first : 0).arg(last).arg(count);
    if (chart.leadingSharks() > 0)
        title += QStringLiteral(" · 开头鲨鱼 %1").arg(chart.leadingSharks());
    return title;
}

void StatisticsWindow::Form_MouseDown(QMouseEvent* event)
{
    const QPoint pos = layoutPos(event);
    for (int i = 0; i < static_cast<int>(kPeriods.size()); ++i) {
        if (periodRect(i).contains(pos)) {
            // The period is set here and then also reported, so the window redraws without waiting
            // for an echo.
            setPeriod(kPeriods[static_cast<std::size_t>(i)]);
            emit periodChosen(m_period);
            return;
        }
    }
    if (layout::kStatisticsSimulatedToggle.contains(pos)) {
        // The window only asks for the opposite state. The toggle's look follows m_run when the
        // run changes.
        emit withSimulatedRequested(!m_run.withSimulated());
        return;
    }
    if (layout::kStatisticsHistoryPlate.contains(pos)) {
        emit historyRequested();
        return;
    }
    if (layout::kStatisticsSettingsPlate.contains(pos)) {
        emit settingsRequested();
        return;
    }
    if (layout::kStatisticsWatcherPlate.contains(pos)) {
        emit watcherRequested();
        return;
    }
    if (layout::kStatisticsChartBack.contains(pos)) {
        // Back means older columns, which is a larger scroll. Each press moves half a view.
        scrollChart(kChartColumns / 2);
        return;
    }
    if (layout::kStatisticsChartForward.contains(pos)) {
        scrollChart(-kChartColumns / 2);
        return;
    }
    if (layout::kStatisticsClose.contains(pos))
        hide();
    // Anywhere else a press only arms a drag: the window can be moved off
    // whatever it covers (the pad on a short screen).
}

void StatisticsWindow::wheelEvent(QWheelEvent* event)
{
    // Up or left: older columns.
    const QPoint delta = event->angleDelta();
    // angleDelta is 120 per wheel notch. Integer division turns a delta smaller than one notch, as
    // from fine-grained wheels, into 0 and no scroll. Each notch moves three columns, with up
    // meaning older.
    const int steps = (delta.y() != 0 ? delta.y() : delta.x()) / 120;
    if (steps != 0)
        scrollChart(steps * 3);
    // The wheel is accepted even without scrolling, so it does not pass on to a parent.
    event->accept();
}

const StatisticsWindow::Figures& StatisticsWindow::figures() const
{
    // Worked out once per change: a paint reads them many times over.
    if (!m_figures) {
        const std::vector<ResultKind> run = m_run.run();
        // Scope 0 covers only the chosen period's spins, while scope 1 and the chart are built
        // from the whole run.
        m_figures = Figures{{statisticsOf(periodSpins(run, m_period)), statisticsOf(run)}, streakChart(run)};
    }
    return *m_figures;
}

const RoadStatistics& StatisticsWindow::statisticsFor(int scope) const
{
    // Any scope other than 0 reads the whole-run figures.
    return figures().scopes[scope == 0 ? 0 : 1];
}

QString StatisticsWindow::scopeTitle(int scope) const
{
    const int spins = statisticsFor(scope).spins;
    // The suffix appears only when simulated spins are left out.
    const QString simulated = m_run.withSimulated() ? QString() : QStringLiteral(" · 不计模拟局");
    if (scope == 1)
        return QStringLiteral("全场 · 共 %1 局").arg(spins) + simulated;
    if (m_period == Period::Rows46)
        return QStringLiteral("本局 · 路单 %1 行 · 共 %2 局").arg(kRows).arg(spins) + simulated;
    if (m_period == Period::WholeRun)
        return QStringLiteral("本局 · 全场 · 共 %1 局").arg(spins) + simulated;
    return QStringLiteral("本局 · 最近 %1 局 · 共 %2 局").arg(periodRows(m_period)).arg(spins) + simulated;
}

QString StatisticsWindow::cellText(int scope, int column, int stat) const
{
    const RoadStatistics& stats = statisticsFor(scope);
    return figureText(stats.column(column), stat, column);
}

MissAlert StatisticsWindow::cellAlert(int scope, int column) const
{
    return missAlert(column, statisticsFor(scope).column(column).currentMiss, m_run.alertLevels());
}

QString StatisticsWindow::figureText(const ColumnStats& s, int stat, int column)
{
    return formatted(kStatColumns[static_cast<std::size_t>(stat)], s, column);
}

QRect StatisticsWindow::figureRect(int scope, int column, int stat)
{
    // Rows start below the scope title and the header, and column 1 takes the first row.
    const int y = layout::kStatisticsTableTop[static_cast<std::size_t>(scope)] + layout::kStatisticsScopeHeight
        + layout::kStatisticsHeaderHeight + (column - 1) * layout::kStatisticsRowHeight;
    return statRect(stat, y, layout::kStatisticsRowHeight - 1);
}

void StatisticsWindow::paintContent(QPainter& painter)
{
    platform::ensureFont();
    painter.setFont(m_titleFont);
    painter.setPen(QColor(30, 32, 40));
    painter.drawText(layout::kStatisticsTitle, Qt::AlignCenter, QStringLiteral("路单统计"));
    // The controls and tables are drawn first, then the legend and notice, and the chart last.
    paintControls(painter);
    paintTables(painter);

    painter.setFont(m_font);
    // The legend: what the two alert colours mean.
    int x = layout::kStatisticsLegend.left() + 4;
    // Each legend entry starts 14 px after the measured end of the one before, so the entries
    // never overlap whatever the level text's width.
    for (const auto& [colour, text] :
        {std::pair{kUnusual,
             QStringLiteral("少见：当前遗漏长于该列 %1 的遗漏").arg(levelPercentText(m_run.alertLevels().unusual))},
            std::pair{kRare, QStringLiteral("罕见：长于 %1").arg(levelPercentText(m_run.alertLevels().rare))}}) {
        painter.fillRect(QRect(x, layout::kStatisticsLegend.top() + 3, 10, 10), colour);
        painter.setPen(Qt::black);
        const QRect box(x + 14, layout::kStatisticsLegend.top(), 300, layout::kStatisticsLegend.height());
        QRect used;
        painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, text, &used);
        x = used.right() + 14;
    }
    painter.setPen(QColor(60, 60, 70));
    // The weighting note takes whatever width the legend entries leave.
    painter.drawText(QRect(x, layout::kStatisticsLegend.top(), layout::kStatisticsLegend.right() - x,
                         layout::kStatisticsLegend.height()),
        Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("几率：按 48 格权重"));
    painter.setPen(QColor(150, 20, 20));
    painter.drawText(layout::kStatisticsNotice.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, noticeText());

    paintChart(painter);
}

void StatisticsWindow::paintControls(QPainter& painter)
{
    painter.setFont(m_font);
    for (int i = 0; i < static_cast<int>(kPeriods.size()); ++i) {
        const QRect rect = periodRect(i).adjusted(1, 1, -1, -1);
        const Period period = kPeriods[static_cast<std::size_t>(i)];
        if (period == m_period)
            painter.fillRect(rect, kLitPlate);
        painter.setPen(Qt::black);
        painter.drawText(rect, Qt::AlignCenter, periodName(period));
    }
    const QRect toggle = layout::kStatisticsSimulatedToggle.adjusted(1, 1, -1, -1);
    // The toggle is lit when simulated spins are counted.
    if (m_run.withSimulated())
        painter.fillRect(toggle, kLitPlate);
    painter.setPen(Qt::black);
    painter.drawText(
        toggle, Qt::AlignCenter, m_run.withSimulated() ? QStringLiteral("计入模拟局") : QStringLiteral("不计模拟局"));
    painter.drawText(layout::kStatisticsHistoryPlate.adjusted(1, 1, -1, -1), Qt::AlignCenter, QStringLiteral("历史"));
    painter.drawText(layout::kStatisticsWatcherPlate.adjusted(1, 1, -1, -1), Qt::AlignCenter, QStringLiteral("看屏"));
    painter.drawText(layout::kStatisticsSettingsPlate.adjusted(1, 1, -1, -1), Qt::AlignCenter, QStringLiteral("设置"));
    // The close plate is the window's own drawing, on the title bar.
    const QRect close = layout::kStatisticsClose;
    painter.setPen(QColor(90, 92, 100));
    painter.setBrush(QColor(236, 236, 240));
    // Moving the outline by half a pixel puts its 1 px pen on pixel centres, so the border is
    // drawn sharp.
    painter.drawRoundedRect(QRectF(close).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    // The brush is cleared so that later shapes are not filled.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    painter.drawText(close, Qt::AlignCenter, QStringLiteral("关闭"));
}

QRect StatisticsWindow::closeRect()
{
    return layout::kStatisticsClose;
}

QRect StatisticsWindow::historyPlateRect()
{
    return layout::kStatisticsHistoryPlate;
}

QRect StatisticsWindow::watcherPlateRect()
{
    return layout::kStatisticsWatcherPlate;
}

void StatisticsWindow::paintTables(QPainter& painter)
{
    for (int scope = 0; scope < 2; ++scope) {
        const RoadStatistics& stats = statisticsFor(scope);
        const int top = layout::kStatisticsTableTop[static_cast<std::size_t>(scope)];
        painter.setFont(m_titleFont);
        painter.setPen(Qt::white);
        // The scope title spans the table's width, with 8 px kept clear at each side.
        painter.drawText(QRect(layout::kStatisticsTableLeft + 8, top, kTableRight - layout::kStatisticsTableLeft - 16,
                             layout::kStatisticsScopeHeight),
            Qt::AlignVCenter | Qt::AlignLeft, scopeTitle(scope));
        painter.setFont(m_font);
        painter.setPen(QColor(40, 30, 60));
        const int headerTop = top + layout::kStatisticsScopeHeight;
        for (int i = 0; i < kStats; ++i)
            painter.drawText(statRect(i, headerTop, layout::kStatisticsHeaderHeight), Qt::AlignCenter,
                QString::fromUtf8(kStatColumns[static_cast<std::size_t>(i)].header));
        for (int column = 1; column <= kColumns; ++column) {
            const int y = headerTop + layout::kStatisticsHeaderHeight + (column - 1) * layout::kStatisticsRowHeight;
            const QPixmap& tile = m_tiles[static_cast<std::size_t>(column)];
            // The source rectangle counts device pixels: a 2x tile has twice as many.
            const qreal ratio = tile.devicePixelRatio();
            // The target is 19 × 14 logical pixels; the source is scaled by the tile's ratio so
            // the whole tile is used on high-density screens.
            painter.drawPixmap(
                QRectF(layout::kStatisticsTableLeft + 3, y + 1, 19, 14), tile, QRectF(0, 0, 19 * ratio, 14 * ratio));
            painter.setPen(Qt::black);
            painter.drawText(QRect(layout::kStatisticsTableLeft + 24, y, layout::kStatisticsNameWidth - 26,
                                 layout::kStatisticsRowHeight - 1),
                Qt::AlignCenter, kindName(column));
            const ColumnStats& s = stats.column(column);
            // Worked out once per row and shared by both MissAlert columns, the current miss and
            // its odds.
            const MissAlert alert = missAlert(column, s.currentMiss, m_run.alertLevels());
            for (int i = 0; i < kStats; ++i) {
                const StatColumn& stat = kStatColumns[static_cast<std::size_t>(i)];
                const QRect cell = figureRect(scope, column, i);
                QColor colour(Qt::black);
                if (stat.ink == Ink::Deviation) {
                    // Within rounding of the expected hits it reads 0.0, in black.
                    const double deviation = stat.value(s).value_or(0.0);
                    // The 0.05 threshold matches signedDecimal(): anything smaller in size reads
                    // "0.0", so it stays black instead of taking a colour with no sign.
                    if (std::abs(deviation) >= 0.05)
                        colour = deviation > 0 ? QColor::fromRgb(kAboveColour) : QColor::fromRgb(kBelowColour);
                }
                if (stat.ink == Ink::MissAlert && alert != MissAlert::None) {
                    // Rare cells get a dark fill with white text for contrast; unusual cells keep
                    // black text.
                    painter.fillRect(cell, alert == MissAlert::Rare ? kRare : kUnusual);
                    colour = alert == MissAlert::Rare ? QColor(Qt::white) : QColor(Qt::black);
                }
                painter.setPen(colour);
                painter.drawText(cell, Qt::AlignCenter, formatted(stat, s, column));
            }
        }
    }
}

void StatisticsWindow::paintChart(QPainter& painter)
{
    const StreakChart& chart = figures().chart;
    painter.setFont(m_font);
    painter.setPen(Qt::white);
    painter.drawText(
        layout::kStatisticsChartBar.adjusted(8, 0, -60, 0), Qt::AlignVCenter | Qt::AlignLeft, chartTitle());
    painter.drawText(layout::kStatisticsChartBack, Qt::AlignCenter, QStringLiteral("◀"));
    painter.drawText(layout::kStatisticsChartForward, Qt::AlignCenter, QStringLiteral("▶"));

    const int count = chart.columnCount();
    // The scroll is clamped as in chartTitle(). With 50 columns, a 30-column view and scroll 5,
    // the zero-based columns 15 to 44 are drawn, matching the title's 16-45.
    const int scroll = std::min(m_chartScroll, std::max(0, count - kChartColumns));
    const int first = std::max(0, count - kChartColumns - scroll);
    const int last = count - scroll; // one past
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (int c = first; c < last; ++c) {
        const int x = layout::kStatisticsTableLeft + (c - first) * layout::kStatisticsChartCell;
        const int length = chart.columnLength(c);
        // Only kChartRows cells of a column fit, whatever its length.
        const int shown = std::min(length, kChartRows);
        for (int r = 0; r < shown; ++r) {
            const QRect cell(x + 1, layout::kStatisticsChartTop + r * layout::kStatisticsChartCell + 1,
                layout::kStatisticsChartCell - 2, layout::kStatisticsChartCell - 2);
            const StreakCell& sc = chart.cell(c, r);
            const QColor ink = sc.side == Side::Birds ? kBirdsInk : kBeastsInk;
            // Suppose there are 6 rows and a streak of 9: rows 0 to 4 are drawn as hollow rings,
            // and row 5 becomes a filled disc showing 9.
            if (r == kChartRows - 1 && length > kChartRows) {
                // A longer run: its length in the last cell that fits.
                painter.setBrush(ink);
                painter.setPen(Qt::NoPen);
                painter.drawEllipse(cell);
                painter.setPen(Qt::white);
                // The text box is a pixel wider than the disc on each side, so that two-digit
                // lengths fit.
                painter.drawText(cell.adjusted(-1, 0, 1, 0), Qt::AlignCenter, QString::number(length));
                continue;
            }
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(ink, 2));
            painter.drawEllipse(cell.adjusted(1, 1, -1, -1));
            // A diagonal in the shark colour marks a cell that holds any sharks.
            if (sc.sharks > 0) {
                painter.setPen(QPen(kSharkInk, 2));
                painter.drawLine(cell.bottomLeft() + QPoint(1, -1), cell.topRight() + QPoint(-1, 1));
            }
        }
    }
    // Antialiasing and the brush are reset so that painting after the chart is not affected.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
}

} // namespace rr
