#include <QtTest>

#include "logic/journal/journal.h"

using namespace rr;
using namespace rr::journal;

Q_DECLARE_METATYPE(rr::journal::AcrossSelection)

namespace {

// A clock the test sets; each reading is a second after the last.
QDateTime g_now;
struct SetClock
{
    QDateTime operator()() const
    {
        const QDateTime now = g_now;
        g_now = g_now.addSecs(1);
        return now;
    }
};

QDateTime at(int month, int day, int hour, int minute, int second, int offsetHours)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), Qt::OffsetFromUTC, offsetHours * 3600);
}

QList<qint64> listOf(const ColumnCounts& counts)
{
    return QList<qint64>(counts.begin(), counts.end());
}

// "12-01:2 12-02:3": each day with spins and how many.
QString daysText(const std::vector<DayHits>& days)
{
    QStringList parts;
    for (const DayHits& d : days)
        parts << d.day.toString(QStringLiteral("MM-dd:")) + QString::number(d.spins);
    return parts.join(QLatin1Char(' '));
}

} // namespace

// The look across runs over a real journal file: three runs on four days at
// two offsets, one corrected days later, one still being written.
class TestAcross : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void selections_data();
    void selections();
    void dayHitsAddUp();
    void noFileNoSpins();

private:
    AcrossCounts ask(const AcrossSelection& selection);

    QTemporaryDir m_dir;
    std::unique_ptr<Journal> m_journal;
};

void TestAcross::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_journal = std::make_unique<Journal>(m_dir.path(), SetClock{});
    Journal& j = *m_journal;
    const auto play = [&j](std::initializer_list<ResultKind> kinds) {
        for (const ResultKind k : kinds)
            j.recordSpin(k, SpinSource::Pad);
    };
    // A: at 东厅, across midnight at UTC+8, 2 spins on 12-01 and 3 on 12-02.
    j.setTable(QStringLiteral("东厅"));
    g_now = at(12, 1, 23, 59, 58, 8);
    play({1, 1, 5, 10, 2});
    j.endRun();
    // B: at 西厅, at UTC-5, the evening of 12-05 (12-06 in UTC); an undo.
    j.setTable(QStringLiteral("西厅"));
    g_now = at(12, 5, 20, 0, 0, -5);
    play({3, 4, 4, 8, 8, 8, 2});
    j.takeBack();
    j.endRun();
    // C: at 东厅 again, the run being written, 12-06.
    j.setTable(QStringLiteral("东厅"));
    g_now = at(12, 6, 12, 0, 0, 8);
    play({7, 7});
    // Not the machine's: the simulator's and the diagnostics feed's spins count nowhere.
    j.recordSpin(kind::Eagle, SpinSource::Simulator);
    j.recordSpin(kind::Peacock, SpinSource::Diagnostics);
    play({7, 7, 1});
    // B corrected on 12-07: its first spin removed, a shark put in before the
    // third (its day is still B's), the second changed to a monkey.
    std::optional<std::vector<RunInfo>> runs;
    j.runs([&runs](const std::vector<RunInfo>& r) { runs = r; });
    QVERIFY(QTest::qWaitFor([&runs] { return runs.has_value(); }, 10000));
    QCOMPARE(runs->size(), 3u);
    const std::int64_t b = (*runs)[1].id;
    g_now = at(12, 7, 9, 0, 0, 8);
    j.correctRun(b, Correction{CorrectionKind::Remove, 0, 0, SpinSource::Key}, 5);
    j.correctRun(b, Correction{CorrectionKind::Insert, 2, kind::Shark, SpinSource::Key}, 6);
    j.correctRun(b, Correction{CorrectionKind::Change, 1, kind::Monkey, SpinSource::Key}, 6);
    j.flush();
}

AcrossCounts TestAcross::ask(const AcrossSelection& selection)
{
    std::optional<AcrossCounts> counts;
    m_journal->across(selection, [&counts](const AcrossCounts& c) { counts = c; });
    [[maybe_unused]] const bool answered = QTest::qWaitFor([&counts] { return counts.has_value(); }, 10000);
    return counts.value_or(AcrossCounts{});
}

// Live spins: A 1 1 5 10 2 | B 4 6 10 8 8 8 | C 7 7 7 7 1. Columns 1-8 the
// animals, 9 birds, 10 the shark, 11 beasts. A miss never spans two runs.
void TestAcross::selections_data()
{
    QTest::addColumn<AcrossSelection>("selection");
    QTest::addColumn<int>("runs");
    QTest::addColumn<qint64>("spins");
    QTest::addColumn<QList<qint64>>("hits");
    QTest::addColumn<QList<qint64>>("longestMiss");
    QTest::addColumn<QList<qint64>>("runLengths");
    QTest::addColumn<QString>("days");

    QTest::newRow("every run, corrections applied")
        << AcrossSelection{} << 3 << qint64(16) << QList<qint64>{3, 1, 0, 1, 1, 1, 4, 3, 5, 2, 9}
        << QList<qint64>{6, 6, 6, 5, 6, 5, 6, 5, 5, 5, 2} << QList<qint64>{5, 6, 5}
        << "12-01:2 12-02:3 12-05:6 12-06:5";
    QTest::newRow("12-02 to 12-05: part of a run")
        << AcrossSelection{std::nullopt, QDate(2026, 12, 2), QDate(2026, 12, 5)} << 2 << qint64(9)
        << QList<qint64>{0, 1, 0, 1, 1, 1, 0, 3, 2, 2, 5} << QList<qint64>{6, 6, 6, 5, 6, 4, 6, 3, 5, 3, 2}
        << QList<qint64>{3, 6} << "12-02:3 12-05:6";
    QTest::newRow("up to 12-01: the day where it was entered")
        << AcrossSelection{std::nullopt, QDate(), QDate(2026, 12, 1)} << 1 << qint64(2)
        << QList<qint64>{2, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0} << QList<qint64>{0, 2, 2, 2, 2, 2, 2, 2, 0, 2, 2}
        << QList<qint64>{2} << "12-01:2";
    QTest::newRow("12-07, the day of the corrections only: nothing")
        << AcrossSelection{std::nullopt, QDate(2026, 12, 7), QDate(2026, 12, 7)} << 0 << qint64(0)
        << QList<qint64>(11, 0) << QList<qint64>(11, 0) << QList<qint64>{} << "";
    QTest::newRow("东厅: two runs, never joined")
        << AcrossSelection{QStringLiteral("东厅")} << 2 << qint64(10) << QList<qint64>{3, 1, 0, 0, 1, 0, 4, 0, 4, 1, 5}
        << QList<qint64>{4, 5, 5, 5, 5, 5, 5, 5, 4, 5, 2} << QList<qint64>{5, 5} << "12-01:2 12-02:3 12-06:5";
    QTest::newRow("西厅") << AcrossSelection{QStringLiteral("西厅")} << 1 << qint64(6)
                          << QList<qint64>{0, 0, 0, 1, 0, 1, 0, 3, 1, 1, 4}
                          << QList<qint64>{6, 6, 6, 5, 6, 4, 6, 3, 5, 3, 1} << QList<qint64>{6} << "12-05:6";
    QTest::newRow("西厅 before its day") << AcrossSelection{QStringLiteral("西厅"), QDate(), QDate(2026, 12, 4)} << 0
                                         << qint64(0) << QList<qint64>(11, 0) << QList<qint64>(11, 0) << QList<qint64>{}
                                         << "";
    QTest::newRow("runs without a table's name: none")
        << AcrossSelection{QString()} << 0 << qint64(0) << QList<qint64>(11, 0) << QList<qint64>(11, 0)
        << QList<qint64>{} << "";
    QTest::newRow("a range before every run")
        << AcrossSelection{std::nullopt, QDate(2025, 1, 1), QDate(2025, 12, 31)} << 0 << qint64(0)
        << QList<qint64>(11, 0) << QList<qint64>(11, 0) << QList<qint64>{} << "";
}

void TestAcross::selections()
{
    QFETCH(AcrossSelection, selection);
    const AcrossCounts counts = ask(selection);
    QTEST(int(counts.runs), "runs");
    QTEST(qint64(counts.spins), "spins");
    QTEST(listOf(counts.hits), "hits");
    QTEST(listOf(counts.longestMiss), "longestMiss");
    QTEST(QList<qint64>(counts.runLengths.begin(), counts.runLengths.end()), "runLengths");
    QTEST(daysText(counts.days), "days");
}

// Each day's hits are its own spins': the outcomes add up to the day's spins,
// and the days to the whole.
void TestAcross::dayHitsAddUp()
{
    const AcrossCounts counts = ask({});
    ColumnCounts sum{};
    for (const DayHits& d : counts.days) {
        std::int64_t outcomes = 0;
        for (int c = 0; c < 11; ++c) {
            sum[c] += d.hits[c];
            if (c + 1 != kind::Birds && c + 1 != kind::Beasts)
                outcomes += d.hits[c];
        }
        QCOMPARE(outcomes, d.spins);
    }
    QCOMPARE(sum, counts.hits);
    // 12-05 is B's own: its inserted shark too, though it was put in on 12-07.
    QCOMPARE(counts.days[2].hits[kind::Shark - 1], 1);
}

// A journal with no file yet answers with nothing, and makes no file.
void TestAcross::noFileNoSpins()
{
    QTemporaryDir empty;
    Journal journal(empty.path());
    std::optional<AcrossCounts> counts;
    journal.across({}, [&counts](const AcrossCounts& c) { counts = c; });
    QVERIFY(QTest::qWaitFor([&counts] { return counts.has_value(); }, 10000));
    QCOMPARE(counts->spins, 0);
    QVERIFY(counts->days.empty());
    QVERIFY(!QFileInfo::exists(empty.path() + QStringLiteral("/road.db")));
}

QTEST_GUILESS_MAIN(TestAcross)
#include "test_across.moc"
