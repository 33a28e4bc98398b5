/*
 * Shows hit counts per column across journal runs, filtered by a table name and an inclusive day
 * range, together with a fit test, the rarest longest miss and a stacked chart of spins per day.
 * Showing the window calls refresh. refresh asks the journal for the run list, which fills the
 * table choices, and for counts through ask. Answers come back through callbacks guarded by
 * QPointer. ask keeps only one query in flight and re-asks when the selection changed meanwhile.
 * showCounts derives the fit, the miss chances and the chart bars that painting reads. Plates and
 * the wheel change the selection through step or chooseRange, then setSelection.
 */
#include "windows/panels/across_runs_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "logic/road/statistics.h"
#include "ui/platform.h"

namespace rr {
namespace {

// kLitPlate fills the range plate matching the selection. kAbove and kBelow colour deviations of
// 5% or more, and kUnlikely marks chances below kFitUnlikely.
constexpr QColor kLitPlate{255, 206, 60};
constexpr QColor kText{40, 30, 60};
constexpr QColor kAbove{176, 20, 20};
constexpr QColor kBelow{20, 60, 176};
constexpr QColor kUnlikely{200, 30, 30};
// The chart's parts, bottom up: the birds, the shark, the beasts.
constexpr QColor kBirdsBar{232, 146, 40};
constexpr QColor kSharkBar{40, 156, 72};
constexpr QColor kBeastsBar{118, 88, 196};
// The days' range of each range plate (0: every day).
constexpr std::array<int, layout::kAcrossRanges> kRangeDays{0, 7, 30, 365};

// Any field other than Table or From falls to the To rectangle.
QRect fieldRect(AcrossRunsWindow::Field field)
{
    switch (field) {
    case AcrossRunsWindow::Table:
        return layout::kAcrossTable;
    case AcrossRunsWindow::From:
        return layout::kAcrossFrom;
    default:
        return layout::kAcrossTo;
    }
}

// Rows are 1-based columns of the road and cells index kAcrossColumnLeft. Column 2, cell 1 gives x
// 64, y 120 and size 55 by 15; the minus one leaves a gap pixel.
QRect cellRect(int column, int cell)
{
    const int left = layout::kAcrossColumnLeft[static_cast<std::size_t>(cell)];
    const int right = layout::kAcrossColumnLeft[static_cast<std::size_t>(cell) + 1];
    return QRect(left, layout::kAcrossRowsTop + (column - 1) * layout::kAcrossRowHeight, right - left - 1,
        layout::kAcrossRowHeight - 1);
}

// "35%", "3.5%", "0.35%", "< 0.1%".
QString chanceText(double p)
{
    // Decimals grow as p falls: none from 0.1 up, one from 0.01, two from 0.001, and below that a
    // floor text.
    if (p < 0.001)
        return QStringLiteral("< 0.1%");
    const int decimals = p >= 0.1 ? 0 : p >= 0.01 ? 1 : 2;
    return QString::number(p * 100.0, 'f', decimals) + QLatin1Char('%');
}

QString dayText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// Miss chances start at 1.0, so nothing is marked unlikely before an answer. Tiles are indexed
// 1-based like the columns.
AcrossRunsWindow::AcrossRunsWindow(journal::Journal& journal, QWidget* parent) :
    PictureWindow({.colourKey = true, .band = WindowBand::Topmost, .drag = DragTrigger::MoveWithButtonHeld}, parent),
    m_journal(journal)
{
    m_missChance.fill(1.0);
    for (int i = 1; i <= kColumns; ++i)
        m_tiles[static_cast<std::size_t>(i)] = platform::asset(QStringLiteral("board/pc%1.gif").arg(i));
    m_font.setFamilies({QStringLiteral("Noto Sans CJK SC")});
    m_font.setPixelSize(11);
    m_boldFont = m_font;
    m_boldFont.setBold(true);
    m_boldFont.setPixelSize(12);
}

void AcrossRunsWindow::Form_Load(const QPoint& home)
{
    move(home); // sized by its picture
    setBackground(platform::asset(QStringLiteral("across/background.gif")));
}

// The back plate sits just left of the field and the forth plate just right. For From (34, 58, 86
// wide), back spans x 16-33 and forth starts at 120.
QRect AcrossRunsWindow::stepButton(Field field, bool forth)
{
    const QRect rect = fieldRect(field);
    const int w = layout::kAcrossStepWidth;
    return forth ? QRect(rect.right() + 1, rect.top(), w, rect.height())
                 : QRect(rect.left() - w, rect.top(), w, rect.height());
}

QRect AcrossRunsWindow::rangeButton(int range)
{
    // Range 2 sits at x 320 + 2 * 58 = 436.
    return layout::kAcrossFirstRange.translated(range * layout::kAcrossRangeStep, 0);
}

QString AcrossRunsWindow::rangeName(int range)
{
    // Valid only for 0 to kAcrossRanges - 1, in the same order as kRangeDays.
    static const char* const names[] = {"全部", "近7天", "近30天", "近一年"};
    return QString::fromUtf8(names[range]);
}

QString AcrossRunsWindow::tableText(const std::optional<QString>& table)
{
    // nullopt means every table, while an empty name is a run without a table; the two get
    // different texts.
    if (!table)
        return QStringLiteral("全部机台");
    return table->isEmpty() ? QStringLiteral("未命名的机台") : *table;
}

QString AcrossRunsWindow::fieldText(Field field) const
{
    switch (field) {
    case Table:
        return tableText(m_selection.table);
    case From:
        return m_selection.from.isValid() ? dayText(m_selection.from) : QStringLiteral("不限");
    default:
        return m_selection.to.isValid() ? dayText(m_selection.to) : QStringLiteral("不限");
    }
}

void AcrossRunsWindow::showEvent(QShowEvent* event)
{
    PictureWindow::showEvent(event);
    // Refreshing on every show keeps the tables and counts current after runs were recorded while
    // hidden.
    refresh();
}

void AcrossRunsWindow::refresh()
{
    // The callback holds a QPointer, so an answer arriving after the window is destroyed is
    // dropped.
    m_journal.runs([self = QPointer(this)](const std::vector<journal::RunInfo>& runs) {
        if (self)
            self->showTables(runs);
    });
    ask();
}

// The names are sorted first so that unique can merge duplicates, which it only does when they are
// adjacent. Example: "B", "", "A", "B" become [nullopt, "A", "B", ""], where nullopt stands for
// all tables.
void AcrossRunsWindow::showTables(const std::vector<journal::RunInfo>& runs)
{
    std::vector<QString> names;
    names.reserve(runs.size());
    for (const journal::RunInfo& info : runs)
        names.push_back(info.table);
    // By name, the runs without one last.
    std::sort(names.begin(), names.end(),
        [](const QString& a, const QString& b) { return a.isEmpty() != b.isEmpty() ? b.isEmpty() : a < b; });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    m_tables.assign(1, std::nullopt);
    m_tables.insert(m_tables.end(), names.begin(), names.end());
    update();
}

void AcrossRunsWindow::setSelection(const journal::AcrossSelection& selection)
{
    // An unchanged selection sends no query.
    if (selection == m_selection)
        return;
    m_selection = selection;
    ask();
    update();
}

void AcrossRunsWindow::ask()
{
    // Cleared at once so the summary shows its waiting text and the table hides its counts until
    // the answer arrives.
    m_answered = false;
    // One question at a time: over millions of spins an answer takes a moment,
    // and only the newest choice's is wanted.
    if (m_asking) {
        m_askAgain = true;
        return;
    }
    m_asking = true;
    const journal::AcrossSelection asked = m_selection;
    // The selection is captured by value so the answer can be checked against whatever is selected
    // when it returns.
    m_journal.across(asked, [self = QPointer(this), asked](const journal::AcrossCounts& counts) {
        if (self)
            self->showCounts(asked, counts);
    });
}

void AcrossRunsWindow::showCounts(const journal::AcrossSelection& asked, const journal::AcrossCounts& counts)
{
    // An answer for an outdated selection is dropped and a fresh query is sent, so only counts
    // matching the current selection are shown.
    m_asking = false;
    if (m_askAgain || asked != m_selection) {
        m_askAgain = false;
        ask();
        return;
    }
    m_counts = counts;
    OutcomeCounts outcomes{};
    // counts.hits is indexed by kind minus 1, and kOutcomeKinds maps each outcome slot to its
    // kind.
    for (int i = 0; i < kOutcomes; ++i)
        outcomes[static_cast<std::size_t>(i)] = counts.hits[static_cast<std::size_t>(kOutcomeKinds[i] - 1)];
    m_fit = fitTest(outcomes);
    for (int c = 1; c <= kColumns; ++c) {
        const auto i = static_cast<std::size_t>(c - 1);
        m_missChance[i]
            = counts.spins > 0 ? longestMissChanceOfAnyColumn(c, counts.longestMiss[i], counts.runLengths) : 1.0;
    }
    makeBars();
    m_answered = true;
    update();
    emit countsShown();
}

// Relies on days being in ascending order, as front and back are taken as the first and last day.
// most is (540 - 4) / 2 = 268 bars; a 400-day span gives perBar 2 and 200 bars, and the last bar
// is clipped to the last day.
void AcrossRunsWindow::makeBars()
{
    m_bars.clear();
    if (m_counts.days.empty())
        return;
    const QDate first = m_counts.days.front().day;
    const auto span = first.daysTo(m_counts.days.back().day) + 1;
    // At least two pixels a bar: a long range gathers several days in each.
    const auto most = (layout::kAcrossChart.width() - 4) / 2;
    const auto perBar = std::max<qint64>(1, (span + most - 1) / most);
    m_bars.resize(static_cast<std::size_t>((span + perBar - 1) / perBar));
    for (std::size_t i = 0; i < m_bars.size(); ++i) {
        m_bars[i].first = first.addDays(static_cast<qint64>(i) * perBar);
        m_bars[i].last = std::min(m_counts.days.back().day, m_bars[i].first.addDays(perBar - 1));
    }
    for (const journal::DayHits& day : m_counts.days) {
        // A day's offset divided by perBar picks its bar; with perBar 2, day offsets 4 and 5 land
        // in bar 2.
        Bar& bar = m_bars[static_cast<std::size_t>(first.daysTo(day.day) / perBar)];
        bar.birds += day.hits[kind::Birds - 1];
        bar.shark += day.hits[kind::Shark - 1];
        bar.beasts += day.hits[kind::Beasts - 1];
    }
}

void AcrossRunsWindow::step(Field field, bool forth)
{
    journal::AcrossSelection next = m_selection;
    const int by = forth ? 1 : -1;
    // The table choice wraps: with 4 entries at index 0, a step back gives (0 - 1 + 4) % 4 = 3. A
    // table no longer listed counts as index 0.
    if (field == Table) {
        const auto found = std::find(m_tables.begin(), m_tables.end(), m_selection.table);
        const auto count = static_cast<qsizetype>(m_tables.size());
        const qsizetype at = found != m_tables.end() ? found - m_tables.begin() : 0;
        next.table = m_tables[static_cast<std::size_t>((at + by + count) % count)];
    } else {
        // An open end starts from the selection's own first or last day.
        const bool hasDays = !m_counts.days.empty();
        QDate& day = field == From ? next.from : next.to;
        if (day.isValid())
            day = day.addDays(by);
        else if (field == From)
            day = hasDays ? m_counts.days.front().day : today();
        else
            day = hasDays ? m_counts.days.back().day : today();
        // The days stay in order: the other end follows.
        if (next.from.isValid() && next.to.isValid() && next.from > next.to)
            (field == From ? next.to : next.from) = day;
    }
    setSelection(next);
}

// Range 1 (7 days) gives today minus 6 through today, seven days inclusive; range 0 makes both
// ends open.
void AcrossRunsWindow::chooseRange(int range)
{
    journal::AcrossSelection next = m_selection;
    const int days = kRangeDays[static_cast<std::size_t>(range)];
    next.from = days > 0 ? today().addDays(1 - days) : QDate();
    next.to = days > 0 ? today() : QDate();
    setSelection(next);
}

// Returns -1 once a stepped day breaks every preset, and then no plate is lit.
int AcrossRunsWindow::litRange() const
{
    for (int r = 0; r < layout::kAcrossRanges; ++r) {
        const int days = kRangeDays[static_cast<std::size_t>(r)];
        const QDate from = days > 0 ? today().addDays(1 - days) : QDate();
        const QDate to = days > 0 ? today() : QDate();
        if (m_selection.from == from && m_selection.to == to)
            return r;
    }
    return -1;
}

// Close is tested first, then the step plates and then the range plates; the first hit handles the
// press.
void AcrossRunsWindow::Form_MouseDown(QMouseEvent* event)
{
    const QPoint pos = layoutPos(event);
    if (closeButton().contains(pos)) {
        hide();
        return;
    }
    for (const Field field : {Table, From, To}) {
        for (const bool forth : {false, true}) {
            if (stepButton(field, forth).contains(pos)) {
                step(field, forth);
                return;
            }
        }
    }
    for (int r = 0; r < layout::kAcrossRanges; ++r) {
        if (rangeButton(r).contains(pos)) {
            chooseRange(r);
            return;
        }
    }
}

void AcrossRunsWindow::wheelEvent(QWheelEvent* event)
{
    // Over a field the wheel steps it, up for forth.
    const QPoint pos = toLayout(event->position());
    for (const Field field : {Table, From, To}) {
        if (fieldRect(field).contains(pos))
            step(field, event->angleDelta().y() > 0);
    }
}

QString AcrossRunsWindow::cellText(int column, int cell) const
{
    const auto i = static_cast<std::size_t>(column - 1);
    // Example: 4800 spins and a weight of 6 give an expected 600.0; 630 hits then read "+30.0".
    const double expected = static_cast<double>(m_counts.spins) * columnWeight(column) / 48.0;
    const double deviation = static_cast<double>(m_counts.hits[i]) - expected;
    const bool none = m_counts.spins == 0;
    switch (cell) {
    case 0:
        return kindName(column);
    case 1:
        return QString::number(m_counts.hits[i]);
    case 2:
        return QString::number(expected, 'f', expected < 10'000 ? 1 : 0);
    case 3:
        if (none)
            return QStringLiteral("-");
        return (deviation >= 0 ? QStringLiteral("+") : QString())
            + QString::number(deviation, 'f', std::abs(expected) < 10'000 ? 1 : 0);
    case 4:
        return QString::number(m_counts.longestMiss[i]);
    default:
        return none ? QStringLiteral("-") : chanceText(missChance(column));
    }
}

QString AcrossRunsWindow::summaryText() const
{
    if (!m_answered)
        return QStringLiteral("正在读取…");
    return QStringLiteral("%1 场 · 共 %2 局").arg(m_counts.runs).arg(m_counts.spins);
}

// The chi-square figures come first, and the exact test's line is added only when it exists.
QStringList AcrossRunsWindow::fitLines() const
{
    if (!m_answered || m_counts.spins == 0)
        return {};
    QStringList lines{QStringLiteral("χ² = %1 · 自由度 %2").arg(m_fit.chiSquare, 0, 'f', 2).arg(m_fit.degrees),
        QStringLiteral("卡方检验 ") + pText(m_fit.chiSquareP)};
    if (m_fit.exactP)
        lines << QStringLiteral("精确检验 ") + pText(*m_fit.exactP);
    return lines;
}

QString AcrossRunsWindow::missText() const
{
    if (!m_answered || m_counts.spins == 0)
        return {};
    // The column with the lowest chance wins, and on ties the lower column is kept. The threshold
    // then picks the wording.
    int rarest = 1;
    for (int c = 2; c <= kColumns; ++c) {
        if (missChance(c) < missChance(rarest))
            rarest = c;
    }
    const QString chance = chanceText(missChance(rarest));
    const auto longest = m_counts.longestMiss[static_cast<std::size_t>(rarest - 1)];
    if (missChance(rarest) < kFitUnlikely)
        return QStringLiteral("%1的最长遗漏 %2 局少见：十一栏里有一栏遗漏这么长的几率只有 %3")
            .arg(kindName(rarest))
            .arg(longest)
            .arg(chance);
    return QStringLiteral("最长遗漏都不算少见：最少见的是%1的 %2 局，十一栏里有一栏这么长的几率 %3")
        .arg(kindName(rarest))
        .arg(longest)
        .arg(chance);
}

void AcrossRunsWindow::paintContent(QPainter& painter)
{
    platform::ensureFont();
    painter.setFont(m_font);
    painter.setPen(Qt::black);
    for (const Field field : {Table, From, To})
        painter.drawText(fieldRect(field), Qt::AlignCenter, fieldText(field));
    const int lit = litRange();
    for (int r = 0; r < layout::kAcrossRanges; ++r) {
        const QRect plate = rangeButton(r).adjusted(1, 1, -1, -1);
        if (r == lit)
            painter.fillRect(plate, kLitPlate);
        painter.drawText(plate, Qt::AlignCenter, rangeName(r));
    }
    painter.setFont(m_boldFont);
    painter.setPen(QColor(30, 32, 40));
    painter.drawText(layout::kAcrossSummary, Qt::AlignVCenter | Qt::AlignRight, summaryText());
    paintTable(painter);

    // The fit test: its figures, then the verdict.
    const QRect box = layout::kAcrossFit.adjusted(6, layout::kAcrossRowsTop - layout::kAcrossFit.top() + 4, -6, -4);
    painter.setFont(m_font);
    painter.setPen(kText);
    int y = box.top();
    for (const QString& line : fitLines()) {
        painter.drawText(QRect(box.left(), y, box.width(), 16), Qt::AlignVCenter | Qt::AlignLeft, line);
        // Lines are 16 px high and placed 18 px apart; the verdict then wraps into the rest of the
        // box.
        y += 18;
    }
    if (m_answered) {
        painter.setFont(m_boldFont);
        // With no spins the verdict is drawn in green whatever the fit holds.
        painter.setPen(m_counts.spins > 0 && m_fit.p() < kFitUnlikely ? kUnlikely : QColor(20, 110, 40));
        painter.drawText(QRect(box.left(), y + 8, box.width(), box.bottom() - y - 8),
            Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, fitVerdict(m_fit));
    }
    painter.setFont(m_font);
    painter.setPen(Qt::black);
    painter.drawText(layout::kAcrossMisses.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, missText());
    paintChart(painter);
}

void AcrossRunsWindow::paintTable(QPainter& painter)
{
    painter.setFont(m_font);
    for (int column = 1; column <= kColumns; ++column) {
        const QRect name = cellRect(column, 0);
        const QPixmap& tile = m_tiles[static_cast<std::size_t>(column)];
        // The source rectangle counts device pixels: a 2x tile has twice as many.
        const qreal ratio = tile.devicePixelRatio();
        painter.drawPixmap(QRectF(name.left() + 3, name.top() + 1, 19, 14), tile, QRectF(0, 0, 19 * ratio, 14 * ratio));
        painter.setPen(Qt::black);
        painter.drawText(name.adjusted(24, 0, 0, 0), Qt::AlignCenter, cellText(column, 0));
        // Names and tiles are drawn before an answer; the counts are drawn only once answered.
        if (!m_answered)
            continue;
        const auto i = static_cast<std::size_t>(column - 1);
        const double expected = static_cast<double>(m_counts.spins) * columnWeight(column) / 48.0;
        for (int cell = 1; cell < 6; ++cell) {
            QColor colour(Qt::black);
            // The deviation is relative: 630 hits against 600 expected is exactly 0.05, so it is
            // coloured kAbove.
            if (cell == 3 && m_counts.spins > 0 && expected > 0) {
                const double deviation = (static_cast<double>(m_counts.hits[i]) - expected) / expected;
                if (std::abs(deviation) >= 0.05)
                    colour = deviation > 0 ? kAbove : kBelow;
            }
            if (cell == 5 && m_counts.spins > 0 && missChance(column) < kFitUnlikely) {
                painter.fillRect(cellRect(column, cell), kUnlikely);
                colour = Qt::white;
            }
            painter.setPen(colour);
            painter.drawText(cellRect(column, cell), Qt::AlignCenter, cellText(column, cell));
        }
    }
}

void AcrossRunsWindow::paintChart(QPainter& painter)
{
    const QRect bar = layout::kAcrossChartBar.adjusted(8, 0, -8, 0);
    painter.setFont(m_font);
    painter.setPen(Qt::white);
    if (m_bars.empty()) {
        painter.drawText(bar, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("每日局数"));
        return;
    }
    // Starting at 1 keeps the height division defined when every bar is empty.
    std::int64_t most = 1;
    for (const Bar& b : m_bars)
        most = std::max(most, b.birds + b.shark + b.beasts);
    // The first bar is never clipped by makeBars, so its span is the days per bar.
    const qint64 perBar = m_bars.front().first.daysTo(m_bars.front().last) + 1;
    const QString title = perBar == 1 ? QStringLiteral("每日局数") : QStringLiteral("每 %1 天局数").arg(perBar);
    painter.drawText(bar, Qt::AlignVCenter | Qt::AlignLeft,
        QStringLiteral("%1 · %2 至 %3 · 最多 %4 局")
            .arg(title, dayText(m_bars.front().first), dayText(m_bars.back().last))
            .arg(most));
    // Legend at the bar's right end.
    int x = bar.right();
    // Legend entries are laid out right to left, 40 px apart, so the birds entry ends up leftmost.
    for (const auto& [colour, name] : {std::pair{kBeastsBar, QStringLiteral("走兽")},
             std::pair{kSharkBar, QStringLiteral("鲨鱼")}, std::pair{kBirdsBar, QStringLiteral("飞禽")}}) {
        x -= 40;
        painter.fillRect(QRect(x, bar.top() + 5, 8, 8), colour);
        painter.drawText(QRect(x + 10, bar.top(), 24, bar.height()), Qt::AlignVCenter | Qt::AlignLeft, name);
    }
    const QRect area = layout::kAcrossChart.adjusted(2, 4, -2, -2);
    // A few days do not make bars wider than a finger.
    constexpr double kWidest = 24.0;
    // Across 536 px, 10 bars would get 53.6 px each but are held to 24; 400 bars get 1.34 px.
    const double width = std::min(kWidest, static_cast<double>(area.width()) / static_cast<double>(m_bars.size()));
    for (std::size_t i = 0; i < m_bars.size(); ++i) {
        const Bar& b = m_bars[i];
        const int left = area.left() + static_cast<int>(std::floor(width * static_cast<double>(i)));
        const int right = area.left() + static_cast<int>(std::floor(width * static_cast<double>(i + 1))) - 1;
        // Bars 4 px or wider lose a pixel to leave a gap. Narrower ones gain one, so at 1.34 px
        // the first bar is 1 px wide rather than 0.
        const int w = std::max(1, right - left + (width >= 4 ? 0 : 1));
        // Segments stack from the bottom up. The running bottom stays fractional so rounding does
        // not add up across the three parts.
        double bottom = area.bottom() + 1;
        for (const auto& [count, colour] :
            {std::pair{b.birds, kBirdsBar}, std::pair{b.shark, kSharkBar}, std::pair{b.beasts, kBeastsBar}}) {
            const double h = static_cast<double>(count) * area.height() / static_cast<double>(most);
            const int top = static_cast<int>(std::lround(bottom - h));
            painter.fillRect(QRect(left, top, w, static_cast<int>(std::lround(bottom)) - top), colour);
            bottom -= h;
        }
    }
}

} // namespace rr
