#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace rr {

// The start-up's second half waits for the first frame: ready() once every
// given window has painted (queued after its paint, so that paint is on screen
// first), or once the fallback has passed, whichever comes first; never twice.
// A window that is never exposed (no window manager maps it) must not hold
// back the rest.
class FirstFrame : public QObject
{
    Q_OBJECT

public:
    FirstFrame(const QList<QWidget*>& windows, int fallbackMs, QObject* parent = nullptr);
    ~FirstFrame() override;

    bool isReady() const { return m_ready; }

signals:
    void ready();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish();

    QList<QPointer<QWidget>> m_awaiting; // not painted yet
    bool m_ready{false};
};

} // namespace rr
