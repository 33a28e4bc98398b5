// Holds the single-instance lock of a folder for a test: prints "locked" (or
// "busy" when another process holds it) and then waits to be killed.
#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

#include "app/single_instance.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    rr::SingleInstance instance(QString::fromLocal8Bit(argv[1]));
    QTextStream out(stdout);
    if (!instance.acquire()) {
        out << "busy\n";
        out.flush();
        return 1;
    }
    out << "locked\n";
    out.flush();
    for (;;)
        QThread::sleep(1);
}
