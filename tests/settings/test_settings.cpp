/*
 * Checks that a SettingsStore on an INI file writes a Settings value and that a fresh store on the
 * same file reads it back equal. It also checks that a missing file gives Settings{}, and that one
 * bad key puts only its own value back to the default while the other keys are still read. Last,
 * it checks that placeFits accepts a saved window rectangle only when enough of it lies on one of
 * the given screen rectangles. All files live in one QTemporaryDir owned by the test object, so
 * they persist from one data row to the next. Raw QSettings is used only to plant values the store
 * must reject.
 */
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "logic/settings/settings.h"

using namespace rr;

// Needed so Settings can be a QTest data column: addColumn<Settings> and QFETCH both require a
// registered metatype.
Q_DECLARE_METATYPE(rr::Settings)

namespace {

// Builds a Settings by applying one change to a default-constructed value, so each data row states
// only what differs from Settings{}.
Settings changed(const std::function<void(Settings&)>& change)
{
    Settings s;
    change(s);
    return s;
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row; it fails early if the temporary
    // directory could not be made, since every path below comes from it.
    void init() { QVERIFY(m_dir.isValid()); }
    void roundTrip_data();
    void roundTrip();
    void nothingStoredGivesTheDefaults();
    void unreadableValuesGiveTheDefaults_data();
    void unreadableValuesGiveTheDefaults();
    void placeFits_data();
    void placeFits();

private:
    // The directory lives as long as the test object, not one row, so a file left by one row is
    // still there for the next. That is why roundTrip writes over an old file and the damaged-file
    // test removes its file first.
    QString file(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    QTemporaryDir m_dir;
};

void TestSettings::roundTrip_data()
{
    // One row per group of settings, each changed away from its default and then all of them
    // together. The periods here are all different from the default Rows46, and the table text
    // carries spaces, '=', '/', ';', quotes and non-ASCII characters that the INI format must
    // escape and restore.
    QTest::addColumn<Settings>("settings");
    QTest::newRow("defaults") << Settings{};
    QTest::newRow("colour and omission views") << changed([](Settings& s) { s.views = {false, true, false, true}; });
    QTest::newRow("every view") << changed([](Settings& s) { s.views = {true, true, true, true}; });
    QTest::newRow("period 30") << changed([](Settings& s) { s.period = Period::Rows30; });
    QTest::newRow("period 100") << changed([](Settings& s) { s.period = Period::Rows100; });
    QTest::newRow("whole run") << changed([](Settings& s) { s.period = Period::WholeRun; });
    // Negative and zero coordinates must survive, since a window left of or above the primary
    // screen has them.
    QTest::newRow("places, negative too") << changed([](Settings& s) {
        s.places = {{QStringLiteral("Bl"), QPoint(700, 12)}, {QStringLiteral("Sr"), QPoint(-120, 650)},
            {QStringLiteral("Stats"), QPoint(0, 0)}};
    });
    QTest::newRow("alert levels 1 in 50 / 1 in 10,000") << changed([](Settings& s) {
        // The pair is read back as alerts.unusual then alerts.rare; rare stays below unusual,
        // because a rare level above the unusual one is rejected on read (see
        // unreadableValuesGiveTheDefaults).
        s.alerts = AlertLevels{0.02, 0.0001};
    });
    QTest::newRow("sound on") << changed([](Settings& s) { s.sound = true; });
    QTest::newRow("restore the last run") << changed([](Settings& s) { s.start = StartMode::RestoreLastRun; });
    QTest::newRow("table name with spaces and Chinese")
        << changed([](Settings& s) { s.table = QStringLiteral("二楼 3号机 = left/right; \"x\""); });
    QTest::newRow("CSV with a byte-order mark") << changed([](Settings& s) { s.csvBom = true; });
    QTest::newRow("everything at once") << changed([](Settings& s) {
        s.views = {true, false, true, false};
        s.period = Period::Rows100;
        s.places = {{QStringLiteral("zMn"), QPoint(10, 500)}};
        s.alerts = AlertLevels{0.01, 0.00001};
        s.sound = true;
        s.start = StartMode::RestoreLastRun;
        s.table = QStringLiteral("大厅");
        s.csvBom = true;
    });
}

void TestSettings::roundTrip()
{
    // The same file name is used for every row, so each row starts from whatever the previous row
    // left behind.
    QFETCH(Settings, settings);
    const QString path = file("round-trip.ini");
    {
        // What was there before is replaced, places that are gone included.
        SettingsStore before(path);
        // Four views on, a "Watch" place and the table "old". The row's write must leave none of
        // this behind: a stale places/Watch key would show up in the places comparison even when
        // the row has no places.
        before.write(changed([](Settings& s) {
            s.views = {true, true, true, true};
            s.places = {{QStringLiteral("Watch"), QPoint(3, 4)}};
            s.table = QStringLiteral("old");
        }));
    }
    {
        // Each store sits in its own block so it is destroyed before the next store opens the same
        // file.
        SettingsStore store(path);
        store.write(settings);
    }
    // A new store on the same file: what a second start reads.
    const SettingsStore again(path);
    const Settings read = again.read();
    // Field by field first, so a failure names the field; the final operator== also covers
    // anything these lines do not list.
    QCOMPARE(read.views, settings.views);
    QCOMPARE(read.period, settings.period);
    QCOMPARE(read.places, settings.places);
    QCOMPARE(read.alerts.unusual, settings.alerts.unusual);
    QCOMPARE(read.alerts.rare, settings.alerts.rare);
    QCOMPARE(read.sound, settings.sound);
    QCOMPARE(read.start, settings.start);
    QCOMPARE(read.table, settings.table);
    QCOMPARE(read.csvBom, settings.csvBom);
    QVERIFY(read == settings);
}

void TestSettings::nothingStoredGivesTheDefaults()
{
    // No test ever writes absent.ini; reading must not fail, and the explicit checks pin down what
    // the defaults are.
    const SettingsStore store(file("absent.ini"));
    const Settings read = store.read();
    QVERIFY(read == Settings{});
    QCOMPARE(read.period, Period::Rows46);
    QCOMPARE(read.sound, false);
    QCOMPARE(read.start, StartMode::EmptyBoard);
    QVERIFY(read.places.isEmpty());
}

void TestSettings::unreadableValuesGiveTheDefaults_data()
{
    // key is a QSettings "group/name" path as the store reads it; value is planted as is, without
    // any check.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    // One bad value per row: a period string the store does not know, a level that is not a
    // number, an unusual level of 1, a rare level (0.5) above the default unusual one, a rare
    // level of 0, and a place that is not a point.
    QTest::newRow("unknown period") << "statistics/period" << QVariant(QStringLiteral("45"));
    QTest::newRow("level not a number") << "alerts/unusual" << QVariant(QStringLiteral("often"));
    QTest::newRow("level of one") << "alerts/unusual" << QVariant(1.0);
    QTest::newRow("rare above unusual") << "alerts/rare" << QVariant(0.5);
    QTest::newRow("rare of zero") << "alerts/rare" << QVariant(0.0);
    QTest::newRow("place not a point") << "places/Bl" << QVariant(QStringLiteral("left"));
}

void TestSettings::unreadableValuesGiveTheDefaults()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    const QString path = file("damaged.ini");
    // Removes the previous row's key, so only this row's bad key is in the file.
    QFile::remove(path);
    {
        // Writes behind the store's back; the block ends, and the QSettings object with it, before
        // the store reads the file.
        QSettings raw(path, QSettings::IniFormat);
        raw.setValue(key, value);
        // sound true is not the default, so the check further down shows that one bad key does not
        // discard the whole file.
        raw.setValue(QStringLiteral("alerts/sound"), true); // the rest is still read
    }
    const Settings read = SettingsStore(path).read();
    // Every value a bad key could touch is checked in every row; both alert levels must equal the
    // constants whichever one of them was set.
    QCOMPARE(read.period, Period::Rows46);
    QCOMPARE(read.alerts.unusual, kUnusualChance);
    QCOMPARE(read.alerts.rare, kRareChance);
    QVERIFY(read.places.isEmpty());
    QCOMPARE(read.sound, true);
}

void TestSettings::placeFits_data()
{
    // window is the saved rectangle, screens the available screen rectangles, and fits the
    // expected answer for a 24 px margin.
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<bool>("fits");
    const QRect wide(0, 0, 1920, 1080);
    const QRect small(0, 0, 1024, 768);
    const QList<QRect> two{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1024, 768)};
    // The board (242 x 749) where the player left it.
    QTest::newRow("whole on the screen") << QRect(1638, 0, 242, 749) << QList{wide} << true;
    // 1920 − 1896 = 24 px of the window still on screen, exactly the margin, so it fits; one pixel
    // further right leaves 23 px and fails.
    QTest::newRow("right part off, 24 px left") << QRect(1896, 0, 242, 749) << QList{wide} << true;
    QTest::newRow("23 px left") << QRect(1897, 0, 242, 749) << QList{wide} << false;
    // x 1638 lies beyond the 1024 px width, so nothing of the window is on the screen.
    QTest::newRow("screen got smaller") << QRect(1638, 0, 242, 749) << QList{small} << false;
    // From y −740, a height of 749 leaves 9 rows on screen, fewer than 24, so the margin also
    // applies vertically.
    QTest::newRow("above the screen") << QRect(100, -740, 242, 749) << QList{small} << false;
    QTest::newRow("on the second screen") << QRect(1500, 10, 242, 749) << two << true;
    // x 1500 lies past the 1280 px first screen, so once the second screen is gone nothing remains
    // on any screen.
    QTest::newRow("second screen unplugged") << QRect(1500, 10, 242, 749) << QList{two[0]} << false;
    // The second screen ends at y 768, so only 8 rows of this window overlap it, and at x 1500 the
    // window misses the first screen entirely.
    QTest::newRow("over the gap below the second screen") << QRect(1500, 760, 242, 200) << two << false;
    // An empty screen list never fits.
    QTest::newRow("no screen") << QRect(0, 0, 242, 749) << QList<QRect>{} << false;
    // A window smaller than the margin fits when it is whole on a screen.
    QTest::newRow("tiny window whole") << QRect(10, 10, 12, 12) << QList{small} << true;
}

void TestSettings::placeFits()
{
    QFETCH(QRect, window);
    QFETCH(QList<QRect>, screens);
    QFETCH(bool, fits);
    // The third argument is the margin in pixels that the row names count against.
    QCOMPARE(rr::placeFits(window, screens, 24), fits);
}

// QCoreApplication is enough here; nothing in this test shows a widget.
QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
