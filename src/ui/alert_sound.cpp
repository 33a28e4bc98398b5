#include "ui/alert_sound.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace rr::platform {
namespace {

// A player started and left to itself, its output dropped.
bool startQuietly(const QString& program, const QStringList& arguments)
{
    QProcess player;
    player.setProgram(program);
    player.setArguments(arguments);
    player.setStandardInputFile(QProcess::nullDevice());
    player.setStandardOutputFile(QProcess::nullDevice());
    player.setStandardErrorFile(QProcess::nullDevice());
    return player.startDetached();
}

} // namespace

void playAlertSound(bool rare)
{
    // The theme's event names: a bell for unusual, a warning for rare.
    const QString event = rare ? QStringLiteral("dialog-warning") : QStringLiteral("bell");
    const QString canberra = QStandardPaths::findExecutable(QStringLiteral("canberra-gtk-play"));
    if (!canberra.isEmpty()
        && startQuietly(canberra, {QStringLiteral("--id=") + event, QStringLiteral("--description=记路器遗漏提醒")}))
        return;
    const QString paplay = QStandardPaths::findExecutable(QStringLiteral("paplay"));
    const QString file = QStringLiteral("/usr/share/sounds/freedesktop/stereo/%1.oga").arg(event);
    if (!paplay.isEmpty() && QFileInfo::exists(file))
        startQuietly(paplay, {file});
}

} // namespace rr::platform
