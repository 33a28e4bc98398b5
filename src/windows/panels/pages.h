#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace rr::pages {

inline constexpr int kGuide = 1; // the user guide
inline constexpr int kAbout = 2; // version and licences

/* File name of page 1 or 2. */
QString fileName(int page);

/* Where page 1 or 2 can be opened: the installed copy, the build tree's, or as
   a last resort a private copy written now. Empty when none could be had. */
QUrl url(int page);

/* The folders that may hold the shipped pages, best first: the program's own
   install prefix, the system's data folders, and the build tree when the
   program runs from it. Nothing in them is ever written. */
QStringList searchFolders();

/* The first folder's copy of the page that is a readable file; empty if none. */
QString locate(int page, const QStringList& folders);

/* Writes the page into a new file of its own in folder, which must be private
   (see checkPrivateFolder). Every step is checked; on any failure nothing is
   left behind and the result is empty. The file lives until the program ends. */
QString writePrivateCopy(int page, const QString& folder);

/* The page as shipped, with the program's version filled in. */
QByteArray content(int page);

} // namespace rr::pages
