/*
 * Reads a regular file whole into memory, within a size limit set by the caller. Opening records
 * the state, size and identity from one descriptor, and the later read uses that same descriptor,
 * so replacing the path in between does not switch files. The read succeeds only if the file
 * yields exactly the recorded number of bytes.
 */
#include "system/ReadBoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Orvik::System
{
namespace
{
// read(2) that retries when a signal interrupts it.
ssize_t ReadSome(int descriptor, char* buffer, std::size_t length)
{
    ssize_t got = 0;
    do
    {
        got = ::read(descriptor, buffer, length);
    } while (got < 0 && errno == EINTR);
    return got;
}
} // namespace

std::string DescribeFileRead(EFileRead result, std::size_t maxSize)
{
    switch (result)
    {
    case EFileRead::kRead:
        return "";
    case EFileRead::kCannotOpen:
        return "cannot be opened";
    case EFileRead::kNotRegularFile:
        return "not a regular file";
    case EFileRead::kTooLarge:
        return "larger than " + std::to_string(maxSize) + " bytes";
    case EFileRead::kChangedWhileRead:
        return "changed size while read";
    case EFileRead::kReadFailed:
        break;
    }
    return "cannot be read";
}

CBoundedFile::CBoundedFile(const char* path)
{
    if (path == nullptr)
    {
        return;
    }
    // Without O_NONBLOCK opening a named pipe waits for a writer.
    m_descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status = {};
    // Both failures keep the initial state, kCannotOpen. A descriptor that did open is closed by
    // the destructor.
    if (m_descriptor < 0 || ::fstat(m_descriptor, &status) != 0)
    {
        return;
    }
    if (!S_ISREG(status.st_mode) || status.st_size < 0)
    {
        m_state = EFileRead::kNotRegularFile;
        return;
    }
    m_state = EFileRead::kRead;
    m_size = static_cast<std::size_t>(status.st_size);
    m_identity = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

CBoundedFile::~CBoundedFile()
{
    if (m_descriptor >= 0)
    {
        ::close(m_descriptor);
    }
}

EFileRead CBoundedFile::Read(std::size_t maxSize, std::vector<char>& bytes)
{
    // Swapping with a new vector gives back the old storage as well, which clear() would keep
    // during the read.
    std::vector<char>().swap(bytes);
    if (m_state != EFileRead::kRead)
    {
        return m_state;
    }
    if (m_size > maxSize)
    {
        return EFileRead::kTooLarge;
    }
    // Filled locally and handed over only at the end, so bytes stays empty on each early return.
    std::vector<char> read(m_size);
    std::size_t done = 0;
    while (done < read.size())
    {
        const ssize_t got = ReadSome(m_descriptor, read.data() + done, read.size() - done);
        // Zero means the end came too soon: a file opened at 100 bytes and cut to 60 gives 60,
        // then 0, and is reported as changed.
        if (got <= 0)
        {
            return got == 0 ? EFileRead::kChangedWhileRead : EFileRead::kReadFailed;
        }
        done += static_cast<std::size_t>(got);
    }
    // A byte past the size means that the file grew after it was opened.
    char beyond = 0;
    const ssize_t more = ReadSome(m_descriptor, &beyond, 1);
    if (more != 0)
    {
        return more > 0 ? EFileRead::kChangedWhileRead : EFileRead::kReadFailed;
    }
    bytes.swap(read);
    return EFileRead::kRead;
}

EFileRead ReadBoundedFile(const char* path, std::size_t maxSize, std::vector<char>& bytes)
{
    CBoundedFile file(path);
    return file.Read(maxSize, bytes);
}

bool GetFileIdentity(const char* path, CFileIdentity& identity)
{
    struct stat status = {};
    if (path == nullptr || ::stat(path, &status) != 0)
    {
        return false;
    }
    // Built from the same two fields as in CBoundedFile, so the two identities can be compared
    // with ==. On failure identity keeps its old value.
    identity = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
    return true;
}

bool IsRegularFile(const char* path)
{
    struct stat status = {};
    return path != nullptr && ::stat(path, &status) == 0 && S_ISREG(status.st_mode);
}
} // namespace Orvik::System
