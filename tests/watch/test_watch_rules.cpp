#include <QtTest>

#include "logic/watch/restless_cells.h"
#include "logic/watch/settle_detector.h"
#include "logic/watch/watch_session.h"
#include "pictures.h"

using namespace rr;
using namespace rr::watch;
using watchtest::picture;

// The watcher's rules against what a player does besides playing: windows laid
// over the game, the game closed, a stale question, an undo, parts of the
// picture that never rest. Time is injected: each capture carries its moment.
namespace {

constexpr std::uint32_t kBorderA = 0xFFFF2020;
constexpr std::uint32_t kBorderB = 0xFF2040FF;

/* Another program's window over the rectangle: a light face under a dark title bar. */
watchtest::Picture cover()
{
    watchtest::Picture p = picture('A');
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels[std::size_t(y * p.width + x)]
                = y < 14 ? watchtest::rgb(40, 60, 110) : watchtest::rgb(236, 236, 232);
    return p;
}

/* The game window closed: the desktop behind it is black. */
watchtest::Picture black()
{
    watchtest::Picture p = picture('A');
    std::fill(p.pixels.begin(), p.pixels.end(), watchtest::rgb(0, 0, 0));
    return p;
}

/* A dashed frame, 5 px wide, that changes its colours every frame. */
watchtest::Picture withBorder(watchtest::Picture p, unsigned phase)
{
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (x >= 5 && y >= 5 && x < p.width - 5 && y < p.height - 5)
                continue;
            const bool dash = ((x + y) / 8 + phase) % 2 == 0;
            p.pixels[std::size_t(y * p.width + x)] = dash ? kBorderA : kBorderB;
        }
    }
    return p;
}

struct Capture
{
    Thumb thumb;
    std::int64_t at{0};
};

struct Clock
{
    std::int64_t now{0};
    std::int64_t step{100};
    unsigned seed{1};
};

/* Captures written as words: "A*4" picture A four times, "a*4" with fresh noise,
   "~*8" animation frames, "W" another window over the game, "K" the game window
   closed (black), "A>W*3" a fade from A to the window in three captures, a
   trailing "#" (as in "A#*20") an animated border around the picture; "@40"
   takes the captures from there on 40 ms apart. */
std::vector<Capture> captures(const QString& script, Clock& clock)
{
    auto pictureOf = [&](QChar c, bool noisy) {
        const char letter = c.toUpper().toLatin1();
        if (letter == 'W')
            return cover();
        if (letter == 'K')
            return black();
        return picture(letter, noisy ? 20 : 0, clock.seed);
    };
    std::vector<Capture> out;
    for (QString word : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word.startsWith(QLatin1Char('@'))) {
            clock.step = word.mid(1).toInt();
            continue;
        }
        const QStringList parts = word.split(QLatin1Char('*'));
        const int count = parts.size() > 1 ? parts[1].toInt() : 1;
        QString what = parts[0];
        const bool border = what.endsWith(QLatin1Char('#'));
        if (border)
            what.chop(1);
        for (int i = 0; i < count; ++i) {
            ++clock.seed;
            watchtest::Picture p;
            if (what == QLatin1String("~"))
                p = watchtest::motion(clock.seed);
            else if (what.size() == 3 && what[1] == QLatin1Char('>'))
                p = watchtest::blend(pictureOf(what[0], false), pictureOf(what[2], false), double(i + 1) / count);
            else
                p = pictureOf(what[0], what[0].isLower());
            if (border)
                p = withBorder(p, clock.seed);
            clock.now += clock.step;
            out.push_back({p.thumb(), clock.now});
        }
    }
    return out;
}

constexpr ResultKind kindOf(char letter)
{
    return letter == 'I' ? kind::Shark : letter - 'A' + 1;
}

} // namespace

class TestWatchRules : public QObject
{
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
    void restlessCellsAreOnlyThePartsThatMove_data();
    void restlessCellsAreOnlyThePartsThatMove();
};

void TestWatchRules::rules_data()
{
    // Events, one word each: captures in brackets (see captures()); "k3" a hand
    // spin of kind 3; "u" an undo; "s" a simulator spin; "-3" the player removes
    // the first sample of kind 3 from the watcher's list; "learn:ABC" samples
    // taught beforehand (A kind 1 ... H 8, I the shark); "L" notes the spin
    // length the session now takes for a spin.
    // Expected, in order: b baseline; r<kind> recorded; ? asked after a spin;
    // ?0 asked with no spin before the rest; n another picture with no spin
    // while a question is open (nothing); x the open question dropped as a spin
    // began; t<kind> a press answered and taught; U a press's lesson undone;
    // R a recognition undone; ! the status says the picture never rests, .
    // it rests again; m parts that never rest found; L<ms> the spin length.
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("expected");

    // A result needs a spin before it.
    QTest::newRow("cover and uncover during a rest: asked once, never doubled")
        << "learn:ABCDEFGHI [A*4] [~*8 b*6] [W*15] [b*10] [~*8 c*6]"
        << "b r2 ?0 x r3";
    QTest::newRow("cover that fades in and out: still no spin")
        << "learn:ABCDEFGHI [A*4] [~*8 b*6] [B>W*3 W*15 W>B*3 b*10] [~*8 c*6]"
        << "b r2 ?0 x r3";
    QTest::newRow("covered while a question is open: the question stays")
        << "learn:ABCDEFGHI [A*4] [~*8 P*6] [W*15] [P*10] k7 [~*8 p*6]"
        << "b ? n t7 r7";
    QTest::newRow("short blink: nothing") << "learn:ABCDEFGHI [A*4] [~*8 b*6] [K b*6] [@40 K*3 b*6]"
                                          << "b r2";
    QTest::newRow("a real spin") << "learn:ABCDEFGHI [A*4] [~*8 c*6]"
                                 << "b r3";
    QTest::newRow("the same result twice with a spin between counts twice")
        << "learn:ABCDEFGHI [A*4] [~*8 b*6] [~*8 b*6] [@40 ~*15 b*6]"
        << "b r2 r2 r2";
    QTest::newRow("rests of one second, the same result four times")
        << "learn:ABCDEFGHI [A*4] [~*10 d*10] [~*10 d*10] [~*10 d*10] [~*10 d*10]"
        << "b r4 r4 r4 r4";
    QTest::newRow("game window closed and reopened on its result")
        << "learn:ABCDEFGHI [A*4] [~*8 b*6] [K*40] [b*20] [~*8 b*6]"
        << "b r2 ?0 x r2";
    QTest::newRow("covered during a spin: the new result is asked, not recorded")
        << "learn:ABCDEFGHI [A*4] [~*3 W*20] [c*10] k3 [~*8 c*6]"
        << "b ?0 ?0 r3";
    QTest::newRow("covered during a spin that ends on the same result: missed, never invented")
        << "learn:ABCDEFGHI [A*4] [~*8 b*6] [~*3 W*20] [b*10] [~*8 c*6]"
        << "b r2 ?0 x r3";
    QTest::newRow("a spin shorter than the learned length is no spin")
        << "learn:ABCDEFGH [A*4] [~*20 I*6] k10 L [~*8 b*6] [~*20 c*6]"
        << "b ? t10 L1200 ?0 x r3";

    // A question lives until the next spin phase begins, and only then.
    QTest::newRow("an entry while the question shows answers it") << "learn:ABCDEFGHI [A*4] [~*8 P*6] k7 [~*8 p*6]"
                                                                  << "b ? t7 r7";
    QTest::newRow("an entry early in the next spin still answers it")
        << "learn:ABCDEFGHI [A*4] [~*8 P*6] [~*3] k7 [~*5 p*6]"
        << "b ? t7 r7";
    QTest::newRow("an entry after the next spin began teaches nothing")
        << "learn:ABCDEFGHI [A*4] [~*8 P*6] [~*6] k7 [~*2 p*6] [~*8 p*6]"
        << "b ? x ? x ?";
    QTest::newRow("a question without a spin waits for an entry; its undo forgets the lesson")
        << "learn:ABCDEFGHI [A*4] [~*8 b*6] [K*65] k3 u [~*8 K*6]"
        << "b r2 ?0 t3 U x ?";
    QTest::newRow("the same, not undone: what the player said is kept")
        << "learn:ABCDEFGHI [A*4] [~*8 b*6] [K*65] k3 [~*8 K*6]"
        << "b r2 ?0 t3 r3";
    QTest::newRow("undo of an answer: the question is back for the right one")
        << "learn:ABCDEFGHI [A*4] [~*8 P*6] k8 u k7 [~*8 p*6]"
        << "b ? t8 U t7 r7";
    QTest::newRow("undo of an answer after the next spin began: not asked again")
        << "learn:ABCDEFGHI [A*4] [~*8 P*6] k8 [~*6] u k7 [~*2 p*6]"
        << "b ? t8 U ?";
    QTest::newRow("undo of an answer forgets the spin length it taught")
        << "learn:ABCDEFGHI [A*4] L [~*10 P*6] k7 L u L"
        << "b L500 ? t7 L600 U L500";
    QTest::newRow("undo after a simulator spin leaves the lesson") << "learn:ABCDEFGHI [A*4] [~*8 P*6] k7 s u [~*8 p*6]"
                                                                   << "b ? t7 r7";
    QTest::newRow("recognition undone as before") << "learn:ABCDEFGHI [A*4] [~*8 b*6] u [~*8 b*6]"
                                                  << "b r2 R ?";

    // One sample removed by the player.
    QTest::newRow("the recognised spin's own sample removed, then the spin undone")
        << "learn:ABCDEFGHI [A*4] [~*8 b*6] -2 u [~*8 b*6]"
        << "b r2 R ?";
    QTest::newRow("an older sample removed: the undo still takes the recognised spin's sample")
        << "learn:ABCDEFGHI [A*4] [~*8 b*6] -1 u learn:AB [~*8 c*6]"
        << "b r2 R r3";
    QTest::newRow("a sample removed after an answer: its undo does not bring it back")
        << "learn:ABCDEFGHI [A*4] [~*8 P*6] k7 -1 u [~*8 a*6]"
        << "b ? t7 U x ?";

    // Parts that never rest.
    QTest::newRow("animated border: found, then results recognised")
        << "learn:ABCDEFGHI [A#*30] [~*8 B#*10] [~*8 C#*10] [~*8 C#*10]"
        << "m ?0 x r2 r3 r3";
    QTest::newRow("animated border while fast capturing") << "learn:ABCDEFGHI [@40 A#*60] [~*20 B#*10] [~*20 D#*10]"
                                                          << "m ?0 x r2 r4";
    QTest::newRow("border switched on during a rest: no spin") << "learn:ABCDEFGHI [A*4] [~*8 b*6] [B#*30] [~*8 C#*10]"
                                                               << "b r2 m r3";
    QTest::newRow("border switched on during a rest, then the same result again")
        << "learn:ABCDEFGHI [A*4] [~*8 b*6] [B#*30] [~*8 B#*10]"
        << "b r2 m r2";
    QTest::newRow("border switched on during a spin: the spin still counts")
        << "learn:ABCDEFGHI [A*4] [~*8 b*6] [~#*8 B#*30] [~*8 C#*10]"
        << "b r2 m r2 r3";
    QTest::newRow("never at rest: said after the untaught limit, cleared by the rest after it")
        << "learn:ABCDEFGHI [A*4] [~*79] [~*2] [b*6]"
        << "b ! . r2";
    QTest::newRow("never at rest: the limit follows the taught spins")
        << "learn:ABCDEFGH [A*4] [~*12 I*6] k10 [~*29] [~*2] [d*6]"
        << "b ? t10 ! . r4";
}

void TestWatchRules::rules()
{
    QFETCH(QString, events);
    QFETCH(QString, expected);
    WatchSession session;
    Clock clock;
    QStringList seen;
    const QRegularExpression word(QStringLiteral(R"(\[([^\]]*)\]|(\S+))"));
    for (auto it = word.globalMatch(events); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            for (const auto& [t, at] : captures(m.captured(1), clock)) {
                const auto step = session.feed(t, at);
                if (step.maskGrew)
                    seen << QStringLiteral("m");
                if (step.questionDropped)
                    seen << QStringLiteral("x");
                if (step.restlessChanged)
                    seen << (session.restless() ? QStringLiteral("!") : QStringLiteral("."));
                switch (step.decision) {
                case WatchSession::Decision::None:
                    break;
                case WatchSession::Decision::Baseline:
                    seen << QStringLiteral("b");
                    break;
                case WatchSession::Decision::Record:
                    seen << QStringLiteral("r%1").arg(step.kind);
                    break;
                case WatchSession::Decision::Ask:
                    seen << (step.spun ? QStringLiteral("?") : QStringLiteral("?0"));
                    break;
                case WatchSession::Decision::NoSpin:
                    seen << QStringLiteral("n");
                    break;
                }
            }
            continue;
        }
        const QString e = m.captured(2);
        if (e.startsWith(QLatin1Char('k'))) {
            const int k = e.mid(1).toInt();
            if (session.handSpin(k))
                seen << QStringLiteral("t%1").arg(k);
        } else if (e == QLatin1String("u")) {
            const auto undone = session.spinUndone();
            if (undone == WatchSession::Undone::Lesson)
                seen << QStringLiteral("U");
            else if (undone == WatchSession::Undone::Recognition)
                seen << QStringLiteral("R");
        } else if (e.startsWith(QLatin1Char('-'))) {
            const int index = session.samples().indexOf(e.mid(1).toInt(), 0);
            QVERIFY(index >= 0);
            session.removeSample(index);
        } else if (e == QLatin1String("s")) {
            session.otherSpin();
        } else if (e == QLatin1String("L")) {
            seen << QStringLiteral("L%1").arg(session.spinMs());
        } else if (e.startsWith(QLatin1String("learn:"))) {
            for (const QChar c : e.mid(6))
                session.samples().teach(kindOf(c.toLatin1()), picture(c.toLatin1()).thumb());
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown event ") + e));
        }
    }
    QCOMPARE(seen.join(QLatin1Char(' ')), expected);
}

void TestWatchRules::restlessCellsAreOnlyThePartsThatMove_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("found"); // the border's cells, and only they, are left out
    QTest::newRow("animated border on a still picture") << "A#*30" << true;
    QTest::newRow("still picture") << "A*30" << false;
    QTest::newRow("noisy still picture") << "a*30" << false;
    QTest::newRow("spins and rests without a border") << "A*6 ~*10 B*6 ~*10 C*6 ~*10 D*6" << false;
    QTest::newRow("only spins") << "~*60" << false;
    QTest::newRow("border through spins and rests") << "A#*8 ~*10 B#*10 ~*10 C#*10 ~*10 D#*10" << true;
}

void TestWatchRules::restlessCellsAreOnlyThePartsThatMove()
{
    QFETCH(QString, script);
    QFETCH(bool, found);
    RestlessCells cells;
    Clock clock;
    for (const auto& [t, at] : captures(script, clock))
        cells.feed(t, at);
    if (!found) {
        QCOMPARE(cells.count(), 0);
        return;
    }
    // Left out: only cells the frame touches, and most of the outer ring (a cell
    // that holds two dashes keeps its average as they swap).
    const watchtest::Picture p = picture('A');
    CellMask touched{};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (x < 5 || y < 5 || x >= p.width - 5 || y >= p.height - 5)
                touched[std::size_t(y * Thumb::kSide / p.height * Thumb::kSide + x * Thumb::kSide / p.width)] = true;
    const int n = Thumb::kSide;
    int ring = 0;
    for (int c = 0; c < n * n; ++c) {
        const int x = c % n;
        const int y = c / n;
        const bool masked = cells.mask()[std::size_t(c)];
        QVERIFY2(!masked || touched[std::size_t(c)], qPrintable(QStringLiteral("cell %1,%2 left out").arg(x).arg(y)));
        if (masked && (x == 0 || y == 0 || x == n - 1 || y == n - 1))
            ++ring;
    }
    QVERIFY2(ring >= (4 * n - 4) / 2, qPrintable(QStringLiteral("%1 cells of the ring").arg(ring)));
}

QTEST_GUILESS_MAIN(TestWatchRules)
#include "test_watch_rules.moc"
