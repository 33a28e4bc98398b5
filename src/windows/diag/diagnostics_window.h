#pragma once

#include <QLabel>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>

#include "logic/road/result_kind.h"
#include "ui/picture_window.h"

namespace rr {

class RecorderModel;
class RandomSource;

// A label of the panel: opaque, centred, and it keeps the mouse to itself, so
// moving over it is not a move over the bare panel.
class DiagLabel : public QLabel
{
    Q_OBJECT

public:
    DiagLabel(QWidget* parent, int index);
    int index() const { return m_index; }
    /* An opaque back colour. */
    void setBackColour(const QColor& colour);
    QColor backColour() const;

signals:
    void clicked(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_index{0};
    bool m_pressed{false};
};

// Where the colour probe reads the screen; tests replace both.
struct ScreenProbe
{
    std::function<QPoint()> cursor; // the pointer's screen position
    std::function<quint32(const QPoint&)> pixel; // 0x00BBGGRR, 0xFFFFFFFF when unreadable
};

// The diagnostics panel Mn: hidden and inert unless ReleaseMode is 0.
class DiagnosticsWindow : public PictureWindow
{
    Q_OBJECT

public:
    static constexpr int kComCount = 10;
    static constexpr int kLcorCount = 8;
    static constexpr int kLmCount = 7;
    static constexpr int kMaxSampleSide = 16384; // larger samples are refused unread

    DiagnosticsWindow(const RecorderModel& model, RandomSource& random);

    void Form_Load();
    QTimer& TimZj() { return m_TimZj; }

    // One tick of the continuous feed: one weighted outcome recorded.
    void TimZj_Timer();
    /* index 1-10 */
    void Com_Click(int index);
    // The colour probe at the pointer.
    void IFCor();

    /* Element 0 is the hidden template; 1-10, 1-8 and 1-7 are the labels in use. */
    DiagLabel* Com(int index) const { return m_Com.at(static_cast<std::size_t>(index)); }
    DiagLabel* Lcor6(int index) const { return m_Lcor6.at(static_cast<std::size_t>(index)); }
    DiagLabel* Lm(int index) const { return m_Lm.at(static_cast<std::size_t>(index)); }

    int SampleCount() const { return m_SampleCount; }
    int SampleIndex() const { return m_SampleIndex; }
    QPoint ProbePoint() const { return m_ProbePoint; }
    const std::array<std::int32_t, 7>& ProbeColour() const { return m_ProbeColour; }

    void setScreenProbe(ScreenProbe probe) { m_probe = std::move(probe); }

signals:
    /* kind: 1-8 or 10, one weighted draw of the feed. */
    void spinDrawn(rr::ResultKind kind);
    // The "end" command: the program ends at once.
    void endRequested();

protected:
    void Form_MouseMove(QMouseEvent* event) override;

private:
    DiagLabel* addLabel(int index, const QString& objectName);
    bool active() const;
    void showSample(int n);

    const RecorderModel& m_model;
    RandomSource& m_random;
    QTimer m_TimZj;
    std::array<DiagLabel*, kComCount + 1> m_Com{};
    std::array<DiagLabel*, kLcorCount + 1> m_Lcor6{};
    std::array<DiagLabel*, kLmCount + 1> m_Lm{};
    std::array<DiagLabel*, 2> m_otherTemplates{}; // Lsm(0) and Ljc(0): never used
    int m_SampleCount{0};
    int m_SampleIndex{0};
    QPoint m_ProbePoint;
    std::array<std::int32_t, 7> m_ProbeColour{};
    ScreenProbe m_probe;
};

} // namespace rr
