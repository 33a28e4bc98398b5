#include "app/recorder.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/keyboard_entry.h"
#include "app/single_instance.h"
#include "logic/journal/journal.h"
#include "logic/journal/journal_link.h"
#include "logic/stats/run_tracker.h"
#include "ui/alert_sound.h"
#include "ui/first_frame.h"
#include "ui/global_keys.h"
#include "ui/platform.h"
#include "ui/window_drag.h"
#include "windows/board/board_window.h"
#include "windows/diag/diagnostics_window.h"
#include "windows/layout.h"
#include "windows/panels/across_runs_window.h"
#include "windows/panels/alert_strip_window.h"
#include "windows/panels/badge_window.h"
#include "windows/panels/clear_confirm_window.h"
#include "windows/panels/entry_pad_window.h"
#include "windows/panels/help_window.h"
#include "windows/panels/history_window.h"
#include "windows/panels/pages.h"
#include "windows/panels/settings_window.h"
#include "windows/panels/statistics_window.h"
#include "windows/panels/toolbar_window.h"
#include "windows/sim/random_pick_window.h"
#include "windows/sim/simulator_window.h"
#include "windows/watch/watch_controller.h"
#include "windows/watch/watcher_window.h"

namespace rr {
namespace {

// The rest of the start-up runs by then even if no window was ever painted.
constexpr int kStartupFallbackMs = 2000;

constexpr auto kAlreadyRunning = "记牌器已经运行，请不要重复打开";

void showAlreadyRunning(const QString& text)
{
    platform::ensureFont();
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("记路器"), text, QMessageBox::Ok);
    // The running copy's windows are topmost; the question must not open under them.
    platform::keepDialogAbove(&box, nullptr);
    box.exec();
}

constexpr std::size_t index(WindowId id)
{
    return static_cast<std::size_t>(id);
}

// The commands' pad buttons are the pad's; 1-8 are the animals of the same code.
static_assert(padButtonOf(Command::Undo) == layout::PadUndo && padButtonOf(Command::Shark) == layout::PadShark);
static_assert(padButtonOf(Command::Swallow) == kind::Swallow && padButtonOf(Command::Rabbit) == kind::Rabbit);

// A row's loader: the window's accessor, as the picture window it is.
template <auto accessor> PictureWindow& loader(Recorder& recorder)
{
    return (recorder.*accessor)();
}

} // namespace

constexpr std::array<WindowEntry, kWindowCount> kWindows{{
    {WindowId::Bl, "Bl", loader<&Recorder::Bl>, false, WhileHidden::Hides},
    {WindowId::Sr, "Sr", loader<&Recorder::Sr>, false, WhileHidden::Hides},
    {WindowId::Anfm0, "Anfm0", loader<&Recorder::Anfm0>, false, WhileHidden::Hides},
    {WindowId::Qc, "Qc", loader<&Recorder::Qc>, false, WhileHidden::Stays},
    {WindowId::zMn, "zMn", loader<&Recorder::zMn>, false, WhileHidden::Stops},
    {WindowId::bl8, "bl8", loader<&Recorder::bl8>, false, WhileHidden::Stays},
    {WindowId::Max, "Max", loader<&Recorder::Max>, false, WhileHidden::Badge},
    {WindowId::ZHlp, "ZHlp", loader<&Recorder::ZHlp>, false, WhileHidden::Closes},
    {WindowId::Mn, "Mn", loader<&Recorder::Mn>, false, WhileHidden::Stays},
    {WindowId::Stats, "Stats", loader<&Recorder::Stats>, true, WhileHidden::Closes},
    {WindowId::Alerts, "Alerts", loader<&Recorder::Alerts>, true, WhileHidden::KeptAway},
    {WindowId::History, "History", loader<&Recorder::History>, true, WhileHidden::Stays},
    {WindowId::Watch, "Watch", loader<&Recorder::Watch>, true, WhileHidden::Stays},
    {WindowId::Prefs, "Prefs", loader<&Recorder::Prefs>, true, WhileHidden::Closes},
    {WindowId::Across, "Across", loader<&Recorder::Across>, true, WhileHidden::Stays},
}};

namespace {

constexpr bool windowRowsInOrder()
{
    for (std::size_t i = 0; i < kWindows.size(); ++i) {
        // The loader is not checked here: under the sanitizers a function's
        // address is not a constant expression.
        if (static_cast<std::size_t>(kWindows[i].id) != i || kWindows[i].objectName[0] == '\0')
            return false;
    }
    return true;
}
static_assert(windowRowsInOrder(), "kWindows: rows in the order of WindowId, each with its object name");
static_assert(std::ranges::count(kWindows, WhileHidden::Badge, &WindowEntry::whileHidden) == 1,
    "kWindows: one badge stands in for the hidden recorder");

} // namespace

Recorder::Recorder(RecorderEnvironment environment) :
    m_env(std::move(environment)),
    m_keys(std::make_unique<KeyboardEntry>()),
    m_run(std::make_unique<RunTracker>(m_model)),
    m_globalKeys(std::make_unique<GlobalKeys>())
{
    connect(&m_model, &RecorderModel::roadChanged, this, &Recorder::roadChanged);
    connect(&m_model, &RecorderModel::recorderHiddenChanged, this, &Recorder::followRecorderHidden);
    connect(m_keys.get(), &KeyboardEntry::commandPressed, this, [this](Command c) { runCommand(c, SpinSource::Key); });
    connect(m_globalKeys.get(), &GlobalKeys::commandPressed, this,
        [this](Command c) { runCommand(c, SpinSource::GlobalKey); });
    if (m_env.random) {
        m_random = m_env.random;
    } else {
        m_ownRandom = std::make_unique<ClockSeededRandom>();
        m_random = m_ownRandom.get();
    }
    // The watcher records what it recognises and hears of every other spin.
    m_watch = std::make_unique<WatchController>(m_env.watch);
    // The statistics window repeats a picture that never rests while it lasts.
    connect(m_watch.get(), &WatchController::changed, this, [this] {
        if (auto* statistics = statisticsWindow())
            statistics->setWatchNotice(watchNotice());
    });
    connect(m_watch.get(), &WatchController::recognised, this, [this](ResultKind kind) {
        RecordResult(kind, SpinSource::Auto);
        m_watch->recognitionRecorded(m_model.runSpin(m_model.runSize() - 1).serial);
    });
    // A recognition corrected by the player teaches the watcher.
    connect(&m_model, &RecorderModel::spinCorrected, m_watch.get(),
        [this](const Correction& correction, const RunSpin& before, bool takenBack) {
            if (!takenBack && correction.what == CorrectionKind::Change && before.source == SpinSource::Auto)
                m_watch->recognitionCorrected(before.serial, correction.kind);
        });
    connect(&m_model, &RecorderModel::spinRecorded, m_watch.get(), &WatchController::onSpinRecorded);
    connect(&m_model, &RecorderModel::spinUndone, m_watch.get(), &WatchController::onSpinUndone);
    connect(&m_model, &RecorderModel::recordCleared, m_watch.get(), &WatchController::onRecordCleared);
    // A short sound when a spin takes a column to an alert level, if asked for.
    connect(m_run.get(), &RunTracker::alertReached, this, [this](MissAlert level) {
        if (!m_settings.sound)
            return;
        if (m_env.alertSound)
            m_env.alertSound(level);
        else
            platform::playAlertSound(level == MissAlert::Rare);
    });
    // The views are kept as the player leaves them.
    connect(&m_model, &RecorderModel::viewChanged, this, [this] {
        if (!m_viewsApplied)
            return; // the start-up's own empty board, not the player's choice
        std::array<bool, 4> views{};
        for (int flag = view::Standard; flag <= view::Omission; ++flag)
            views[static_cast<std::size_t>(flag - view::Standard)] = m_model.viewFlags()[flag] != 0;
        if (views == m_settings.views)
            return;
        m_settings.views = views;
        saveSettings();
    });
}

Recorder::~Recorder()
{
    rememberPlaces(); // a quit by a signal ends here without unloading
    // Here, while the journal that the history reads is still there.
    for (auto& w : m_windows)
        delete w.data();
}

bool Recorder::Form_Load()
{
    if (m_env.singleInstance) {
        m_instance = std::make_unique<SingleInstance>(m_env.lockDirectory);
        switch (m_instance->acquire()) {
        case SingleInstance::Outcome::Acquired:
            connect(m_instance.get(), &SingleInstance::showRequested, this, &Recorder::comeToFront);
            break;
        case SingleInstance::Outcome::HeldByAnotherCopy: {
            // A lock whose channel never answers is held by something that is
            // not a recorder (a stuck script, `flock`): no reason not to start.
            if (!m_instance->holderAnswers()) {
                std::fprintf(stderr,
                    "road-recorder: the lock %s is held, but no recorder answers on %s; "
                    "starting without the one-copy guard\n",
                    qPrintable(m_instance->lockPath()), qPrintable(m_instance->channelPath()));
                m_instance.reset();
                break;
            }
            const QString text = QString::fromUtf8(kAlreadyRunning);
            if (m_env.alreadyRunningPrompt)
                m_env.alreadyRunningPrompt(text);
            else
                showAlreadyRunning(text);
            if (!m_instance->askHolderToShow())
                std::fprintf(stderr, "road-recorder: the running copy did not answer the request to come forward\n");
            m_instance.reset();
            return false;
        }
        case SingleInstance::Outcome::Unguarded:
            // Better a second copy now and then than no recorder at all.
            std::fprintf(
                stderr, "road-recorder: starting without the one-copy guard: %s\n", qPrintable(m_instance->error()));
            m_instance.reset();
            break;
        }
    }
    if (m_env.journal)
        startJournal(); // only a copy that holds the lock writes to it
    if (m_env.rememberSettings) {
        m_settingsStore = std::make_unique<SettingsStore>(m_env.settingsFile);
        m_settings = m_settingsStore->read();
        m_run->setAlertLevels(m_settings.alerts);
    }
    if (m_journal)
        m_journal->setTable(m_settings.table); // the runs of this start are played there
    // One factor for every window, before the first is made.
    PictureWindow::setLayoutScale(m_env.layoutScale > 0
            ? m_env.layoutScale
            : PictureWindow::fitScale(platform::primaryScreenAvailableSize(), layoutExtent()));
    BoardWindow& board = Bl(); // its load applies the chrome
    StartupInit();
    board.move(QPoint(m_model.state().BoardLeft, 0) + PictureWindow::scaled(layout::kBoardFromLeft));
    restorePlace(WindowId::Bl, board);
    Anfm0().show(); // beside the board, wherever that is now
    Sr().show();
    m_model.replayRoad(0); // Qing0: an empty board, views off
    // Then the views the player left on (all off the first time).
    for (int flag = view::Standard; flag <= view::Omission; ++flag)
        m_model.setViewFlag(flag, m_settings.views[static_cast<std::size_t>(flag - view::Standard)] ? 1 : 0);
    m_viewsApplied = true;
    board.show();
    board.update();
    // The rest waits for the first frame: whatever the user sees first comes
    // before whatever they cannot see yet.
    auto* firstFrame = new FirstFrame({&board, &Anfm0(), &Sr()}, kStartupFallbackMs, this);
    connect(firstFrame, &FirstFrame::ready, this, [this, firstFrame] {
        firstFrame->deleteLater();
        finishStartup();
    });
    return true;
}

void Recorder::finishStartup()
{
    if (m_startupFinished || m_ending)
        return;
    m_startupFinished = true;
    // Loaded hidden, unless used (and unloaded) already.
    if (!m_everLoaded[index(WindowId::Qc)])
        Qc(); // kept hidden until the clear button asks
    if (!m_everLoaded[index(WindowId::Mn)])
        Mn(); // shown at start in developer builds only
    if (!m_everLoaded[index(WindowId::Alerts)])
        Alerts(); // away while the recorder is hidden (already, perhaps)
    m_globalKeys->start();
    if (m_journal)
        m_journal->checkFile();
    if (m_settings.start == StartMode::RestoreLastRun)
        restorePreviousRun(); // as Ctrl+R: only onto an empty board
}

AlertStripWindow* Recorder::alertStrip() const
{
    return loaded<AlertStripWindow>(WindowId::Alerts);
}

void Recorder::StartupInit()
{
    m_model.setReleaseMode(m_env.releaseMode);
    m_model.setDiagnosticsFolder(m_env.diagnosticsFolder.isEmpty()
            ? QStringLiteral("d:\\111\\") + QString::number(159) + QStringLiteral("\\")
            : m_env.diagnosticsFolder);
    if (m_model.state().ReleaseMode == 0)
        Mn().show(); // otherwise loaded hidden after the first frame
    const int width = m_env.screenWidth > 0 ? m_env.screenWidth : platform::primaryScreenWidth();
    // BoardLeft's distance from the right edge shrinks with the windows.
    m_model.setBoardLeft(width - PictureWindow::scaled(width - boardLeftFor(width)));
}

QSize Recorder::layoutExtent()
{
    const auto sizeOf
        = [](const char* picture) { return platform::asset(QLatin1String(picture)).deviceIndependentSize().toSize(); };
    const QSize board = sizeOf("board/background.gif");
    const int anchor = -boardLeftFor(0); // BoardLeft's distance from the right edge
    const int down = std::max(
        {layout::kBoardFromLeft.y() + board.height(), layout::kPadFromLeft.y() + sizeOf("pad/background.gif").height(),
            layout::kBoardFromLeft.y() + layout::kToolbarFromBoard.y() + sizeOf("toolbar/background.gif").height()});
    return {anchor - std::min(layout::kPadFromLeft.x(), layout::kBoardFromLeft.x()), down};
}

void Recorder::RecordResult(ResultKind kind, SpinSource source)
{
    m_model.recordSpin(kind, source);
}

void Recorder::runCommand(Command command, SpinSource source)
{
    const int padButton = padButtonOf(command);
    // The keys of the pad's buttons act only while the pad is loaded; the
    // global ones reach us from the game, whatever is shown.
    if (padButton != 0 && source == SpinSource::Key && !isLoaded(WindowId::Sr))
        return;
    switch (command) {
    case Command::Swallow:
    case Command::Pigeon:
    case Command::Peacock:
    case Command::Eagle:
    case Command::Lion:
    case Command::Monkey:
    case Command::Panda:
    case Command::Rabbit:
        m_model.enterSpin(padButton, source);
        break;
    case Command::Shark:
        m_model.enterSpin(kind::Shark, source);
        break;
    case Command::Undo:
        m_model.undoLastSpin();
        break;
    case Command::TakeBack:
        // The newest correction first, of this run or an earlier one; with none
        // left it is the undo, as the pad's key (only while the pad is loaded).
        if (!m_model.undoCorrection() && (source != SpinSource::Key || isLoaded(WindowId::Sr)))
            m_model.undoLastSpin();
        break;
    case Command::CopyBoard:
        copyBoard();
        break;
    case Command::CopyRunAsCsv:
        copyRunAsCsv();
        break;
    case Command::RestoreRun:
        restorePreviousRun();
        break;
    case Command::History:
        toggleHistory();
        break;
    case Command::Statistics:
        toggleStatistics(); // as the board's footer does
        break;
    case Command::Watcher:
        toggleWatcher();
        break;
    case Command::Count:
        break;
    }
}

void Recorder::copyBoard()
{
    const QString text = m_model.boardText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void Recorder::refreshToolbarHighlights(int hovered)
{
    if (auto* toolbar = loaded<ToolbarWindow>(WindowId::Anfm0))
        toolbar->RefreshToolbarHighlights(hovered);
}

void Recorder::followRecorderHidden(bool hidden)
{
    for (const WindowEntry& entry : kWindows) {
        switch (entry.whileHidden) {
        case WhileHidden::Hides:
            load(entry.id).setVisible(!hidden);
            break;
        case WhileHidden::Closes:
            if (hidden && isLoaded(entry.id))
                window(entry.id)->hide();
            break;
        case WhileHidden::Stops:
            if (hidden)
                load(entry.id); // and stays hidden: the model has stopped it
            break;
        case WhileHidden::Stays:
        case WhileHidden::KeptAway:
        case WhileHidden::Badge:
            break;
        }
    }
    // The badge shows once nothing else of the recorder is left, and goes
    // once the recorder is back.
    for (const WindowEntry& entry : kWindows) {
        if (entry.whileHidden != WhileHidden::Badge)
            continue;
        if (hidden)
            load(entry.id).show();
        else
            unload(entry.id);
    }
}

void Recorder::comeToFront()
{
    m_model.setRecorderHidden(false);
    QList<QWidget*> shown;
    for (const auto& w : m_windows) {
        if (w && w->isVisible())
            shown << w.data();
    }
    for (QWidget* w : shown) {
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->raise();
    }
    // A question the user has not answered stays in front of them.
    if (QWidget* dialog = QApplication::activeModalWidget())
        dialog->raise();
}

void Recorder::toggleSimulator()
{
    zMn(); // loaded first: it shows itself and ticks while the model simulates
    m_model.setSimulating(!m_model.simulating());
}

void Recorder::stopSimulator()
{
    m_model.setSimulating(false);
    unload(WindowId::zMn);
}

void Recorder::showClearConfirmation()
{
    if (m_model.canClear())
        Qc().show();
}

void Recorder::toggleStatistics()
{
    StatisticsWindow& stats = Stats();
    stats.setVisible(stats.isHidden());
}

void Recorder::openPage(int page)
{
    const QUrl url = pages::url(page);
    if (url.isEmpty())
        return; // no page could be had without an unsafe write
    if (m_env.openUrl)
        m_env.openUrl(url);
    else
        platform::openUrl(url);
}

template <class W> W* Recorder::loaded(WindowId id) const
{
    return static_cast<W*>(m_windows[index(id)].data());
}

template <class W, class... Args> W* Recorder::make(WindowId id, Args&&... args)
{
    auto* w = new W(std::forward<Args>(args)...);
    w->setObjectName(QString::fromLatin1(kWindows[index(id)].objectName));
    m_windows[index(id)] = w;
    m_everLoaded[index(id)] = true;
    return w;
}

template <class W, class... Args> W* Recorder::create(WindowId id, Args&&... args)
{
    auto* w = make<W>(id, std::forward<Args>(args)...);
    w->Form_Load();
    attachKeys(*w);
    restorePlace(id, *w);
    return w;
}

BoardWindow& Recorder::Bl()
{
    if (auto* w = loaded<BoardWindow>(WindowId::Bl))
        return *w;
    auto* w = create<BoardWindow>(WindowId::Bl, std::as_const(m_model));
    connect(w, &BoardWindow::footerPressed, this, &Recorder::toggleStatistics);
    connect(w, &BoardWindow::pointerOverCells, this, [this] { refreshToolbarHighlights(0); });
    connect(w, &BoardWindow::pickRequested, &m_model, &RecorderModel::pickSpin);
    connect(w, &BoardWindow::leavePickRequested, &m_model, &RecorderModel::leavePick);
    connect(w, &BoardWindow::removeRequested, &m_model, &RecorderModel::removePicked);
    return *w;
}

ToolbarWindow& Recorder::Anfm0()
{
    if (auto* w = loaded<ToolbarWindow>(WindowId::Anfm0))
        return *w;
    auto* w = create<ToolbarWindow>(WindowId::Anfm0, std::as_const(m_model));
    w->move(QPoint(Bl().x(), 0) + PictureWindow::scaled(layout::kToolbarFromBoard)); // wherever the board is now
    connect(w, &ToolbarWindow::quitRequested, this, &Recorder::unloadAll);
    connect(w, &ToolbarWindow::hideRequested, this, [this] { m_model.setRecorderHidden(true); });
    connect(w, &ToolbarWindow::helpRequested, this, [this] { ZHlp().show(); });
    connect(w, &ToolbarWindow::simulatorToggled, this, &Recorder::toggleSimulator);
    connect(w, &ToolbarWindow::clearRequested, this, &Recorder::showClearConfirmation);
    connect(w, &ToolbarWindow::viewToggled, &m_model, &RecorderModel::toggleView);
    connect(w, &ToolbarWindow::pickRequested, this, [this] { bl8().show(); });
    return *w;
}

EntryPadWindow& Recorder::Sr()
{
    if (auto* w = loaded<EntryPadWindow>(WindowId::Sr))
        return *w;
    auto* w = create<EntryPadWindow>(WindowId::Sr, std::as_const(m_model));
    connect(w, &EntryPadWindow::spinEntered, this, [this](ResultKind k) { m_model.enterSpin(k, SpinSource::Pad); });
    connect(w, &EntryPadWindow::undoRequested, this, [this] { m_model.undoLastSpin(); });
    // The pad's timer keeps the toolbar's state plates in step with the flags.
    connect(w, &EntryPadWindow::ticked, this, [this] {
        if (auto* toolbar = loaded<ToolbarWindow>(WindowId::Anfm0))
            toolbar->ShowToolbarStates();
    });
    return *w;
}

ClearConfirmWindow& Recorder::Qc()
{
    if (auto* w = loaded<ClearConfirmWindow>(WindowId::Qc))
        return *w;
    auto* w = create<ClearConfirmWindow>(WindowId::Qc, std::as_const(m_model));
    connect(w, &ClearConfirmWindow::clearConfirmed, &m_model, &RecorderModel::clearRecord);
    connect(w, &ClearConfirmWindow::unloadRequested, this, [this] { unload(WindowId::Qc); });
    return *w;
}

SimulatorWindow& Recorder::zMn()
{
    if (auto* w = loaded<SimulatorWindow>(WindowId::zMn))
        return *w;
    auto* w = create<SimulatorWindow>(WindowId::zMn, std::as_const(m_model), m_model.simCounters(), *m_random);
    connect(w, &SimulatorWindow::kindShown, &m_model, &RecorderModel::setCurrentResult);
    connect(
        w, &SimulatorWindow::spinDrawn, this, [this](ResultKind k) { m_model.recordSpin(k, SpinSource::Simulator); });
    connect(w, &SimulatorWindow::stopRequested, this, &Recorder::stopSimulator);
    return *w;
}

RandomPickWindow& Recorder::bl8()
{
    if (auto* w = loaded<RandomPickWindow>(WindowId::bl8))
        return *w;
    auto* w = create<RandomPickWindow>(WindowId::bl8, std::as_const(m_model), m_model.pickCounters(), *m_random);
    connect(w, &RandomPickWindow::unloadRequested, this, [this] { unload(WindowId::bl8); });
    return *w;
}

BadgeWindow& Recorder::Max()
{
    if (auto* w = loaded<BadgeWindow>(WindowId::Max))
        return *w;
    auto* w = create<BadgeWindow>(WindowId::Max);
    // The board is hidden now but keeps its place, wherever it was dragged.
    w->move(Bl().pos());
    connect(w, &BadgeWindow::restoreRequested, this, [this] { m_model.setRecorderHidden(false); });
    return *w;
}

HelpWindow& Recorder::ZHlp()
{
    if (auto* w = loaded<HelpWindow>(WindowId::ZHlp))
        return *w;
    auto* w = create<HelpWindow>(WindowId::ZHlp, std::as_const(m_model));
    connect(w, &HelpWindow::pageRequested, this, &Recorder::openPage);
    connect(w, &HelpWindow::settingsRequested, this, [this] { Prefs().show(); });
    return *w;
}

DiagnosticsWindow& Recorder::Mn()
{
    if (auto* w = loaded<DiagnosticsWindow>(WindowId::Mn))
        return *w;
    auto* w = create<DiagnosticsWindow>(WindowId::Mn, std::as_const(m_model), *m_random);
    connect(w, &DiagnosticsWindow::spinDrawn, this,
        [this](ResultKind k) { m_model.recordSpin(k, SpinSource::Diagnostics); });
    connect(w, &DiagnosticsWindow::endRequested, this, &Recorder::endNow);
    return *w;
}

StatisticsWindow& Recorder::Stats()
{
    if (auto* w = loaded<StatisticsWindow>(WindowId::Stats))
        return *w;
    auto* statistics = create<StatisticsWindow>(WindowId::Stats, std::as_const(m_model), std::as_const(*m_run));
    statistics->setNotice(m_journalNotice);
    statistics->setWatchNotice(watchNotice());
    statistics->setUnavailableKeys(m_globalKeys->unavailable());
    statistics->setPeriod(m_settings.period);
    connect(statistics, &StatisticsWindow::periodChosen, this, [this](Period period) {
        m_settings.period = period;
        saveSettings();
    });
    connect(statistics, &StatisticsWindow::withSimulatedRequested, m_run.get(), &RunTracker::setWithSimulated);
    connect(statistics, &StatisticsWindow::historyRequested, this, &Recorder::toggleHistory);
    connect(statistics, &StatisticsWindow::watcherRequested, this, &Recorder::toggleWatcher);
    connect(statistics, &StatisticsWindow::settingsRequested, this, &Recorder::toggleSettings);
    return *statistics;
}

AlertStripWindow& Recorder::Alerts()
{
    if (auto* w = loaded<AlertStripWindow>(WindowId::Alerts))
        return *w;
    // No keys: a press on the strip opens the statistics and takes no focus.
    auto* w = make<AlertStripWindow>(WindowId::Alerts, std::as_const(*m_run), m_model.state().BoardLeft);
    if (m_model.recorderHidden())
        w->setAllowed(false); // before its load, which would show it for an alert
    w->Form_Load();
    connect(&m_model, &RecorderModel::recorderHiddenChanged, w, [w](bool hidden) { w->setAllowed(!hidden); });
    connect(m_run.get(), &RunTracker::changed, w, &AlertStripWindow::refresh);
    connect(w, &AlertStripWindow::openRequested, this, [this] {
        if (!statisticsWindow() || statisticsWindow()->isHidden())
            toggleStatistics();
    });
    return *w;
}

HistoryWindow& Recorder::History()
{
    if (auto* w = loaded<HistoryWindow>(WindowId::History))
        return *w;
    auto* w = make<HistoryWindow>(WindowId::History, std::as_const(m_model), *m_journal);
    const QPoint home = QPoint(m_model.state().BoardLeft, 0) + PictureWindow::scaled(layout::kHistoryFromLeft);
    w->Form_Load(QPoint(std::max(0, home.x()), home.y()));
    attachKeys(*w);
    connect(w, &HistoryWindow::pickRequested, &m_model, &RecorderModel::pickSpin);
    connect(w, &HistoryWindow::leavePickRequested, &m_model, &RecorderModel::leavePick);
    connect(w, &HistoryWindow::removeRequested, &m_model, &RecorderModel::removePicked);
    connect(w, &HistoryWindow::acrossRequested, this, &Recorder::toggleAcross);
    w->setCsvBom(m_settings.csvBom);
    // The table given to the current run is the one played from now on, as if chosen in the settings.
    connect(w, &HistoryWindow::currentTableChosen, this, [this](const QString& table) {
        Settings next = m_settings;
        next.table = table;
        changeSettings(next);
    });
    restorePlace(WindowId::History, *w);
    return *w;
}

AcrossRunsWindow& Recorder::Across()
{
    if (auto* w = loaded<AcrossRunsWindow>(WindowId::Across))
        return *w;
    auto* w = make<AcrossRunsWindow>(WindowId::Across, *m_journal);
    w->Form_Load(*homeOf(WindowId::Across));
    attachKeys(*w);
    restorePlace(WindowId::Across, *w);
    return *w;
}

WatcherWindow& Recorder::Watch()
{
    if (auto* w = loaded<WatcherWindow>(WindowId::Watch))
        return *w;
    auto* w = create<WatcherWindow>(WindowId::Watch, *m_watch);
    w->move(WatcherWindow::homePosition(m_model.state().BoardLeft));
    restorePlace(WindowId::Watch, *w);
    return *w;
}

SettingsWindow& Recorder::Prefs()
{
    if (auto* w = loaded<SettingsWindow>(WindowId::Prefs))
        return *w;
    // No keys: the table's name takes digits as text, not as spins.
    auto* w = make<SettingsWindow>(WindowId::Prefs);
    const QPoint home = QPoint(m_model.state().BoardLeft, 0) + layout::kSettingsFromLeft;
    w->Form_Load(QPoint(std::max(0, home.x()), home.y()));
    w->setFocusPolicy(Qt::ClickFocus);
    restorePlace(WindowId::Prefs, *w);
    w->setSettings(m_settings);
    connect(w, &SettingsWindow::settingsChanged, this, &Recorder::changeSettings);
    connect(w, &SettingsWindow::homeRequested, this, &Recorder::putWindowsHome);
    return *w;
}

void Recorder::toggleSettings()
{
    SettingsWindow& prefs = Prefs();
    prefs.setVisible(prefs.isHidden());
}

void Recorder::attachKeys(PictureWindow& w)
{
    // A press gives the window the focus; showing it never does.
    w.setFocusPolicy(Qt::ClickFocus);
    w.installEventFilter(m_keys.get());
}

QString Recorder::watchNotice() const
{
    return m_watch->restless() ? WatchController::restlessText() : QString();
}

StatisticsWindow* Recorder::statisticsWindow() const
{
    return loaded<StatisticsWindow>(WindowId::Stats);
}

WatcherWindow* Recorder::watcherWindow() const
{
    return loaded<WatcherWindow>(WindowId::Watch);
}

void Recorder::toggleWatcher()
{
    WatcherWindow& watcher = Watch();
    watcher.setVisible(watcher.isHidden());
}

void Recorder::watchArea(const QString& rect)
{
    m_watch->watchRectText(rect);
    Watch().show();
}

PictureWindow& Recorder::load(WindowId id)
{
    return kWindows[index(id)].load(*this);
}

PictureWindow* Recorder::window(WindowId id) const
{
    return m_windows[index(id)].data();
}

void Recorder::unload(WindowId id)
{
    auto& slot = m_windows[index(id)];
    if (!slot)
        return;
    PictureWindow* w = slot.data();
    slot = nullptr;
    if (id == WindowId::Watch)
        m_watch->setWatching(false); // nothing left to show what it sees
    w->hide();
    w->deleteLater(); // the window may be inside its own handler
    for (const auto& other : m_windows) {
        if (other)
            return;
    }
    emit lastWindowUnloaded();
}

void Recorder::unloadAll()
{
    rememberPlaces();
    m_ending = true;
    m_globalKeys->stop();
    // The companions first, so the program ends with the last of the nine.
    for (const WindowEntry& w : kWindows) {
        if (w.companion)
            unload(w.id);
    }
    for (const WindowEntry& w : kWindows)
        unload(w.id);
}

void Recorder::endNow()
{
    m_ending = true;
    for (auto& w : m_windows) {
        if (w)
            w->hide();
    }
    emit lastWindowUnloaded();
}

// --- What is kept from one start to the next ---------------------------

void Recorder::restorePlace(WindowId id, PictureWindow& w)
{
    if (w.chrome().drag == DragTrigger::None)
        return; // placed by the others (the toolbar by the board) or fixed
    const auto at = m_settings.places.constFind(QString::fromLatin1(kWindows[index(id)].objectName));
    if (at == m_settings.places.cend())
        return;
    // A screen unplugged or made smaller since: the window stays at home.
    if (placeFits(QRect(*at, w.size()), platform::screenGeometries(), kReachableMargin))
        w.move(*at);
}

void Recorder::rememberPlaces()
{
    if (!m_settingsStore)
        return;
    Settings changed = m_settings;
    for (const WindowEntry& entry : kWindows) {
        const PictureWindow* w = window(entry.id);
        if (!w || w->chrome().drag == DragTrigger::None)
            continue;
        // A window at home is not kept: it follows the screen, as the others do.
        const QString name = QString::fromLatin1(entry.objectName);
        if (w->pos() == homeOf(entry.id))
            changed.places.remove(name);
        else
            changed.places.insert(name, w->pos());
    }
    if (changed == m_settings)
        return;
    m_settings = changed;
    saveSettings();
}

void Recorder::changeSettings(const Settings& settings)
{
    m_settings = settings;
    m_run->setAlertLevels(m_settings.alerts);
    if (m_journal)
        m_journal->setTable(m_settings.table);
    if (auto* history = historyWindow())
        history->setCsvBom(m_settings.csvBom);
    if (auto* prefs = loaded<SettingsWindow>(WindowId::Prefs))
        prefs->setSettings(m_settings);
    if (auto* statistics = statisticsWindow())
        statistics->update(); // its legend names the levels
    saveSettings();
}

std::optional<QPoint> Recorder::homeOf(WindowId id) const
{
    const int left = m_model.state().BoardLeft;
    const auto clampedLeft = [left](QPoint fromLeft) { return QPoint(std::max(0, left + fromLeft.x()), fromLeft.y()); };
    switch (id) {
    case WindowId::Bl:
        return QPoint(left, 0) + layout::kBoardFromLeft;
    case WindowId::Sr:
        return QPoint(left, 0) + layout::kPadFromLeft;
    case WindowId::zMn:
        return QPoint(left, 0) + layout::kSimulatorFromLeft;
    case WindowId::Stats:
        return StatisticsWindow::homePosition(left);
    case WindowId::History:
        return clampedLeft(layout::kHistoryFromLeft);
    case WindowId::Watch:
        return WatcherWindow::homePosition(left);
    case WindowId::Prefs:
        return clampedLeft(layout::kSettingsFromLeft);
    case WindowId::Across:
        return clampedLeft(PictureWindow::scaled(layout::kAcrossFromLeft));
    default:
        return std::nullopt; // never dragged, or placed by another window
    }
}

void Recorder::putWindowsHome()
{
    const QList<QRect> screens = platform::screenGeometries();
    const auto place = [&screens](PictureWindow* w, QPoint at) {
        if (!w)
            return;
        // As a show places it: the home where it fits, else just far enough in.
        w->move(w->isVisible() ? placeOnScreen(QRect(at, w->size()), screens).topLeft() : at);
    };
    for (const WindowEntry& entry : kWindows) {
        if (const auto home = homeOf(entry.id))
            place(window(entry.id), *home);
    }
    // The toolbar and the badge hang on the board.
    if (auto* board = window(WindowId::Bl)) {
        place(window(WindowId::Anfm0), QPoint(board->x(), 0) + layout::kToolbarFromBoard);
        place(window(WindowId::Max), board->pos());
    }
    m_settings.places.clear();
    saveSettings();
}

void Recorder::saveSettings()
{
    if (m_settingsStore)
        m_settingsStore->write(m_settings);
}

// --- The journal ---------------------------------------------------------

void Recorder::startJournal()
{
    const QString folder = m_env.journalFolder.isEmpty() ? journal::defaultFolder() : m_env.journalFolder;
    // Its file is checked after the first frame: the check reads the whole file.
    m_journal = std::make_unique<journal::Journal>(
        folder, journal::Journal::Clock{}, 0, nullptr, journal::Journal::FileCheck::WhenAsked);
    m_journalLink = std::make_unique<journal::JournalLink>(m_model, *m_journal);
    // Said once, on the statistics window; no box at start-up.
    connect(m_journal.get(), &journal::Journal::notice, this, [this](const QString& text) {
        m_journalNotice = text;
        if (auto* statistics = statisticsWindow())
            statistics->setNotice(text);
    });
}

void Recorder::restorePreviousRun()
{
    if (m_journalLink)
        m_journalLink->restore();
}

void Recorder::copyRunAsCsv()
{
    if (!m_journalLink)
        return;
    // A run past this size would hold the windows and fill the clipboard with
    // tens of megabytes: the history window saves it to a file instead.
    constexpr qsizetype kClipboardSpins = 100'000;
    m_journalLink->exportCurrentRun(kClipboardSpins, [this](const QString& csv, qsizetype spins) {
        if (spins > kClipboardSpins) {
            m_journalNotice = tr("本局 %1 局，太多放不进剪贴板：请按 Ctrl+H 另存为 CSV").arg(spins);
            std::fprintf(stderr,
                "road-recorder: the run has %lld spins, too many for the clipboard; "
                "save it as CSV from the history (Ctrl+H)\n",
                static_cast<long long>(spins));
            if (auto* statistics = statisticsWindow())
                statistics->setNotice(m_journalNotice);
            return;
        }
        if (!csv.isEmpty()) // a run without spins leaves the clipboard alone
            QApplication::clipboard()->setText(csv);
    });
}

HistoryWindow* Recorder::historyWindow() const
{
    return loaded<HistoryWindow>(WindowId::History);
}

AcrossRunsWindow* Recorder::acrossWindow() const
{
    return loaded<AcrossRunsWindow>(WindowId::Across);
}

void Recorder::toggleAcross()
{
    if (!m_journal)
        return;
    AcrossRunsWindow& across = Across();
    across.setVisible(across.isHidden());
}

void Recorder::toggleHistory()
{
    if (!m_journal)
        return;
    HistoryWindow& history = History();
    history.setVisible(history.isHidden());
}

} // namespace rr
