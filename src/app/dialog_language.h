#pragma once

#include <QLocale>
#include <QString>

class QTranslator;

namespace rr {

/* The language of Qt's own dialogs (file dialog, message box buttons): the
   user's, Simplified Chinese for a Chinese locale or none set ("C", "POSIX"),
   Traditional Chinese for Taiwan, Hong Kong and Macau. */
QLocale dialogLocale(const QLocale& system);

/* Installs Qt's translations (qtbase_*.qm from `folder`) for that locale on
   the application, owned by it; null when none is there (English needs none). */
QTranslator* installQtTranslations(const QLocale& locale, const QString& folder);

/* The same from Qt's own translations folder. */
QTranslator* installQtTranslations(const QLocale& locale);

} // namespace rr
