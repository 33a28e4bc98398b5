/*
 * Finds a local HTML file for the guide or the about page so it can be opened as a URL. url() asks
 * searchFolders() for candidate folders in priority order, and locate() returns the first readable
 * copy it finds. Only when no folder holds one does url() write the built-in page, with the
 * version filled in by content(), into the user's private folder through writePrivateCopy().
 * Private copies live in a function-local static map keyed by page, so later calls reuse the same
 * file. The owned QTemporaryFile objects, and with them the files, last until static destruction.
 */
#include "windows/panels/pages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <map>
#include <memory>

#include "ui/private_folder.h"

namespace rr::pages {
namespace {

// The relative folder that searchFolders() appends under the install prefix's share folder and
// under each generic data location.
constexpr auto kPagesFolder = "road-recorder/pages";

// Private copies made in this run, one per page, removed when the program ends.
std::map<int, std::unique_ptr<QTemporaryFile>>& privateCopies()
{
    // Erasing or replacing an entry destroys its QTemporaryFile, which by default removes the file
    // on disk.
    static std::map<int, std::unique_ptr<QTemporaryFile>> copies;
    return copies;
}

#if defined(RR_BUILD_DIR) && defined(RR_BUILD_PAGES_DIR)
bool isInside(const QString& path, const QString& folder)
{
    // A '/' is added to both sides so that a folder matches itself but not a sibling with a longer
    // name. For example, /src/build/bin/ starts with /src/build/, while /src/build-old/bin/ does
    // not.
    const QString root = QDir::cleanPath(folder) + QLatin1Char('/');
    return (QDir::cleanPath(path) + QLatin1Char('/')).startsWith(root);
}
#endif

} // namespace

QString fileName(int page)
{
    // Any page that is not kAbout, including out-of-range numbers, gets the guide.
    return page == kAbout ? QStringLiteral("about.html") : QStringLiteral("guide.html");
}

QByteArray content(int page)
{
    QFile file(QStringLiteral(":/pages/") + fileName(page));
    // A missing resource gives empty data, which writePrivateCopy() treats as a failure.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray data = file.readAll();
    // Every placeholder is replaced, so the result can differ in size from the resource. This is
    // why the kept-copy check compares against content(page) and not against the stored file.
    data.replace("@PROJECT_VERSION@", RR_VERSION);
    return data;
}

QStringList searchFolders()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    QStringList folders;
    // cleanPath folds the "..": a program in /usr/bin looks in /usr/share/road-recorder/pages.
    folders << QDir::cleanPath(programDir + QStringLiteral("/../share/") + QLatin1String(kPagesFolder));
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << QDir::cleanPath(data + QLatin1Char('/') + QLatin1String(kPagesFolder));
#if defined(RR_BUILD_DIR) && defined(RR_BUILD_PAGES_DIR)
    // Only a program that runs from the build tree trusts the build tree.
    if (isInside(programDir, QStringLiteral(RR_BUILD_DIR)))
        folders << QStringLiteral(RR_BUILD_PAGES_DIR);
#endif
    // The first occurrence is kept, so the priority order survives when the prefix is also a
    // standard data location.
    folders.removeDuplicates();
    return folders;
}

QString locate(int page, const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QFileInfo info(QDir(folder).filePath(fileName(page)));
        // isFile() rejects folders of the same name. Because the first match wins, the order of
        // the list decides which copy is used.
        if (info.isFile() && info.isReadable())
            return info.absoluteFilePath();
    }
    return {};
}

QString writePrivateCopy(int page, const QString& folder)
{
    auto& copies = privateCopies();
    if (auto it = copies.find(page); it != copies.end()) {
        const QFileInfo kept(it->second->fileName());
        // A kept copy is reused only if it is still in the same folder, is still a regular file,
        // is not a link, and has the current content's size. Otherwise erasing it deletes the old
        // file before a new one is made.
        if (kept.absolutePath() == QFileInfo(folder).absoluteFilePath() && kept.isFile() && !kept.isSymLink()
            && kept.size() == content(page).size())
            return kept.absoluteFilePath();
        copies.erase(it);
    }
    if (!checkPrivateFolder(folder, false).isEmpty())
        return {};
    const QByteArray data = content(page);
    if (data.isEmpty())
        return {};

    // A new file with a random name, created exclusively and readable only by
    // this user: nothing planted in the folder (a link, say) is ever written.
    auto file = std::make_unique<QTemporaryFile>(
        QDir(folder).filePath(QFileInfo(fileName(page)).completeBaseName() + QStringLiteral("-XXXXXX.html")));
    // open() replaces XXXXXX with a unique suffix, so guide.html becomes something like
    // guide-a1b2c3.html in the folder.
    if (!file->open())
        return {};
    if (file->write(data) != data.size() || !file->flush())
        return {}; // the half-written file goes with the object
    file->close();
    // After close(), the device error and the size on disk are checked again, so a short write
    // that only shows up on close still fails.
    if (file->error() != QFileDevice::NoError || QFileInfo(file->fileName()).size() != data.size())
        return {};
    // The path is taken before the move, because afterwards file is empty.
    QString path = QFileInfo(file->fileName()).absoluteFilePath();
    copies[page] = std::move(file);
    return path;
}

QUrl url(int page)
{
    // A shipped copy always wins; a private copy is written only when no folder has the page.
    QString path = locate(page, searchFolders());
    if (path.isEmpty()) {
        const PrivateFolder own = privateFolder();
        // An empty private folder path means there is nowhere to write, and the result stays
        // empty.
        if (!own.path.isEmpty())
            path = writePrivateCopy(page, own.path);
    }
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

} // namespace rr::pages
