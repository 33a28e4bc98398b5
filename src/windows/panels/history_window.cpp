/*
 * Lists the journal's runs, newest first, and the picked run's spins, and forwards spin picks,
 * saves, imports and label edits. Model signals about the current run feed runChanged, which
 * coalesces them through a single-shot timer into refresh. refresh asks the journal for runs
 * asynchronously; showRuns then filters them into m_runs, re-finds the picked run by its id and,
 * when needed, asks for its spins through loadSpins and showSpins. m_stale blocks spin picks until
 * a reading issued after a moving change has been answered. Saving builds CSV pieces on a detached
 * thread and reports progress back through queued calls.
 */
#include "windows/panels/history_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>
#include <set>
#include <thread>

#include "logic/journal/save_file.h"
#include "logic/road/statistics.h"
#include "ui/platform.h"

namespace rr {
namespace {

// The places of layout.h, where tools/art/history.py draws the list.
constexpr int kListLeft = layout::kHistoryColumnLeft.front();
// The last entry of the column edges only closes the final column, so the list ends one pixel
// before it.
constexpr int kListRight = layout::kHistoryColumnLeft.back() - 1;
constexpr int kRowsTop = layout::kHistoryRowsTop;
constexpr int kRowHeight = layout::kHistoryRowHeight;
constexpr QRect kStatus = layout::kHistoryStatus;
constexpr int kSpinLeft = layout::kHistorySpinColumn.front();
constexpr int kSpinRight = layout::kHistorySpinColumn.back() - 1;
constexpr QColor kPickFill{255, 226, 120};
// Spins made into CSV and written at a time: a run of 100,000 moves the bar 50 times.
constexpr qsizetype kSavePiece = 2000;

// n column edges bound n - 1 columns.
constexpr int kListColumns = static_cast<int>(layout::kHistoryColumnLeft.size()) - 1;
const QString kNoTable = QStringLiteral("（无台名）");

// First and last x of a column of the list, 0 <= c < kListColumns.
constexpr std::pair<int, int> listColumn(std::size_t c)
{
    // A column runs from its own edge to one pixel before the next; edges 10 and 90 give the span
    // 10 to 89.
    return {layout::kHistoryColumnLeft[c], layout::kHistoryColumnLeft[c + 1] - 1};
}

QString timeText(std::int64_t msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace

// The three choosers default to the platform dialogs; the setters replace them, so tests can
// answer without a dialog.
HistoryWindow::HistoryWindow(const RecorderModel& model, journal::Journal& journal, QWidget* parent) :
    PictureWindow({.colourKey = true, .band = WindowBand::Topmost, .drag = DragTrigger::MoveWithButtonHeld}, parent),
    m_model(model),
    m_journal(journal),
    m_chooseFile([this](const QString& suggested) {
        return platform::saveFileName(this, QStringLiteral("另存为 CSV"), suggested, QStringLiteral("CSV (*.csv)"));
    }),
    m_chooseImport([this](const QString& folder) {
        return platform::openFileName(
            this, QStringLiteral("导入 CSV"), folder, QStringLiteral("CSV (*.csv);;所有文件 (*)"));
    }),
    m_editLabel(
        [this](const RunLabel& label, const QStringList& tables) { return RunLabelDialog::ask(this, label, tables); })
{
    m_font.setFamilies({QStringLiteral("Noto Sans CJK SC")});
    m_font.setPixelSize(11);
    connect(&m_model, &RecorderModel::pickChanged, this, [this] { update(); });
    // Every change of the run is read back once written: the journal takes its queue in order.
    connect(&m_model, &RecorderModel::spinRecorded, this, [this] { runChanged(false); });
    connect(&m_model, &RecorderModel::spinUndone, this, [this] { runChanged(false); });
    // These move spins under the list, or make another run the current one.
    connect(&m_model, &RecorderModel::spinCorrected, this, [this] { runChanged(true); });
    connect(&m_model, &RecorderModel::recordCleared, this, [this] { runChanged(true); });
    connect(&m_model, &RecorderModel::runRestored, this, [this] { runChanged(true); });
    connect(&m_model, &RecorderModel::earlierRunCorrected, this, [this](std::int64_t run) {
        // Only a correction to the picked run marks its spins for reloading, and an earlier mark
        // is never cleared here.
        m_spinsStale = m_spinsStale || run == m_pickedRunId;
        runChanged(true);
    });
    // Spins may come a hundred a second (the diagnostics feed): one reading for many.
    m_rereadTimer.setSingleShot(true);
    m_rereadTimer.setInterval(kRereadMs);
    // A timeout while hidden reads nothing; showEvent reads instead.
    connect(&m_rereadTimer, &QTimer::timeout, this, [this] {
        if (isVisible())
            refresh();
    });
}

void HistoryWindow::runChanged(bool moved)
{
    if (!isVisible())
        return; // read when shown
    // OR keeps a move seen earlier until settle clears it.
    m_stale = m_stale || moved;
    // During a reading, a change is only noted, and showRuns starts the timer once the answer
    // arrives, so at most one reading is outstanding.
    if (m_reading)
        m_readAgain = true;
    else if (!m_rereadTimer.isActive())
        m_rereadTimer.start(); // not restarted: a steady stream of spins still gets read
}

void HistoryWindow::Form_Load(const QPoint& home)
{
    move(home); // sized by its picture
    setBackground(platform::asset(QStringLiteral("history/background.gif")));
    m_filterField = new QComboBox(this);
    m_filterField->setObjectName(QStringLiteral("tableFilter"));
    m_filterField->setGeometry(layout::kHistoryFilter);
    // The window keeps the keys: a digit is a spin, not a jump in the list.
    m_filterField->setFocusPolicy(Qt::NoFocus);
    m_filterField->setToolTip(QStringLiteral("只列出这张台的局"));
    // Filled once here; later readings refill it only when the set of tables has changed.
    fillFilterField();
    connect(m_filterField, &QComboBox::activated, this, [this](int index) {
        // Item 0, the "all tables" entry, carries no data, so it clears the filter; every other
        // item carries its table, "" for runs without one.
        const QVariant table = m_filterField->itemData(index);
        setTableFilter(table.isValid() ? std::optional<QString>(table.toString()) : std::nullopt);
    });
}

void HistoryWindow::refresh()
{
    // This reading covers every change so far, so a pending timed read and the read-again mark are
    // both dropped.
    m_rereadTimer.stop();
    m_reading = true;
    ++m_readings;
    m_readAgain = false;
    // The window may be gone when the journal answers.
    m_journal.runs([self = QPointer(this)](const std::vector<journal::RunInfo>& runs) {
        if (!self)
            return;
        self->showRuns(runs);
    });
}

void HistoryWindow::showRuns(const std::vector<journal::RunInfo>& runs)
{
    // Taken before being cleared, because applyFilter decides from it whether the picked run's
    // spins are read again.
    const bool spinsStale = m_spinsStale;
    m_reading = false;
    m_spinsStale = false;
    // Reversed into m_all, which keeps the newest run first.
    m_all.assign(runs.rbegin(), runs.rend());
    applyFilter(spinsStale);
    fillFilterField();
    // Changes that arrived while the journal was answering get one more timed reading.
    if (m_readAgain) {
        m_readAgain = false;
        m_rereadTimer.start();
    }
    // Settled after the read-again timer may have started, so staleness outlives a reading that is
    // already out of date.
    settle();
    update();
}

QStringList HistoryWindow::tables() const
{
    // The set sorts and removes duplicates: runs tabled B, A, none, A give A, B and then "".
    std::set<QString> named;
    bool unnamed = false;
    for (const journal::RunInfo& info : m_all) {
        if (info.table.isEmpty())
            unnamed = true;
        else
            named.insert(info.table);
    }
    QStringList list(named.begin(), named.end());
    if (unnamed)
        list << QString();
    return list;
}

void HistoryWindow::fillFilterField()
{
    if (!m_filterField)
        return;
    QStringList wanted = tables();
    // A filter on a table no run has any more still shows, so the empty list is explained.
    if (m_filter && !wanted.contains(*m_filter))
        wanted << *m_filter;
    QStringList shown;
    // Starts at 1 to skip the "all tables" entry, which has no data.
    for (int i = 1; i < m_filterField->count(); ++i)
        shown << m_filterField->itemData(i).toString();
    // Filled again only when the tables changed: a refresh leaves an open list alone.
    if (m_filterField->count() == 0 || shown != wanted) {
        m_filterField->clear();
        m_filterField->addItem(QStringLiteral("全部台"));
        for (const QString& table : std::as_const(wanted))
            m_filterField->addItem(table.isEmpty() ? kNoTable : table, table);
    }
    // findData matches "" for the no-table entry, since that item's data is the empty table.
    m_filterField->setCurrentIndex(m_filter ? m_filterField->findData(*m_filter) : 0);
}

void HistoryWindow::setTableFilter(const std::optional<QString>& table)
{
    m_filter = table;
    // A new filter shows its list from the top.
    m_first = 0;
    applyFilter();
    fillFilterField();
}

void HistoryWindow::applyFilter(bool spinsStale)
{
    m_runs.clear();
    for (const journal::RunInfo& info : m_all) {
        if (!m_filter || info.table == *m_filter)
            m_runs.push_back(info);
    }
    // The picked run stays picked when runs were added in front of it.
    const auto found = std::find_if(
        m_runs.begin(), m_runs.end(), [this](const journal::RunInfo& info) { return info.id == m_pickedRunId; });
    // The picked index is found again by run id, because the runs before it may have changed.
    m_picked = found != m_runs.end() ? static_cast<int>(found - m_runs.begin()) : -1;
    // m_pickedRunId is zero when nothing was picked, so only a pick that really disappeared is
    // dropped.
    if (m_picked < 0 && m_pickedRunId != 0) { // filtered out, or gone
        m_pickedRunId = 0;
        // A spin picked here goes with its run out of sight.
        if (m_model.pick().inHistory && m_model.pick().spin >= 0)
            emit leavePickRequested();
    }
    // Keeps a full page in view where possible; 3 runs with 10 visible rows clamp to 0.
    m_first = std::clamp(m_first, 0, std::max(0, static_cast<int>(m_runs.size()) - kVisibleRows));
    // Only the current run changes under the list; an earlier one when corrected.
    if (m_picked < 0 || spinsStale || m_runs[static_cast<std::size_t>(m_picked)].current || m_spins->empty())
        loadSpins();
    update();
}

void HistoryWindow::settle()
{
    // Read after the last change: the list shows the runs and spins as they are.
    if (!rereading())
        m_stale = false;
}

void HistoryWindow::loadSpins()
{
    if (m_picked < 0) {
        // Id 0 matches m_pickedRunId when nothing is picked, so the empty list is taken at once.
        showSpins(0, std::make_shared<const std::vector<journal::SpinRow>>());
        return;
    }
    m_awaitingSpins = true;
    m_journal.runSpins(
        m_pickedRunId, [self = QPointer(this), id = m_pickedRunId](const journal::Journal::SharedSpins& spins) {
            if (self)
                self->showSpins(id, spins);
        });
}

void HistoryWindow::showSpins(std::int64_t runId, const journal::Journal::SharedSpins& spins)
{
    if (runId != m_pickedRunId) // another run was picked meanwhile
        return;
    m_awaitingSpins = false;
    m_spins = spins;
    const int count = static_cast<int>(m_spins->size());
    // A shorter spin list pulls the scroll back so that the last page stays full.
    m_firstSpin = std::clamp(m_firstSpin, 0, std::max(0, count - kVisibleRows));
    settle();
    update();
}

int HistoryWindow::spinRowAt(const QPoint& pos)
{
    // The same rule as rowAt, over the spin column: a point at kRowsTop + 2 * kRowHeight + 1 is
    // row 2, and rows at or past kVisibleRows give -1.
    if (pos.x() < kSpinLeft || pos.x() > kSpinRight || pos.y() < kRowsTop)
        return -1;
    const int row = (pos.y() - kRowsTop) / kRowHeight;
    return row < kVisibleRows ? row : -1;
}

std::int64_t HistoryWindow::pickedSpin() const
{
    if (m_picked < 0)
        return -1;
    const SpinPick& pick = m_model.pick();
    const bool current = m_runs[static_cast<std::size_t>(m_picked)].current;
    // The model names the current run 0 and earlier runs by their id; a pick in any other run
    // gives -1.
    return pick.run == (current ? 0 : m_pickedRunId) ? pick.spin : -1;
}

bool HistoryWindow::insertingBefore() const
{
    return pickedSpin() >= 0 && m_model.pick().insertBefore;
}

void HistoryWindow::pickSpin(std::int64_t spin, bool insertBefore)
{
    // A press past the last spin, or with no run picked, leaves any pick instead.
    if (m_picked < 0 || spin < 0 || spin >= static_cast<std::int64_t>(m_spins->size())) {
        leavePick();
        return;
    }
    if (m_stale)
        return; // the list may show other spins than the run has now, or the wrong run as current
    const journal::RunInfo& info = m_runs[static_cast<std::size_t>(m_picked)];
    // The spin count and board rows travel with the pick, so the model can check the pick against
    // the run it belongs to.
    emit pickRequested(SpinPick{.run = info.current ? 0 : info.id,
        .spin = spin,
        .insertBefore = insertBefore,
        .inHistory = true,
        .runSpins = static_cast<std::int32_t>(m_spins->size()),
        .runBoardRows = info.boardRows});
    setFocus(Qt::OtherFocusReason); // for Delete, Insert and Esc
}

void HistoryWindow::leavePick()
{
    if (pickedSpin() >= 0)
        emit leavePickRequested();
}

void HistoryWindow::showEvent(QShowEvent* event)
{
    PictureWindow::showEvent(event);
    // Both marks make the first reading after showing reload everything and block spin picks until
    // it is answered.
    m_spinsStale = true; // anything may have changed while hidden
    m_stale = true;
    refresh();
}

void HistoryWindow::hideEvent(QHideEvent* event)
{
    // A pick made here is not left waiting for an entry while the list is away.
    if (m_model.pick().inHistory)
        emit leavePickRequested();
    PictureWindow::hideEvent(event);
}

int HistoryWindow::rowAt(const QPoint& pos)
{
    if (pos.x() < kListLeft || pos.x() > kListRight || pos.y() < kRowsTop)
        return -1;
    const int row = (pos.y() - kRowsTop) / kRowHeight;
    return row < kVisibleRows ? row : -1;
}

QString HistoryWindow::cellText(int run, int column) const
{
    // at() checks the index; column 3 and any higher column give the table.
    const journal::RunInfo& info = m_runs.at(static_cast<std::size_t>(run));
    switch (column) {
    case 0:
        return timeText(info.started);
    case 1:
        return timeText(info.ended);
    case 2:
        return QString::number(info.spins);
    default:
        return info.table;
    }
}

QString HistoryWindow::noteLine() const
{
    // An import's outcome takes the line until pick clears it.
    if (!m_importMessage.isEmpty())
        return m_importMessage;
    if (m_picked < 0)
        return {};
    const QString& note = m_runs[static_cast<std::size_t>(m_picked)].note;
    return note.isEmpty() ? QString() : QStringLiteral("备注：") + note;
}

void HistoryWindow::editLabel(int run)
{
    if (run < 0 || run >= static_cast<int>(m_runs.size()))
        return;
    // Copied, because the dialog runs while readings may replace m_runs, and the window itself may
    // be destroyed, which alive checks.
    const journal::RunInfo info = m_runs[static_cast<std::size_t>(run)];
    QStringList known = tables();
    // The no-table entry is not offered as a table name.
    known.removeAll(QString());
    const QPointer<HistoryWindow> alive(this);
    const std::optional<RunLabel> label = m_editLabel({info.table, info.note}, known);
    if (!alive || !label || *label == RunLabel{info.table, info.note})
        return;
    m_journal.labelRun(info.id, label->table, label->note);
    // Only a change to the current run's table is reported as the table now being played.
    if (info.current && label->table != info.table)
        emit currentTableChosen(label->table);
    // A run given another table than the filtered one stays in sight.
    if (m_filter && *m_filter != label->table)
        setTableFilter(label->table);
    refresh();
}

void HistoryWindow::importFile()
{
    if (m_importing)
        return;
    const QPointer<HistoryWindow> alive(this);
    // m_importing is tested again after the dialog, since another import could have started while
    // it was open.
    const QString path = m_chooseImport(QDir::homePath());
    if (!alive || path.isEmpty() || m_importing)
        return;
    m_importing = true;
    m_importMessage = QStringLiteral("正在导入…");
    update();
    // The filtered table is passed to the journal as the table for a file that names none.
    m_journal.importCsv(path, m_filter.value_or(QString()), [self = QPointer(this)](const journal::ImportResult& r) {
        if (self)
            self->showImported(r);
    });
}

void HistoryWindow::showImported(const journal::ImportResult& result)
{
    m_importing = false;
    // A run id of 0 marks a failed import, and result.error says why.
    if (result.runId == 0) {
        m_importMessage = QStringLiteral("未导入：") + result.error;
    } else {
        m_importMessage = QStringLiteral("已导入 %1 局").arg(result.spins)
            + (result.table.isEmpty() ? QString() : QStringLiteral("，台名 ") + result.table);
        // The filter is dropped when it would hide the imported run.
        if (m_filter && *m_filter != result.table)
            m_filter.reset();
        leavePick(); // of the run picked before
        // Picked when the list is read again.
        m_pickedRunId = result.runId;
        m_firstSpin = 0;
        m_first = 0;
    }
    update();
    emit imported(result);
    // Only a successful import is reread, and that reading picks the new run through
    // m_pickedRunId.
    if (result.runId != 0)
        refresh();
}

void HistoryWindow::pick(int run)
{
    m_importMessage.clear();
    // An index outside the list picks nothing and gives id 0.
    const int picked = run >= 0 && run < static_cast<int>(m_runs.size()) ? run : -1;
    const std::int64_t id = picked >= 0 ? m_runs[static_cast<std::size_t>(picked)].id : 0;
    // Pressing the run that is already picked keeps its spins and their scroll.
    if (id != m_pickedRunId) {
        leavePick(); // of the run picked before
        m_picked = picked;
        m_pickedRunId = id;
        m_firstSpin = 0;
        loadSpins();
    }
    m_picked = picked;
    update();
}

void HistoryWindow::saveRun(int run)
{
    // One save at a time: a second press while one is written does nothing.
    if (m_saving || run < 0 || run >= static_cast<int>(m_runs.size()))
        return;
    const journal::RunInfo info = m_runs[static_cast<std::size_t>(run)];
    const QString suggested = QDir::home().filePath(
        QStringLiteral("road-%1.csv")
            .arg(QDateTime::fromMSecsSinceEpoch(info.started).toString(QStringLiteral("yyyyMMdd-HHmm"))));
    const QPointer<HistoryWindow> alive(this);
    const QString path = m_chooseFile(suggested);
    // m_saving is tested again because a second save may have started during the dialog.
    if (!alive || path.isEmpty() || m_saving) // unloaded while the dialog was open, or cancelled
        return;
    m_saving = true;
    // The bar starts from the list's spin count, which may be older than the journal's.
    showProgress(0, info.spins);
    m_journal.runSpins(info.id,
        [self = QPointer(this), path, table = info.table, bom = m_csvBom](const journal::Journal::SharedSpins& spins) {
            if (!self)
                return;
            const auto total = static_cast<qsizetype>(spins->size());
            if (total != self->m_saveTotal) // spins entered since the list was read
                self->showProgress(0, total);
            // Off the windows' thread: a run of millions takes seconds to make and write.
            std::thread([self, path, spins, total, table, bom] {
                qsizetype done = 0;
                bool headed = false;
                int shown = 0; // thousandths of the run told to the window
                // All or nothing: a failed save leaves the old file as it was, and says why.
                const journal::SaveResult result = journal::saveWhole(path, [&]() -> QByteArray {
                    if (!headed) {
                        headed = true;
                        return (bom ? QByteArray(journal::kUtf8Bom) : QByteArray()) + journal::csvHeader().toUtf8();
                    }
                    // Asked for the next piece: everything handed out so far is written.
                    if (const int now = total > 0 ? static_cast<int>(done * 1000 / total) : 1000; now > shown) {
                        shown = now;
                        // Queued to the application object, so showProgress runs on the windows'
                        // thread.
                        QMetaObject::invokeMethod(
                            qApp,
                            [self, done, total] {
                                if (self)
                                    self->showProgress(done, total);
                            },
                            Qt::QueuedConnection);
                    }
                    if (done >= total)
                        return {};
                    const qsizetype end = std::min(total, done + kSavePiece);
                    QByteArray bytes
                        = journal::csvRows(*spins, static_cast<std::size_t>(done), static_cast<std::size_t>(end), table)
                              .toUtf8();
                    done = end;
                    return bytes;
                });
                QMetaObject::invokeMethod(
                    qApp,
                    [self, path, result, total] {
                        if (self)
                            self->showSaved(path, result, total);
                    },
                    Qt::QueuedConnection);
            }).detach();
        });
}

void HistoryWindow::showProgress(qsizetype done, qsizetype total)
{
    m_saveDone = done;
    m_saveTotal = total;
    m_status = QStringLiteral("正在保存 %1 局…").arg(total);
    // Only the status area is repainted.
    updateLayout(kStatus);
    emit saveProgress(done, total);
}

void HistoryWindow::showSaved(const QString& path, const journal::SaveResult& result, qsizetype count)
{
    m_saving = false;
    m_status = result.ok ? QStringLiteral("已保存 %1 局").arg(count) : QStringLiteral("保存失败：") + result.cause;
    updateLayout(kStatus);
    emit saved(path, result.ok);
}

int HistoryWindow::saveBarFilled() const
{
    const qsizetype width = saveBar().width();
    // done is capped at total; a 200-pixel bar with 500 of 2000 spins written fills 50.
    return m_saveTotal > 0 ? static_cast<int>(width * std::min(m_saveDone, m_saveTotal) / m_saveTotal) : 0;
}

void HistoryWindow::Form_MouseDown(QMouseEvent* event)
{
    // The press is converted into layout coordinates, where the button and row places are given.
    const QPoint pos = layoutPos(event);
    if (closeButton().contains(pos)) {
        hide();
    } else if (saveButton().contains(pos)) {
        saveRun(m_picked);
    } else if (acrossButton().contains(pos)) {
        emit acrossRequested();
    } else if (labelButton().contains(pos)) {
        editLabel(m_picked);
    } else if (importButton().contains(pos)) {
        importFile();
    } else if (const int row = rowAt(pos); row >= 0) {
        pick(m_first + row);
    } else if (const int spinRow = spinRowAt(pos); spinRow >= 0) {
        pickSpin(m_firstSpin + spinRow);
    } else {
        leavePick();
    }
}

void HistoryWindow::wheelEvent(QWheelEvent* event)
{
    // Scrolling up (positive delta) moves toward the top of the list.
    const int step = event->angleDelta().y() > 0 ? -1 : 1;
    // Over the spin column the wheel turns a whole page of kVisibleRows; over the run list it
    // moves one row.
    if (toLayout(event->position()).x() >= kSpinLeft) {
        const int count = static_cast<int>(m_spins->size());
        m_firstSpin = std::clamp(m_firstSpin + step * kVisibleRows, 0, std::max(0, count - kVisibleRows));
    } else {
        m_first = std::clamp(m_first + step, 0, std::max(0, static_cast<int>(m_runs.size()) - kVisibleRows));
    }
    update();
}

void HistoryWindow::keyPressEvent(QKeyEvent* event)
{
    const std::int64_t spin = pickedSpin();
    // Without a picked spin of this run, keys go to the base window unchanged.
    if (spin < 0) {
        PictureWindow::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        leavePick();
        break;
    case Qt::Key_Insert:
        // Insert toggles between replacing the picked spin and inserting before it.
        pickSpin(spin, !insertingBefore());
        break;
    case Qt::Key_Delete:
        emit removeRequested();
        break;
    default:
        PictureWindow::keyPressEvent(event); // digits: the entry, which the model makes a correction
        return;
    }
    event->accept();
}

void HistoryWindow::paintContent(QPainter& painter)
{
    painter.setFont(m_font);
    // When m_first is past the end, shown is not positive and no row is drawn.
    const int shown = std::min(kVisibleRows, static_cast<int>(m_runs.size()) - m_first);
    for (int row = 0; row < shown; ++row) {
        const int run = m_first + row;
        const int y = kRowsTop + row * kRowHeight;
        if (run == m_picked)
            painter.fillRect(QRect(kListLeft, y, kListRight - kListLeft + 1, kRowHeight - 1), kPickFill);
        painter.setPen(Qt::black);
        for (int c = 0; c < kListColumns; ++c) {
            const auto [left, right] = listColumn(static_cast<std::size_t>(c));
            const QRect cell(left + 2, y, right - left - 3, kRowHeight - 1);
            painter.drawText(cell, Qt::AlignCenter,
                painter.fontMetrics().elidedText(cellText(run, c), Qt::ElideRight, cell.width()));
        }
    }
    const int spinsShown = std::min(kVisibleRows, static_cast<int>(m_spins->size()) - m_firstSpin);
    const std::int64_t picked = pickedSpin();
    const bool insertBefore = insertingBefore();
    for (int row = 0; row < spinsShown; ++row) {
        const int spin = m_firstSpin + row;
        const journal::SpinRow& info = (*m_spins)[static_cast<std::size_t>(spin)];
        const QRect cell(kSpinLeft, kRowsTop + row * kRowHeight, kSpinRight - kSpinLeft + 1, kRowHeight - 1);
        if (spin == picked) {
            painter.fillRect(cell, kPickFill);
            if (insertBefore) // the new spin goes above this one
                painter.fillRect(QRect(cell.left(), cell.top(), cell.width(), 2), Qt::black);
        }
        // Spins with a mark are drawn in blue.
        painter.setPen(info.mark.isEmpty() ? QColor(Qt::black) : QColor(40, 90, 170));
        // Spins are numbered from 1 on screen.
        painter.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::number(spin + 1));
        painter.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignRight, kindName(info.code));
    }
    if (const QString line = noteLine(); !line.isEmpty()) {
        const QRect box = layout::kHistoryNote.adjusted(4, 0, -4, 0);
        // The failed-import message, which begins with "未导入", is drawn in red.
        painter.setPen(m_importMessage.startsWith(QStringLiteral("未导入")) ? QColor(170, 30, 30) : QColor(30, 32, 40));
        painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft,
            painter.fontMetrics().elidedText(
                QString(line).replace(QLatin1Char('\n'), QLatin1Char(' ')), Qt::ElideRight, box.width()));
    }
    if (m_saving) {
        // The bar fills the status line as the spins are written.
        const QRect bar = saveBar();
        painter.fillRect(bar, QColor(250, 246, 232));
        // The filled part grows from the bar's left edge, with the width from saveBarFilled.
        painter.fillRect(QRect(bar.topLeft(), QSize(saveBarFilled(), bar.height())), kBarFill);
        painter.setPen(QColor(30, 32, 40));
        painter.drawRect(bar.adjusted(0, 0, -1, -1));
    }
    if (!m_status.isEmpty()) {
        painter.setPen(QColor(30, 32, 40));
        painter.drawText(kStatus, Qt::AlignCenter, m_status);
    }
}

} // namespace rr
