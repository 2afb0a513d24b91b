/*
 * Replaces a file in one step: the bytes go to a temporary file beside it, which takes the
 * target's name only once every earlier step has succeeded.
 */
#include "hosting/modules/PresetFileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace Orvik::Audio::PluginHost
{
namespace
{
bool WriteAll(int file, const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        // write may take fewer bytes than asked, so the loop goes on from what is done; an
        // interrupted call is repeated.
        ssize_t n = write(file, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}
} // namespace

bool ReplaceFile(const char* path, const std::vector<std::uint8_t>& bytes)
{
    if (!path || !*path)
        return false;
    std::string temporary = std::string(path) + ".XXXXXX";
    int file = mkostemp(temporary.data(), O_CLOEXEC);
    if (file < 0)
        return false;
    // mkostemp creates the file with mode 0600, hence the fchmod. fsync comes before the rename,
    // so that the name never moves to unwritten data.
    bool written = fchmod(file, 0644) == 0 && WriteAll(file, bytes) && fsync(file) == 0;
    // close stands first so that it runs even after a failed write.
    written = close(file) == 0 && written;
    written = written && rename(temporary.c_str(), path) == 0;
    if (!written)
        unlink(temporary.c_str());
    return written;
}
} // namespace Orvik::Audio::PluginHost
