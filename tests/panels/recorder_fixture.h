#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <memory>

#include "app/recorder.h"
#include "logic/road/random_source.h"

namespace rr::test {

// A recorder started as the program starts, on a 1024-pixel screen, with the
// browser replaced by a list of the addresses it was asked to open.
struct RecorderFixture
{
    ScriptedRandom scripted{{0.5}};
    QList<QUrl> opened;
    bool browserAvailable{true};
    std::unique_ptr<Recorder> recorder;

    Recorder& start()
    {
        RecorderEnvironment environment;
        environment.screenWidth = 1024;
        environment.random = &scripted;
        environment.singleInstance = false;
        environment.openUrl = [this](const QUrl& url) {
            opened.append(url);
            return browserAvailable;
        };
        recorder = std::make_unique<Recorder>(std::move(environment));
        recorder->Form_Load();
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
