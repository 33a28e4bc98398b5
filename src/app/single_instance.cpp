#include "app/single_instance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include "ui/private_folder.h"

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rr {
namespace {

constexpr qsizetype kRequestSize = sizeof(SingleInstance::kShowRequest) - 1;
constexpr int kRequestDeadlineMs = 2000;
constexpr int kMaxPending = 4;

#if defined(Q_OS_UNIX)
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray bootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return file.open(QIODevice::ReadOnly) ? file.readLine(64).trimmed() : QByteArray();
}
#endif

// The channel is in a folder only this user can enter; where the system can
// name the peer, a connection from anyone else is refused all the same.
bool fromThisUser(QLocalSocket& socket)
{
#if defined(Q_OS_LINUX)
    struct ucred cred
    { };
    socklen_t size = sizeof cred;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
        return false;
    return cred.uid == ::geteuid();
#else
    Q_UNUSED(socket);
    return true;
#endif
}

} // namespace

SingleInstance::SingleInstance(QString directory) : m_directory(std::move(directory)) { }

SingleInstance::~SingleInstance()
{
#if defined(Q_OS_UNIX)
    // Closing drops the kernel lock. The file stays: removing it would let a
    // copy that opened it just before lock an orphan while another locks anew.
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

bool SingleInstance::listening() const
{
    return m_server && m_server->isListening();
}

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
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        m_error = QStringLiteral("the lock %1 is not a plain file of this user").arg(m_path);
        return Outcome::Unguarded;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Outcome::HeldByAnotherCopy;
        m_error = QStringLiteral("cannot lock %1: %2").arg(m_path, systemError(error));
        return Outcome::Unguarded;
    }
    m_fd = fd;

    // Who holds it, for a person who looks; only the kernel lock decides.
    const QByteArray info = QByteArray::number(::getpid()) + "\nroad-recorder\n" + bootId() + '\n';
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, info.constData(), size_t(info.size()), 0) != info.size())
        std::fprintf(stderr, "road-recorder: cannot note the holder in %s\n", native.constData());
#else
    m_channel = QStringLiteral("road-recorder-") + qEnvironmentVariable("USERNAME");
    m_lockFile = std::make_unique<QLockFile>(m_path);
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

void SingleInstance::listen()
{
    m_server = new QLocalServer(this);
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
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

} // namespace rr
