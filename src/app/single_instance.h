#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace rr {

// One running copy per user session. The lock goes stale with its process, so
// a copy that was killed does not block the next start.
class SingleInstance
{
public:
    /* directory: where the lock lives; empty for the user's runtime folder. */
    explicit SingleInstance(QString directory = {});
    ~SingleInstance();

    /* True when this process now holds the lock; false when another live copy does. */
    bool acquire();
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace rr
