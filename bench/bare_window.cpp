// The baseline for start-up and idle figures: a bare frameless Qt window that
// shows one 242 x 749 picture (the board's background) and nothing else.
//   bare_window           ends right after its first complete frame (see
//                         first_frame.h), before any teardown
//   bare_window --idle    stays open with a 1 s timer that blinks a 4 x 32 strip,
//                         as the entry pad's marker does
//   bare_window --keys    the same, and every key press puts the whole picture
//                         on screen again: the baseline of a spin's key press
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstring>

#include "first_frame.h"

namespace {

class BareWindow : public QWidget
{
public:
    explicit BareWindow(bool quitAfterFirstFrame) :
        QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_quit(quitAfterFirstFrame)
    {
        m_picture = QPixmap(QStringLiteral(":/board/background.png"));
        setFixedSize(242, 749);
    }

protected:
    void keyPressEvent(QKeyEvent*) override { update(); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_picture);
        if (m_quit && !m_quitQueued) {
            // The frame is flushed when this paint returns; quit after that.
            m_quitQueued = true;
            QTimer::singleShot(0, qApp, [] { rr::bench::endAtFirstFrame(); });
        }
    }

private:
    QPixmap m_picture;
    bool m_quit;
    bool m_quitQueued{false};
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const bool keys = argc > 1 && std::strcmp(argv[1], "--keys") == 0;
    const bool idle = keys || (argc > 1 && std::strcmp(argv[1], "--idle") == 0);
    BareWindow window(!idle);
    window.move(760, 0);
    QWidget marker(&window);
    marker.setGeometry(184, 4, 4, 32);
    marker.setAutoFillBackground(true);
    marker.setPalette(QPalette(Qt::red));
    QTimer blink;
    if (idle) {
        blink.setTimerType(Qt::PreciseTimer);
        QObject::connect(&blink, &QTimer::timeout, &marker, [&marker] { marker.setVisible(marker.isHidden()); });
        blink.start(1000);
    }
    window.show();
    return QApplication::exec();
}
