#pragma once

#include <chrono>
#include <string>

namespace Orvik::Audio::Plugin
{
// Tries to take an exclusive advisory lock (flock) on a file, made when
// missing, and holds it for its lifetime: processes that take it on the same
// file run one at a time. It waits at most the given time for another
// holder; it takes nothing where the file can be neither opened nor made,
// or where the path is a symbolic link, which is never followed.
class CLockFile
{
public:
    CLockFile(const std::string& path, std::chrono::milliseconds wait);
    ~CLockFile();
    CLockFile(const CLockFile&) = delete;
    CLockFile& operator=(const CLockFile&) = delete;

    bool IsHeld() const { return m_descriptor >= 0; }

private:
    int m_descriptor;
};
} // namespace Orvik::Audio::Plugin
