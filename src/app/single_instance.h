#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;
class QSocketNotifier;

namespace rr {

// One running copy per user. The lock is a kernel lock on a file in a folder
// only this user can write, so it ends with its process whatever the file says
// (empty, garbage, a dead or reused process id, another boot). The copy that
// holds it listens on a channel beside it for one request: come to the front.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        Acquired, // this process is the one copy
        HeldByAnotherCopy, // a live copy of this user's program holds the lock
        Unguarded, // the lock could not be used at all; see error()
    };

    /* directory: where the lock lives; empty for the user's private folder. */
    explicit SingleInstance(QString directory = {});
    ~SingleInstance() override;

    Outcome acquire();
    /* Why the last acquire() gave Unguarded. */
    QString error() const { return m_error; }
    QString lockPath() const { return m_path; }
    QString channelPath() const { return m_channel; }
    /* Whether the holder's channel is listening (false when it could not be). */
    bool listening() const;

    /* From a second copy: whether the holder's channel takes a connection
       within the time (tried again meanwhile: a holder that has just taken
       the lock may not listen yet). A lock held by something else, say
       `flock`, has no channel: that is not a running copy. */
    bool holderAnswers(int timeoutMs = 3000) const;

    /* From a second copy: asks the holder to come to the front. True when the
       request was handed over. */
    bool askHolderToShow(int timeoutMs = 2000) const;

    // The one request the channel accepts.
    static constexpr char kShowRequest[] = "show\n";

signals:
    void showRequested();

private:
    void listen();
    void serve();

    QString m_directory;
    QString m_path;
    QString m_channel;
    QString m_error;
    int m_fd{-1};
    std::unique_ptr<QLockFile> m_lockFile; // where there is no kernel file lock
#if defined(Q_OS_UNIX)
    // A plain Unix socket: the network module's start-up cost is not worth one request.
    int m_listenFd{-1};
    QSocketNotifier* m_listenNotifier{nullptr};
#else
    QLocalServer* m_server{nullptr};
#endif
};

} // namespace rr
