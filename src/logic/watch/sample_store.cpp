/*
 * Reads and writes one JSON file per rectangle size, each sample stored as its kind plus its
 * base64 RGB thumb bytes. load gives no samples for a missing file and the parsed samples for a
 * valid one. Any other file is renamed aside and its new name reported. save writes the whole list
 * through QSaveFile, so a failed write leaves the previous file untouched.
 */
#include "logic/watch/sample_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <optional>

#include "logic/journal/journal_store.h"
#include "logic/road/result_kind.h"

namespace rr::watch {
namespace {

constexpr int kFormat = 1;

std::optional<std::vector<Sample>> parse(const QByteArray& bytes, QSize size)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    // A file written for another format, thumb side or size fails here like a damaged one and is
    // set aside.
    if (root.value(QStringLiteral("format")).toInt() != kFormat
        || root.value(QStringLiteral("side")).toInt() != Thumb::kSide
        || root.value(QStringLiteral("width")).toInt() != size.width()
        || root.value(QStringLiteral("height")).toInt() != size.height()
        || !root.value(QStringLiteral("samples")).isArray())
        return std::nullopt;
    std::vector<Sample> samples;
    for (const auto& v : root.value(QStringLiteral("samples")).toArray()) {
        const QJsonObject o = v.toObject();
        const int k = o.value(QStringLiteral("kind")).toInt();
        // With AbortOnBase64DecodingErrors, bad base64 decodes to an empty array, which the size
        // check then rejects.
        const QByteArray rgb = QByteArray::fromBase64(
            o.value(QStringLiteral("rgb")).toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // One bad sample rejects the whole file rather than loading part of it.
        if (!isOutcome(k) || rgb.size() != Thumb::kBytes)
            return std::nullopt;
        Sample s{k, {}};
        std::copy(rgb.begin(), rgb.end(), s.thumb.rgb.begin());
        samples.push_back(s);
    }
    return samples;
}

} // namespace

SampleStore::SampleStore(QString folder) : m_folder(std::move(folder)) { }

QString SampleStore::defaultFolder()
{
    return journal::defaultFolder(); // the journal's folder, relative XDG paths ignored alike
}

QString SampleStore::fileFor(QSize size) const
{
    return m_folder + QStringLiteral("/watch-samples-%1x%2.json").arg(size.width()).arg(size.height());
}

SampleStore::Loaded SampleStore::load(QSize size) const
{
    Loaded loaded;
    QFile file(fileFor(size));
    if (!file.exists())
        return loaded;
    std::optional<std::vector<Sample>> samples;
    // A file that exists but cannot be opened leaves samples empty and is handled as damaged.
    if (file.open(QIODevice::ReadOnly))
        samples = parse(file.readAll(), size);
    file.close();
    if (samples) {
        loaded.samples = std::move(*samples);
        return loaded;
    }
    // Kept for a look rather than overwritten by the next save.
    QString aside = file.fileName() + QStringLiteral(".damaged");
    // An older set-aside copy is not overwritten: the new one gets a millisecond timestamp suffix.
    if (QFile::exists(aside))
        aside += QStringLiteral("-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    if (QFile::rename(file.fileName(), aside))
        loaded.setAside = aside;
    else
        loaded.setAside = file.fileName(); // could not rename: at least say which file it was
    return loaded;
}

bool SampleStore::save(QSize size, const std::vector<Sample>& samples) const
{
    // The folder is created on the first save. If that fails, nothing is written.
    if (!QDir().mkpath(m_folder))
        return false;
    QJsonArray list;
    for (const Sample& s : samples) {
        const QByteArray rgb(reinterpret_cast<const char*>(s.thumb.rgb.data()), Thumb::kBytes);
        list.append(QJsonObject{
            {QStringLiteral("kind"), s.kind}, {QStringLiteral("rgb"), QString::fromLatin1(rgb.toBase64())}});
    }
    const QJsonObject root{{QStringLiteral("format"), kFormat}, {QStringLiteral("side"), Thumb::kSide},
        {QStringLiteral("width"), size.width()}, {QStringLiteral("height"), size.height()},
        {QStringLiteral("samples"), list}};
    QSaveFile file(fileFor(size));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    // Only commit replaces the target file, and it returns false if any write failed.
    return file.commit();
}

} // namespace rr::watch
