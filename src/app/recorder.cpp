#include "app/recorder.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>

#include <type_traits>

#include "app/keyboard_entry.h"
#include "app/single_instance.h"
#include "ui/platform.h"
#include "windows/board/board_window.h"
#include "windows/diag/diagnostics_window.h"
#include "windows/panels/badge_window.h"
#include "windows/panels/clear_confirm_window.h"
#include "windows/panels/entry_pad_window.h"
#include "windows/panels/help_window.h"
#include "windows/panels/pages.h"
#include "windows/panels/statistics_window.h"
#include "windows/panels/toolbar_window.h"
#include "windows/sim/random_pick_window.h"
#include "windows/sim/simulator_window.h"

namespace rr {
namespace {

constexpr auto kAlreadyRunning = "记牌器已经运行，请不要重复打开";

void showAlreadyRunning(const QString& text)
{
    platform::ensureFont();
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("记路器"), text, QMessageBox::Ok);
    box.exec();
}

int index(WindowId id)
{
    return static_cast<int>(id);
}

constexpr const char* kWindowNames[kWindowCount] = {"Bl", "Anfm0", "Sr", "Qc", "zMn", "bl8", "Max", "ZHlp", "Mn"};

} // namespace

Recorder::Recorder(RecorderEnvironment environment) :
    m_env(std::move(environment)), m_keys(std::make_unique<KeyboardEntry>(*this))
{
    connect(&m_model, &RecorderModel::roadChanged, this, &Recorder::repaintBoard);
    if (m_env.random) {
        m_random = m_env.random;
    } else {
        m_ownRandom = std::make_unique<ClockSeededRandom>();
        m_random = m_ownRandom.get();
    }
}

Recorder::~Recorder()
{
    delete m_statistics.data();
    for (auto& w : m_windows)
        delete w.data();
}

bool Recorder::Form_Load()
{
    if (m_env.singleInstance) {
        m_instance = std::make_unique<SingleInstance>(m_env.lockDirectory);
        if (!m_instance->acquire()) {
            const QString text = QString::fromUtf8(kAlreadyRunning);
            if (m_env.alreadyRunningPrompt)
                m_env.alreadyRunningPrompt(text);
            else
                showAlreadyRunning(text);
            m_instance.reset();
            return false;
        }
    }
    BoardWindow& board = Bl(); // its load applies the chrome
    StartupInit();
    board.setGeometry(m_model.state().BoardLeft + 18, 0, 242, 749);
    Anfm0().show();
    Sr().show();
    Qc(); // loaded, kept hidden until the clear button asks
    m_model.replayRoad(0); // Qing0: an empty board, views off
    board.show();
    board.update();
    return true;
}

void Recorder::StartupInit()
{
    m_model.setReleaseMode(m_env.releaseMode);
    m_model.setDiagnosticsFolder(m_env.diagnosticsFolder.isEmpty()
            ? QStringLiteral("d:\\111\\") + QString::number(159) + QStringLiteral("\\")
            : m_env.diagnosticsFolder);
    Mn().setVisible(m_model.state().ReleaseMode == 0);
    const int width = m_env.screenWidth > 0 ? m_env.screenWidth : platform::primaryScreenWidth();
    m_model.setBoardLeft(boardLeftFor(width));
}

ResultKind Recorder::DrawWeightedKind()
{
    return rr::DrawWeightedKind(*m_random);
}

void Recorder::repaintBoard()
{
    if (BoardWindow* board = static_cast<BoardWindow*>(window(WindowId::Bl)))
        board->refresh(); // only the cells that changed
    emit roadChanged();
}

void Recorder::RecordResult(ResultKind kind, SpinSource source)
{
    m_model.recordSpin(kind, source);
}

void Recorder::ReplayRoad(int n)
{
    m_model.replayRoad(n);
}

void Recorder::undoLastSpin()
{
    m_model.undoLastSpin();
}

void Recorder::clearRecord()
{
    m_model.clearRecord();
}

void Recorder::ShowToolbarStates()
{
    if (auto* toolbar = static_cast<ToolbarWindow*>(window(WindowId::Anfm0)))
        toolbar->ShowToolbarStates();
}

void Recorder::RefreshToolbarHighlights(int hovered)
{
    if (auto* toolbar = static_cast<ToolbarWindow*>(window(WindowId::Anfm0)))
        toolbar->RefreshToolbarHighlights(hovered);
}

void Recorder::toggleView(int flag)
{
    m_model.toggleView(flag);
}

void Recorder::hideRecorder()
{
    Bl().hide();
    Sr().hide();
    Anfm0().hide();
    ZHlp().hide();
    if (m_statistics)
        m_statistics->hide();
    zMn().hide();
    zMn().setTimerEnabled(false);
    m_model.setSimulating(false);
    Max().show();
}

void Recorder::restoreRecorder()
{
    Bl().show();
    Sr().show();
    Anfm0().show();
    if (auto* badge = static_cast<BadgeWindow*>(window(WindowId::Max)))
        badge->setTimerEnabled(false);
    unload(WindowId::Max);
}

void Recorder::toggleSimulator()
{
    if (!m_model.simulating()) {
        m_model.setSimulating(true);
        zMn().show();
        zMn().setTimerEnabled(true);
    } else {
        m_model.setSimulating(false);
        zMn().hide();
        zMn().setTimerEnabled(false);
    }
}

void Recorder::stopSimulatorFromWindow()
{
    m_model.setSimulating(false);
    if (auto* sim = static_cast<SimulatorWindow*>(window(WindowId::zMn)))
        sim->setTimerEnabled(false);
    unload(WindowId::zMn);
}

void Recorder::showClearConfirmation()
{
    if (m_model.road().ResultLog[1] > 0)
        Qc().show();
}

void Recorder::showHelp()
{
    ZHlp().show();
}

void Recorder::showRandomPick()
{
    bl8().show();
}

QUrl Recorder::pageUrl(int page) const
{
    return pages::url(page);
}

void Recorder::openPage(int page)
{
    const QUrl url = pageUrl(page);
    if (m_env.openUrl)
        m_env.openUrl(url);
    else
        platform::openUrl(url);
}

template <class W> W& Recorder::load(WindowId id)
{
    auto& slot = m_windows[index(id)];
    if (!slot) {
        auto* w = new W(*this);
        w->setObjectName(QString::fromLatin1(kWindowNames[index(id)]));
        slot = w;
        w->Form_Load();
        attachKeys(*w);
        if constexpr (std::is_same_v<W, BoardWindow>)
            connect(w, &BoardWindow::footerPressed, this, [this] { toggleStatistics(); });
    }
    return static_cast<W&>(*slot.data());
}

BoardWindow& Recorder::Bl()
{
    return load<BoardWindow>(WindowId::Bl);
}
ToolbarWindow& Recorder::Anfm0()
{
    return load<ToolbarWindow>(WindowId::Anfm0);
}
EntryPadWindow& Recorder::Sr()
{
    return load<EntryPadWindow>(WindowId::Sr);
}
ClearConfirmWindow& Recorder::Qc()
{
    return load<ClearConfirmWindow>(WindowId::Qc);
}
SimulatorWindow& Recorder::zMn()
{
    return load<SimulatorWindow>(WindowId::zMn);
}
RandomPickWindow& Recorder::bl8()
{
    return load<RandomPickWindow>(WindowId::bl8);
}
BadgeWindow& Recorder::Max()
{
    return load<BadgeWindow>(WindowId::Max);
}
HelpWindow& Recorder::ZHlp()
{
    return load<HelpWindow>(WindowId::ZHlp);
}
DiagnosticsWindow& Recorder::Mn()
{
    return load<DiagnosticsWindow>(WindowId::Mn);
}

void Recorder::attachKeys(PictureWindow& w)
{
    // A press gives the window the focus; showing it never does.
    w.setFocusPolicy(Qt::ClickFocus);
    w.installEventFilter(m_keys.get());
}

StatisticsWindow* Recorder::statisticsWindow() const
{
    return m_statistics.data();
}

void Recorder::toggleStatistics()
{
    if (!m_statistics) {
        m_statistics = new StatisticsWindow(*this);
        m_statistics->setObjectName(QStringLiteral("Stats"));
        m_statistics->Form_Load();
        attachKeys(*m_statistics);
        connect(this, &Recorder::roadChanged, m_statistics.data(), &StatisticsWindow::refresh);
    }
    m_statistics->setVisible(m_statistics->isHidden());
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
    if (m_statistics) {
        m_statistics->hide();
        m_statistics->deleteLater();
        m_statistics = nullptr;
    }
    for (int i = 0; i < kWindowCount; ++i)
        unload(static_cast<WindowId>(i));
}

void Recorder::endNow()
{
    if (m_statistics)
        m_statistics->hide();
    for (auto& w : m_windows) {
        if (w)
            w->hide();
    }
    emit lastWindowUnloaded();
}

} // namespace rr
