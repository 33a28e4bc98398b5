// A stand-in for the arcade game, for the watcher's end-to-end tests: shows one
// result after another in a window, with a spin animation between them, and
// logs the truth. Its pictures are drawn unlike the recorder's own: another
// size and drawing, coloured grounds, blur from scaling, fresh noise on every
// showing and now and then a highlighted frame.
//
// standin_game --log FILE [--seed N] [--count N] [--at X,Y] [--size W,H]
//              [--teach] [--twins] [--step] [--spin MS] [--hold MS]
// standin_game --print-clipboard
//
// With --step it reads commands from stdin: "next" spins once; and what a
// player's desktop does to the game besides: "cover MS" lays another window over
// most of the game for MS ms, "close MS" hides the game window for MS ms,
// "border on" / "border off" an animated dashed frame inside the game that
// changes its colours every 40 ms, "move DX DY" moves the game window. Each is
// logged when done.
#include <QApplication>
#include <QClipboard>
#include <QCommandLineParser>
#include <QDateTime>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <random>

#include <unistd.h>
#include <vector>

namespace {

// The nine result values the game can show, as its "result" log lines report them; reel frames and
// plans pick from them with a 0..8 distribution, so the array must keep exactly nine entries.
constexpr int kKinds[9] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
// All drawing coordinates below are within this 64x52 picture, and (32, 26) is its middle.
constexpr QSize kSource{64, 52}; // drawn small, shown scaled up

struct Look
{
    QColor ground;
    QColor figure;
    // Chooses a case in sourcePicture's drawing switch; lookOf hands out 0 to 8, one per kind.
    int shape;
};

// Kinds 1 to 8 have their own case; every other value, 10 included, takes the default, so the nine
// kinds get nine different looks.
Look lookOf(int kind)
{
    switch (kind) {
    case 1:
        return {QColor(196, 48, 48), QColor(250, 236, 210), 0};
    case 2:
        return {QColor(44, 150, 70), QColor(24, 24, 24), 1};
    case 3:
        return {QColor(48, 70, 196), QColor(250, 240, 90), 2};
    case 4:
        return {QColor(220, 176, 48), QColor(96, 44, 12), 3};
    case 5:
        return {QColor(124, 44, 160), QColor(240, 240, 240), 4};
    case 6:
        return {QColor(36, 150, 160), QColor(210, 64, 30), 5};
    case 7:
        return {QColor(92, 92, 92), QColor(255, 146, 0), 6};
    case 8:
        return {QColor(246, 124, 170), QColor(30, 30, 120), 7};
    default:
        return {QColor(16, 32, 44), QColor(120, 220, 250), 8};
    }
}

// twins: the rabbit is drawn as the panda with one small spot.
QImage sourcePicture(int kind, bool twins, bool highlight)
{
    // Only kind 8 under --twins changes: it borrows kind 7's look, so the two pictures differ just
    // by the spot drawn further down.
    const bool twin = twins && kind == 8;
    const Look look = lookOf(twin ? 7 : kind);
    QImage img(kSource, QImage::Format_RGB32);
    img.fill(look.ground);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(look.figure);
    const QPointF c(32, 26);
    switch (look.shape) {
    case 0:
        p.drawEllipse(c, 18, 14);
        break;
    case 1:
        p.drawPolygon(QPolygonF({{32, 6}, {54, 46}, {10, 46}}));
        break;
    case 2:
        p.drawRect(14, 10, 36, 32);
        break;
    case 3:
        p.drawPolygon(QPolygonF({{32, 4}, {56, 26}, {32, 48}, {8, 26}}));
        break;
    case 4:
        // Shape 4 is a ring: outline only, with a 7 px pen in the figure colour.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(look.figure, 7));
        p.drawEllipse(c, 16, 16);
        break;
    case 5:
        p.drawRect(26, 6, 12, 40);
        p.drawRect(10, 20, 44, 12);
        break;
    case 6:
        p.drawEllipse(QPointF(22, 26), 11, 11);
        p.drawEllipse(QPointF(42, 26), 11, 11);
        break;
    // Braces are needed because this case declares local paths.
    case 7: {
        QPainterPath moon;
        moon.addEllipse(c, 18, 18);
        QPainterPath bite;
        bite.addEllipse(QPointF(42, 20), 14, 14);
        // A crescent: the disc at the centre minus a disc moved up and to the right.
        p.drawPath(moon.subtracted(bite));
        break;
    }
    default:
        p.drawPolygon(QPolygonF({{6, 40}, {32, 8}, {58, 40}, {32, 30}}));
        break;
    }
    // At the default 200x200 window the radius-2 spot scales to roughly 12 px wide (200/64) and 15
    // px high (200/52), which is small but visible.
    if (twin) {
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(32, 40), 2, 2);
    }
    // A 4 px pen centred on a rectangle inset by 2 px covers the outermost 4 pixels on every side.
    if (highlight) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 226, 60), 4));
        p.drawRect(2, 2, kSource.width() - 4, kSource.height() - 4);
    }
    return img;
}

// Scaled up smoothly (the blur) and a fresh sprinkle of noise.
QImage shown(const QImage& source, QSize size, std::mt19937& random)
{
    // Smooth scaling blurs the edges; the conversion makes sure each scan line can be read as
    // 32-bit QRgb words below.
    QImage img
        = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    // Each channel of each pixel gets its own draw, clamped to 0..255: a channel at 250 drawing
    // +14 ends at 255, so a 200x200 picture takes 120000 draws from the shared generator.
    std::uniform_int_distribution<int> noise(-14, 14);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + noise(random), 0, 255), std::clamp(qGreen(c) + noise(random), 0, 255),
                std::clamp(qBlue(c) + noise(random), 0, 255));
        }
    }
    return img;
}

// One frameless, always-on-top window: spin() starts the frame timer, frame() paints reel frames
// into m_current and then the next planned outcome, logging it; without --step a hold timer chains
// the next spin.
class Game : public QWidget
{
public:
    // The seed option defaults to 1 in main; an unreadable number becomes 0 through toUInt.
    Game(QCommandLineParser& args) :
        QWidget(
            nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint),
        m_random(args.value(QStringLiteral("seed")).toUInt()),
        m_twins(args.isSet(QStringLiteral("twins"))),
        m_step(args.isSet(QStringLiteral("step"))),
        m_spinMs(args.value(QStringLiteral("spin")).toInt()),
        m_holdMs(args.value(QStringLiteral("hold")).toInt()),
        m_log(args.value(QStringLiteral("log")))
    {
        // Showing the window does not take focus from whatever program the tests run beside it.
        setAttribute(Qt::WA_ShowWithoutActivating);
        const QStringList at = args.value(QStringLiteral("at")).split(QLatin1Char(','));
        const QStringList size = args.value(QStringLiteral("size")).split(QLatin1Char(','));
        // Missing parts of "x,y" or "w,h" become 0, since value() returns an empty string and
        // toInt() turns it into 0.
        setGeometry(at.value(0).toInt(), at.value(1).toInt(), size.value(0).toInt(), size.value(1).toInt());
        // The whole plan is drawn here from the seed before any animation, so the same seed, count
        // and --teach always give the same outcomes, whatever the timing.
        planOutcomes(args.value(QStringLiteral("count")).toInt(), args.isSet(QStringLiteral("teach")));
        if (!m_log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            qFatal("cannot write the log");
        // paintEvent draws m_current at (0,0), so it has to match the window size set above.
        m_current = QImage(this->size(), QImage::Format_RGB32);
        m_current.fill(QColor(60, 60, 64)); // the game before its first spin
        // The spin length is divided by this interval in spin(), so the two have to agree.
        m_frames.setInterval(40);
        connect(&m_frames, &QTimer::timeout, this, &Game::frame);
        m_border.setInterval(40);
        // Each tick flips the phase, which swaps every dash's colour in paintEvent.
        connect(&m_border, &QTimer::timeout, this, [this] {
            ++m_borderPhase;
            repaint();
        });
        // Having no parent makes it a top-level window whose geometry is in screen coordinates.
        m_cover = new QWidget(
            nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint);
        m_cover->setAttribute(Qt::WA_ShowWithoutActivating);
        // Another program's window: a title bar over a light face, over most of the game.
        m_cover->setGeometry(x() + width() / 6, y() + height() / 8, width() * 5 / 6, height() * 3 / 4);
        m_cover->setAutoFillBackground(true);
        QPalette face;
        face.setColor(QPalette::Window, QColor(236, 236, 232));
        m_cover->setPalette(face);
        auto* bar = new QWidget(m_cover);
        bar->setGeometry(0, 0, m_cover->width(), 16);
        bar->setAutoFillBackground(true);
        QPalette title;
        title.setColor(QPalette::Window, QColor(40, 60, 110));
        bar->setPalette(title);
        // Only step mode watches stdin (descriptor 0); timed mode ignores it.
        if (m_step) {
            m_stdin = new QSocketNotifier(0, QSocketNotifier::Read, this);
            connect(m_stdin, &QSocketNotifier::activated, this, &Game::command);
        }
    }

    ~Game() override { delete m_cover; }

    void start()
    {
        show();
        // The immediate repaint puts the grey face on screen before "ready" is logged.
        repaint();
        log(QStringLiteral("ready %1").arg(QDateTime::currentMSecsSinceEpoch()));
        if (!m_step)
            QTimer::singleShot(m_holdMs, this, &Game::spin);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, m_current);
        if (m_border.isActive()) {
            // Dashes of two colours that swap places every frame.
            const QColor a(255, 40, 40);
            const QColor b(40, 80, 255);
            const int w = 4;
            const int dash = 10;
            // Runs the dash index over the whole perimeter, though only dashes that fall within a
            // side draw anything: at 200x200 that is i from 0 to 19 on each of the four sides.
            for (int i = 0; i * dash < 2 * (width() + height()); ++i) {
                // Adjacent dashes alternate colour, and the phase swaps the colours on every tick.
                const QColor c = (i + m_borderPhase) % 2 ? a : b;
                const int along = i * dash;
                if (along < width()) {
                    p.fillRect(along, 0, dash, w, c);
                    p.fillRect(width() - along - dash, height() - w, dash, w, c);
                }
                if (along < height()) {
                    p.fillRect(0, height() - along - dash, w, dash, c);
                    p.fillRect(width() - w, along, w, dash, c);
                }
            }
        }
    }

private:
    struct Outcome
    {
        int kind;
        bool highlight;
    };

    // With --teach the nine kinds come first, once each in shuffled order and never highlighted;
    // then come count further outcomes.
    void planOutcomes(int count, bool teach)
    {
        std::vector<int> nine(std::begin(kKinds), std::end(kKinds));
        if (teach) {
            std::shuffle(nine.begin(), nine.end(), m_random);
            for (int k : nine)
                m_plan.push_back({k, false});
        }
        std::uniform_int_distribution<int> pick(0, 8);
        std::uniform_int_distribution<int> percent(0, 99);
        for (int i = 0; i < count; ++i) {
            // Without --teach the first outcome is always a fresh pick, since there is nothing yet
            // to repeat.
            const bool repeat = !m_plan.empty() && percent(m_random) < 25; // the same animal again
            const int k = repeat ? m_plan.back().kind : kKinds[pick(m_random)];
            // Each outcome has a 12% chance of the highlighted frame; pick() is drawn only when
            // the outcome is not a repeat.
            m_plan.push_back({k, percent(m_random) < 12});
        }
    }

    void log(const QString& line)
    {
        // Flushing after every line lets a reader of the log see each event as it happens.
        m_log.write(line.toUtf8() + '\n');
        m_log.flush();
    }

    void command()
    {
        // Commands may come several in one read: each line is one.
        char buffer[256];
        // Reads at most 256 bytes; end of input (0) or a read error makes the game quit.
        const auto n = ::read(0, buffer, sizeof buffer);
        if (n <= 0) {
            QApplication::quit();
            return;
        }
        m_pending.append(buffer, qsizetype(n));
        // Runs each complete line and keeps any unfinished tail in m_pending for the next read.
        for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
            const QString line = QString::fromUtf8(m_pending.left(end)).trimmed();
            m_pending.remove(0, end + 1);
            run(line);
        }
    }

    void run(const QString& line)
    {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A missing or unreadable duration becomes 0, so the undo happens on the next turn of the
        // event loop.
        const int ms = words.value(1).toInt();
        if (line == QLatin1String("next")) {
            spin();
        } else if (words.value(0) == QLatin1String("cover")) {
            m_cover->show();
            m_cover->raise();
            log(QStringLiteral("covered %1").arg(QDateTime::currentMSecsSinceEpoch()));
            // Every "cover" starts its own timer, so after two overlapping covers the first timer
            // to fire hides the cover.
            QTimer::singleShot(ms, this, [this] {
                m_cover->hide();
                log(QStringLiteral("uncovered %1").arg(QDateTime::currentMSecsSinceEpoch()));
            });
        } else if (words.value(0) == QLatin1String("close")) {
            hide();
            log(QStringLiteral("closed %1").arg(QDateTime::currentMSecsSinceEpoch()));
            // The window is only hidden, so reopening shows the last picture again and repaints it
            // at once.
            QTimer::singleShot(ms, this, [this] {
                show();
                repaint();
                log(QStringLiteral("reopened %1").arg(QDateTime::currentMSecsSinceEpoch()));
            });
        } else if (words.value(0) == QLatin1String("move")) {
            move(x() + words.value(1).toInt(), y() + words.value(2).toInt());
            log(QStringLiteral("moved %1,%2").arg(x()).arg(y()));
        } else if (line == QLatin1String("border on")) {
            m_border.start();
            log(QStringLiteral("border on"));
        } else if (line == QLatin1String("border off")) {
            // Repainting after stopping the timer removes the frame from the screen straight away.
            m_border.stop();
            repaint();
            log(QStringLiteral("border off"));
        }
        // Checked apart from the chain above and never logged; any other unknown line is ignored.
        if (line == QLatin1String("quit"))
            QApplication::quit();
    }

    void spin()
    {
        // Once the plan is used up, each further spin only logs "end"; in timed mode this also
        // ends the chain of spins.
        if (m_next >= int(m_plan.size())) {
            log(QStringLiteral("end"));
            return;
        }
        // With the default 800 ms this gives 20 ticks: 19 reel frames, then the result on the
        // 20th; 30 ms gives 0, raised to 1, so the result comes on the first tick.
        m_spinLeft = std::max(1, m_spinMs / m_frames.interval());
        m_frames.start();
    }

    void frame()
    {
        if (--m_spinLeft > 0) {
            // The reel: two pictures sliding past, never still for two frames.
            std::uniform_int_distribution<int> pick(0, 8);
            // A shift between height/6 and height/2 (33 to 100 at 200 px) is never 0 or a whole
            // height, so the reel position changes on every frame.
            std::uniform_int_distribution<int> shift(height() / 6, height() / 2);
            m_reel = (m_reel + shift(m_random)) % height();
            const QImage a = sourcePicture(kKinds[pick(m_random)], m_twins, false)
                                 .scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
            const QImage b = sourcePicture(kKinds[pick(m_random)], m_twins, false)
                                 .scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
            QPainter p(&m_current);
            // Picture a ends where b begins, at m_reel, so the two cover the window together.
            p.drawImage(0, m_reel - height(), a);
            p.drawImage(0, m_reel, b);
            repaint();
            return;
        }
        m_frames.stop();
        // After the increment, m_next is the 1-based number of this outcome, which is the first
        // field logged.
        const Outcome o = m_plan[std::size_t(m_next++)];
        // The noise is drawn fresh on every showing, so the same kind never gives the same pixels
        // twice.
        m_current = shown(sourcePicture(o.kind, m_twins, o.highlight), size(), m_random);
        repaint();
        log(QStringLiteral("result %1 %2 %3 %4")
                .arg(m_next)
                .arg(o.kind)
                .arg(o.highlight ? 1 : 0)
                .arg(QDateTime::currentMSecsSinceEpoch()));
        if (!m_step)
            QTimer::singleShot(m_holdMs, this, &Game::spin);
    }

    // A single generator serves the plan, the reel and the noise, in the order they ask for
    // values.
    std::mt19937 m_random;
    bool m_twins;
    bool m_step;
    int m_spinMs;
    int m_holdMs;
    QFile m_log;
    std::vector<Outcome> m_plan;
    int m_next{0};
    QImage m_current;
    QTimer m_frames;
    // Ticks left in the current spin; frame() counts it down.
    int m_spinLeft{0};
    // Top edge of picture b on the reel, between 0 and height-1.
    int m_reel{0};
    QSocketNotifier* m_stdin{nullptr};
    QByteArray m_pending; // read from stdin, not yet a whole line
    QTimer m_border;
    int m_borderPhase{0};
    QWidget* m_cover{nullptr}; // a window of its own, deleted with the game
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser args;
    args.addOptions({
        {QStringLiteral("log"), QStringLiteral("truth log"), QStringLiteral("file")},
        {QStringLiteral("seed"), QStringLiteral("random seed"), QStringLiteral("n"), QStringLiteral("1")},
        {QStringLiteral("count"), QStringLiteral("outcomes after teaching"), QStringLiteral("n"), QStringLiteral("30")},
        {QStringLiteral("at"), QStringLiteral("window place"), QStringLiteral("x,y"), QStringLiteral("40,40")},
        {QStringLiteral("size"), QStringLiteral("window size"), QStringLiteral("w,h"), QStringLiteral("200,200")},
        {QStringLiteral("teach"), QStringLiteral("first the nine kinds once each")},
        {QStringLiteral("twins"), QStringLiteral("rabbit looks nearly like panda")},
        {QStringLiteral("step"), QStringLiteral("spin on a line 'next' from stdin")},
        {QStringLiteral("spin"), QStringLiteral("animation length"), QStringLiteral("ms"), QStringLiteral("800")},
        {QStringLiteral("hold"), QStringLiteral("result shown for"), QStringLiteral("ms"), QStringLiteral("1500")},
        {QStringLiteral("print-clipboard"), QStringLiteral("print the clipboard's text and end")},
    });
    args.process(app);
    // Prints the clipboard text with no trailing newline and exits before any window is made.
    if (args.isSet(QStringLiteral("print-clipboard"))) {
        std::fputs(QApplication::clipboard()->text().toUtf8().constData(), stdout);
        return 0;
    }
    Game game(args);
    game.start();
    return QApplication::exec();
}
