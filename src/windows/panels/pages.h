#pragma once

#include <QString>
#include <QUrl>

namespace rr::pages {

inline constexpr int kGuide = 1; // the user guide
inline constexpr int kAbout = 2; // version and licences

/* File name of page 1 or 2. */
QString fileName(int page);

/* Where page 1 or 2 can be opened: the installed copy beside the program, or a
   copy written from the program's resources into the user's cache folder. */
QUrl url(int page);

/* The page as shipped, with the program's version filled in. */
QByteArray content(int page);

} // namespace rr::pages
