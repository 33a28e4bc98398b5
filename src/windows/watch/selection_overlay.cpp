/*
 * Lets the user drag a rectangle on a frozen picture of every screen. begin() on the lead overlay
 * covers the screen under the pointer and makes one follower for each other screen. Each overlay
 * grabs its own screen, dims it and tracks its own drag in local coordinates. A release or Esc on
 * any overlay goes to the lead's finish, which hides them all and emits chosen with a global
 * rectangle or cancelled.
 */
#include "windows/watch/selection_overlay.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

namespace rr {
namespace {

// The rectangle between two pointer positions, whichever way the drag went
// (QRect(a, b).normalized() is a pixel off when b lies above or left of a).
QRect spanned(const QPoint& a, const QPoint& b)
{
    // Width and height are the plain differences, so a drag from (50,40) to (10,10) gives origin
    // (10,10) and size 40×30, with no extra pixel.
    return {QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
        QSize(std::abs(a.x() - b.x()), std::abs(a.y() - b.y()))};
}

} // namespace

SelectionOverlay::SelectionOverlay() : SelectionOverlay(nullptr) { }

SelectionOverlay::SelectionOverlay(SelectionOverlay* lead) :
    QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint),
    m_lead(lead ? lead : this)
{
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
}

SelectionOverlay::~SelectionOverlay() = default;

void SelectionOverlay::begin()
{
    QScreen* home = QGuiApplication::screenAt(QCursor::pos());
    if (!home)
        home = QGuiApplication::primaryScreen();
    // Followers from an earlier begin() are destroyed first, so another call still leaves one per
    // other screen.
    m_others.clear();
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen == home)
            continue;
        m_others.push_back(std::unique_ptr<SelectionOverlay>(new SelectionOverlay(this)));
        m_others.back()->setObjectName(objectName());
        m_others.back()->cover(screen);
    }
    cover(home);
    raise();
    activateWindow();
    setFocus();
    // Only the lead takes focus and the keyboard, so Esc reaches it whichever screen the drag is
    // on.
    grabKeyboard();
}

void SelectionOverlay::cover(QScreen* screen)
{
    // A still picture of the screen, so the user sees the game while choosing.
    m_screen = screen->grabWindow(0).toImage();
    m_dragging = false;
    m_from = m_to = {};
    setScreen(screen);
    setGeometry(screen->geometry());
    show();
}

std::vector<SelectionOverlay*> SelectionOverlay::others() const
{
    std::vector<SelectionOverlay*> out;
    for (const auto& other : m_others)
        out.push_back(other.get());
    return out;
}

void SelectionOverlay::finish(const QRect& area)
{
    releaseKeyboard();
    for (const auto& other : m_others) {
        other->m_dragging = false;
        other->hide();
    }
    m_dragging = false;
    hide();
    // Drags under 2 pixels arrive here as a null rectangle, so both a plain click and Esc end as
    // cancelled.
    if (area.isNull())
        emit cancelled();
    else
        emit chosen(area);
}

QRect SelectionOverlay::selection() const
{
    return spanned(m_from, m_to).translated(geometry().topLeft());
}

void SelectionOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_screen.isNull())
        p.drawImage(rect(), m_screen);
    p.fillRect(rect(), QColor(0, 0, 0, 110));
    const QRect area = spanned(m_from, m_to);
    if (m_dragging && !area.isEmpty()) {
        if (!m_screen.isNull()) {
            // The grabbed image can be larger than the widget; ratio maps the logical area to
            // image pixels, so a 3840-pixel grab on a 1920-wide overlay gives 2 and an area at x
            // 100 is read from image x 200.
            const qreal ratio = m_screen.width() / qreal(std::max(1, width()));
            const QRectF source(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio);
            // Redrawing the chosen part from the grab puts it over the dim fill undimmed, so it
            // stands out.
            p.drawImage(QRectF(area), m_screen, source);
        }
        p.setPen(QPen(QColor(255, 214, 0), 2));
        p.drawRect(area);
        p.setPen(Qt::white);
        p.drawText(area.bottomLeft() + QPoint(2, 16),
            QStringLiteral("%1,%2  %3×%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height()));
    }
    QFont font = p.font();
    font.setPixelSize(18);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 20, width(), 30), Qt::AlignCenter, QStringLiteral("选区：拖出游戏显示结果的区域，Esc 取消"));
}

void SelectionOverlay::mousePressEvent(QMouseEvent* event)
{
    m_from = m_to = event->position().toPoint();
    m_dragging = true;
    update();
}

void SelectionOverlay::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    m_to = event->position().toPoint();
    update();
}

void SelectionOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    m_to = event->position().toPoint();
    m_dragging = false;
    const QRect area = selection();
    // selection() adds this overlay's own top-left, so on a screen starting at x 1920 a local x of
    // 100 is reported as 2020.
    m_lead->finish(area.width() < 2 || area.height() < 2 ? QRect() : area); // a click is no drag
}

void SelectionOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return QWidget::keyPressEvent(event);
    m_lead->finish({});
}

} // namespace rr
