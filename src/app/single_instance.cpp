/*
 * Keeps one running copy of the program per user. acquire takes an exclusive lock on a file in a
 * private folder, then listens on a local channel beside it. A later start whose acquire returns
 * HeldByAnotherCopy can call holderAnswers to wait for that channel and askHolderToShow to send
 * the fixed request. The holder reads each connection under a deadline and emits showRequested on
 * an exact match. On Unix the lock is an flock on a plain file and the channel a Unix-domain
 * socket watched by socket notifiers; elsewhere a QLockFile and a QLocalServer do the same work.
 * acquire must run first, because it sets the channel path, and both asking calls return false
 * while that path is empty.
 */
#include "app/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <functional>

#include "ui/private_folder.h"

#if defined(Q_OS_UNIX)
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#else
#include <QLocalServer>
#include <QLocalSocket>
#endif

namespace rr {
namespace {

// sizeof counts the character array's closing zero, so the request proper is one byte shorter.
constexpr qsizetype kRequestSize = sizeof(SingleInstance::kShowRequest) - 1;
// Every connection is dropped after this long, whether or not the request arrived.
constexpr int kRequestDeadlineMs = 2000;
// The backlog of connections waiting to be accepted.
constexpr int kMaxPending = 4;

#if defined(Q_OS_UNIX)
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Read only to note the holder in the lock file; at most 64 bytes, and empty when the file cannot
// be opened.
QByteArray bootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return file.open(QIODevice::ReadOnly) ? file.readLine(64).trimmed() : QByteArray();
}
#endif

// The channel is in a folder only this user can enter; where the system can
// name the peer, a connection from anyone else is refused all the same.
#if defined(Q_OS_UNIX)
bool fromThisUser(int fd)
{
#if defined(Q_OS_LINUX)
    // SO_PEERCRED reports the connecting process's credentials; a failed query refuses the peer.
    struct ucred cred
    { };
    socklen_t size = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
        return false;
    return cred.uid == ::geteuid();
#else
    // Without a peer query the connection is accepted here, and the folder's permissions are what
    // keep others away.
    Q_UNUSED(fd);
    return true;
#endif
}

// Fails when the encoded path and its ending zero would not fit sun_path. With a 108-byte
// sun_path, a 107-byte path fits (the zeroed last byte ends it), but a 108-byte path is refused.
bool channelAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray native = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (native.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    return true;
}

// One connection to the channel: at most the request's bytes, for a moment.
class Request : public QObject
{
public:
    // The object is a child of the SingleInstance and owns the accepted descriptor. The
    // single-shot timer ends a peer that sends too little within two seconds.
    Request(int fd, QObject* parent, std::function<void()> shown) :
        QObject(parent), m_fd(fd), m_notifier(fd, QSocketNotifier::Read, this), m_shown(std::move(shown))
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, &Request::readSome);
        QTimer::singleShot(kRequestDeadlineMs, this, &Request::end);
    }
    // end sets the descriptor to -1, so a connection that already ended is not closed a second
    // time.
    ~Request() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    // Asks for at most one byte beyond what the request still needs, so an over-long message shows
    // up as a size above kRequestSize. Every chunk must keep the bytes received so far a prefix of
    // the request; any other byte drops the connection.
    void readSome()
    {
        char buffer[kRequestSize + 1];
        const qsizetype room = kRequestSize + 1 - m_received.size();
        const ssize_t got = ::recv(m_fd, buffer, size_t(room), 0);
        // Nothing to read yet, or interrupted: wait for the next notification.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        // A zero read means the peer closed early, as holderAnswers' probe does.
        if (got <= 0) { // hung up, or broken
            end();
            return;
        }
        m_received.append(buffer, got);
        const QByteArray request(SingleInstance::kShowRequest, kRequestSize);
        if (m_received.size() > kRequestSize || !request.startsWith(m_received)) {
            end();
            return;
        }
        if (m_received == request) {
            // end runs first, so the descriptor is closed before the callback's slots run;
            // deleteLater keeps the object alive through the callback.
            end();
            m_shown();
        }
    }

    // Can be reached twice, from a read and from the deadline, before deletion. The notifier is
    // disabled first so nothing is delivered on a closed descriptor.
    void end()
    {
        m_notifier.setEnabled(false);
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        deleteLater();
    }

    int m_fd;
    QSocketNotifier m_notifier;
    QByteArray m_received;
    std::function<void()> m_shown;
};
#else
// The peer is not checked here; QLocalServer's UserAccessOption, set in listen, limits who can
// connect.
bool fromThisUser(QLocalSocket&)
{
    return true;
}
#endif

} // namespace

// An empty directory makes acquire use privateFolder() instead.
SingleInstance::SingleInstance(QString directory) : m_directory(std::move(directory)) { }

SingleInstance::~SingleInstance()
{
#if defined(Q_OS_UNIX)
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    // Closing drops the kernel lock. The file stays: removing it would let a
    // copy that opened it just before lock an orphan while another locks anew.
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

// Can be false after a successful acquire, because a failing listen only prints a message.
bool SingleInstance::listening() const
{
#if defined(Q_OS_UNIX)
    return m_listenFd >= 0;
#else
    return m_server && m_server->isListening();
#endif
}

// Returns Acquired again once the lock is held. HeldByAnotherCopy means only that the lock is
// busy; every other failure is Unguarded, with the reason in m_error.
SingleInstance::Outcome SingleInstance::acquire()
{
    if (m_fd >= 0 || m_lockFile)
        return Outcome::Acquired;
    m_error.clear();

    QString folder = m_directory;
    QString why;
    if (folder.isEmpty()) {
        const PrivateFolder own = privateFolder();
        folder = own.path;
        why = own.error;
    } else {
        why = checkPrivateFolder(folder, true);
    }
    if (folder.isEmpty() || !why.isEmpty()) {
        m_error = QStringLiteral("no private folder for the lock (%1)").arg(why);
        return Outcome::Unguarded;
    }
    // The lock and the channel share the checked folder.
    m_path = QDir(folder).filePath(QStringLiteral("road-recorder.lock"));

#if defined(Q_OS_UNIX)
    m_channel = QDir(folder).filePath(QStringLiteral("road-recorder.channel"));
    const QByteArray native = QFile::encodeName(m_path);
    // No link is followed and no child process inherits the lock.
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_error = QStringLiteral("cannot open the lock %1: %2").arg(m_path, systemError(errno));
        return Outcome::Unguarded;
    }
    struct stat st
    { };
    // fstat checks the file actually opened, refusing a directory, a device or another user's file
    // left at that path.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        m_error = QStringLiteral("the lock %1 is not a plain file of this user").arg(m_path);
        return Outcome::Unguarded;
    }
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK rather than wait; that error alone
    // means another copy.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Outcome::HeldByAnotherCopy;
        m_error = QStringLiteral("cannot lock %1: %2").arg(m_path, systemError(error));
        return Outcome::Unguarded;
    }
    // The lock lasts as long as this descriptor stays open, which is until the destructor.
    m_fd = fd;

    // Who holds it, for a person who looks; only the kernel lock decides.
    const QByteArray info = QByteArray::number(::getpid()) + "\nroad-recorder\n" + bootId() + '\n';
    // A failed note is only reported; the lock is kept.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, info.constData(), size_t(info.size()), 0) != info.size())
        std::fprintf(stderr, "road-recorder: cannot note the holder in %s\n", native.constData());
#else
    // The channel name carries the user name, so each user's copy listens on its own name.
    m_channel = QStringLiteral("road-recorder-") + qEnvironmentVariable("USERNAME");
    m_lockFile = std::make_unique<QLockFile>(m_path);
    // With no stale time, age alone never frees a lock, and tryLock(0) does not wait.
    m_lockFile->setStaleLockTime(0);
    if (!m_lockFile->tryLock(0)) {
        const QLockFile::LockError error = m_lockFile->error();
        qint64 pid = 0;
        QString host, app;
        // A lock that names no owner cannot be confirmed alive: take it over.
        if (error == QLockFile::LockFailedError && !m_lockFile->getLockInfo(&pid, &host, &app)
            && m_lockFile->removeStaleLockFile() && m_lockFile->tryLock(0)) {
            listen();
            return Outcome::Acquired;
        }
        m_lockFile.reset();
        if (error == QLockFile::LockFailedError)
            return Outcome::HeldByAnotherCopy;
        m_error = QStringLiteral("cannot create the lock %1").arg(m_path);
        return Outcome::Unguarded;
    }
#endif
    listen();
    return Outcome::Acquired;
}

#if defined(Q_OS_UNIX)
// Any failure closes the socket and leaves listening() false. The lock is still held, so this copy
// runs but cannot be raised by a later start.
void SingleInstance::listen()
{
    const auto fail = [this](const char* what, int error) {
        std::fprintf(stderr, "road-recorder: a second start cannot bring this copy to the front: %s: %s\n", what,
            qPrintable(systemError(error)));
        if (m_listenFd >= 0)
            ::close(m_listenFd);
        m_listenFd = -1;
    };
    sockaddr_un address{};
    if (!channelAddress(m_channel, address)) {
        fail("the channel's path is too long", ENAMETOOLONG);
        return;
    }
    m_listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listenFd < 0) {
        fail("socket", errno);
        return;
    }
    // Only the lock holder gets here, so a channel left behind is from a copy
    // that is gone (killed, say): clear it instead of failing to listen.
    ::unlink(address.sun_path);
    // Made for this user alone, as the folder is.
    const mode_t before = ::umask(0077);
    const int bound = ::bind(m_listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // errno is saved straight after bind, before umask is called.
    const int bindError = errno;
    ::umask(before);
    if (bound != 0) {
        fail("bind", bindError);
        return;
    }
    if (::listen(m_listenFd, kMaxPending) != 0) {
        fail("listen", errno);
        return;
    }
    // The notifier fires while connections are waiting, and serve takes them.
    m_listenNotifier = new QSocketNotifier(m_listenFd, QSocketNotifier::Read, this);
    connect(m_listenNotifier, &QSocketNotifier::activated, this, &SingleInstance::serve);
}

// The listening socket is non-blocking, so the loop accepts every waiting connection and stops at
// the first failure. Each accepted socket is non-blocking too, so Request's reads never stall the
// event loop.
void SingleInstance::serve()
{
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return; // none left (EAGAIN), or it went before we took it
        if (!fromThisUser(fd)) {
            ::close(fd);
            continue;
        }
        // The Request deletes itself when it ends.
        new Request(fd, this, [this] { emit showRequested(); });
    }
}

// Tries to connect every 100 ms until the holder's channel accepts or the deadline passes; 1000 ms
// gives about ten tries. At least one try is made even when the timeout is 0.
bool SingleInstance::holderAnswers(int timeoutMs) const
{
    sockaddr_un address{};
    if (m_channel.isEmpty() || !channelAddress(m_channel, address))
        return false;
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        // Connected and closed at once: the holder drops it as a request cut short.
        const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (connected)
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
}

// Connects once with no retry. Returns true when every byte of the request has been sent, without
// waiting for the holder to act on it.
bool SingleInstance::askHolderToShow(int timeoutMs) const
{
    sockaddr_un address{};
    if (m_channel.isEmpty() || !channelAddress(m_channel, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A send that waits longer than the deadline gives up.
    timeval deadline{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &deadline, sizeof deadline);
    bool sent = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    qsizetype done = 0;
    while (sent && done < kRequestSize) {
        // MSG_NOSIGNAL turns a holder that closes mid-send into an error instead of SIGPIPE; a
        // partial send continues from done.
        const ssize_t n = ::send(fd, kShowRequest + done, size_t(kRequestSize - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        sent = n > 0;
        done += n > 0 ? n : 0;
    }
    ::close(fd);
    return sent;
}
#else
void SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    // Only this user may connect to the channel.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(kMaxPending);
    // Only the lock holder gets here, so a channel left behind is from a copy
    // that is gone (killed, say): clear it instead of failing to listen.
    QLocalServer::removeServer(m_channel);
    if (!m_server->listen(m_channel)) {
        std::fprintf(stderr, "road-recorder: a second start cannot bring this copy to the front: %s\n",
            qPrintable(m_server->errorString()));
        delete m_server;
        m_server = nullptr;
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::serve);
}

// Each connection gets its own buffer, shared with its read handler, and is deleted once it
// disconnects. The same prefix and length rules as on Unix decide whether to drop it or emit.
void SingleInstance::serve()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!fromThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Nothing but the one short request, and only for a moment.
        QTimer::singleShot(kRequestDeadlineMs, socket, [socket] { socket->abort(); });
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] {
            received->append(socket->read(kRequestSize + 1 - received->size()));
            const QByteArray request(kShowRequest, kRequestSize);
            if (received->size() > kRequestSize || !request.startsWith(*received)) {
                socket->abort();
                return;
            }
            if (*received == request) {
                socket->disconnectFromServer();
                emit showRequested();
            }
        });
    }
}

// Each try waits up to 100 ms to connect, then sleeps 100 ms before the next.
bool SingleInstance::holderAnswers(int timeoutMs) const
{
    if (m_channel.isEmpty())
        return false;
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(m_channel);
        if (socket.waitForConnected(100))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
}

bool SingleInstance::askHolderToShow(int timeoutMs) const
{
    if (m_channel.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_channel);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    if (socket.write(kShowRequest, kRequestSize) != kRequestSize)
        return false;
    // The loop waits until the bytes are written and the socket disconnects, so the request leaves
    // before the local socket is destroyed on return.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

#endif

} // namespace rr
