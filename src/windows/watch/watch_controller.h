#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QRect>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>
#include <utility>

#include "logic/model/recorder_model.h"
#include "logic/watch/sample_store.h"
#include "logic/watch/watch_session.h"

namespace rr {

Q_DECLARE_LOGGING_CATEGORY(lcWatch)

// What the watcher needs from the outside; tests replace each piece.
struct WatchEnvironment
{
    // Pixels of a global rectangle; a null image and *problem when it failed. Empty: the screen.
    std::function<QImage(const QRect&, QString*)> grab;
    std::function<QList<QRect>()> screens; // empty: the real screens
    std::function<QString()> unavailable; // why the screen cannot be read; empty: asks the platform
    std::function<qint64()> clockMs; // when a capture is taken; empty: a monotonic clock
    QString sampleFolder; // empty: the user's data folder
    int intervalMs{100}; // between captures while the picture is still
    int fastIntervalMs{40}; // while a change is being watched to its rest
};

// Watches a rectangle of the screen ten times a second (more often while the
// picture changes, so a result is decided soon after it stops) and turns each
// settled picture into a recognised spin (recognised()) or a question that the
// player's next hand entry answers. Observes the road through the model's
// signals; the composition root records what it recognises.
class WatchController : public QObject
{
    Q_OBJECT

public:
    explicit WatchController(WatchEnvironment environment = {}, QObject* parent = nullptr);

    /* Checks the rectangle (device-independent pixels); refused with message()
       set when it is empty, off every screen or too large, or when the screen
       cannot be read. On success loads that size's samples and starts watching. */
    bool watchRect(const QRect& rect);
    /* "X,Y,W,H" from the command line. */
    bool watchRectText(const QString& text);
    void setWatching(bool on);
    bool watching() const { return m_timer.isActive(); }
    /* The wait before the next capture: short while a change is being decided. */
    int intervalMs() const { return m_timer.interval(); }
    QRect rect() const { return m_rect; }
    /* What the watcher says: a refusal, a failed read, a set-aside samples file; empty when all is well. */
    QString message() const { return m_message; }

    /* One capture now (the timer calls it). */
    void captureNow();

    // The road, observed.
    void onSpinRecorded(rr::ResultKind kind, rr::SpinSource source);
    void onSpinUndone();
    void onRecordCleared();
    /* The run's serial of the spin recorded for the latest recognition. */
    void recognitionRecorded(std::uint32_t serial);
    /* A recorded recognition was corrected to kind: the watcher learns from it. */
    void recognitionCorrected(std::uint32_t serial, ResultKind kind);

    /* kind: 1-8 or 10. */
    void forget(ResultKind kind);
    void forgetAll();
    /* A kind's nth sample (0 the first) alone; false when it has no such sample. */
    bool removeSample(ResultKind kind, int nth);

    const watch::WatchSession& session() const { return m_session; }
    QImage preview() const { return m_preview; }
    QImage questionPicture() const { return m_question; }
    bool asking() const { return m_session.question().has_value(); }
    /* Which entry answered the latest question; empty once a newer spin came. */
    QString answer() const { return m_answer; }
    /* The picture has not rested for longer than any taught spin. */
    bool restless() const { return watching() && m_session.restless(); }
    static QString restlessText();
    int captures() const { return m_captures; }

signals:
    void recognised(rr::ResultKind kind);
    // State, message, question or samples changed.
    void changed();
    void previewChanged();

private:
    void refuse(const QString& message);
    void saveSamples();

    WatchEnvironment m_env;
    watch::SampleStore m_store;
    watch::WatchSession m_session;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QRect m_rect;
    QString m_message;
    QImage m_preview;
    QImage m_question;
    QImage m_answeredPicture; // the latest answered question, asked again when its answer is undone
    QString m_answer;
    std::optional<watch::Thumb> m_recognised; // the latest recognition's picture, until it is recorded
    std::deque<std::pair<std::uint32_t, watch::Thumb>> m_recorded; // the newest recognitions, by serial
    int m_captures{0};
    int m_settles{0};
};

} // namespace rr
