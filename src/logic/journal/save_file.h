#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace rr::journal {

// What a save met. cause: short, for a status line ("磁盘已满"); empty on success.
struct SaveResult
{
    bool ok{false};
    QString cause;
};

/* All or nothing: the bytes go to a new file beside `path`, which replaces it
   only once every byte is written and flushed. On failure the old file (if
   any) is as it was. A link, a folder or anything but a plain file at `path`
   is refused. */
SaveResult saveWhole(const QString& path, const QByteArray& bytes);

/* The same for bytes made while they are written: next() answers the next
   piece, an empty one at the end. A long save made piece by piece keeps
   only one piece in memory and can tell how far it is. */
SaveResult saveWhole(const QString& path, const std::function<QByteArray()>& next);

/* The short cause of a failed file operation, from its error number. */
QString causeOfError(int error);

} // namespace rr::journal
