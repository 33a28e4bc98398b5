#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

#include "app/recorder.h"
#include "logic/road/random_source.h"
#include "test_support.h"

namespace rr::test {

// A recorder on a 1024-wide screen with the test's random source, no lock and
// no browser.
inline RecorderEnvironment testEnvironment(RandomSource* random)
{
    RecorderEnvironment env;
    env.screenWidth = 1024;
    env.random = random;
    env.singleInstance = false;
    env.openUrl = [](const QUrl&) { return true; };
    return env;
}

// The one recorder set-up of the tests: started as the program starts, on a
// 1024-pixel screen, with a scripted random source, no lock, and the browser
// replaced by a list of the addresses it was asked to open.
struct RecorderFixture
{
    explicit RecorderFixture(std::vector<double> script = {0.5}) : scripted(std::move(script)) { }

    ScriptedRandom scripted;
    QList<QUrl> opened;
    bool browserAvailable{true};
    bool started{false}; // what Form_Load returned
    std::unique_ptr<Recorder> recorder;

    /* adjust: changes to the environment before the start (release mode, folders).
       untilSettled: wait, as a user finds it, for the first frame and the rest of
       the start-up. */
    Recorder& start(const std::function<void(RecorderEnvironment&)>& adjust = {}, bool untilSettled = true)
    {
        RecorderEnvironment environment = testEnvironment(&scripted);
        environment.openUrl = [this](const QUrl& url) {
            opened.append(url);
            return browserAvailable;
        };
        if (adjust)
            adjust(environment);
        recorder = std::make_unique<Recorder>(std::move(environment));
        started = recorder->Form_Load();
        if (started && untilSettled)
            (void)QTest::qWaitFor([this] { return recorder->startupFinished(); }, 10000);
        return *recorder;
    }
};

// A press with any button, released again so that the next move carries no button.
inline void press(QWidget* widget, Qt::MouseButton button = Qt::LeftButton, QPoint pos = {})
{
    QTest::mousePress(widget, button, {}, pos);
    QTest::mouseRelease(widget, button, {}, pos);
}

// Qt reports the second of two quick presses as a double-click only.
inline void secondQuickPress(QWidget* widget, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseDClick(widget, button);
    QTest::mouseRelease(widget, button);
}

// The pointer moves over a point of a widget: the event goes to the widget's
// window, which hands it to the control under that point, as on a screen.
inline void hover(QWidget* widget, QPoint pos = {})
{
    if (pos.isNull())
        pos = widget->rect().center();
    QWidget* top = widget->window();
    QWindow* handle = top->windowHandle();
    QVERIFY2(handle, "the window was never shown");
    // Qt drops a move to where the pointer already is: step in from a point
    // beside it over the same control, where the handler does the same.
    const QPoint target = widget->mapTo(top, pos);
    QPoint beside = target + QPoint(1, 0);
    if (top->childAt(beside) != top->childAt(target))
        beside = target - QPoint(1, 0);
    QTest::mouseMove(handle, beside);
    QTest::mouseMove(handle, target);
}

// Unloaded windows go with deleteLater; this lets them go now.
inline void flushUnloads()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace rr::test
