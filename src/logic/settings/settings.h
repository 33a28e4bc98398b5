#pragma once

#include <QList>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <memory>

#include "logic/stats/miss_odds.h"

class QSettings;

namespace rr {

// What a start does: an empty board, or the last run put back as Ctrl+R does.
enum class StartMode { EmptyBoard, RestoreLastRun };

// Everything the recorder keeps from one start to the next.
struct Settings
{
    std::array<bool, 4> views{}; // standard, colour, icon, omission (ViewFlags 1-4)
    Period period{kDefaultPeriod};
    QMap<QString, QPoint> places; // top-left corners by window name; a window not here starts at home
    AlertLevels alerts{};
    bool sound{false};
    StartMode start{StartMode::EmptyBoard};
    QString table; // the name of the table being played; empty: none given
    bool csvBom{false}; // a saved CSV starts with the UTF-8 byte-order mark

    friend bool operator==(const Settings&, const Settings&) = default;
};

/* Whether a window at `window` keeps at least `margin` pixels each way on one of
   the screens, as a drag leaves it; a place that does not goes back home. */
bool placeFits(const QRect& window, const QList<QRect>& screens, int margin);

// Reads and writes the settings in a QSettings store: the platform's own place
// (~/.config/road-recorder/road-recorder.conf on Linux) or a file of the tests'.
// A value that is missing or cannot be read is its default.
class SettingsStore
{
public:
    /* file: an INI file; empty: the platform's own place. */
    explicit SettingsStore(const QString& file = {});
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    Settings read() const;
    /* Written at once (sync), so a killed program loses nothing written before. */
    void write(const Settings& settings);
    /* Where the values are kept. */
    QString fileName() const;

private:
    std::unique_ptr<QSettings> m_store;
};

} // namespace rr
