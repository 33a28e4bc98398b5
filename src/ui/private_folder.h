#pragma once

#include <QString>

namespace rr {

// A folder that only this user can write: home of the single-instance lock, its
// wake-up channel and any page the program has to write out. Shared folders such
// as /tmp are never used directly, so another user cannot plant or block files.
struct PrivateFolder
{
    QString path; // empty when none could be had
    QString error; // why not, for a message on standard error
};

/* The runtime folder when it is this user's and closed to others; otherwise
   <cache folder>/road-recorder, created 0700. */
PrivateFolder privateFolder();

/* Checks one folder: a real directory (not a link), owned by this user, that
   nobody else can write. With create, a missing folder is made 0700 (its
   parents as usual). Returns an empty string, or why not. */
QString checkPrivateFolder(const QString& path, bool create);

} // namespace rr
