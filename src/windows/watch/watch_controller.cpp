/*
 * Drives the screen watching: a QTimer calls captureNow, which grabs the watched rectangle through
 * the environment's grab function, turns it into a thumb and feeds it to the WatchSession, and the
 * returned step says whether to record a result, ask a question or do nothing. Spins, undos and
 * corrections observed on the road go back into the session as answers or lessons, and each change
 * that teaches or forgets saves the samples through the SampleStore under the rectangle's size.
 * watchRect must succeed first, since it sets m_rect, loads the samples and starts the timer;
 * refuse stops the timer and keeps the reason in m_message. Listeners hear changed() for state,
 * previewChanged() after each capture and recognised() for each recorded result.
 */
#include "windows/watch/watch_controller.h"

#include <QDateTime>

#include <algorithm>

#include "logic/road/statistics.h"
#include "logic/watch/watch_rect.h"
#include "ui/commands.h"
#include "ui/screen_capture.h"

namespace rr {

// Off unless asked for ("rr.watch.info=true"): one line per settled picture.
Q_LOGGING_CATEGORY(lcWatch, "rr.watch", QtWarningMsg)

namespace {

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Where a hand spin came from, as the player would name it.
QString entryName(ResultKind kind, SpinSource source)
{
    // A shark goes through the shark command's pad button and any other kind is used as its own
    // pad button, so both reach commandOfPadButton; when no command matches, the key texts below
    // come out empty.
    const std::optional<Command> command = commandOfPadButton(kind == kind::Shark ? padButtonOf(Command::Shark) : kind);
    switch (source) {
    case SpinSource::Pad:
        return QStringLiteral("录入板");
    case SpinSource::Key:
        return QStringLiteral("按键 %1").arg(command ? keyText(*command) : QString());
    case SpinSource::GlobalKey:
        return command ? globalKeyText(*command) : QString();
    // Sources other than the pad and the two kinds of key get one generic label.
    default:
        return QStringLiteral("录入");
    }
}

} // namespace

// The sample store uses the environment's folder, or the default one when that is empty; each
// missing environment function is then filled with the platform's own.
WatchController::WatchController(WatchEnvironment environment, QObject* parent) :
    QObject(parent),
    m_env(std::move(environment)),
    m_store(m_env.sampleFolder.isEmpty() ? watch::SampleStore::defaultFolder() : m_env.sampleFolder)
{
    if (!m_env.grab)
        m_env.grab = [](const QRect& r, QString* problem) { return platform::grabScreenRect(r, problem); };
    if (!m_env.screens)
        m_env.screens = [] { return platform::screenRects(); };
    // The fallback clock starts at construction and its lambda captures this, so it measures from
    // here and serves only while the controller lives.
    if (!m_env.clockMs) {
        m_clock.start();
        m_env.clockMs = [this] { return m_clock.elapsed(); };
    }
    if (!m_env.unavailable)
        m_env.unavailable = [] { return platform::screenCaptureUnavailable(); };
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(m_env.intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &WatchController::captureNow);
}

// Every refusal and failed read ends here: the stopped timer makes watching() false, and the
// message stays until a later successful watchRect clears it.
void WatchController::refuse(const QString& message)
{
    m_timer.stop();
    m_message = message;
    qCInfo(lcWatch).noquote() << "refused:" << message;
    emit changed();
}

bool WatchController::watchRectText(const QString& text)
{
    const auto rect = watch::parseWatchRect(text);
    if (!rect) {
        refuse(QStringLiteral("选区“%1”看不懂：应写作 X,Y,宽,高").arg(text));
        return false;
    }
    return watchRect(*rect);
}

bool WatchController::watchRect(const QRect& rect)
{
    // The checks run in order, capture availability first and then the rectangle against the
    // current screens; either failure leaves m_rect, the samples and the session untouched.
    const QString unavailable = m_env.unavailable();
    if (!unavailable.isEmpty()) {
        refuse(unavailable);
        return false;
    }
    const watch::RectProblem problem = watch::checkWatchRect(rect, m_env.screens());
    if (problem != watch::RectProblem::None) {
        refuse(watch::problemText(problem));
        return false;
    }
    m_message.clear();
    // Samples belong to a rectangle size, so they are reloaded only when the size changes or none
    // are held; moving a rectangle of the same size keeps what was learned in memory. A corrupt
    // file that the store set aside is reported by its new name, yet watching still starts.
    if (rect.size() != m_rect.size() || m_session.samples().samples().empty()) {
        const auto loaded = m_store.load(rect.size());
        m_session.forgetAll();
        m_session.samples().setSamples(loaded.samples);
        if (!loaded.setAside.isEmpty())
            m_message = QStringLiteral("样本文件已损坏，已改名为 %1，重新学习").arg(loaded.setAside);
    }
    m_rect = rect;
    // Any progress and open question from the previous rectangle are dropped, and the interval
    // goes back to the slow one.
    m_session.restart();
    m_question = {};
    m_timer.setInterval(m_env.intervalMs);
    qCInfo(lcWatch).noquote() << QStringLiteral("watching %1,%2,%3,%4 with %5 samples")
                                     .arg(rect.x())
                                     .arg(rect.y())
                                     .arg(rect.width())
                                     .arg(rect.height())
                                     .arg(m_session.samples().samples().size());
    m_timer.start();
    emit changed();
    return true;
}

void WatchController::setWatching(bool on)
{
    // Turning on reuses the last rectangle and passes all of watchRect's checks again, doing
    // nothing without a valid rectangle; turning off keeps the rectangle and samples but drops the
    // session's progress and the question.
    if (on == watching())
        return;
    if (on) {
        if (m_rect.isValid())
            watchRect(m_rect);
        return;
    }
    m_timer.stop();
    m_session.restart();
    m_question = {};
    emit changed();
}

void WatchController::captureNow()
{
    QString problem;
    // The time is taken before the grab, so it marks when the capture began rather than when it
    // returned.
    const qint64 at = m_env.clockMs();
    const QImage image = m_env.grab(m_rect, &problem);
    if (image.isNull()) {
        refuse(problem);
        return;
    }
    ++m_captures;
    m_preview = image;
    // The frame borrows the image's pixels as one 32-bit word each, so its stride in pixels is
    // bytesPerLine divided by 4; image stays alive until this function ends.
    const watch::Frame frame{image.width(), image.height(), int(image.bytesPerLine() / 4),
        reinterpret_cast<const std::uint32_t*>(image.constBits())};
    const auto step = m_session.feed(watch::thumbOf(frame), at);
    // Setting the interval restarts the timer, so only when it changes.
    const int interval = m_session.deciding() ? m_env.fastIntervalMs : m_env.intervalMs;
    // For example, once deciding starts, 100 becomes 40 a single time, and the captures after it
    // find the interval equal and leave the timer running undisturbed.
    if (interval != m_timer.interval())
        m_timer.setInterval(interval);
    emit previewChanged();
    if (step.maskGrew)
        qCInfo(lcWatch).noquote() << QStringLiteral("left out %1 restless cells of %2")
                                         .arg(m_session.restlessCells().count())
                                         .arg(watch::Thumb::kSide * watch::Thumb::kSide);
    if (step.questionDropped) {
        m_question = {};
        qCInfo(lcWatch).noquote() << "question dropped: a spin began";
        emit changed();
    }
    if (step.restlessChanged) {
        if (m_session.restless())
            qCInfo(lcWatch).noquote() << restlessText();
        else
            qCInfo(lcWatch).noquote() << "at rest again";
        emit changed();
    }
    // Only Record and Ask change what is shown; Baseline and NoSpin are logged and change nothing
    // else.
    switch (step.decision) {
    case watch::WatchSession::Decision::None:
        return;
    case watch::WatchSession::Decision::Baseline:
        qCInfo(lcWatch).noquote() << "baseline";
        return;
    case watch::WatchSession::Decision::NoSpin:
        qCInfo(lcWatch).noquote()
            << QStringLiteral("no spin: another picture at %1, not asked (a question is open)").arg(nowMs());
        return;
    case watch::WatchSession::Decision::Record:
        ++m_settles;
        m_answer.clear();
        m_question = {};
        qCInfo(lcWatch).noquote() << QStringLiteral("settled %1: recorded %2 at %3 (distance %4, next %5)")
                                         .arg(m_settles)
                                         .arg(step.kind)
                                         .arg(nowMs())
                                         .arg(step.match.best, 0, 'f', 1)
                                         .arg(step.match.otherBest, 0, 'f', 1);
        // The thumb is held in m_recognised only while recognised() is emitted, so a listener that
        // records the spin and calls recognitionRecorded during the emit can pair it with the
        // spin's serial; afterwards it is cleared and a late call does nothing.
        m_recognised = m_session.latest();
        emit recognised(step.kind);
        m_recognised.reset();
        emit changed();
        return;
    case watch::WatchSession::Decision::Ask:
        m_answer.clear();
        // The full captured image becomes the question; step.spun separates a settled spin, which
        // is counted, from another picture at rest that is asked about without counting.
        m_question = image;
        if (step.spun) {
            ++m_settles;
            qCInfo(lcWatch).noquote() << QStringLiteral("settled %1: asked at %2 (distance %3, next %4)")
                                             .arg(m_settles)
                                             .arg(nowMs())
                                             .arg(step.match.best, 0, 'f', 1)
                                             .arg(step.match.otherBest, 0, 'f', 1);
        } else {
            qCInfo(lcWatch).noquote() << QStringLiteral("no spin: another picture at %1, asked (distance %2, next %3)")
                                             .arg(nowMs())
                                             .arg(step.match.best, 0, 'f', 1)
                                             .arg(step.match.otherBest, 0, 'f', 1);
        }
        emit changed();
        return;
    }
}

// Auto spins come from this controller's own recognitions and are skipped, and sources other than
// the pad or a key only tell the session that a spin happened. A hand spin always reaches the
// session but answers only a question open before it, whose picture is then kept in
// m_answeredPicture for a later undo.
void WatchController::onSpinRecorded(ResultKind kind, SpinSource source)
{
    if (source == SpinSource::Auto)
        return; // ours
    if (source != SpinSource::Pad && source != SpinSource::Key && source != SpinSource::GlobalKey) {
        m_session.otherSpin();
        return;
    }
    const bool asked = asking();
    const bool taught = m_session.handSpin(kind);
    if (!asked) {
        m_answer.clear(); // the newest spin answered nothing
        qCInfo(lcWatch).noquote()
            << QStringLiteral("entered %1 by %2, no question open").arg(kind).arg(entryName(kind, source));
        return;
    }
    m_answeredPicture = m_question;
    m_question = {};
    m_answer = QStringLiteral("上一问答为%1\n（%2）").arg(kindName(kind), entryName(kind, source));
    qCInfo(lcWatch).noquote()
        << QStringLiteral("answered %1 by %2%3").arg(kind).arg(entryName(kind, source)).arg(taught ? " (taught)" : "");
    if (taught)
        saveSamples();
    emit changed();
}

// m_recorded holds at most kKept pairs, the oldest dropped first; the 501st push removes the
// first, so a correction to a spin older than that finds nothing.
void WatchController::recognitionRecorded(std::uint32_t serial)
{
    if (!m_recognised)
        return;
    // Kept for the corrections of the spins the board and the history show.
    constexpr std::size_t kKept = 500;
    m_recorded.emplace_back(serial, *m_recognised);
    if (m_recorded.size() > kKept)
        m_recorded.pop_front();
}

void WatchController::recognitionCorrected(std::uint32_t serial, ResultKind kind)
{
    // The first entry with that serial is taken and erased before learning, so each recognition
    // can be corrected once; an unknown or expired serial does nothing.
    const auto it = std::find_if(
        m_recorded.begin(), m_recorded.end(), [serial](const auto& entry) { return entry.first == serial; });
    if (it == m_recorded.end())
        return;
    const watch::Thumb thumb = it->second;
    m_recorded.erase(it);
    const bool learned = m_session.recognitionCorrected(thumb, kind);
    qCInfo(lcWatch).noquote() << QStringLiteral("corrected to %1%2").arg(kind).arg(learned ? " (taught)" : "");
    if (learned)
        saveSamples();
    emit changed();
}

void WatchController::onSpinUndone()
{
    // Nothing leaves everything as is; in the other cases the samples are saved, since the undo
    // may have taken back something learned.
    switch (m_session.spinUndone()) {
    case watch::WatchSession::Undone::Nothing:
        return;
    case watch::WatchSession::Undone::Recognition:
        qCInfo(lcWatch).noquote() << "undone: will ask again";
        break;
    case watch::WatchSession::Undone::Lesson:
        qCInfo(lcWatch).noquote() << "undone: the answer's lesson is forgotten";
        m_answer.clear();
        // The answered picture comes back only when the session has reopened its question and no
        // newer question picture is shown.
        if (m_session.question() && m_question.isNull() && !m_answeredPicture.isNull())
            m_question = m_answeredPicture; // still the same rest: asked again
        break;
    }
    saveSamples();
    emit changed();
}

void WatchController::onRecordCleared()
{
    // Passed on only: nothing is saved and no changed() is emitted.
    m_session.recordCleared();
}

void WatchController::forget(ResultKind kind)
{
    m_session.forget(kind);
    saveSamples();
    emit changed();
}

bool WatchController::removeSample(ResultKind kind, int nth)
{
    // indexOf is negative when the kind has fewer than nth + 1 samples; the log counts from 1, so
    // nth 0 appears as sample 1.
    const int index = m_session.samples().indexOf(kind, nth);
    if (index < 0)
        return false;
    m_session.removeSample(index);
    qCInfo(lcWatch).noquote() << QStringLiteral("removed sample %1 of %2, %3 left of it")
                                     .arg(nth + 1)
                                     .arg(kind)
                                     .arg(m_session.samples().countOf(kind));
    saveSamples();
    emit changed();
    return true;
}

void WatchController::forgetAll()
{
    m_session.forgetAll();
    saveSamples();
    emit changed();
}

QString WatchController::restlessText()
{
    return QStringLiteral("画面一直在动…");
}

void WatchController::saveSamples()
{
    // The file depends on the rectangle's size, so nothing is saved before one is chosen; a failed
    // save only sets the message and emits nothing itself.
    if (!m_rect.isValid())
        return;
    if (!m_store.save(m_rect.size(), m_session.samples().samples()))
        m_message = QStringLiteral("样本无法保存到 %1").arg(m_store.fileFor(m_rect.size()));
}

} // namespace rr
