#include "windows/panels/pages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace rr::pages {

QString fileName(int page)
{
    return page == kAbout ? QStringLiteral("about.html") : QStringLiteral("guide.html");
}

QByteArray content(int page)
{
    QFile file(QStringLiteral(":/pages/") + fileName(page));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray data = file.readAll();
    data.replace("@PROJECT_VERSION@", RR_VERSION);
    return data;
}

QUrl url(int page)
{
    const QString name = fileName(page);
    const QString installed
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/road-recorder/pages/") + name);
    if (QFile::exists(installed))
        return QUrl::fromLocalFile(QDir::cleanPath(installed));

    // Not installed (a build tree): write the page out from the resources.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder + QStringLiteral("/pages")))
        return {};
    const QString path = folder + QStringLiteral("/pages/") + name;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    out.write(content(page));
    if (!out.commit())
        return {};
    return QUrl::fromLocalFile(path);
}

} // namespace rr::pages
