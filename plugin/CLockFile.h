#pragma once

#include <string>

namespace Orvik::Audio::Plugin
{
// Holds an exclusive advisory lock (flock) on a file, made when missing, for
// its lifetime: processes that take it on the same file run one at a time.
// Where the file can be neither opened nor made (a folder that cannot be
// written) it holds nothing.
class CLockFile
{
public:
    explicit CLockFile(const std::string& path);
    ~CLockFile();
    CLockFile(const CLockFile&) = delete;
    CLockFile& operator=(const CLockFile&) = delete;

private:
    int m_descriptor;
};
} // namespace Orvik::Audio::Plugin
