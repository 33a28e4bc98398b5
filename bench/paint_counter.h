#pragma once
// Counts a widget's paint events: the benchmarks check that a step paints once.
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace rr::bench {

class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_count;
        return false;
    }

private:
    int m_count{0};
};

} // namespace rr::bench
