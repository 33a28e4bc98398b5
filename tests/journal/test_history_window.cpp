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
        QCOMPARE(lines[0], QStringLiteral("seq,time,code,animal,source"));
        QVERIFY(lines[1].endsWith(QStringLiteral(",10,鲨鱼,simulator")));
        QVERIFY(lines[2].endsWith(QStringLiteral(",6,猴子,simulator")));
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
};

QTEST_MAIN(TestHistoryWindow)
#include "test_history_window.moc"
