#pragma once

#include <QDate>
#include <QFont>
#include <QPixmap>
#include <QString>

#include <array>
#include <optional>
#include <vector>

#include "logic/journal/journal.h"
#include "logic/stats/fit_test.h"
#include "ui/picture_window.h"
#include "windows/layout.h"

namespace rr {

// Looking across runs: the journal's spins of one table (or all) between two
// days, each outcome's and group's hits against what the 48 slots predict, the
// fit test in plain words, each column's longest miss with the chance of one so
// long somewhere among the eleven columns in those runs, and the spins per day
// as a chart. The step plates either side of the table's name and of each day
// move it; the range plates set both days; 关闭 hides the window. Read again
// when shown and whenever the choice changes.
class AcrossRunsWindow : public PictureWindow
{
    Q_OBJECT

public:
    explicit AcrossRunsWindow(journal::Journal& journal, QWidget* parent = nullptr);

    void Form_Load(const QPoint& home);
    /* Asks the journal again: the tables, then the counts of the choice. */
    void refresh();

    static constexpr QSize kSize{560, 468};
    // The fields whose step plates move them.
    enum Field { Table, From, To };
    static QRect stepButton(Field field, bool forth);
    // The ranges: everything, then the last 7, 30 and 365 days to today.
    static QRect rangeButton(int range);
    static QRect closeButton() { return layout::kAcrossClose; }
    static QString rangeName(int range);

    const journal::AcrossSelection& selection() const { return m_selection; }
    void setSelection(const journal::AcrossSelection& selection);
    void step(Field field, bool forth);
    void chooseRange(int range);
    /* The day the ranges end on; the clock's by default (tests set it). */
    void setToday(const QDate& today) { m_today = today; }

    /* The choices of table: every table, then each name the journal holds. */
    const std::vector<std::optional<QString>>& tables() const { return m_tables; }
    static QString tableText(const std::optional<QString>& table);
    /* What the fields show: the table's name, the days ("不限" when open). */
    QString fieldText(Field field) const;

    /* The journal has answered the current choice. */
    bool answered() const { return m_answered; }
    const journal::AcrossCounts& counts() const { return m_counts; }
    const FitResult& fit() const { return m_fit; }
    /* Column c (1-11): the chance of a miss as long as its longest somewhere
       among the eleven columns in the selected runs. */
    double missChance(int column) const { return m_missChance[static_cast<std::size_t>(column - 1)]; }
    /* A cell of the hits table: row = column of the road (1-11); 0 name, 1
       hits, 2 expected, 3 deviation, 4 longest miss, 5 its chance. */
    QString cellText(int column, int cell) const;
    QString summaryText() const;
    QStringList fitLines() const;
    QString missText() const;
    /* The chart's bars: the days (or groups of days) from the first spin's to the last's. */
    struct Bar
    {
        QDate first;
        QDate last;
        std::int64_t birds{0};
        std::int64_t shark{0};
        std::int64_t beasts{0};
    };
    const std::vector<Bar>& bars() const { return m_bars; }

signals:
    /* The counts of a choice arrived (tests and the root wait for it). */
    void countsShown();

protected:
    void paintContent(QPainter& painter) override;
    void Form_MouseDown(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void ask();
    void showTables(const std::vector<journal::RunInfo>& runs);
    void showCounts(const journal::AcrossSelection& asked, const journal::AcrossCounts& counts);
    void makeBars();
    QDate today() const { return m_today.isValid() ? m_today : QDate::currentDate(); }
    int litRange() const;
    void paintTable(QPainter& painter);
    void paintChart(QPainter& painter);

    journal::Journal& m_journal;
    journal::AcrossSelection m_selection;
    std::vector<std::optional<QString>> m_tables{std::nullopt};
    QDate m_today;
    bool m_asking{false};
    bool m_askAgain{false};
    bool m_answered{false};
    journal::AcrossCounts m_counts;
    FitResult m_fit;
    std::array<double, 11> m_missChance{};
    std::vector<Bar> m_bars;
    std::array<QPixmap, 12> m_tiles; // 1-11 used
    QFont m_font;
    QFont m_boldFont;
};

} // namespace rr
