/*
 * Picks the language of Qt's own dialogs from the system locale and loads Qt's base translations
 * for it onto the application. The folder-less installQtTranslations reads Qt's installed
 * translations path.
 */
#include "app/dialog_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace rr {

QLocale dialogLocale(const QLocale& system)
{
    // A locale with no language set counts as Simplified Chinese.
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    if (system.language() != QLocale::Chinese)
        return system;
    // Traditional when the script is Traditional Han or the territory is Taiwan, Hong Kong or
    // Macao, so zh_HK gives zh_TW. Every other Chinese locale maps to zh_CN.
    const bool traditional = system.script() == QLocale::TraditionalHanScript || system.territory() == QLocale::Taiwan
        || system.territory() == QLocale::HongKong || system.territory() == QLocale::Macao;
    return traditional ? QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan)
                       : QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
}

QTranslator* installQtTranslations(const QLocale& locale, const QString& folder)
{
    // Parented to the application so it is freed with it. It is deleted here at once when loading
    // or installing fails, so the caller gets null and has nothing to free.
    auto* translator = new QTranslator(QCoreApplication::instance());
    // Tries qtbase_zh_CN.qm, qtbase_zh.qm and so on, from the locale's own languages.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

QTranslator* installQtTranslations(const QLocale& locale)
{
    return installQtTranslations(locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace rr
