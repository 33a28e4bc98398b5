/*
 * Draws and handles the watcher panel on a PictureWindow: the layout.h constants place the
 * preview, question box, status line, nine sample cells and four buttons, Form_Load adds hotspots
 * for them, and An_MouseDown turns presses into WatchController calls. The controller's changed()
 * refreshes the slot hotspots and repaints everything, while previewChanged() repaints just the
 * preview box when shown. An animal with one sample is drawn across its whole cell, and one with
 * more as up to kSlots small pictures in a two-by-two grid of slots. Choosing the rectangle opens
 * a SelectionOverlay made on first use, and watching pauses while it is open.
 */
#include "windows/watch/watcher_window.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "ui/image_control.h"
#include "ui/platform.h"
#include "windows/layout.h"
#include "windows/watch/selection_overlay.h"
#include "windows/watch/watch_controller.h"

namespace rr {
namespace {

// The places of layout.h, where tools/art/watch.py draws the panel.
constexpr QRect kPreview = layout::kWatchPreview;
constexpr QRect kQuestion = layout::kWatchQuestion;
constexpr QRect kStatus = layout::kWatchStatus;
constexpr int kCellTop = layout::kWatchFirstSample.y();
constexpr int kCell = layout::kWatchFirstSample.width();
constexpr int kCellStep = layout::kWatchSampleStep;
constexpr int kCellLeft = layout::kWatchFirstSample.x();
constexpr QSize kSlot = layout::kWatchSampleSlot;
constexpr int kButtonTop = layout::kWatchButtonTop;
constexpr int kButtonW = layout::kWatchButtonSize.width();
constexpr int kButtonH = layout::kWatchButtonSize.height();
constexpr const std::array<int, 4>& kButtonLeft = layout::kWatchButtonLeft;
// Tooltip names by cell index; cell i acts on watch::kWatchedKinds[i] in An_MouseDown.
constexpr const char* kNames[9] = {"燕子", "鸽子", "孔雀", "老鹰", "狮子", "猴子", "熊猫", "兔子", "鲨鱼"};

// The cells lie in one row, each kCellStep to the right of the one before.
QRect cellRect(int i)
{
    return {kCellLeft + i * kCellStep, kCellTop, kCell, kCell};
}

/* The picture fitted into a box, keeping its shape. */
QRect fitted(const QSize& picture, const QRect& box)
{
    // For example, a 200×100 picture in a 100×100 box scales to 100×50 and is placed 25 pixels
    // down, centred both ways.
    const QSize size = picture.scaled(box.size(), Qt::KeepAspectRatio);
    return {box.x() + (box.width() - size.width()) / 2, box.y() + (box.height() - size.height()) / 2, size.width(),
        size.height()};
}

// The thumb holds three bytes per pixel, row by row, so pixel (x, y) starts at byte (y × kSide +
// x) × 3.
QImage thumbImage(const watch::Thumb& thumb)
{
    QImage image(watch::Thumb::kSide, watch::Thumb::kSide, QImage::Format_RGB32);
    for (int y = 0; y < watch::Thumb::kSide; ++y) {
        for (int x = 0; x < watch::Thumb::kSide; ++x) {
            const auto* p = &thumb.rgb[(std::size_t(y) * watch::Thumb::kSide + std::size_t(x)) * 3];
            image.setPixel(x, y, qRgb(p[0], p[1], p[2]));
        }
    }
    return image;
}

} // namespace

WatcherWindow::WatcherWindow(WatchController& controller) :
    PictureWindow({.colourKey = true, .band = WindowBand::Topmost, .drag = DragTrigger::MoveWithButtonHeld}),
    m_controller(controller)
{
    m_font.setFamilies({QStringLiteral("Noto Sans CJK SC")});
    m_font.setPixelSize(11);
    connect(&m_controller, &WatchController::changed, this, [this] {
        showSlots();
        update();
    });
    // Captures go on while the window is hidden, so the preview box is repainted only when it is
    // visible.
    connect(&m_controller, &WatchController::previewChanged, this, [this] {
        if (isVisible())
            updateLayout(kPreview);
    });
}

WatcherWindow::~WatcherWindow()
{
    // The overlay is made without a parent, so the window deletes it; the QPointer is null if it
    // is already gone, and deleting null does nothing.
    delete m_overlay.data();
}

SelectionOverlay* WatcherWindow::overlay() const
{
    return m_overlay.data();
}

QRect WatcherWindow::slotRect(int cell, int nth)
{
    const QRect c = cellRect(cell);
    // Slots fill two per row: nth 3 is in the second column and the second row, one slot width
    // right of and one slot height below the cell's corner.
    return {c.x() + (nth % 2) * kSlot.width(), c.y() + (nth / 2) * kSlot.height(), kSlot.width(), kSlot.height()};
}

QPoint WatcherWindow::homePosition(int boardLeft)
{
    // The offset is scaled before it is added to the board's left, and x is clamped at 0 so the
    // window never starts left of the screen.
    return {std::max(0, boardLeft + scaled(layout::kWatchFromLeft.x())), scaled(layout::kWatchFromLeft.y())};
}

void WatcherWindow::Form_Load()
{
    setAttribute(Qt::WA_ShowWithoutActivating); // the player is at the game
    setBackground(platform::asset(QStringLiteral("watch/background.gif")));
    setLayoutSize(kSize);
    // The tips follow the buttons' order, since Select, Toggle, ForgetAll and Close are
    // consecutive from 1 and Select + i picks each.
    const QString tips[4] = {QStringLiteral("选区：拖出游戏显示结果的区域"), QStringLiteral("看屏开/关"),
        QStringLiteral("全部忘记，重新学习"), QStringLiteral("关闭看屏窗口（看屏照常进行）")};
    for (int i = 0; i < 4; ++i)
        addHotspot(Select + i, QRect(kButtonLeft[static_cast<std::size_t>(i)], kButtonTop, kButtonW, kButtonH))
            ->setToolTip(tips[i]);
    // Cell hotspots take indexes FirstSample to FirstSample + 8, and the slot hotspots then
    // FirstSlot onward through slotButton.
    for (int i = 0; i < 9; ++i) {
        addHotspot(FirstSample + i, cellRect(i))
            ->setToolTip(QStringLiteral("%1：按一下忘记这个样本").arg(QString::fromUtf8(kNames[i])));
    }
    for (int i = 0; i < 9; ++i) {
        for (int n = 0; n < kSlots; ++n) {
            addHotspot(slotButton(i, n), slotRect(i, n))
                ->setToolTip(QStringLiteral("%1：按一下全部忘记，右键删这一个样本").arg(QString::fromUtf8(kNames[i])));
        }
    }
    showSlots();
}

void WatcherWindow::showSlots()
{
    const auto& samples = m_controller.session().samples();
    // Only slot hotspots fall in the range; all four slots of a kind are shown while it has more
    // than one sample and hidden otherwise, leaving its cell's own hotspot.
    for (auto* hotspot : findChildren<Hotspot*>()) {
        const int slot = hotspot->index() - FirstSlot;
        if (slot >= 0 && slot < 9 * kSlots)
            hotspot->setVisible(samples.countOf(watch::kWatchedKinds[slot / kSlots]) > 1);
    }
}

void WatcherWindow::An_MouseDown(int index, Qt::MouseButton button)
{
    switch (index) {
    case Select:
        startSelection();
        return;
    case Toggle:
        m_controller.setWatching(!m_controller.watching());
        return;
    case ForgetAll:
        m_controller.forgetAll();
        return;
    case Close:
        hide();
        return;
    default:
        break;
    }
    // For example, index 30 is slot 9: kind 9 / 4 = 2, the third, and sample 9 % 4 = 1, its
    // second.
    if (index >= FirstSlot && index < FirstSlot + 9 * kSlots) {
        const ResultKind kind = watch::kWatchedKinds[(index - FirstSlot) / kSlots];
        if (button == Qt::RightButton)
            m_controller.removeSample(kind, (index - FirstSlot) % kSlots); // an empty slot: nothing
        else
            m_controller.forget(kind);
        return;
    }
    // A press on a cell forgets the whole kind; indexes outside every range are ignored.
    const int i = index - FirstSample;
    if (i >= 0 && i < 9)
        m_controller.forget(watch::kWatchedKinds[i]);
}

void WatcherWindow::startSelection()
{
    // A chosen rectangle goes straight to watchRect, which starts watching only if it passes the
    // checks; a cancel restores the watching state from before the selection.
    if (!m_overlay) {
        m_overlay = new SelectionOverlay;
        m_overlay->setObjectName(QStringLiteral("WatchSelection"));
        connect(m_overlay.data(), &SelectionOverlay::chosen, &m_controller, &WatchController::watchRect);
        connect(m_overlay.data(), &SelectionOverlay::cancelled, this,
            [this] { m_controller.setWatching(m_watchingBeforeSelection); });
    }
    // The overlay covers the watched rectangle: no captures of it meanwhile.
    m_watchingBeforeSelection = m_controller.watching();
    m_controller.setWatching(false);
    m_overlay->begin();
}

QString WatcherWindow::statusText() const
{
    // A message fills the whole line and hides the state.
    if (!m_controller.message().isEmpty())
        return m_controller.message();
    const QRect r = m_controller.rect();
    if (!r.isValid())
        return QStringLiteral("未选区：按“选区”拖出游戏显示结果的区域");
    int taught = 0;
    // Counts how many of the nine kinds have been taught; under nine the line shows learning
    // progress.
    for (ResultKind k : watch::kWatchedKinds)
        taught += m_controller.session().samples().taught(k) ? 1 : 0;
    QString text = m_controller.watching() ? QStringLiteral("看屏中") : QStringLiteral("看屏已关");
    text += QStringLiteral(" %1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    if (m_controller.restless())
        text += QStringLiteral(" · ") + WatchController::restlessText();
    else if (m_controller.asking())
        text += QStringLiteral(" · 右图是哪个？按键或点按记下");
    else if (taught < 9)
        text += QStringLiteral(" · 学习中 %1/9").arg(taught);
    else
        text += QStringLiteral(" · 九样已学");
    return text;
}

void WatcherWindow::paintContent(QPainter& painter)
{
    // Smoothing is on only while scaling the preview and question; the single thumbs are drawn
    // unsmoothed.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage preview = m_controller.preview();
    if (!preview.isNull())
        painter.drawImage(fitted(preview.size(), kPreview), preview);
    const QImage question = m_controller.questionPicture();
    if (!question.isNull())
        painter.drawImage(fitted(question.size(), kQuestion), question);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const auto& samples = m_controller.session().samples();
    for (int i = 0; i < 9; ++i) {
        const ResultKind kind = watch::kWatchedKinds[i];
        // A kind with one sample fills its cell; with none, the loop below draws nothing, since
        // every indexOf is negative.
        if (samples.countOf(kind) == 1) {
            painter.drawImage(cellRect(i), thumbImage(samples.firstOf(kind)->thumb));
            continue;
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform); // 24 pixels down to 16
        for (int n = 0; n < kSlots; ++n) {
            const int index = samples.indexOf(kind, n);
            if (index >= 0)
                painter.drawImage(slotRect(i, n), thumbImage(samples.samples()[std::size_t(index)].thumb));
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    painter.setFont(m_font);
    // The answer text shows only where no question picture is drawn.
    if (question.isNull() && !m_controller.answer().isEmpty()) {
        // Where the question was: which entry answered it, to check against the game.
        painter.setPen(QColor(226, 228, 236));
        painter.drawText(kQuestion.adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, m_controller.answer());
    }
    // The status turns red while a message is set, and is cut with an ellipsis to fit inside its
    // 4-pixel margins.
    painter.setPen(m_controller.message().isEmpty() ? QColor(40, 42, 52) : QColor(190, 20, 20));
    painter.drawText(kStatus.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
        painter.fontMetrics().elidedText(statusText(), Qt::ElideRight, kStatus.width() - 8));
}

// The drag happens in the base class, so these handlers stay empty.
void WatcherWindow::Form_MouseMove(QMouseEvent*) { } // the base drags the window

void WatcherWindow::Form_MouseDown(QMouseEvent*) { }

} // namespace rr
