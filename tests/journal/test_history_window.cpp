#include <QtTest>

#include <QComboBox>
#include <QLineEdit>

#include "logic/journal/journal.h"
#include "logic/journal/journal_link.h"
#include "logic/model/recorder_model.h"
#include "recorder_fixture.h"
#include "windows/layout.h"
#include "windows/panels/history_window.h"
#include "windows/panels/settings_window.h"

using namespace rr;

namespace {

// A CSV line's fields by the names of the program's own header, so that a column
// added to the journal changes nothing here; none for a line of another length.
// (These lines quote nothing.)
QHash<QString, QString> csvRecord(const QString& line)
{
    const QStringList names = journal::csvHeader().trimmed().split(QLatin1Char(','));
    const QStringList fields = line.split(QLatin1Char(','));
    QHash<QString, QString> record;
    if (fields.size() != names.size())
        return record;
    for (qsizetype i = 0; i < names.size(); ++i)
        record.insert(names[i], fields[i]);
    return record;
}

// Loaded and shown, its requests reaching the model as the program connects them.
void showOnTheModel(HistoryWindow& window, RecorderModel& model)
{
    QObject::connect(&window, &HistoryWindow::pickRequested, &model, &RecorderModel::pickSpin);
    QObject::connect(&window, &HistoryWindow::leavePickRequested, &model, &RecorderModel::leavePick);
    QObject::connect(&window, &HistoryWindow::removeRequested, &model, &RecorderModel::removePicked);
    window.Form_Load(QPoint(0, 0));
    window.show();
}

} // namespace

// The history window over a real journal: its runs newest first, a picked run
// saved as CSV through the file chooser, the buttons.
class TestHistoryWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void listsPicksAndSaves()
    {
        QVERIFY(m_dir.isValid());
        RecorderModel model;
        journal::Journal journal(m_dir.path() + QStringLiteral("/road-recorder"));
        journal::JournalLink link(model, journal);
        // Three runs: 5 spins; 2 of 3 left after an undo; 20.
        for (ResultKind k : {1, 2, 3, 4, 5})
            model.recordSpin(k, SpinSource::Pad);
        model.clearRecord();
        for (ResultKind k : {10, 6, 7})
            model.recordSpin(k, SpinSource::Simulator);
        model.undoLastSpin();
        model.clearRecord();
        for (int i = 0; i < 20; ++i)
            model.recordSpin(8, SpinSource::Key);

        HistoryWindow window(model, journal);
        window.Form_Load(QPoint(0, 0));
        QString chosen;
        int asked = 0;
        QString suggestion;
        window.setFileChooser([&](const QString& suggested) {
            ++asked;
            suggestion = suggested;
            return chosen;
        });
        window.show();
        QTRY_COMPARE(window.runs().size(), 3u);
        QCOMPARE(window.cellText(0, 2), QStringLiteral("20"));
        QCOMPARE(window.cellText(1, 2), QStringLiteral("2"));
        QCOMPARE(window.cellText(2, 2), QStringLiteral("5"));
        QVERIFY(!window.cellText(2, 0).isEmpty());

        // Save with nothing picked asks nothing; a press on the second row picks run 2.
        const QPoint save = HistoryWindow::saveButton().center();
        QTest::mousePress(&window, Qt::LeftButton, {}, save);
        QCOMPARE(asked, 0);
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(60, 52 + 16 + 8));
        QCOMPARE(window.picked(), 1);

        // Cancelled: no file. Chosen: the run's live spins as CSV.
        QTest::mousePress(&window, Qt::LeftButton, {}, save);
        QCOMPARE(asked, 1);
        QVERIFY2(suggestion.endsWith(QLatin1String(".csv")), qPrintable(suggestion));
        chosen = m_dir.filePath(QStringLiteral("run.csv"));
        QSignalSpy saved(&window, &HistoryWindow::saved);
        QTest::mousePress(&window, Qt::LeftButton, {}, save);
        QVERIFY(saved.wait(10000));
        QVERIFY(saved[0][1].toBool());
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0] + QLatin1Char('\n'), journal::csvHeader());
        for (const auto& [line, code, animal] : {std::tuple{1, "10", "鲨鱼"}, std::tuple{2, "6", "猴子"}}) {
            const QHash<QString, QString> spin = csvRecord(lines[line]);
            QCOMPARE(spin.value(QStringLiteral("code")), QString::fromUtf8(code));
            QCOMPARE(spin.value(QStringLiteral("animal")), QString::fromUtf8(animal));
            QCOMPARE(spin.value(QStringLiteral("source")), QStringLiteral("simulator"));
            QCOMPARE(spin.value(QStringLiteral("mark")), QString());
            QCOMPARE(spin.value(QStringLiteral("table")), QString());
        }
        QCOMPARE(window.status(), QStringLiteral("已保存 2 局"));

        // A file that cannot be written says so, and why.
        chosen = m_dir.filePath(QStringLiteral("no-such-folder/run.csv"));
        QTest::mousePress(&window, Qt::LeftButton, {}, save);
        QVERIFY(saved.wait(10000));
        QVERIFY(!saved[1][1].toBool());
        QCOMPARE(window.status(), QStringLiteral("保存失败：文件夹不存在"));

        QTest::mousePress(&window, Qt::LeftButton, {}, HistoryWindow::closeButton().center());
        QVERIFY(window.isHidden());
    }

    // The picked run's spins listed beside the runs, past the board's 46 rows;
    // a spin of an earlier run changed, removed and put in through the list
    // reaches the journal and its CSV, a spin of the current run the model.
    void correctsSpinsOfAnyRun()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        RecorderModel model;
        journal::Journal journal(dir.path() + QStringLiteral("/road-recorder"));
        journal::JournalLink link(model, journal);
        constexpr int kEarlier = 60;
        for (int i = 0; i < kEarlier; ++i)
            model.recordSpin(ResultKind(1 + i % 8), SpinSource::Pad);
        model.clearRecord();
        for (ResultKind k : {1, 2, 3})
            model.recordSpin(k, SpinSource::Pad);

        HistoryWindow window(model, journal);
        showOnTheModel(window, model);
        QTRY_COMPARE(window.runs().size(), 2u);
        QVERIFY(window.runs()[0].current);
        QVERIFY(!window.runs()[1].current);
        const std::int64_t earlierId = window.runs()[1].id;
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(60, 52 + 16 + 8)); // the earlier run
        QTRY_COMPARE(window.spins().size(), std::size_t(kEarlier));

        // The wheel over the list of spins scrolls it a page a notch: spin 51 is on screen.
        const int column = (layout::kHistorySpinColumn[0] + layout::kHistorySpinColumn[1]) / 2;
        for (int notch = 0; notch < 3; ++notch) {
            QWheelEvent wheel(QPointF(column, 100), window.mapToGlobal(QPointF(column, 100)), {}, QPoint(0, -120),
                Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&window, &wheel);
        }
        const int row = 50 - 42; // three pages of 14 rows down
        QCOMPARE(HistoryWindow::spinRowAt(QPoint(column, 52 + row * 16 + 8)), row);
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(column, 52 + row * 16 + 8));
        QCOMPARE(window.pickedSpin(), 50);

        // Change spin 51 (a 3 entered) to 7; it is marked corrected.
        QCOMPARE(window.spins()[50].code, ResultKind(3));
        model.enterSpin(7, SpinSource::Key);
        QCOMPARE(window.pickedSpin(), -1);
        QTRY_COMPARE(window.spins()[50].code, ResultKind(7));
        QCOMPARE(window.spins()[50].mark, QStringLiteral("corrected"));

        // Delete removes spin 11; Insert then an entry puts a 10 before the first.
        QTRY_VERIFY(!window.rereading());
        window.pickSpin(10);
        QTest::keyClick(&window, Qt::Key_Delete);
        QTRY_COMPARE(window.spins().size(), std::size_t(kEarlier - 1));
        QTRY_VERIFY(!window.rereading());
        window.pickSpin(0);
        QTest::keyClick(&window, Qt::Key_Insert);
        QVERIFY(window.insertingBefore());
        model.enterSpin(10, SpinSource::Key);
        QTRY_COMPARE(window.spins().size(), std::size_t(kEarlier));
        QCOMPARE(window.spins()[0].code, ResultKind(10));
        QCOMPARE(window.spins()[0].mark, QStringLiteral("inserted"));
        QCOMPARE(window.spins()[1].code, ResultKind(1));
        QCOMPARE(window.spins()[11].code, ResultKind(4)); // the spin after the removed one
        QCOMPARE(window.spins()[50].code, ResultKind(7));
        // Esc leaves without change.
        QTRY_VERIFY(!window.rereading());
        window.pickSpin(5);
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(window.pickedSpin(), -1);

        // The earlier run's CSV shows it; the current run, in the model, is untouched.
        QCOMPARE(model.runSpins().size(), std::size_t(3));
        QCOMPARE(window.runs()[1].id, earlierId);
        const QString path = dir.filePath(QStringLiteral("earlier.csv"));
        window.setFileChooser([&](const QString&) { return path; });
        QSignalSpy saved(&window, &HistoryWindow::saved);
        window.saveRun(1);
        QVERIFY(saved.wait(10000));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), kEarlier + 1);
        const QHash<QString, QString> inserted = csvRecord(lines[1]);
        QVERIFY2(inserted.value(QStringLiteral("seq")) == QLatin1String("1")
                && inserted.value(QStringLiteral("code")) == QLatin1String("10")
                && inserted.value(QStringLiteral("animal")) == QStringLiteral("鲨鱼")
                && inserted.value(QStringLiteral("source")) == QLatin1String("key")
                && inserted.value(QStringLiteral("mark")) == QLatin1String("inserted")
                && inserted.value(QStringLiteral("table")).isEmpty(),
            qPrintable(lines[1]));
        const QHash<QString, QString> changed = csvRecord(lines[51]);
        QVERIFY2(changed.value(QStringLiteral("seq")) == QLatin1String("51")
                && changed.value(QStringLiteral("code")) == QLatin1String("7")
                && changed.value(QStringLiteral("mark")) == QLatin1String("corrected")
                && changed.value(QStringLiteral("table")).isEmpty(),
            qPrintable(lines[51]));

        // The current run: the model corrects it, and the journal follows.
        window.pick(0);
        QTRY_COMPARE(window.spins().size(), std::size_t(3));
        QTRY_VERIFY(!window.rereading());
        window.pickSpin(1);
        QCOMPARE(model.pick().run, 0);
        model.enterSpin(8, SpinSource::Pad);
        QCOMPARE(model.runSpins().size(), std::size_t(3));
        QCOMPARE(model.runSpins()[1].kind, ResultKind(8));
        QTRY_COMPARE(window.spins()[1].code, ResultKind(8));
        QCOMPARE(window.spins()[1].mark, QStringLiteral("corrected"));
    }

    // In the program: with a spin picked in the history, a digit key on the
    // window corrects that spin of the current run instead of adding one.
    void keyInTheProgramCorrectsThePickedSpin()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        test::RecorderFixture fx;
        Recorder& rec = fx.start(
            [&](RecorderEnvironment& e) { e.journalFolder = dir.filePath(QStringLiteral("road-recorder")); });
        QVERIFY(rec.journal() != nullptr);
        for (ResultKind k : {1, 2, 3})
            rec.model().recordSpin(k, SpinSource::Pad);
        rec.toggleHistory();
        HistoryWindow* history = rec.historyWindow();
        QVERIFY(history && history->isVisible());
        QTRY_COMPARE(history->runs().size(), 1u);
        history->pick(0);
        QTRY_COMPARE(history->spins().size(), std::size_t(3));
        QTRY_VERIFY(!history->rereading());
        history->pickSpin(1);
        QTest::keyClick(history, Qt::Key_5);
        QCOMPARE(rec.model().runSpins().size(), std::size_t(3));
        QCOMPARE(rec.model().runSpins()[1].kind, ResultKind(5));
        QCOMPARE(rec.model().runSpins()[1].mark, SpinMark::Corrected);
        QCOMPARE(history->pickedSpin(), -1);
        QTRY_COMPARE(history->spins()[1].code, ResultKind(5));
        // Nothing picked: the key enters a spin as always.
        QTest::keyClick(history, Qt::Key_5);
        QCOMPARE(rec.model().runSpins().size(), std::size_t(4));
    }

    // In the program, Ctrl+Z takes back the newest correction whichever run it
    // was made on (an earlier run's in the journal, the current run's in the
    // model), then it is the undo; Backspace is the undo all along.
    void ctrlZTakesBackCorrectionsOfEveryRun()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        test::RecorderFixture fx;
        Recorder& rec = fx.start(
            [&](RecorderEnvironment& e) { e.journalFolder = dir.filePath(QStringLiteral("road-recorder")); });
        for (ResultKind k : {1, 2, 3, 4})
            rec.model().recordSpin(k, SpinSource::Pad);
        rec.model().clearRecord();
        for (ResultKind k : {5, 6, 7})
            rec.model().recordSpin(k, SpinSource::Pad);
        rec.toggleHistory();
        HistoryWindow* history = rec.historyWindow();
        QVERIFY(history);
        QTRY_COMPARE(history->runs().size(), 2u);
        const auto spinCodes = [&] {
            QList<int> out;
            for (const journal::SpinRow& row : history->spins())
                out << row.code;
            return out;
        };

        // The earlier run's spin 2 becomes a shark, then the current run's spin 1 a lion, by keys.
        history->pick(1);
        QTRY_COMPARE(spinCodes(), (QList<int>{1, 2, 3, 4}));
        QTRY_VERIFY(!history->rereading());
        history->pickSpin(1);
        QTest::keyClick(history, Qt::Key_0);
        QTRY_COMPARE(spinCodes(), (QList<int>{1, 10, 3, 4}));
        history->pick(0);
        QTRY_COMPARE(spinCodes(), (QList<int>{5, 6, 7}));
        QTRY_VERIFY(!history->rereading());
        history->pickSpin(0);
        QTest::keyClick(history, Qt::Key_5);
        QCOMPARE(rec.model().boardText().left(1), QStringLiteral("5"));
        QTRY_COMPARE(history->spins()[0].mark, QStringLiteral("corrected"));

        // Ctrl+Z: the current run's correction, then the earlier run's, then the newest spin.
        QTest::keyClick(history, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(rec.model().runSpins()[0].mark, SpinMark::Entered);
        QTRY_COMPARE(history->spins()[0].mark, QString());
        QCOMPARE(rec.model().runSize(), 3);
        history->pick(1);
        QTRY_COMPARE(spinCodes(), (QList<int>{1, 10, 3, 4}));
        QTest::keyClick(history, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(spinCodes(), (QList<int>{1, 2, 3, 4}));
        QCOMPARE(history->spins()[1].mark, QString());
        QCOMPARE(rec.model().runSize(), 3);
        QTest::keyClick(history, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(rec.model().runSize(), 2);
    }

    // While shown, the list follows the current run: a restore makes the
    // restored run the current one (and no spin is picked before the list
    // knows it), spins entered at any pace are read once for many, a picked
    // spin stays on its spin, corrections, undos and a clear show. The window
    // on the model and the journal alone; the keys' way to the model is the
    // program's (keyInTheProgramCorrectsThePickedSpin, ctrlZTakesBackCorrectionsOfEveryRun).
    void listFollowsTheRunWhileShown()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        RecorderModel model;
        journal::Journal journal(dir.filePath(QStringLiteral("road-recorder")));
        journal::JournalLink link(model, journal);
        for (ResultKind k : {1, 2, 3})
            model.recordSpin(k, SpinSource::Pad);
        model.clearRecord();
        HistoryWindow window(model, journal);
        showOnTheModel(window, model);
        HistoryWindow* history = &window;
        QTRY_COMPARE(history->runs().size(), 1u);
        QTRY_VERIFY(!history->rereading());
        QVERIFY(!history->runs()[0].current);
        history->pick(0);
        QTRY_COMPARE(history->spins().size(), std::size_t(3));

        // Ctrl+R: until the list is read again its run counts as an earlier one, so nothing is picked.
        link.restore();
        QTRY_COMPARE(model.runSize(), 3);
        history->pickSpin(0);
        QCOMPARE(model.pick().spin, -1);
        QTRY_VERIFY(!history->rereading());
        QVERIFY(history->runs()[0].current);
        history->pickSpin(0);
        QCOMPARE(model.pick().run, 0); // corrected through the model
        QCOMPARE(history->pickedSpin(), 0);

        // A hundred spins at once: the list reads them in one or two goes; the pick stays on its spin.
        QTRY_VERIFY(!history->rereading());
        const int readings = history->readings();
        for (int i = 0; i < 100; ++i)
            model.recordSpin(ResultKind(1 + i % 8), SpinSource::Simulator);
        QTRY_COMPARE(history->spins().size(), std::size_t(103));
        QCOMPARE(history->runs()[0].spins, 103);
        QTRY_VERIFY(!history->rereading());
        QVERIFY2(history->readings() - readings <= 2, qPrintable(QString::number(history->readings() - readings)));
        QCOMPARE(history->pickedSpin(), 0);

        // The entry corrects the picked spin; an undo and Ctrl+Z show without
        // asking (what the keys 5, Backspace and Ctrl+Z do to the model).
        model.enterSpin(5, SpinSource::Key);
        QCOMPARE(model.runSpins()[0].kind, ResultKind(5));
        QTRY_COMPARE(history->spins()[0].code, ResultKind(5));
        model.undoLastSpin();
        QTRY_COMPARE(history->spins().size(), std::size_t(102));
        QVERIFY(model.undoCorrection());
        QTRY_COMPARE(history->spins()[0].code, ResultKind(1));
        QCOMPARE(history->spins()[0].mark, QString());

        // A clear ends the run: the list no longer holds a current one.
        model.clearRecord();
        QTRY_VERIFY(!history->runs()[0].current);
        QCOMPARE(history->runs()[0].spins, 102);
    }

    // A run of more than 100,000 spins: the windows' thread stays free while it
    // is written, the bar under the list moves with it, and the file is whole.
    void bigRunSavesWithProgress()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        constexpr int kSpins = 120'000;
        journal::Journal journal(dir.path() + QStringLiteral("/road-recorder"));
        for (int i = 0; i < kSpins; ++i)
            journal.recordSpin(ResultKind(1 + i % 11), i % 3 == 0 ? SpinSource::Key : SpinSource::Pad);
        journal.flush();

        RecorderModel model;
        HistoryWindow window(model, journal);
        window.Form_Load(QPoint(0, 0));
        const QString path = dir.filePath(QStringLiteral("big.csv"));
        int asked = 0;
        window.setFileChooser([&](const QString&) {
            ++asked;
            return path;
        });
        window.show();
        QTRY_COMPARE(window.runs().size(), 1u);
        QCOMPARE(window.cellText(0, 2), QString::number(kSpins));
        window.pick(0);

        // Each step as the window's thread sees it, and the bar as it is drawn then.
        struct Step
        {
            qsizetype done, total;
            int drawn, filled;
            bool saving;
        };
        std::vector<Step> steps;
        bool pressedAgain = false;
        const QRect bar = HistoryWindow::saveBar();
        connect(&window, &HistoryWindow::saveProgress, this, [&](qsizetype done, qsizetype total) {
            const QImage shot = window.grab().toImage();
            int drawn = 0; // columns of the bar with a filled pixel (the text covers only some rows)
            for (int x = bar.left(); x <= bar.right(); ++x) {
                for (int y = bar.top(); y <= bar.bottom(); ++y) {
                    if (shot.pixelColor(x, y) == HistoryWindow::kBarFill) {
                        ++drawn;
                        break;
                    }
                }
            }
            steps.push_back({done, total, drawn, window.saveBarFilled(), window.saving()});
            if (!pressedAgain && done > 0 && done < total) {
                // A second save while one is written asks nothing.
                pressedAgain = true;
                QTest::mousePress(&window, Qt::LeftButton, {}, HistoryWindow::saveButton().center());
            }
        });
        QSignalSpy saved(&window, &HistoryWindow::saved);
        QTest::mousePress(&window, Qt::LeftButton, {}, HistoryWindow::saveButton().center());
        QCOMPARE(asked, 1);
        QVERIFY(window.saving());
        QVERIFY(saved.wait(60000));
        QVERIFY(saved[0][1].toBool());
        QVERIFY(!window.saving());
        QCOMPARE(window.status(), QStringLiteral("已保存 %1 局").arg(kSpins));
        QVERIFY(pressedAgain);
        QCOMPARE(asked, 1);

        // The progress came in many deliveries of the event loop, each further on,
        // and the bar drawn then was as long as the share written.
        QVERIFY2(steps.size() >= 20, qPrintable(QString::number(steps.size())));
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step& s = steps[i];
            QCOMPARE(s.total, qsizetype(kSpins));
            QVERIFY(s.saving);
            if (i > 0)
                QVERIFY2(s.done > steps[i - 1].done, qPrintable(QStringLiteral("step %1").arg(i)));
            QCOMPARE(s.filled, int(bar.width() * s.done / s.total));
            // The frame covers the bar's first column.
            QVERIFY2(std::abs(s.drawn - std::max(0, s.filled - 1)) <= 1,
                qPrintable(QStringLiteral("step %1: drawn %2, filled %3").arg(i).arg(s.drawn).arg(s.filled)));
        }
        QCOMPARE(steps.front().done, qsizetype(0));
        QCOMPARE(steps.back().done, qsizetype(kSpins));
        QVERIFY(std::any_of(
            steps.begin(), steps.end(), [&](const Step& s) { return s.drawn > 0 && s.filled < bar.width(); }));

        // The file is the whole run, the same bytes as made in one piece.
        std::shared_ptr<const std::vector<journal::SpinRow>> spins;
        journal.runSpins(window.runs()[0].id, [&](const journal::Journal::SharedSpins& s) { spins = s; });
        QTRY_VERIFY(spins);
        QCOMPARE(spins->size(), std::size_t(kSpins));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes.count('\n'), kSpins + 1);
        QVERIFY(bytes == journal::csvOf(*spins).toUtf8());
        QVERIFY(bytes.endsWith(QByteArray("\n")));
        QVERIFY(bytes.contains("\n120000,"));
    }

    // Each run's table in the list, the list filtered by table, a run's table
    // and note edited through the editor and written to the journal.
    void tablesFilterAndNotes()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        RecorderModel model;
        journal::Journal journal(dir.path() + QStringLiteral("/road-recorder"));
        journal::JournalLink link(model, journal);
        const auto play = [&](const QString& table, int spins) {
            journal.setTable(table);
            for (int i = 0; i < spins; ++i)
                model.recordSpin(ResultKind(1 + i % 8), SpinSource::Pad);
            model.clearRecord();
        };
        play(QStringLiteral("A"), 2);
        play(QStringLiteral("B"), 3);
        play(QString(), 1);
        play(QStringLiteral("A"), 4);

        HistoryWindow window(model, journal);
        window.Form_Load(QPoint(0, 0));
        std::optional<RunLabel> answer;
        QList<RunLabel> shown;
        QList<QStringList> offered;
        window.setLabelEditor([&](const RunLabel& label, const QStringList& tables) {
            shown << label;
            offered << tables;
            return answer;
        });
        window.show();
        QTRY_COMPARE(window.runs().size(), 4u);
        QStringList column;
        for (int run = 0; run < 4; ++run)
            column << window.cellText(run, 3);
        QCOMPARE(column, (QStringList{"A", "", "B", "A"}));
        QCOMPARE(window.tables(), (QStringList{"A", "B", ""}));
        QComboBox* filter = window.filterField();
        QVERIFY(filter);
        QCOMPARE(filter->geometry(), layout::kHistoryFilter);
        QCOMPARE(filter->count(), 4);
        QCOMPARE(filter->itemText(0), QStringLiteral("全部台"));
        QCOMPARE(filter->itemText(3), QStringLiteral("（无台名）"));

        // Chosen in the list: only table A's runs, newest first; then the runs with no table.
        emit filter->activated(1);
        QCOMPARE(window.tableFilter(), std::optional<QString>(QStringLiteral("A")));
        QCOMPARE(window.runs().size(), 2u);
        QCOMPARE(window.cellText(0, 2), QStringLiteral("4"));
        QCOMPARE(window.cellText(1, 2), QStringLiteral("2"));
        emit filter->activated(3);
        QCOMPARE(window.runs().size(), 1u);
        QCOMPARE(window.cellText(0, 2), QStringLiteral("1"));

        // The plate with no run picked asks nothing; with one, the editor gets its label.
        emit filter->activated(0);
        QCOMPARE(window.runs().size(), 4u);
        QTest::mousePress(&window, Qt::LeftButton, {}, HistoryWindow::labelButton().center());
        QVERIFY(shown.isEmpty());
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(60, 52 + 2 * 16 + 8)); // run B
        QCOMPARE(window.picked(), 2);
        QCOMPARE(window.noteLine(), QString());
        QTest::mousePress(&window, Qt::LeftButton, {}, HistoryWindow::labelButton().center());
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0], (RunLabel{QStringLiteral("B"), QString()}));
        QCOMPARE(offered[0], (QStringList{"A", "B"}));
        QCOMPARE(window.picked(), 2); // cancelled: nothing changes

        QSignalSpy chosen(&window, &HistoryWindow::currentTableChosen);
        answer = RunLabel{QStringLiteral("C"), QStringLiteral("换了庄家\n第二晚")};
        QTest::mousePress(&window, Qt::LeftButton, {}, HistoryWindow::labelButton().center());
        QTRY_COMPARE(window.cellText(2, 3), QStringLiteral("C"));
        QCOMPARE(window.picked(), 2);
        QCOMPARE(window.noteLine(), QStringLiteral("备注：换了庄家\n第二晚"));
        QCOMPARE(window.tables(), (QStringList{"A", "C", ""}));
        QCOMPARE(chosen.size(), 0); // not the run being played
        QCOMPARE(window.runs()[2].note, QStringLiteral("换了庄家\n第二晚"));

        // A run relabelled away from the filtered table: the filter follows it.
        emit filter->activated(filter->findData(QStringLiteral("A")));
        window.pick(1);
        answer = RunLabel{QStringLiteral("D"), QString()};
        QTest::mousePress(&window, Qt::LeftButton, {}, HistoryWindow::labelButton().center());
        QCOMPARE(window.tableFilter(), std::optional<QString>(QStringLiteral("D")));
        QTRY_COMPARE(window.runs().size(), 1u);
        QCOMPARE(window.cellText(0, 2), QStringLiteral("2"));
    }

    // In the program: a new run takes the table of the settings; the current
    // run given a table in the history makes it the settings' table; a CSV is
    // saved with the table and, when chosen, the byte-order mark.
    void theProgramsTableAndByteOrderMark()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        test::RecorderFixture fx;
        Recorder& rec = fx.start([&](RecorderEnvironment& e) {
            e.journalFolder = dir.filePath(QStringLiteral("road-recorder"));
            e.rememberSettings = true;
            e.settingsFile = dir.filePath(QStringLiteral("settings.ini"));
        });
        SettingsWindow& prefs = rec.Prefs();
        prefs.show();
        prefs.nameField()->setFocus();
        prefs.nameField()->insert(QStringLiteral("二楼"));
        QTest::keyClick(prefs.nameField(), Qt::Key_Return);
        QCOMPARE(rec.settings().table, QStringLiteral("二楼"));
        for (ResultKind k : {1, 2})
            rec.model().recordSpin(k, SpinSource::Pad);
        rec.toggleHistory();
        HistoryWindow* history = rec.historyWindow();
        QVERIFY(history);
        QTRY_COMPARE(history->runs().size(), 1u);
        QCOMPARE(history->cellText(0, 3), QStringLiteral("二楼"));

        history->setLabelEditor([](const RunLabel&, const QStringList&) {
            return std::optional<RunLabel>(RunLabel{QStringLiteral("三楼"), QStringLiteral("靠窗")});
        });
        history->pick(0);
        history->editLabel(0);
        QCOMPARE(rec.settings().table, QStringLiteral("三楼"));
        QCOMPARE(rec.Prefs().nameField()->text(), QStringLiteral("三楼"));
        QTRY_COMPARE(history->cellText(0, 3), QStringLiteral("三楼"));
        rec.model().clearRecord();
        rec.model().recordSpin(5, SpinSource::Pad);
        history->refresh();
        QTRY_COMPARE(history->runs().size(), 2u);
        QCOMPARE(history->cellText(0, 3), QStringLiteral("三楼"));
        QCOMPARE(history->runs()[0].note, QString()); // a note stays with its run

        const auto save = [&](const QString& name) {
            const QString path = dir.filePath(name);
            history->setFileChooser([path](const QString&) { return path; });
            QSignalSpy saved(history, &HistoryWindow::saved);
            history->saveRun(1);
            if (!saved.wait(10000))
                return QByteArray();
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray plain = save(QStringLiteral("plain.csv"));
        QVERIFY2(plain.startsWith(journal::csvHeader().toUtf8()), plain.constData());
        const QStringList plainLines = QString::fromUtf8(plain).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(csvRecord(plainLines.value(1)).value(QStringLiteral("seq")), QStringLiteral("1"));
        const QHash<QString, QString> last = csvRecord(plainLines.constLast());
        QCOMPARE(last.value(QStringLiteral("code")), QStringLiteral("2"));
        QCOMPARE(last.value(QStringLiteral("animal")), QStringLiteral("鸽子"));
        QCOMPARE(last.value(QStringLiteral("source")), QStringLiteral("pad"));
        QCOMPARE(last.value(QStringLiteral("mark")), QString());
        QCOMPARE(last.value(QStringLiteral("table")), QStringLiteral("三楼"));
        QTest::mouseClick(&prefs, Qt::LeftButton, {}, SettingsWindow::plateRect(SettingsWindow::Bom, 1).center());
        QVERIFY(rec.settings().csvBom);
        const QByteArray marked = save(QStringLiteral("marked.csv"));
        QCOMPARE(marked, QByteArray(journal::kUtf8Bom) + plain);
    }

    // 导入 CSV: a good file becomes a new run, picked, of the filtered table;
    // a bad one names its line and adds nothing.
    void importsAFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        journal::Journal journal(dir.path() + QStringLiteral("/road-recorder"));
        journal.setTable(QStringLiteral("A"));
        journal.recordSpin(3, SpinSource::Pad);
        journal.endRun();
        const RecorderModel model;
        HistoryWindow window(model, journal);
        window.Form_Load(QPoint(0, 0));
        QString chosen;
        window.setImportChooser([&](const QString&) { return chosen; });
        window.show();
        QTRY_COMPARE(window.runs().size(), 1u);
        window.setTableFilter(QStringLiteral("A"));
        QSignalSpy imported(&window, &HistoryWindow::imported);

        // Cancelled: nothing asked of the journal.
        QTest::mousePress(&window, Qt::LeftButton, {}, HistoryWindow::importButton().center());
        QVERIFY(!imported.wait(300));

        chosen = dir.filePath(QStringLiteral("bad.csv"));
        QFile bad(chosen);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("燕子\n鸽子\n白鹤\n");
        bad.close();
        QTest::mousePress(&window, Qt::LeftButton, {}, HistoryWindow::importButton().center());
        QVERIFY(imported.wait(10000));
        QCOMPARE(window.noteLine(), QStringLiteral("未导入：第 3 行：“白鹤”不是动物名或代码"));
        window.refresh();
        QTest::qWait(200); // the list read again stays one run
        QCOMPARE(window.runs().size(), 1u);

        chosen = dir.filePath(QStringLiteral("good.csv"));
        QFile good(chosen);
        QVERIFY(good.open(QIODevice::WriteOnly));
        good.write("燕子\n鸽子\n鲨鱼\n");
        good.close();
        QTest::mousePress(&window, Qt::LeftButton, {}, HistoryWindow::importButton().center());
        QVERIFY(imported.wait(10000));
        QCOMPARE(window.noteLine(), QStringLiteral("已导入 3 局，台名 A"));
        QTRY_COMPARE(window.runs().size(), 2u);
        QCOMPARE(window.picked(), 0);
        QTRY_COMPARE(window.spins().size(), 3u);
        QCOMPARE(window.spins()[2].code, ResultKind(10));
        QCOMPARE(window.cellText(0, 3), QStringLiteral("A"));
        window.pick(0);
        QCOMPARE(window.noteLine(), QStringLiteral("备注：导入自 good.csv"));
    }

    // The window's own editor: the small dialog, kept above the window and
    // modal to it, filled with the run's label; what it is left with is written.
    void theLabelDialog()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        journal::Journal journal(dir.path() + QStringLiteral("/road-recorder"));
        journal.setTable(QStringLiteral("A"));
        journal.recordSpin(3, SpinSource::Pad);
        journal.endRun();
        journal.setTable(QStringLiteral("B"));
        journal.recordSpin(4, SpinSource::Pad);
        const RecorderModel model;
        HistoryWindow window(model, journal);
        window.Form_Load(QPoint(0, 0));
        window.show();
        QTRY_COMPARE(window.runs().size(), 2u);
        window.pick(1);

        // Looks for the dialog until it is up; each look schedules the next (no cycle left behind).
        struct Poll
        {
            static void run(const std::function<void(RunLabelDialog&)>& act)
            {
                if (auto* dialog = qobject_cast<RunLabelDialog*>(QApplication::activeModalWidget()))
                    act(*dialog);
                else
                    QTimer::singleShot(20, [act] { run(act); });
            }
        };
        const auto answer
            = [](const std::function<void(RunLabelDialog&)>& act) { QTimer::singleShot(0, [act] { Poll::run(act); }); };
        QString seenTable;
        QStringList offered;
        bool above = false;
        answer([&](RunLabelDialog& dialog) {
            seenTable = dialog.tableField()->currentText();
            for (int i = 0; i < dialog.tableField()->count(); ++i)
                offered << dialog.tableField()->itemText(i);
            above = dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint) && dialog.isModal();
            dialog.tableField()->setEditText(QStringLiteral("  二楼 3 号机 "));
            dialog.noteField()->setText(QStringLiteral("换了庄家"));
            dialog.accept();
        });
        QTest::mousePress(&window, Qt::LeftButton, {}, HistoryWindow::labelButton().center());
        QCOMPARE(seenTable, QStringLiteral("A"));
        QCOMPARE(offered, (QStringList{"A", "B"}));
        QVERIFY(above);
        QTRY_COMPARE(window.cellText(1, 3), QStringLiteral("二楼 3 号机"));
        QCOMPARE(window.runs()[1].note, QStringLiteral("换了庄家"));

        // Cancelled, with the fields changed: nothing is written.
        answer([](RunLabelDialog& dialog) {
            dialog.noteField()->setText(QStringLiteral("不要"));
            dialog.reject();
        });
        QTest::mousePress(&window, Qt::LeftButton, {}, HistoryWindow::labelButton().center());
        window.refresh();
        QTest::qWait(200);
        QCOMPARE(window.runs()[1].note, QStringLiteral("换了庄家"));
    }
};

QTEST_MAIN(TestHistoryWindow)
#include "test_history_window.moc"
