#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

#include "ui/first_frame.h"

using namespace rr;

// The start-up's wait for the first frame, with plain windows.
class TestFirstFrame : public QObject
{
    Q_OBJECT

private slots:
    void readyOnceEveryWindowHasPainted();
    void aWindowNeverShownHoldsItBackOnlyUntilTheFallback();
};

void TestFirstFrame::readyOnceEveryWindowHasPainted()
{
    QWidget a, b, c;
    FirstFrame frame({&a, &b, &c}, 60'000); // the fallback never comes here
    QSignalSpy ready(&frame, &FirstFrame::ready);
    a.show();
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&a));
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    QTest::qWait(100); // two of three painted: still waiting
    QCOMPARE(ready.count(), 0);
    QVERIFY(!frame.isReady());
    c.show();
    QTRY_COMPARE(ready.count(), 1);
    QVERIFY(frame.isReady());
    // Later paints say nothing more.
    a.update();
    c.repaint();
    QTest::qWait(100);
    QCOMPARE(ready.count(), 1);
}

void TestFirstFrame::aWindowNeverShownHoldsItBackOnlyUntilTheFallback()
{
    QWidget shown;
    auto never = std::make_unique<QWidget>();
    FirstFrame frame({&shown, never.get()}, 200);
    QSignalSpy ready(&frame, &FirstFrame::ready);
    shown.show();
    QTRY_COMPARE(ready.count(), 1);
    never.reset(); // gone after the wait: nothing left to watch
    QTest::qWait(300); // past the fallback, and no second ready
    QCOMPARE(ready.count(), 1);
}

QTEST_MAIN(TestFirstFrame)
#include "test_first_frame.moc"
