#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

#include "logic/journal/journal.h"
#include "logic/journal/save_file.h"
#include "ui/picture_window.h"
#include "windows/layout.h"
#include "windows/panels/run_label_dialog.h"

class QComboBox;

namespace rr {

// The journal's runs, newest first (start, end, spins, table), read when shown,
// filtered by table (the list under it). A press on a row picks it, lists its
// spins beside and shows its note; 台名·备注 edits both; 导入 CSV reads a file
// as a new run; 另存为 CSV saves the picked run through the file dialog; 关闭
// hides the window. The wheel scrolls the list under it. A press on a spin asks
// the model to pick it for a correction: the next entry replaces it, Insert puts
// the next entry before it, Delete removes it, Esc, a press elsewhere or hiding
// leaves it. The model corrects the current run and hands an earlier run's
// corrections to the journal.
class HistoryWindow : public PictureWindow
{
    Q_OBJECT

public:
    // Answers the file to save to (empty: cancelled); the standard dialog by default.
    using FileChooser = std::function<QString(const QString& suggested)>;
    // Answers the run's new table and note (nothing: cancelled); a small dialog by default.
    using LabelEditor = std::function<std::optional<RunLabel>(const RunLabel& label, const QStringList& tables)>;

    HistoryWindow(const RecorderModel& model, journal::Journal& journal, QWidget* parent = nullptr);

    void Form_Load(const QPoint& home);
    /* Reads the runs and the picked run's spins again; the list shows once the journal answers. */
    void refresh();
    /* While shown, the list is read again this long after the current run
       changes, once for all the changes meanwhile, one reading at a time. */
    static constexpr int kRereadMs = 250;
    /* A reading is asked for or under way (tests). */
    bool rereading() const { return m_rereadTimer.isActive() || m_reading || m_awaitingSpins; }
    /* How many times the list was read since the window was made (tests). */
    int readings() const { return m_readings; }
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // The file to import (empty: cancelled); the standard open dialog by default.
    void setImportChooser(FileChooser chooser) { m_chooseImport = std::move(chooser); }
    void setLabelEditor(LabelEditor editor) { m_editLabel = std::move(editor); }
    /* A saved CSV starts with the UTF-8 byte-order mark. */
    void setCsvBom(bool bom) { m_csvBom = bom; }

    static constexpr QSize kSize{480, 366};
    static constexpr int kVisibleRows = layout::kHistoryRows;
    /* The list's row under a point, 0 <= row < kVisibleRows, or -1. */
    static int rowAt(const QPoint& pos);
    static QRect saveButton() { return layout::kHistorySave; }
    static QRect closeButton() { return layout::kHistoryClose; }
    static QRect acrossButton() { return layout::kHistoryAcross; }
    static QRect labelButton() { return layout::kHistoryLabel; }
    static QRect importButton() { return layout::kHistoryImport; }
    /* Where a save's progress bar is drawn, and its colour. */
    static QRect saveBar() { return layout::kHistoryStatus.adjusted(0, 3, 0, -3); }
    static constexpr QColor kBarFill{120, 190, 110};
    /* Width of the bar's filled part, 0 to saveBar().width(). */
    int saveBarFilled() const;

    /* The runs the filter lets through, newest first. */
    const std::vector<journal::RunInfo>& runs() const { return m_runs; }
    /* The runs' tables, each once, in order; "" for runs without one last. */
    QStringList tables() const;
    /* Only the runs of this table ("" for those without one); nothing: every run. */
    void setTableFilter(const std::optional<QString>& table);
    std::optional<QString> tableFilter() const { return m_filter; }
    QComboBox* filterField() const { return m_filterField; }
    /* The line under the list: the picked run's note, or what an import met. */
    QString noteLine() const;
    /* Index into runs() of the picked run, or -1. */
    int picked() const { return m_picked; }
    /* The last save's outcome, as shown under the list. */
    QString status() const { return m_status; }
    /* A save is being written (its progress bar shows under the list). */
    bool saving() const { return m_saving; }
    /* Text of a cell: column 0 start, 1 end, 2 spins, 3 table. */
    QString cellText(int run, int column) const;
    void pick(int run);
    void saveRun(int run);
    /* Asks for the run's table and note and writes them to the journal. */
    void editLabel(int run);
    /* Asks for a file and imports it as a new run (of the filtered table when
       the file names none), picked once written. */
    void importFile();

    /* The picked run's spins, oldest first, as the journal answered. */
    const std::vector<journal::SpinRow>& spins() const { return *m_spins; }
    /* The spin list's row under a point, 0 <= row < kVisibleRows, or -1. */
    static int spinRowAt(const QPoint& pos);
    /* Index into spins() of the model's picked spin when it is of the picked run, or -1. */
    std::int64_t pickedSpin() const;
    bool insertingBefore() const;
    /* Asks for the picked run's spin to be picked (insertBefore: the next entry goes before it). */
    void pickSpin(std::int64_t spin, bool insertBefore = false);
    void leavePick();

signals:
    // A spin of the picked run picked, the pick left, Delete on the picked spin.
    void pickRequested(const rr::SpinPick& pick);
    void leavePickRequested();
    void removeRequested();
    void saved(const QString& path, bool ok);
    // 多局统计: the look across runs.
    void acrossRequested();
    // The current run was given a table here: the one being played from now on.
    void currentTableChosen(const QString& table);
    void imported(const rr::journal::ImportResult& result);
    /* A save's progress, in spins written of the run's; on this window's thread. */
    void saveProgress(qsizetype done, qsizetype total);

protected:
    void paintContent(QPainter& painter) override;
    void Form_MouseDown(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showRuns(const std::vector<journal::RunInfo>& runs);
    void applyFilter(bool spinsStale = false);
    void fillFilterField();
    void showImported(const journal::ImportResult& result);
    // The current run changed (moved: spins moved under the list, or another run is the current one).
    void runChanged(bool moved);
    // Ends the staleness once every reading is answered.
    void settle();
    void showSpins(std::int64_t runId, const journal::Journal::SharedSpins& spins);
    void loadSpins();
    void showProgress(qsizetype done, qsizetype total);
    void showSaved(const QString& path, const journal::SaveResult& result, qsizetype count);

    const RecorderModel& m_model;
    journal::Journal& m_journal;
    FileChooser m_chooseFile;
    FileChooser m_chooseImport;
    LabelEditor m_editLabel;
    bool m_csvBom{false};
    std::vector<journal::RunInfo> m_all; // newest first
    std::vector<journal::RunInfo> m_runs; // those the filter lets through
    std::optional<QString> m_filter;
    QComboBox* m_filterField{nullptr}; // a child of the window
    QString m_importMessage; // shown under the list until another run is picked
    bool m_importing{false};
    int m_first{0}; // the run in the top row
    int m_picked{-1};
    std::int64_t m_pickedRunId{0}; // survives the list read again
    journal::Journal::SharedSpins m_spins{std::make_shared<const std::vector<journal::SpinRow>>()};
    int m_firstSpin{0}; // the spin in the list's top row
    QTimer m_rereadTimer;
    bool m_reading{false}; // the journal has not answered the last reading yet
    bool m_awaitingSpins{false}; // nor the picked run's spins
    int m_readings{0};
    bool m_readAgain{false}; // the run changed while it was read
    bool m_spinsStale{false}; // the picked run's spins are read with the next list
    // A correction, a clear or a restore moved spins or the current run and the
    // list has not been read since: a spin picked on it could be another, so none is.
    bool m_stale{false};
    QString m_status;
    bool m_saving{false};
    qsizetype m_saveDone{0};
    qsizetype m_saveTotal{0};
    QFont m_font;
};

} // namespace rr
