#include "logic/journal/save_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <optional>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace rr::journal {
namespace {

// Error numbers that have a cause of their own, in the order they are told apart.
constexpr int kKnownErrors[] = {ENOSPC, EDQUOT, EFBIG, EACCES, EPERM, EROFS, ELOOP, EISDIR, ENOENT, ENOTDIR};

// QFileDevice keeps only the text of the error number (qt_error_string);
// compared with the text of each known number, it gives the number back.
int errorOf(const QFileDevice& file)
{
    const QString text = file.errorString();
    for (int error : kKnownErrors) {
        const QString known = qt_error_string(error);
        if (!known.isEmpty() && text.contains(known))
            return error;
    }
    return 0;
}

SaveResult failed(int error, const QFileDevice& file)
{
    const QString cause = causeOfError(error);
    return {false, cause.isEmpty() ? QStringLiteral("写入出错（%1）").arg(file.errorString()) : cause};
}

// Refuses a target that is not a plain file (or none) in a folder that is there.
std::optional<SaveResult> refusedTarget(const QString& path)
{
#if defined(Q_OS_UNIX)
    // QSaveFile writes through a link to its target; a link here is not ours to follow.
    struct stat st
    { };
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            return SaveResult{false, causeOfError(ELOOP)};
        if (S_ISDIR(st.st_mode))
            return SaveResult{false, causeOfError(EISDIR)};
        if (!S_ISREG(st.st_mode))
            return SaveResult{false, QStringLiteral("不是普通文件")};
    } else if (errno != ENOENT || !QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
        return SaveResult{false, causeOfError(errno == ENOENT ? ENOTDIR : errno)};
    }
#else
    const QFileInfo info(path);
    if (info.isSymLink())
        return SaveResult{false, causeOfError(ELOOP)};
    if (info.isDir())
        return SaveResult{false, causeOfError(EISDIR)};
#endif
    return std::nullopt;
}

} // namespace

QString causeOfError(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘已满");
    case EFBIG:
        return QStringLiteral("文件过大");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("没有写入权限");
    case ELOOP:
        return QStringLiteral("是符号链接");
    case EISDIR:
        return QStringLiteral("目标是文件夹");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("文件夹不存在");
    default:
        return {};
    }
}

SaveResult saveWhole(const QString& path, const QByteArray& bytes)
{
    bool given = false;
    return saveWhole(path, [&]() -> QByteArray {
        if (given)
            return {};
        given = true;
        return bytes;
    });
}

SaveResult saveWhole(const QString& path, const std::function<QByteArray()>& next)
{
    if (auto refused = refusedTarget(path))
        return *refused;
    QSaveFile file(path);
    // Never the old file written in place, whatever the folder allows.
    file.setDirectWriteFallback(false);
    // Unbuffered: QSaveFile's commit() does not see a failure of the flush it
    // makes when the file closes, so every byte is written here, and checked.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // Qt refuses a read-only target in words of its own.
        const QFileInfo target(path);
        const int error = errorOf(file);
        return failed(error == 0 && target.exists() && !target.isWritable() ? EACCES : error, file);
    }
    for (QByteArray bytes = next(); !bytes.isEmpty(); bytes = next()) {
        // A short write is tried again for the rest: the try that writes nothing names the cause.
        for (qsizetype done = 0; done < bytes.size();) {
            const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
            if (n <= 0) {
                SaveResult result = failed(errorOf(file), file);
                file.cancelWriting();
                return result;
            }
            done += n;
        }
    }
    // A link or a folder put there while the file was written is refused too:
    // the rename would replace it, and it is not ours.
    if (auto refused = refusedTarget(path)) {
        file.cancelWriting();
        return *refused;
    }
    // Flushes, syncs and renames; false when any of it failed (the new file is then gone).
    if (!file.commit())
        return failed(errorOf(file), file);
    return {true, {}};
}

} // namespace rr::journal
