#include "hosting/vst2/CVSTPresetFile.h"

#include "foundation/coreutilities/Paths.h"
#include "hosting/vst2/VSTPresetData.h"
#include "hosting/vst2/VSTPresetImage.h"
#include "system/platform/UserFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace Orvik::Audio::VSTHost
{
namespace
{
bool ReadWholeFile(const char* path, std::vector<std::uint8_t>& bytes)
{
    int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    struct stat status
    {
    };
    bool read = fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
                std::uint64_t(status.st_size) <= kMaxVSTPresetFileSize;
    if (read)
    {
        bytes.resize(std::size_t(status.st_size));
        std::size_t done = 0;
        while (read && done < bytes.size())
        {
            ssize_t n = ::read(file, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            read = n > 0;
            if (read)
                done += std::size_t(n);
        }
    }
    close(file);
    return read;
}

bool WriteAll(int file, const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        ssize_t n = write(file, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

// Writes the bytes to a new file beside the target and renames it over the
// target; the temporary file is removed on any failure.
bool ReplaceFile(const char* path, const std::vector<std::uint8_t>& bytes)
{
    std::string temporary = std::string(path) + ".XXXXXX";
    int file = mkostemp(temporary.data(), O_CLOEXEC);
    if (file < 0)
        return false;
    bool written = fchmod(file, 0644) == 0 && WriteAll(file, bytes) && fsync(file) == 0;
    written = close(file) == 0 && written;
    written = written && rename(temporary.c_str(), path) == 0;
    if (!written)
        unlink(temporary.c_str());
    return written;
}

bool EndsWith(const char* text, const char* suffix)
{
    std::size_t length = std::strlen(text);
    std::size_t suffixLength = std::strlen(suffix);
    return length >= suffixLength && std::strcmp(text + length - suffixLength, suffix) == 0;
}
} // namespace

CVSTPresetFile::CVSTPresetFile(CVSTEffectCaller& effect) : m_effect(effect)
{
    char* folder = nullptr;
    bool exists = System::GetUserDocumentsFolder(folder);
    std::unique_ptr<char[]> owned(folder);
    if (exists)
        m_defaultFolder = folder;
    else
    {
        std::unique_ptr<char[]> parent(System::GetParentFolder(folder));
        m_defaultFolder = parent.get();
    }
}

bool CVSTPresetFile::Load(const char* path)
{
    std::vector<std::uint8_t> bytes;
    if (!path || !ReadWholeFile(path, bytes))
        return false;
    return ReadVSTPresetData(m_effect, bytes.data(), bytes.size());
}

bool CVSTPresetFile::Save(const char* path)
{
    if (!path || !*path)
        return false;
    std::vector<std::uint8_t> bytes;
    if (!WriteVSTPresetData(m_effect, !EndsWith(path, ".fxb"), bytes))
        return false;
    return ReplaceFile(path, bytes);
}
} // namespace Orvik::Audio::VSTHost
