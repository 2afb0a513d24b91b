/*
 * Holds an open directory stream and the entry last read from it; a null stream is what done
 * means. Reset opens the folder and reads the first entry, and Next closes the stream itself when
 * no entry is left.
 */
#include "system/CDirectoryWalker.h"

#include "foundation/coreutilities/Paths.h"

#include <sys/stat.h>

namespace Orvik::System
{
CDirectoryWalker::CDirectoryWalker(const char* folder) : m_folder(folder) {}

CDirectoryWalker::~CDirectoryWalker()
{
    End();
}

bool CDirectoryWalker::IsDone() const
{
    return m_directory == nullptr;
}

void CDirectoryWalker::End()
{
    if (m_directory != nullptr)
    {
        closedir(m_directory);
        m_directory = nullptr;
    }
    m_entry = nullptr;
}

void CDirectoryWalker::Reset()
{
    End();
    if (m_folder.IsEmpty())
    {
        return;
    }
    m_directory = opendir(m_folder.GetCString());
    if (m_directory != nullptr)
    {
        Next();
    }
}

void CDirectoryWalker::Next()
{
    if (m_directory == nullptr)
    {
        return;
    }
    m_entry = readdir(m_directory);
    if (m_entry == nullptr)
    {
        End();
    }
}

const char* CDirectoryWalker::GetValue() const
{
    return m_entry != nullptr ? m_entry->d_name : "";
}

bool CDirectoryWalker::IsFolder() const
{
    if (m_entry == nullptr)
    {
        return false;
    }
    // The type delivered with the entry saves a stat call, but an unknown type or a link needs
    // one, as stat follows the link to its target.
    if (m_entry->d_type != DT_UNKNOWN && m_entry->d_type != DT_LNK)
    {
        return m_entry->d_type == DT_DIR;
    }
    Core::CCharString path(m_folder);
    AppendPathComponent(path, m_entry->d_name);
    struct stat status
    {
    };
    // A link whose target is missing fails here and counts as no folder.
    return stat(path.GetCString(), &status) == 0 && S_ISDIR(status.st_mode);
}
} // namespace Orvik::System
