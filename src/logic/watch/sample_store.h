#pragma once

#include <QSize>
#include <QString>

#include <vector>

#include "logic/watch/sample_set.h"

namespace rr::watch {

// Taught samples on disk, one file per rectangle size in the user's data folder,
// so a changed rectangle size starts untaught.
class SampleStore
{
public:
    /* folder: where the files live; created on the first save. */
    explicit SampleStore(QString folder);

    /* The user's data folder for the program ($XDG_DATA_HOME/road-recorder on Linux). */
    static QString defaultFolder();

    struct Loaded
    {
        std::vector<Sample> samples;
        QString setAside; // a damaged file's new name; empty when none was damaged
    };
    /* A missing file gives no samples; a damaged one is renamed aside. */
    Loaded load(QSize size) const;
    /* False when the file could not be written. */
    bool save(QSize size, const std::vector<Sample>& samples) const;

    QString fileFor(QSize size) const;

private:
    QString m_folder;
};

} // namespace rr::watch
