/*
 * Finds a folder only this user can write, and checks candidate folders against that rule. On
 * Unix, privateFolder tries XDG_RUNTIME_DIR as it is, never creating it. It then falls back to
 * <cache>/road-recorder, which checkPrivateFolder creates 0700. Each rejected candidate adds its
 * reason to a list, and when none passes the reasons are joined with "; " into the error.
 * Elsewhere, LOCALAPPDATA/road-recorder is made and only checked to be a real directory.
 */
#include "ui/private_folder.h"

#include <QDir>
#include <QFile>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rr {

#if defined(Q_OS_UNIX)

QString checkPrivateFolder(const QString& path, bool create)
{
    if (path.isEmpty())
        return QStringLiteral("no folder given");
    const QByteArray native = QFile::encodeName(path);
    if (create) {
        // mkpath makes the parents with the usual mode; only the last folder is made by mkdir with
        // 0700. An existing one (EEXIST) goes on to the checks below instead of failing.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return QStringLiteral("cannot create %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    struct stat st
    { };
    // lstat, not stat, so a link at the path is seen as the link itself and rejected below, not
    // followed to its target.
    if (::lstat(native.constData(), &st) != 0)
        return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("%1 is a symbolic link").arg(path);
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("%1 is not a folder").arg(path);
    // Owner is compared with the effective user. The write check below masks group and other write
    // bits: mode 0755 passes, 0775 or 0757 fails.
    if (st.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to another user").arg(path);
    // Our own, but others could swap files in it. Not ours to close: it may be
    // a folder the user opened on purpose.
    if ((st.st_mode & 022) != 0)
        return QStringLiteral("%1 can be written by other users").arg(path);
    return {};
}

PrivateFolder privateFolder()
{
    QStringList why;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A relative XDG_RUNTIME_DIR is not checked at all, only noted as a reason.
    if (!runtime.isEmpty() && QDir::isRelativePath(runtime)) {
        why << QStringLiteral("XDG_RUNTIME_DIR is relative, so ignored");
    } else if (!runtime.isEmpty()) {
        // create is false: the runtime folder must already exist and pass every check.
        const QString error = checkPrivateFolder(runtime, false);
        if (error.isEmpty())
            return {runtime, {}};
        why << error;
    } else {
        why << QStringLiteral("XDG_RUNTIME_DIR is not set");
    }

    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    // A missing or relative XDG_CACHE_HOME falls back to $HOME/.cache. With no absolute HOME
    // either, no path is returned and the error holds the runtime reason plus "no home folder".
    if (cache.isEmpty() || QDir::isRelativePath(cache)) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty() || QDir::isRelativePath(home)) {
            why << QStringLiteral("no home folder");
            return {{}, why.join(QStringLiteral("; "))};
        }
        cache = home + QStringLiteral("/.cache");
    }
    // cleanPath folds doubled slashes, e.g. "/home/u/.cache//road-recorder" becomes
    // "/home/u/.cache/road-recorder".
    const QString own = QDir::cleanPath(cache + QStringLiteral("/road-recorder"));
    const QString error = checkPrivateFolder(own, true);
    if (error.isEmpty())
        return {own, {}};
    why << error;
    // The error names both candidates in order, e.g. "XDG_RUNTIME_DIR is not set;
    // /home/u/.cache/road-recorder belongs to another user".
    return {{}, why.join(QStringLiteral("; "))};
}

#else

// Elsewhere the per-user data folder is private by the system's own rules.
QString checkPrivateFolder(const QString& path, bool create)
{
    if (path.isEmpty())
        return QStringLiteral("no folder given");
    // mkpath also succeeds when the folder already exists, so this fails only when the path cannot
    // be made.
    if (create && !QDir().mkpath(path))
        return QStringLiteral("cannot create %1").arg(path);
    const QFileInfo info(path);
    // On this branch neither the owner nor the write bits are checked.
    if (info.isSymLink() || !info.isDir())
        return QStringLiteral("%1 is not a folder").arg(path);
    return {};
}

PrivateFolder privateFolder()
{
    const QString local = qEnvironmentVariable("LOCALAPPDATA");
    if (local.isEmpty())
        return {{}, QStringLiteral("LOCALAPPDATA is not set")};
    const QString own = QDir::cleanPath(local + QStringLiteral("/road-recorder"));
    const QString error = checkPrivateFolder(own, true);
    return error.isEmpty() ? PrivateFolder{own, {}} : PrivateFolder{{}, error};
}

#endif

} // namespace rr
