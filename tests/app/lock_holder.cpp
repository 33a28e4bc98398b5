// Takes the single-instance lock of a folder for a test and keeps it until
// killed. Prints "locked", "busy" (another copy holds it; exit 1) or
// "unguarded: <why>" (exit 3); while holding, prints "show" for every request
// that its channel accepts. With "--ask" it asks the holder to show instead and
// prints "asked" or "unanswered".
#include <QCoreApplication>
#include <QTextStream>

#include "app/single_instance.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    rr::SingleInstance instance(args.at(1));
    QTextStream out(stdout);
    switch (instance.acquire()) {
    case rr::SingleInstance::Outcome::Acquired:
        break;
    case rr::SingleInstance::Outcome::HeldByAnotherCopy:
        if (args.contains(QStringLiteral("--ask"))) {
            out << (instance.askHolderToShow() ? "asked\n" : "unanswered\n");
            return 0;
        }
        out << "busy\n";
        return 1;
    case rr::SingleInstance::Outcome::Unguarded:
        out << "unguarded: " << instance.error() << '\n';
        return 3;
    }
    out << (instance.listening() ? "locked\n" : "locked, no channel\n");
    out.flush();
    QObject::connect(&instance, &rr::SingleInstance::showRequested, [&out] {
        out << "show\n";
        out.flush();
    });
    return QCoreApplication::exec();
}
