#pragma once

#include <QString>
#include <QStringList>

namespace rr {

// What the command line asks for. Read before the application object is made,
// so that --help and a wrong option are answered without a display.
struct CommandLine
{
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    bool watch = false;
    QString watchRect; // --watch X,Y,W,H
    QString display; // Qt's -display NAME, empty when not given
    QString platform; // Qt's -platform NAME, empty when not given
    QString error; // what was wrong, for Action::Error
};

/* arguments[0] is the program; the first help, version or mistake decides. */
CommandLine parseCommandLine(const QStringList& arguments);

QString usageText();

/* The display that opening the windows tries, as the user would name it:
   "\":1\" (from -display)", "\":0\"", or "(DISPLAY is not set)". Empty
   environment values count as unset. */
QString displayTried(const CommandLine& line, const QString& displayVariable, const QString& platformVariable,
    const QString& waylandDisplayVariable);

} // namespace rr
