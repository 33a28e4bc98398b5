/*
 * Keeps Settings in QSettings: read gives each value a default, and write stores them all and then
 * syncs. The period is stored as its row count or "all", window places as QPoint values in a
 * places group, and alert levels as doubles. These fall back to their defaults when unreadable.
 * placeFits checks whether a window still overlaps some screen enough.
 */
#include "logic/settings/settings.h"

#include <QSettings>

#include <algorithm>
#include <cmath>

namespace rr {
namespace {

// The order matches Settings::views, so index i is read and written under kViewKeys[i].
constexpr std::array<const char*, 4> kViewKeys{"views/standard", "views/colour", "views/icon", "views/omission"};

QString periodKey(Period period)
{
    return period == Period::WholeRun ? QStringLiteral("all") : QString::number(periodRows(period));
}

Period periodFromKey(const QString& key)
{
    for (const Period p : kPeriods) {
        if (periodKey(p) == key)
            return p;
    }
    // A stored text that matches no period's key, including a missing one, gives kDefaultPeriod.
    return kDefaultPeriod;
}

double chance(const QVariant& value, double fallback)
{
    bool ok = false;
    const double c = value.toDouble(&ok);
    // Text that does not convert, and infinite or NaN values, fall back as well.
    return ok && std::isfinite(c) ? c : fallback;
}

} // namespace

bool placeFits(const QRect& window, const QList<QRect>& screens, int margin)
{
    return std::any_of(screens.begin(), screens.end(), [&](const QRect& screen) {
        const QRect common = screen.intersected(window);
        // Taking the min with the window's own size lets a window smaller than the margin fit by
        // lying wholly on a screen. Example: with margin 50, a window 30 wide needs 30 common
        // pixels.
        return common.width() >= std::min(margin, window.width())
            && common.height() >= std::min(margin, window.height());
    });
}

SettingsStore::SettingsStore(const QString& file) :
    m_store(file.isEmpty() ? std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                QStringLiteral("road-recorder"), QStringLiteral("road-recorder"))
                           : std::make_unique<QSettings>(file, QSettings::IniFormat))
{ }

SettingsStore::~SettingsStore() = default;

QString SettingsStore::fileName() const
{
    return m_store->fileName();
}

Settings SettingsStore::read() const
{
    Settings out;
    QSettings& s = *m_store;
    for (std::size_t i = 0; i < kViewKeys.size(); ++i)
        out.views[i] = s.value(QLatin1String(kViewKeys[i]), false).toBool();
    out.period = periodFromKey(s.value(QStringLiteral("statistics/period")).toString());
    s.beginGroup(QStringLiteral("places"));
    for (const QString& name : s.childKeys()) {
        const QVariant v = s.value(name);
        // Only values held as QPoint are kept, so a place read back as another type is dropped and
        // that window starts at home.
        if (v.typeId() == QMetaType::QPoint)
            out.places.insert(name, v.toPoint());
    }
    s.endGroup();
    const AlertLevels levels{chance(s.value(QStringLiteral("alerts/unusual")), kUnusualChance),
        chance(s.value(QStringLiteral("alerts/rare")), kRareChance)};
    // If either level fails valid(), both go back to the AlertLevels defaults.
    out.alerts = levels.valid() ? levels : AlertLevels{};
    out.sound = s.value(QStringLiteral("alerts/sound"), false).toBool();
    out.start = s.value(QStringLiteral("start/restoreLastRun"), false).toBool() ? StartMode::RestoreLastRun
                                                                                : StartMode::EmptyBoard;
    out.table = s.value(QStringLiteral("table/name")).toString().trimmed();
    out.csvBom = s.value(QStringLiteral("csv/byteOrderMark"), false).toBool();
    return out;
}

void SettingsStore::write(const Settings& settings)
{
    QSettings& s = *m_store;
    for (std::size_t i = 0; i < kViewKeys.size(); ++i)
        s.setValue(QLatin1String(kViewKeys[i]), settings.views[i]);
    s.setValue(QStringLiteral("statistics/period"), periodKey(settings.period));
    // Removing the group first drops the places of windows no longer in the map.
    s.remove(QStringLiteral("places"));
    s.beginGroup(QStringLiteral("places"));
    for (auto it = settings.places.cbegin(); it != settings.places.cend(); ++it)
        s.setValue(it.key(), it.value());
    s.endGroup();
    s.setValue(QStringLiteral("alerts/unusual"), settings.alerts.unusual);
    s.setValue(QStringLiteral("alerts/rare"), settings.alerts.rare);
    s.setValue(QStringLiteral("alerts/sound"), settings.sound);
    s.setValue(QStringLiteral("start/restoreLastRun"), settings.start == StartMode::RestoreLastRun);
    s.setValue(QStringLiteral("table/name"), settings.table);
    s.setValue(QStringLiteral("csv/byteOrderMark"), settings.csvBom);
    s.sync();
}

} // namespace rr
