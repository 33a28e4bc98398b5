/*
 * Qt Test checks for the watch logic: thumbnails, settle detection over timed captures, teaching
 * and matching samples, session decisions, the per-size sample store, and checking and parsing
 * watch rectangles. Most cases are written as short capture scripts that `captures` turns into
 * stamped thumbs. A `Clock` carries the time and pace from one script word to the next, and in
 * session tests from one bracketed group to the next, so timestamps only grow. Each `_data` slot
 * fills rows that QtTest feeds one at a time to the slot of the same name.
 */
#include <QtTest>

#include <QTemporaryDir>

#include <algorithm>
#include <random>

#include "logic/watch/sample_store.h"
#include "logic/watch/settle_detector.h"
#include "logic/watch/watch_rect.h"
#include "logic/watch/watch_session.h"
#include "pictures.h"

using namespace rr;
using namespace rr::watch;
using watchtest::picture;

namespace {

// One scripted capture, as the detectors are fed it.
struct Capture
{
    Thumb thumb;
    // Stamped after the clock has advanced, so with the default pace the first capture is at 100,
    // not 0.
    std::int64_t at{0}; // ms
};

// When scripted captures are taken: 100 ms apart unless a script says otherwise.
struct Clock
{
    // Time of the latest capture; `captures` adds `step` before stamping each one.
    std::int64_t now{0};
    // Set by an "@n" word and kept for all later words, and for later scripts when the clock is
    // shared.
    std::int64_t step{100};
};

/* Captures written as words: "A*4" picture A four times, "a*4" A with fresh noise
   each time, "A!" A with its highlight frame, "~*6" six animation frames,
   "A>B*10" a fade from A to B in ten captures; "@40" takes the captures from
   there on 40 ms apart. */
std::vector<Capture> captures(const QString& script, Clock& clock)
{
    std::vector<Capture> out;
    // Raised before every capture, so each capture in one call gets its own seed even across
    // words; a new call starts again at 1 and repeats the same seeds.
    unsigned seed = 1;
    for (const QString& word : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word.startsWith(QLatin1Char('@'))) {
            // A malformed number here gives 0, which would stamp the following captures all at one
            // time.
            clock.step = word.mid(1).toInt();
            continue;
        }
        const QStringList parts = word.split(QLatin1Char('*'));
        // A word without "*" makes one capture; "A*0" makes none.
        const int count = parts.size() > 1 ? parts[1].toInt() : 1;
        const QString what = parts[0];
        for (int i = 0; i < count; ++i) {
            ++seed;
            // For "~" this is '~' and goes unused, since the animation branch ignores it.
            const char letter = what[0].toLatin1();
            Thumb thumb;
            // Branches are tried in order, so "~", a fade and a highlight are recognised before
            // the lowercase and plain-letter cases.
            if (what == QLatin1String("~"))
                thumb = watchtest::motion(seed).thumb();
            else if (what.size() == 3 && what[1] == QLatin1Char('>'))
                thumb = watchtest::blend(picture(letter), picture(what[2].toLatin1()), double(i + 1) / count).thumb();
            else if (what.size() == 2 && what[1] == QLatin1Char('!'))
                thumb = picture(letter, 0, seed, true).thumb();
            else if (letter >= 'a' && letter <= 'z')
                thumb = picture(char(letter - 'a' + 'A'), 20, seed).thumb();
            else
                thumb = picture(letter).thumb();
            clock.now += clock.step;
            out.push_back({thumb, clock.now});
        }
    }
    // Captures come out in script order with strictly growing times as long as the pace is
    // positive.
    return out;
}

std::vector<Capture> captures(const QString& script)
{
    // A fresh clock per call: stamps run 100, 200, 300 ... until an "@" word changes the pace.
    Clock clock;
    return captures(script, clock);
}

/* The clean letter nearest to a thumb. */
char nearestLetter(const Thumb& thumb)
{
    // '?' stays only if no letter is compared; any real distance beats the starting 1e9.
    char best = '?';
    double bestDistance = 1e9;
    // Only the clean pictures the tests use; a strictly smaller distance is needed to win, so on a
    // tie the earlier letter is kept.
    for (char c : QByteArrayLiteral("ABCDEFGHIPQ")) {
        const double d = distance(thumb, picture(c).thumb());
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

constexpr ResultKind kindOf(char letter)
{
    return letter == 'I' ? kind::Shark : letter - 'A' + 1;
}

} // namespace

// Each private slot is one test; a slot named with `_data` only fills the rows of the slot named
// after it.
class TestWatchLogic : public QObject
{
    Q_OBJECT

private slots:
    void thumbAveragesAreas();
    void thumbOfATinyFrame();

    void settling_data();
    void settling();

    void matching_data();
    void matching();
    void teachingKeepsASecondSampleOnlyWhenItDiffers();

    void session_data();
    void session();
    void longSeededRunIsRecordedExactly();

    void storeRoundTripPerSize();
    void damagedStoreIsSetAside_data();
    void damagedStoreIsSetAside();

    void rectangles_data();
    void rectangles();
    void parsing_data();
    void parsing();
};

// Builds a frame by hand to check that each thumb cell is an area average.
void TestWatchLogic::thumbAveragesAreas()
{
    // Left half red, right half blue: the thumb keeps the split, and noise averages out.
    watchtest::Picture p;
    // 96 x 48 pixels: columns 0..47 red, 48..95 blue.
    p.width = 96;
    p.height = 48;
    p.pixels.resize(96 * 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 96; ++x)
            p.pixels[std::size_t(y * 96 + x)] = x < 48 ? watchtest::rgb(255, 0, 0) : watchtest::rgb(0, 0, 255);
    const Thumb t = p.thumb();
    // Cells are stored row by row, three bytes each; the first cell is top left and must be pure
    // red.
    QCOMPARE(int(t.rgb[0]), 255);
    QCOMPARE(int(t.rgb[2]), 0);
    // Byte offset of the last (bottom-right) cell's red channel; red is checked at 0 and blue, two
    // bytes on, at 255.
    const int last = (Thumb::kSide * Thumb::kSide - 1) * 3;
    QCOMPARE(int(t.rgb[std::size_t(last)]), 0);
    QCOMPARE(int(t.rgb[std::size_t(last + 2)]), 255);
    // A noisy drawing of A must stay under 3.0 from the clean one.
    QVERIFY(distance(picture('A').thumb(), picture('A', 20, 7).thumb()) < 3.0);
    // Distance to itself is exactly zero, not merely small.
    QCOMPARE(distance(t, t), 0.0);
}

// A frame smaller than the thumb grid must still fill every cell.
void TestWatchLogic::thumbOfATinyFrame()
{
    // Fewer pixels than thumb cells: every cell still gets a colour of the frame.
    const std::uint32_t px[2] = {watchtest::rgb(10, 20, 30), watchtest::rgb(10, 20, 30)};
    // Only two identical pixels, so every cell can only take their colour.
    const Thumb t = thumbOf({2, 1, 2, px});
    for (int i = 0; i < Thumb::kSide * Thumb::kSide; ++i) {
        // Red and blue are checked per cell; green is left out.
        QCOMPARE(int(t.rgb[std::size_t(i * 3)]), 10);
        QCOMPARE(int(t.rgb[std::size_t(i * 3 + 2)]), 30);
    }
}

void TestWatchLogic::settling_data()
{
    QTest::addColumn<QString>("script");
    // b: the baseline; a letter: a spin that settled on it; ? and a letter: a
    // rest on another picture than the last result with no spin before it
    QTest::addColumn<QString>("expected");

    // A steady picture reports its baseline once and nothing after.
    QTest::newRow("still picture: baseline only") << "A*8"
                                                  << "b";
    QTest::newRow("one spin") << "A*4 ~*8 B*4"
                              << "bB";
    QTest::newRow("same animal twice") << "A*4 ~*8 A*4 ~*8 A*4"
                                       << "bAA";
    // A single odd capture inside A neither rests nor counts as a spin.
    QTest::newRow("flicker of one capture") << "A*4 C A*5"
                                            << "b";
    QTest::newRow("blinking never rests") << "A*4 A B A B A B A B A B"
                                          << "b";
    // One animation frame is too short for a spin, so B is reported as a change with no spin
    // before it.
    QTest::newRow("flicker onto another picture") << "A*4 ~ B*4"
                                                  << "b?B";
    // Two C captures at 100 ms are unchanged for only 100 ms, under the 150 ms rest, so only B
    // settles.
    QTest::newRow("rest too short between spins") << "A*4 ~*6 C*2 ~*6 B*4"
                                                  << "bB";
    QTest::newRow("slow fade") << "A*4 A>B*10 B*4"
                               << "bB";
    QTest::newRow("fade back to the same picture") << "A*4 A>C*6 C>A*6 A*4"
                                                   << "bA";
    QTest::newRow("noise on still pictures") << "a*6 ~*8 b*6 ~*8 b*6"
                                             << "bBB";
    QTest::newRow("watching starts mid-spin") << "~*5 D*4"
                                              << "?D";
    QTest::newRow("highlighted result") << "A*4 ~*8 A!*4 ~*8 A*4"
                                        << "bAA";
    // Captured faster while the picture moves: a rest is a time, not a count.
    QTest::newRow("fast: one spin, rest after 160 ms") << "A*4 @40 ~*20 B*5"
                                                       << "bB";
    // B*5 at 40 ms spans 160 ms, enough for a rest; B*4 spans only 120 ms.
    QTest::newRow("fast: 120 ms unchanged is no rest yet") << "A*4 @40 ~*20 B*4"
                                                           << "b";
    // The bound itself: 150 ms unchanged is a rest, 100 ms is not.
    QTest::newRow("fast: exactly 150 ms unchanged is a rest") << "A*4 @50 ~*20 B*4"
                                                              << "bB";
    // At 50 ms, B*4 spans exactly 150 ms and rests; B*3 spans 100 ms.
    QTest::newRow("fast: 100 ms unchanged is no rest yet") << "A*4 @50 ~*20 B*3"
                                                           << "b";
    QTest::newRow("fast: same animal twice") << "@40 A*5 ~*20 A*5 ~*20 A*5"
                                             << "bAA";
    QTest::newRow("fast: flicker of three captures") << "A*4 @40 C*3 A*5"
                                                     << "b";
    // Going away and coming back to the same picture counts as a spin only when long enough: the
    // bound lies between 12 and 13 animation frames at 40 ms.
    QTest::newRow("fast: 160 ms away and back is no spin") << "A*4 @40 ~*5 A*5"
                                                           << "b";
    QTest::newRow("fast: 480 ms away and back is no spin") << "A*4 @40 ~*12 A*5"
                                                           << "b";
    QTest::newRow("fast: 520 ms away and back is a spin") << "A*4 @40 ~*13 A*5"
                                                          << "bA";
    QTest::newRow("fast: slow fade") << "A*4 @40 A>B*25 B*5"
                                     << "bB";
    QTest::newRow("fast: blinking never rests") << "A*4 @40 A B A B A B A B A B A B"
                                                << "b";
    // Three B at 40 ms span 80 ms; the next B at the slower pace adds 100 ms, making 180 ms and a
    // rest.
    QTest::newRow("rate drops within a rest") << "A*4 ~*8 @40 B*3 @100 B"
                                              << "bB";
    // At the still pace two captures span only 100 ms, so no rest is reported.
    QTest::newRow("still rate: two captures are 100 ms") << "A*4 ~*8 B*2"
                                                         << "b";
}

// Feeds each script to one detector and spells what it reported as letters.
void TestWatchLogic::settling()
{
    QFETCH(QString, script);
    QFETCH(QString, expected);
    SettleDetector detector;
    QString seen;
    for (const auto& [t, at] : captures(script)) {
        const auto step = detector.feed(t, at);
        // Deciding from a change until its rest, and never once a rest is reported.
        if (step == SettleDetector::Step::Moving)
            QVERIFY(detector.deciding());
        if (step == SettleDetector::Step::Baseline || step == SettleDetector::Step::Settled)
            QVERIFY(!detector.deciding());
        // Steps other than Baseline, Settled and Changed add nothing, so the expected strings hold
        // only reported events.
        if (step == SettleDetector::Step::Baseline)
            seen += QLatin1Char('b');
        else if (step == SettleDetector::Step::Settled)
            seen += QLatin1Char(nearestLetter(*detector.rest()));
        else if (step == SettleDetector::Step::Changed)
            seen += QStringLiteral("?") + QLatin1Char(nearestLetter(*detector.rest()));
    }
    QCOMPARE(seen, expected);
}

void TestWatchLogic::matching_data()
{
    QTest::addColumn<QString>("taught"); // letters taught as their kinds (A 1 ... H 8, I the shark)
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("expected"); // 0: not clear, ask

    // Only the first capture of each script is matched.
    QTest::newRow("the taught picture") << "ABCDEFGHI"
                                        << "C*1" << 3;
    QTest::newRow("with fresh noise") << "ABCDEFGHI"
                                      << "h*1" << 8;
    // The shark's kind, as `kindOf('I')` gives it, is expected as 10.
    QTest::newRow("the shark") << "ABCDEFGHI"
                               << "i*1" << 10;
    QTest::newRow("nothing taught") << ""
                                    << "A*1" << 0;
    QTest::newRow("an unknown picture") << "ABCDEFGH"
                                        << "I*1" << 0;
    QTest::newRow("the animation") << "ABCDEFGHI"
                                   << "~*1" << 0;
    // The first capture of "A>B*2" is the halfway mix, equally far from both kinds.
    QTest::newRow("halfway between two kinds") << "ABCDEFGHI"
                                               << "A>B*2" << 0;
    QTest::newRow("highlight not taught") << "ABCDEFGHI"
                                          << "A!*1" << 0;
    // P and Q are taught as two kinds with near-identical pictures; neither may be picked, yet
    // other kinds, such as B, still match.
    QTest::newRow("two near-identical samples") << "ABCDEFGPQ"
                                                << "p*1" << 0;
    QTest::newRow("near-identical, the other one") << "ABCDEFGPQ"
                                                   << "q*1" << 0;
    QTest::newRow("near-identical leave the rest") << "ABCDEFGPQ"
                                                   << "b*1" << 2;
}

void TestWatchLogic::matching()
{
    QFETCH(QString, taught);
    QFETCH(QString, shown);
    QFETCH(int, expected);
    SampleSet set;
    for (int i = 0; i < taught.size(); ++i) {
        const char letter = taught[i].toLatin1();
        // P and Q stand for panda and rabbit.
        const ResultKind k = letter == 'P' ? kind::Panda : letter == 'Q' ? kind::Rabbit : kindOf(letter);
        // Each taught picture is distinct, so every `teach` must report a new sample.
        QVERIFY(set.teach(k, picture(letter).thumb()));
    }
    const auto shownThumbs = captures(shown);
    // Guards the script itself: the "*2" fade row makes two captures, every other row one.
    QCOMPARE(int(shownThumbs.size()), shown.contains(QLatin1String("*2")) ? 2 : 1);
    const Match m = set.match(shownThumbs.front().thumb);
    QCOMPARE(m.kind, expected);
}

// Teaching for one kind: near copies are dropped, real variants kept, and the count is capped.
void TestWatchLogic::teachingKeepsASecondSampleOnlyWhenItDiffers()
{
    SampleSet set;
    QVERIFY(set.teach(kind::Lion, picture('E').thumb()));
    // A noisy copy of a stored sample is rejected and not stored.
    QVERIFY(!set.teach(kind::Lion, picture('E', 20, 3).thumb())); // noise only: nothing new
    // The highlighted drawing differs enough to become the kind's second sample.
    QVERIFY(set.teach(kind::Lion, picture('E', 0, 1, true).thumb())); // highlighted: a second sample
    QCOMPARE(int(set.samples().size()), 2);
    // Noisy plain and noisy highlighted pictures both match through their own sample.
    QCOMPARE(set.match(picture('E', 20, 9, true).thumb()).kind, kind::Lion);
    QCOMPARE(set.match(picture('E', 20, 9).thumb()).kind, kind::Lion);
    // The cap keeps the first sample and lets the newest replace the last.
    for (char c : {'A', 'B', 'C', 'D', 'F'})
        set.teach(kind::Lion, picture(c).thumb());
    // The count stops at `perKind`, the first sample E stays first and the newest, F, is last.
    QCOMPARE(int(set.samples().size()), set.params().perKind);
    QCOMPARE(set.samples().front().thumb, picture('E').thumb());
    QCOMPARE(set.samples().back().thumb, picture('F').thumb());
    // Forgetting a kind leaves it untaught.
    set.forget(kind::Lion);
    QVERIFY(!set.taught(kind::Lion));
}

void TestWatchLogic::session_data()
{
    // Events, one word each: a capture script in brackets feeds captures;
    // "k3" a hand spin of kind 3; "u" undo; "s" a simulator spin; "x" a clear;
    // "learn:ABC,D=6" samples taught beforehand (A kind 1 ... H 8, I the shark;
    // after a comma, a picture taught as another kind).
    // Expected: what the session decided, one letter per settled picture
    // (b baseline, r<kind> recorded, ? asked) and t<kind> when a press taught.
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("expected");

    // Before all nine kinds are known every spin is asked: the second k2 yields no t since B is
    // already taught for kind 2, and after learning the other seven the next three spins are
    // recorded.
    QTest::newRow("nothing is recognised until all nine are taught")
        << "[A*4] [~*8 b*4] k2 [~*8 b*4] k2 [~*8 c*4] k3 learn:ADEFGHI [~*8 b*4] [~*8 c*4] [~*8 c*4]"
        << "b ? t2 ? ? t3 r2 r3 r3";
    // C is not taught: a second question on C replaces the first, and k3 teaches from the latest
    // one.
    QTest::newRow("unanswered question is replaced")
        << "learn:ABDEFGHI [A*4] [~*8 b*4] [~*8 c*4] k3 [~*8 b*4] [~*8 c*4]"
        << "b ? ? t3 r2 r3";
    // A recognised spin leaves the earlier question behind: a later press must
    // not teach that old picture.
    QTest::newRow("a recognised spin ends the question") << "learn:ABCDEFGHI [A*4] [~*8 E!*4] [~*8 b*4] k5 [~*8 E!*4]"
                                                         << "b ? r2 ?";
    QTest::newRow("a press with no question teaches nothing") << "learn:ABDEFGHI [A*4] k3 [~*8 c*4]"
                                                              << "b ?";
    QTest::newRow("highlighted variant is asked once, then known")
        << "learn:ABCDEFGHI [A*4] [~*8 E!*4] k5 [~*8 E!*4] [~*8 e*4]"
        << "b ? t5 r5 r5";
    // P is taught as 4 and D as 6, so d is first recorded as 6; after the undo it is asked, taught
    // as 4, and then recorded as 4.
    QTest::newRow("undone recognition is asked again")
        << "learn:ABCEFGHI,P=4,D=6 [A*4] [~*8 d*4] u [~*8 d*4] k4 [~*8 d*4] [~*8 d*4]"
        << "b r6 ? t4 r4 r4";
    // Undoing after a hand spin does not unteach or change the following recognition.
    QTest::newRow("undo of a hand spin changes nothing") << "learn:ABCDEFGHI [A*4] [~*8 d*4] k1 u [~*8 d*4]"
                                                         << "b r4 r4";
    QTest::newRow("a simulator spin in between: undo takes that one") << "learn:ABCDEFGHI [A*4] [~*8 d*4] s u [~*8 d*4]"
                                                                      << "b r4 r4";
    QTest::newRow("a clear in between: nothing of ours to undo") << "learn:ABCDEFGHI [A*4] [~*8 d*4] x u [~*8 d*4]"
                                                                 << "b r4 r4";
    // P and Q stay asked even after being taught, while other pictures are still recorded.
    QTest::newRow("near-identical animals are asked every time")
        << "learn:ABCDEFI [A*4] [~*8 p*4] k7 [~*8 q*4] k8 [~*8 p*4] k7 [~*8 q*4] k8 [~*8 b*4]"
        << "b ? t7 ? t8 ? ? r2";
}

// Runs an event script against one session and compares the joined decisions with the row.
void TestWatchLogic::session()
{
    QFETCH(QString, events);
    QFETCH(QString, expected);
    WatchSession session;
    // One clock for all groups, so each bracket goes on from the previous time and pace.
    Clock clock;
    QStringList seen;
    // Group 1 is the text inside brackets, group 2 any other word; an empty "[]" matches with an
    // empty group 1 and ends up reported as an unknown event.
    const QRegularExpression word(QStringLiteral(R"(\[([^\]]*)\]|(\S+))"));
    for (auto it = word.globalMatch(events); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            for (const auto& [t, at] : captures(m.captured(1), clock)) {
                const auto step = session.feed(t, at);
                if (step.decision == WatchSession::Decision::Baseline)
                    seen << QStringLiteral("b");
                else if (step.decision == WatchSession::Decision::Record)
                    seen << QStringLiteral("r%1").arg(step.kind);
                else if (step.decision == WatchSession::Decision::Ask)
                    seen << QStringLiteral("?");
            }
            continue;
        }
        const QString e = m.captured(2);
        if (e.startsWith(QLatin1Char('k'))) {
            const int k = e.mid(1).toInt();
            // A "t" is written only when `handSpin` says it taught something.
            if (session.handSpin(k))
                seen << QStringLiteral("t%1").arg(k);
        } else if (e == QLatin1String("u")) {
            session.spinUndone();
        } else if (e == QLatin1String("s")) {
            session.otherSpin();
        } else if (e.startsWith(QLatin1String("learn:"))) {
            const QStringList items = e.mid(6).split(QLatin1Char(','));
            // Letters before the first comma are taught as their own kinds.
            for (const QChar c : items.front())
                session.samples().teach(kindOf(c.toLatin1()), picture(c.toLatin1()).thumb());
            for (const QString& item : items.mid(1)) // "D=6": picture D taught as kind 6
                session.samples().teach(item.mid(2).toInt(), picture(item[0].toLatin1()).thumb());
        } else if (e == QLatin1String("x")) {
            session.recordCleared();
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown event ") + e));
        }
    }
    QCOMPARE(seen.join(QLatin1Char(' ')), expected);
}

// Fixed seed and injected time make this long run repeat exactly each time.
void TestWatchLogic::longSeededRunIsRecordedExactly()
{
    // An evening at the game with injected time: nine teaching spins, then 300
    // results with repeats, noise, highlights and spins and rests of varied
    // length. Every result settles exactly once, nothing is recognised wrongly,
    // and after teaching only a highlighted picture not seen before is asked.
    WatchSession session;
    std::mt19937 random(7);
    // Both bounds are included, as `std::uniform_int_distribution` draws them.
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::int64_t now = 0;
    // Raised for every frame so each animation and noisy frame has its own seed.
    unsigned noise = 100;
    // Advances the shared time by `step` per thumb and labels each decision with the true kind so
    // mismatches show in the text.
    auto feedAll = [&](const std::vector<Thumb>& thumbs, std::int64_t step, QStringList& seen, ResultKind truth) {
        for (const Thumb& t : thumbs) {
            now += step;
            const auto s = session.feed(t, now);
            if (s.decision == WatchSession::Decision::Record)
                seen << QStringLiteral("r%1/%2").arg(s.kind).arg(truth);
            else if (s.decision == WatchSession::Decision::Ask)
                seen << QStringLiteral("?%1").arg(truth);
            else if (s.decision == WatchSession::Decision::Baseline)
                seen << QStringLiteral("b");
        }
    };
    QStringList seen;
    // Four steady captures 100 ms apart give the baseline.
    std::vector<Thumb> rest(4, picture('A').thumb());
    feedAll(rest, 100, seen, kind::None);
    QCOMPARE(seen, QStringList{QStringLiteral("b")});

    const QByteArray letters = QByteArrayLiteral("ABCDEFGHI");
    int recorded = 0, asked = 0, askedLate = 0, repeats = 0;
    std::vector<char> highlightedSeen;
    char last = 0;
    for (int i = 0; i < 309; ++i) {
        // The first nine results are A..I in order, which teaches every kind; after that one in
        // four repeats the last animal and the rest draw any of nine, which may also repeat.
        const char letter = i < 9 ? letters[i] : (last && between(0, 3) == 0 ? last : letters[between(0, 8)]);
        repeats += i >= 9 && letter == last;
        last = letter;
        // About one result in ten after teaching is highlighted.
        const bool highlight = i >= 9 && between(0, 9) == 0;
        const std::int64_t step = between(0, 1) ? 40 : 100; // the capture pace while moving
        std::vector<Thumb> spin;
        // A spin lasts 800–3000 ms at the chosen pace, e.g. 2000 ms at 40 ms is 50 frames.
        for (int f = 0, frames = int(between(800, 3000) / step); f < frames; ++f)
            spin.push_back(watchtest::motion(++noise).thumb());
        std::vector<Thumb> shown;
        // The rest lasts 1000–8000 ms at 100 ms, so 10 to 80 frames.
        for (int f = 0, frames = between(1000, 8000) / 100; f < frames; ++f)
            shown.push_back(picture(letter, 20, ++noise, highlight).thumb());
        QStringList step_seen;
        feedAll(spin, step, step_seen, kindOf(letter));
        feedAll(shown, 100, step_seen, kindOf(letter));
        // Spin plus rest must give exactly one decision; a baseline here would also fail the check
        // after it.
        QCOMPARE(step_seen.size(), 1); // once: never missed, never doubled
        const QString what = step_seen.front();
        if (what.startsWith(QLatin1Char('r'))) {
            // A recorded kind must equal the true one.
            QCOMPARE(what, QStringLiteral("r%1/%1").arg(kindOf(letter)));
            session.otherSpin(); // the road hears of the recorded spin
            ++recorded;
        } else {
            QCOMPARE(what, QStringLiteral("?%1").arg(kindOf(letter)));
            ++asked;
            // During the first nine results every ask is expected; later, only a highlighted
            // picture not asked before may be asked.
            if (i >= 9) {
                ++askedLate;
                QVERIFY2(highlight, qPrintable(QStringLiteral("plain picture asked at result %1").arg(i + 1)));
                QVERIFY2(std::find(highlightedSeen.begin(), highlightedSeen.end(), letter) == highlightedSeen.end(),
                    "a highlighted picture asked twice");
                highlightedSeen.push_back(letter);
            }
            // Answers the question with the true kind, teaching it for the rest of the run.
            session.handSpin(kindOf(letter));
        }
    }
    // Every one of the 309 results ends in a record or an ask.
    QCOMPARE(recorded + asked, 309);
    QVERIFY(asked >= 9);
    QVERIFY(askedLate <= 9);
    QVERIFY2(repeats > 30, "the run should hold many repeats of the same animal");
}

void TestWatchLogic::storeRoundTripPerSize()
{
    QTemporaryDir dir;
    // The store works under a subdirectory of the temporary directory.
    const SampleStore store(dir.path() + QStringLiteral("/data"));
    const std::vector<Sample> samples{
        {3, picture('C').thumb()}, {10, picture('I').thumb()}, {3, picture('C', 0, 1, true).thumb()}};
    // Files are keyed by the frame size given here.
    QVERIFY(store.save({200, 120}, samples));
    const auto loaded = store.load({200, 120});
    // A readable file leaves nothing set aside.
    QVERIFY(loaded.setAside.isEmpty());
    QCOMPARE(int(loaded.samples.size()), 3);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        QCOMPARE(loaded.samples[i].kind, samples[i].kind);
        QVERIFY(loaded.samples[i].thumb == samples[i].thumb);
    }
    // Another size starts untaught and leaves the first file alone.
    QVERIFY(store.load({201, 120}).samples.empty());
    // Saving an empty list for the new size still succeeds and must not touch the 200 x 120 file.
    QVERIFY(store.save({201, 120}, {}));
    QCOMPARE(int(store.load({200, 120}).samples.size()), 3);
}

void TestWatchLogic::damagedStoreIsSetAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not JSON") << QByteArray("{\"format\": 1, \"sampl");
    QTest::newRow("empty file") << QByteArray();
    // The file says 9 x 9 while 50 x 40 is requested.
    QTest::newRow("another size inside") << QByteArray(R"({"format":1,"side":24,"width":9,"height":9,"samples":[]})");
    // Kinds here run 1 to 8 plus the shark's 10, so 9 fits none; the picture has the full
    // `Thumb::kBytes` so only the kind is wrong.
    QTest::newRow("a kind that is no outcome")
        << (QByteArray(R"({"format":1,"side":24,"width":50,"height":40,"samples":[{"kind":9,"rgb":")")
               + QByteArray(Thumb::kBytes, '\0').toBase64() + "\"}]}");
    // A picture far shorter than a thumb.
    QTest::newRow("short picture") << QByteArray(
        R"({"format":1,"side":24,"width":50,"height":40,"samples":[{"kind":2,"rgb":"AAAA"}]})");
}

void TestWatchLogic::damagedStoreIsSetAside()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const SampleStore store(dir.path());
    // The same path `load` reads for a 50 x 40 frame.
    const QString path = store.fileFor({50, 40});
    for (int round = 0; round < 2; ++round) { // the second damaged file does not replace the first
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        // A damaged file loads as no samples and is moved away, with its bytes kept unchanged at
        // `setAside`.
        const auto loaded = store.load({50, 40});
        QVERIFY(loaded.samples.empty());
        QVERIFY(!loaded.setAside.isEmpty());
        QVERIFY(!QFile::exists(path));
        QFile aside(loaded.setAside);
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), content);
    }
    // Both damaged copies remain side by side and nothing is left at the original path.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    // After setting a file aside, saving and loading for that size work again.
    QVERIFY(store.save({50, 40}, {{1, picture('A').thumb()}}));
    QCOMPARE(int(store.load({50, 40}).samples.size()), 1);
}

void TestWatchLogic::rectangles_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("problem");
    QTest::addColumn<bool>("leftScaled"); // the left screen scaled by 2: a gap before the right one
    // Stored as int so it fits the int column.
    const auto ok = int(RectProblem::None);
    QTest::newRow("inside the first screen") << QRect(10, 10, 200, 200) << ok << false;
    QTest::newRow("inside the second screen") << QRect(1100, 100, 300, 300) << ok << false;
    QTest::newRow("the whole first screen") << QRect(0, 0, 1024, 768) << ok << false;
    QTest::newRow("zero width") << QRect(10, 10, 0, 50) << int(RectProblem::Empty) << false;
    QTest::newRow("negative height") << QRect(10, 10, 50, -5) << int(RectProblem::Empty) << false;
    QTest::newRow("left of every screen") << QRect(-500, 10, 100, 100) << int(RectProblem::OffScreen) << false;
    // The first screen ends at y 768 and the second starts at x 1024, so y 900 at x 10 lies on
    // neither.
    QTest::newRow("in the gap below the first screen")
        << QRect(10, 900, 100, 100) << int(RectProblem::OffScreen) << false;
    // 1025 exceeds the first screen's 1024 width, so it is too large rather than partly visible.
    QTest::newRow("wider than the screen") << QRect(0, 0, 1025, 100) << int(RectProblem::TooLarge) << false;
    // 1081 exceeds the second screen's 1080 height.
    QTest::newRow("taller than the second screen") << QRect(1100, 0, 100, 1081) << int(RectProblem::TooLarge) << false;
    // The second screen ends at 1024 + 1920 = 2944, and the rectangle runs to 3000.
    QTest::newRow("over the right edge") << QRect(2900, 10, 100, 100) << int(RectProblem::Partly) << false;
    // 1000..1100 crosses the edge at 1024 between the screens.
    QTest::newRow("across both screens") << QRect(1000, 10, 100, 100) << int(RectProblem::Partly) << false;
    // Scaled screens keep their top left and shrink: 512 x 384 at 0,0, then 1024 x 768 at 1024,0.
    QTest::newRow("scaled: the whole scaled screen") << QRect(0, 0, 512, 384) << ok << true;
    QTest::newRow("scaled: in the gap after it") << QRect(600, 10, 100, 100) << int(RectProblem::OffScreen) << true;
    QTest::newRow("scaled: from it into the gap") << QRect(450, 10, 100, 100) << int(RectProblem::Partly) << true;
    QTest::newRow("scaled: wider than it") << QRect(0, 0, 513, 100) << int(RectProblem::TooLarge) << true;
    // 1030..2030 and 10..710 fit inside the second screen's 1024..2048 by 0..768.
    QTest::newRow("scaled: unscaled neighbour") << QRect(1030, 10, 1000, 700) << ok << true;
}

void TestWatchLogic::rectangles()
{
    QFETCH(QRect, rect);
    QFETCH(int, problem);
    QFETCH(bool, leftScaled);
    // Two screens side by side, the left one either full size or scaled to half.
    const QList<QRect> screens{leftScaled ? QRect(0, 0, 512, 384) : QRect(0, 0, 1024, 768),
        leftScaled ? QRect(1024, 0, 1024, 768) : QRect(1024, 0, 1920, 1080)};
    const RectProblem got = checkWatchRect(rect, screens);
    QCOMPARE(int(got), problem);
    // A text is given exactly for problems and none for `RectProblem::None`.
    QCOMPARE(problemText(got).isEmpty(), got == RectProblem::None);
}

void TestWatchLogic::parsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("plain") << "10,20,200,150" << true << QRect(10, 20, 200, 150);
    // Parsing accepts spaces, negatives and a zero width; `checkWatchRect` is what calls a zero
    // width empty.
    QTest::newRow("spaces and negatives") << " -5, 0 ,0, 7" << true << QRect(-5, 0, 0, 7);
    QTest::newRow("three numbers") << "1,2,3" << false << QRect();
    QTest::newRow("a word") << "1,2,3,x" << false << QRect();
    QTest::newRow("empty") << "" << false << QRect();
}

void TestWatchLogic::parsing()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QRect, rect);
    const auto parsed = parseWatchRect(text);
    // Invalid text gives an empty optional, so the rectangle is compared only for valid rows.
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, rect);
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// lives in this file.
QTEST_GUILESS_MAIN(TestWatchLogic)
#include "test_watch_logic.moc"
