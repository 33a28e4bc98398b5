#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "logic/model/module_state.h"
#include "logic/model/recorder_model.h"
#include "logic/road/random_source.h"
#include "logic/road/statistics.h"
#include "logic/settings/settings.h"
#include "ui/commands.h"
#include "windows/watch/watch_controller.h"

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
class StatisticsWindow;
class SingleInstance;
class KeyboardEntry;
class WatcherWindow;
class HistoryWindow;
class SettingsWindow;
class AcrossRunsWindow;
namespace journal {
class Journal;
class JournalLink;
} // namespace journal
class AlertStripWindow;
class RunTracker;
class GlobalKeys;

class Recorder;

// The windows, one a line; the restore shows Bl, Sr and Anfm0 in this order.
enum class WindowId {
    Bl, // the board
    Sr, // the entry pad
    Anfm0, // the toolbar
    Qc, // the clear's confirmation
    zMn, // the simulator
    bl8, // the random pick
    Max, // the badge standing in for the hidden recorder
    ZHlp, // the help page
    Mn, // the diagnostics panel
    Stats, // the statistics window beside the board, opened from the board's footer
    Alerts, // the strip of unusual misses
    History, // the journal's runs
    Watch, // the watcher
    Prefs, // the settings
    Across, // the look across runs, from the history
    Count // the number of windows, not a window
};
inline constexpr int kWindowCount = static_cast<int>(WindowId::Count);

// What a window does while the recorder is hidden away to the badge (the
// model's recorderHidden); the root applies it, the model holds the rule.
enum class WhileHidden {
    Stays, // as it was: a question, the pick, the journal's windows, the watcher, the diagnostics
    Hides, // hidden with the recorder, shown again by the restore in the table's order
    Closes, // hidden if shown; the restore leaves it hidden
    KeptAway, // stays off the screen by itself while loaded (the alert strip, on the model's signal)
    Stops, // loaded hidden: it follows the simulating flag, which the hide turns off
    Badge, // shown in the board's place while hidden, unloaded by the restore
};

// One row per window, in the order of WindowId: the one list of windows. A new
// window is a WindowId, its row (recorder.cpp), its accessor and its class; the
// build fails when a row is missing or out of place.
struct WindowEntry
{
    WindowId id;
    const char* objectName; // tests and diagnostics find the window by it
    PictureWindow& (*load)(Recorder&); // its accessor: loads it on first reference
    bool companion; // unloaded first when the program closes
    WhileHidden whileHidden;
};
extern const std::array<WindowEntry, kWindowCount> kWindows;

// What the outside world gives the recorder; tests replace each piece.
struct RecorderEnvironment
{
    int screenWidth{0}; // 0: the primary screen's width
    qreal layoutScale{0}; // 0: the layout fitted to the primary screen's available area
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
    WatchEnvironment watch; // the watcher's screen, clock and sample folder; empty: the real ones
    // Whether the views, places and levels are read and kept; the program turns it
    // on, tests only where they ask for it (a test must not leave them to the next).
    bool rememberSettings{false};
    std::function<void(MissAlert)> alertSound; // empty: the desktop's sound (see ui/alert_sound.h)
    QString settingsFile; // an INI file; empty: the platform's own place
};

// The composition root: owns the model and the windows, loads each window on
// first reference, and connects the windows' requests to the model and to the
// other windows. Windows know the model (read only) and nothing else.
class Recorder : public QObject
{
    Q_OBJECT

public:
    explicit Recorder(RecorderEnvironment environment = {});
    ~Recorder() override;

    /* The start-up. Returns false when another copy runs; then nothing stays open.
       What the first frame does not show (the hidden windows, the global keys,
       the journal's check of its file) follows once the board, the toolbar and
       the pad have painted: see startupFinished(). */
    bool Form_Load();
    /* Whether the rest of the start-up has run since the first frame. */
    bool startupFinished() const { return m_startupFinished; }

    RecorderModel& model() { return m_model; }
    const ModuleState& state() const { return m_model.state(); }
    const Road& road() const { return m_model.road(); }
    // Every spin since start or the last clear, beside the board's 46 rows.
    const SessionLog& session() const { return m_model.session(); }

    // The one entry point for a new outcome: record, then paint once.
    void RecordResult(ResultKind kind, SpinSource source = SpinSource::Pad);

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
    StatisticsWindow& Stats();
    AlertStripWindow& Alerts();
    HistoryWindow& History(); // only while the journal is on
    WatcherWindow& Watch();
    SettingsWindow& Prefs();
    AcrossRunsWindow& Across(); // only while the journal is on

    /* The window by its row's accessor, loaded if it was not (History and
       Across only while the journal is on). */
    PictureWindow& load(WindowId id);
    bool isLoaded(WindowId id) const { return window(id) != nullptr; }
    PictureWindow* window(WindowId id) const;
    /* The statistics window if loaded, else nullptr. */
    StatisticsWindow* statisticsWindow() const;

    // The run with each spin's source, for the statistics and the alert strip.
    RunTracker& runTracker() { return *m_run; }
    // The strip beside the board that shows unusual misses (loaded at start-up), if loaded.
    AlertStripWindow* alertStrip() const;
    // Ctrl+Alt keys that enter spins while another program has the focus.
    GlobalKeys& globalKeys() { return *m_globalKeys; }

    // Watching the game's screen (F2, --watch X,Y,W,H).
    WatchController& watcher() { return *m_watch; }
    /* Opens the watcher window, or closes it when shown. */
    void toggleWatcher();
    /* "X,Y,W,H": watches that rectangle and shows the watcher, refusals included. */
    void watchArea(const QString& rect);
    WatcherWindow* watcherWindow() const;

    // The journal: every spin kept on disk (Ctrl+R, Ctrl+Shift+C, Ctrl+H).
    /* The previous run onto an empty board, once per start. */
    void restorePreviousRun();
    /* The whole current run to the clipboard as CSV. */
    void copyRunAsCsv();
    /* Opens or closes the list of runs. */
    void toggleHistory();
    HistoryWindow* historyWindow() const;
    /* Opens the look across runs, or closes it when shown. */
    void toggleAcross();
    AcrossRunsWindow* acrossWindow() const;
    journal::Journal* journal() const { return m_journal.get(); }
    /* Why the journal is off or was reset; empty while all is well. */
    QString journalNotice() const { return m_journalNotice; }

    // What is kept from one start to the next (views, period, places, levels).
    const Settings& settings() const { return m_settings; }
    /* Keeps the changed settings and applies the levels, the sound and the start. */
    void changeSettings(const Settings& settings);
    /* The places of the windows the player can drag, kept now. */
    void rememberPlaces();
    /* Every loaded window back at its home, and no place kept. */
    void putWindowsHome();
    /* Opens the settings window, or closes it when shown. */
    void toggleSettings();

signals:
    // After every change of the road, once the board has been asked to repaint.
    void roadChanged();
    void lastWindowUnloaded();

private:
    template <class W, class... Args> W* make(WindowId id, Args&&... args);
    template <class W, class... Args> W* create(WindowId id, Args&&... args);
    template <class W> W* loaded(WindowId id) const;
    void StartupInit();
    // How far the layout reaches from the screen's top right corner (left, down).
    static QSize layoutExtent();
    // What the watcher has the statistics window repeat; empty: nothing.
    QString watchNotice() const;
    /* The start-up's second half, once the first frame is on screen. */
    void finishStartup();
    void attachKeys(PictureWindow& window);
    /* Where a window the player can drag starts on this screen; none for the others. */
    std::optional<QPoint> homeOf(WindowId id) const;
    /* Moves the window to its kept place when that still fits a screen. */
    void restorePlace(WindowId id, PictureWindow& window);
    void saveSettings();

    // Answers to the windows' requests.
    /* A command of kCommands, by a key in one of our windows or a global one. */
    void runCommand(Command command, SpinSource source);
    /* The board's rows to the clipboard; an empty board leaves it alone. */
    void copyBoard();
    void refreshToolbarHighlights(int hovered);
    /* The windows as kWindows' whileHidden says, on the model's recorderHiddenChanged. */
    void followRecorderHidden(bool hidden);
    // A second start asked for us: back from the badge, un-minimised, raised.
    void comeToFront();
    void toggleSimulator();
    void stopSimulator();
    void showClearConfirmation();
    void toggleStatistics();
    void openPage(int page);
    /* Closes the window; its object goes once the current event is done. */
    void unload(WindowId id);
    /* Unloads every window; the program ends when none is left. */
    void unloadAll();
    /* Ends the program at once (the diagnostics panel's end command). */
    void endNow();

    RecorderEnvironment m_env;
    RecorderModel m_model;
    std::unique_ptr<RandomSource> m_ownRandom;
    RandomSource* m_random{nullptr};
    std::unique_ptr<SingleInstance> m_instance;
    std::array<QPointer<PictureWindow>, kWindowCount> m_windows{};
    std::array<bool, kWindowCount> m_everLoaded{}; // a window unloaded since is not brought back
    std::unique_ptr<KeyboardEntry> m_keys;
    std::unique_ptr<WatchController> m_watch;

    void startJournal();
    std::unique_ptr<journal::Journal> m_journal;
    std::unique_ptr<journal::JournalLink> m_journalLink; // goes before the journal
    QString m_journalNotice;
    std::unique_ptr<RunTracker> m_run;
    std::unique_ptr<GlobalKeys> m_globalKeys;
    std::unique_ptr<SettingsStore> m_settingsStore; // null: nothing remembered
    Settings m_settings;
    bool m_viewsApplied{false}; // the kept views are on the board; changes from now on are the player's
    bool m_startupFinished{false};
    bool m_ending{false}; // the windows are being unloaded: the start-up is not finished
};

} // namespace rr
