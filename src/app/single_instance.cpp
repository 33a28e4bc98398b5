#include "app/single_instance.h"

#include <QDir>
#include <QStandardPaths>

namespace rr {

SingleInstance::SingleInstance(QString directory)
{
    if (directory.isEmpty())
        directory = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (directory.isEmpty())
        directory = QDir::tempPath();
    QDir().mkpath(directory);
    m_path = QDir(directory).filePath(QStringLiteral("road-recorder.lock"));
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    m_lock = std::make_unique<QLockFile>(m_path);
    // A lock is stale only when its process is gone, never because it is old.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    m_lock.reset();
    return false;
}

} // namespace rr
