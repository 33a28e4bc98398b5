#include <QtTest>

#include "logic/journal/journal.h"
#include "logic/journal/journal_link.h"
#include "logic/model/recorder_model.h"
#include "windows/panels/history_window.h"

using namespace rr;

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

        HistoryWindow window(journal);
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
        QCOMPARE(lines[0], QStringLiteral("seq,time,code,animal,source,mark"));
        QVERIFY(lines[1].endsWith(QStringLiteral(",10,鲨鱼,simulator,")));
        QVERIFY(lines[2].endsWith(QStringLiteral(",6,猴子,simulator,")));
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

        HistoryWindow window(journal);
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
};

QTEST_MAIN(TestHistoryWindow)
#include "test_history_window.moc"
