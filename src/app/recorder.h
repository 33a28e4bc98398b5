#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <array>
#include <functional>
#include <memory>

#include "logic/model/module_state.h"
#include "logic/model/recorder_model.h"
#include "logic/road/random_source.h"
#include "logic/road/statistics.h"
#include "logic/sim/sim_counters.h"

namespace rr {

class PictureWindow;
class BoardWindow;
class ToolbarWindow;
class EntryPadWindow;
class ClearConfirmWindow;
class SimulatorWindow;
class RandomPickWindow;
class BadgeWindow;
class HelpWindow;
class DiagnosticsWindow;
class SingleInstance;
class KeyboardEntry;
class StatisticsWindow;
class HistoryWindow;
namespace journal {
class Journal;
class JournalLink;
} // namespace journal

enum class WindowId { Bl, Anfm0, Sr, Qc, zMn, bl8, Max, ZHlp, Mn };
inline constexpr int kWindowCount = 9;

// What the outside world gives the recorder; tests replace each piece.
struct RecorderEnvironment
{
    int screenWidth{0}; // 0: the primary screen's width
    RandomSource* random{nullptr}; // nullptr: reseeded from the clock per draw
    std::function<void(const QString&)> alreadyRunningPrompt; // empty: a message box
    bool singleInstance{true};
    QString lockDirectory; // empty: the user's runtime folder
    std::function<bool(const QUrl&)> openUrl; // empty: the desktop's default handler
#if defined(RR_DEVELOPER_BUILD)
    int releaseMode{0};
#else
    int releaseMode{1};
#endif
    QString diagnosticsFolder; // empty: the built-in sample folder
    QString journalFolder; // empty: <data>/road-recorder
    bool journal{true}; // false: nothing kept on disk (benchmarks of the board alone)
};

// The program: module state, the shared operations and the nine windows, each
// loaded on first reference and unloaded on request.
class Recorder : public QObject
{
    Q_OBJECT

public:
    explicit Recorder(RecorderEnvironment environment = {});
    ~Recorder() override;

    /* The start-up. Returns false when another copy runs; then nothing stays open. */
    bool Form_Load();

    RecorderModel& model() { return m_model; }
    const ModuleState& state() const { return m_model.state(); }
    const Road& road() const { return m_model.road(); }
    RandomSource& random() { return *m_random; }
    ResultKind DrawWeightedKind();

    // The one entry point for a new outcome: record, then paint once.
    void RecordResult(ResultKind kind, SpinSource source = SpinSource::Pad);
    // Empties the board and records ResultLog(1..n) again; one paint at the end.
    void ReplayRoad(int n);
    // The entry pad's undo: RecordCount lowered by one, then replayed.
    void undoLastSpin();
    // The confirmation's yes: empty board and log, no rows in use.
    void clearRecord();

    // Every spin since start or the last clear, beside the board's 46 rows.
    const SessionLog& session() const { return m_model.session(); }
    // The statistics window beside the board, opened and closed by the footer.
    void toggleStatistics();
    StatisticsWindow* statisticsWindow() const;

    // Toolbar plates: toggles show their flags (pad timer, board cells).
    void ShowToolbarStates();
    /* hovered: 1-10, or 0 for none. */
    void RefreshToolbarHighlights(int hovered);

    // Toolbar actions that reach several windows.
    void toggleView(int flag); /* flag 1-4 */
    void hideRecorder();
    void restoreRecorder();
    void toggleSimulator();
    void stopSimulatorFromWindow(); // the simulator's exit button
    void showClearConfirmation();
    void showHelp();
    void showRandomPick();
    /* page 1: the user guide, 2: the about page. */
    void openPage(int page);

    // Windows, loaded on first reference (their load handler runs then).
    BoardWindow& Bl();
    ToolbarWindow& Anfm0();
    EntryPadWindow& Sr();
    ClearConfirmWindow& Qc();
    SimulatorWindow& zMn();
    RandomPickWindow& bl8();
    BadgeWindow& Max();
    HelpWindow& ZHlp();
    DiagnosticsWindow& Mn();

    bool isLoaded(WindowId id) const { return window(id) != nullptr; }
    PictureWindow* window(WindowId id) const;
    /* Closes the window; its object goes once the current event is done. */
    void unload(WindowId id);
    /* Unloads every window; the program ends when none is left. */
    void unloadAll();
    /* Ends the program at once (the diagnostics panel's end command). */
    void endNow();

    // Counters of window objects that outlive their windows.
    SimCounters& simCounters() { return m_model.simCounters(); }
    PickCounters& pickCounters() { return m_model.pickCounters(); }

    QUrl pageUrl(int page) const;

    // The journal: every spin kept on disk (Ctrl+R, Ctrl+Shift+C, Ctrl+H).
    /* The previous run onto an empty board, once per start. */
    void restorePreviousRun();
    /* The whole current run to the clipboard as CSV. */
    void copyRunAsCsv();
    /* Opens or closes the list of runs. */
    void toggleHistory();
    HistoryWindow* historyWindow() const;
    journal::Journal* journal() const { return m_journal.get(); }
    /* Why the journal is off or was reset; empty while all is well. */
    QString journalNotice() const { return m_journalNotice; }

signals:
    void roadChanged();
    void lastWindowUnloaded();

private:
    template <class W> W& load(WindowId id);
    void StartupInit();
    void repaintBoard();
    void attachKeys(PictureWindow& window);

    RecorderEnvironment m_env;
    RecorderModel m_model;
    std::unique_ptr<RandomSource> m_ownRandom;
    RandomSource* m_random{nullptr};
    std::unique_ptr<SingleInstance> m_instance;
    std::array<QPointer<PictureWindow>, kWindowCount> m_windows{};
    std::unique_ptr<KeyboardEntry> m_keys;
    QPointer<StatisticsWindow> m_statistics;

    void startJournal();
    std::unique_ptr<journal::Journal> m_journal;
    std::unique_ptr<journal::JournalLink> m_journalLink; // goes before the journal
    QString m_journalNotice;
    QPointer<HistoryWindow> m_history;
};

} // namespace rr
