/*
 * Decides where a download may be stored and writes it there by way of a temporary file.
 * ResolveTarget turns a requested path into a checked absolute one, or "" when it is refused. Open
 * then creates the temporary file, Write appends to it, and Commit or Discard ends it. The
 * descriptor is -1 whenever no file is open, and the temporary's name is empty once there is
 * nothing left to remove.
 */
#include "skin/app/model_actions/CDownloadFile.h"

#include "skin/app/model_actions/ActionTexts.h"

#include "system/CAllowedFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace Orvik::AppEngine::ModelActions
{
namespace
{
bool IsPlainFolder(const std::string& path)
{
    // lstat does not follow a link, so a link to a folder does not count as a folder.
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool LiesBelow(const std::string& path, const std::string& folder)
{
    // The character after the prefix must be a slash: below "/d/Downloads", "/d/Downloads/a"
    // passes while "/d/Downloads2/a" and "/d/Downloads/" do not.
    return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}
} // namespace

std::string CDownloadFile::ResolveTarget(const System::CAllowedFolders& folders, const std::string& path)
{
    if (folders.GetWriteFolders().empty() || path.empty())
        return "";
    const std::string folder = folders.GetWriteFolders().front() + "/Downloads";
    // mkdir runs only if the folders permit it, and the result is looked at again before it is
    // used.
    if (!IsPlainFolder(folder) &&
        (!folders.MayWrite(folder.c_str()) || mkdir(folder.c_str(), 0755) != 0 || !IsPlainFolder(folder)))
        return "";
    // The joined path is normalised before the prefix test, so the test sees the same text that is
    // returned.
    const std::string joined = NormalizedPath(
        (System::IsAbsolutePath(path.c_str()) ? path : folder + "/" + NormalizedPath(path.c_str())).c_str());
    if (!LiesBelow(joined, folder))
        return "";
    // Every folder between the download folder and the file must be a real
    // folder, and the file itself no link: nothing leads elsewhere.
    for (std::size_t slash = joined.find('/', folder.size() + 1); slash != std::string::npos;
         slash = joined.find('/', slash + 1))
    {
        // For "/d/Downloads/a/b/f" this checks "/d/Downloads/a" and then "/d/Downloads/a/b". A
        // missing folder is refused too; none is created here.
        if (!IsPlainFolder(joined.substr(0, slash)))
            return "";
    }
    // A target that does not exist yet passes; an existing one must be a regular file.
    struct stat info;
    if (lstat(joined.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return "";
    return folders.MayWrite(joined.c_str()) ? joined : "";
}

bool CDownloadFile::Open(const std::string& target)
{
    Discard();
    std::unique_ptr<char[]> parent(System::GetParentFolder(target.c_str()));
    std::string pattern = std::string(parent.get()) + ".download-XXXXXX";
    // mkostemp replaces the X characters in the pattern, which then holds the real name to rename
    // or unlink later.
    const int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0)
        return false;
    m_target = target;
    m_temporary = pattern;
    m_descriptor = descriptor;
    m_written = 0;
    return true;
}

bool CDownloadFile::Write(const char* data, std::size_t size)
{
    if (m_descriptor < 0)
        return false;
    // Checked before writing, so a block that would cross the limit is refused whole.
    if (m_written + size > kMaxSize)
    {
        Discard();
        return false;
    }
    while (size > 0)
    {
        const ssize_t written = write(m_descriptor, data, size);
        // A signal before any byte was written is no error. A short write moves the pointer on and
        // the loop sends the rest.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            Discard();
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
        m_written += static_cast<std::uint64_t>(written);
    }
    return true;
}

bool CDownloadFile::Commit()
{
    if (m_descriptor < 0)
        return false;
    // close can report a late write error, so its result decides whether the target is replaced.
    // The descriptor is given up in either case and must not be closed again.
    const bool closed = close(m_descriptor) == 0;
    m_descriptor = -1;
    if (!closed || rename(m_temporary.c_str(), m_target.c_str()) != 0)
    {
        unlink(m_temporary.c_str());
        m_temporary.clear();
        return false;
    }
    m_temporary.clear();
    return true;
}

void CDownloadFile::Discard()
{
    // May be called at any time and repeatedly. After a successful Commit both conditions are
    // false, so the destructor leaves the finished file alone.
    if (m_descriptor >= 0)
    {
        close(m_descriptor);
        m_descriptor = -1;
    }
    if (!m_temporary.empty())
    {
        unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}
} // namespace Orvik::AppEngine::ModelActions
