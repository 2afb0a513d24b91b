/*
 * Reads one folder into a list, sorts it and then steps through that list without going back to
 * the file system. Reset does the reading and sorting and puts the position on the first entry, so
 * a new walker counts as done until Reset is called. The mode picks one of two name comparisons
 * for the sort.
 */
#include "system/CSortedDirectoryWalker.h"

#include "system/CDirectoryWalker.h"

#include <algorithm>
#include <cstring>

namespace Orvik::System
{
namespace
{
bool ByWholeName(const char* x, const char* y)
{
    return std::strcmp(x, y) < 0;
}

// Only the stems decide when both names have a '.': "ab.c" comes before "abc.d" because the first
// 2 characters tie and 2 < 3. "a.txt" and "a.doc" count as equal, so the sort leaves them in the
// order they were read.
bool ByStem(const char* x, const char* y)
{
    const char* dotX = std::strrchr(x, '.');
    const char* dotY = std::strrchr(y, '.');
    if (dotX == nullptr || dotY == nullptr)
    {
        return ByWholeName(x, y);
    }
    const std::ptrdiff_t stemX = dotX - x;
    const std::ptrdiff_t stemY = dotY - y;
    const int order = std::strncmp(x, y, static_cast<std::size_t>(std::min(stemX, stemY)));
    return order != 0 ? order < 0 : stemX < stemY;
}
} // namespace

CSortedDirectoryWalker::CSortedDirectoryWalker(const char* folder, int mode, std::size_t maxEntries)
    : m_current(m_entries.end()), m_folder(folder), m_mode(mode), m_maxEntries(maxEntries)
{
}

bool CSortedDirectoryWalker::IsDone() const
{
    return m_current == m_entries.end();
}

void CSortedDirectoryWalker::End()
{
    m_current = m_entries.end();
}

void CSortedDirectoryWalker::Reset()
{
    m_entries.clear();
    m_cut = false;
    CDirectoryWalker walker(m_folder.GetCString());
    std::size_t count = 0;
    for (walker.Reset(); !walker.IsDone(); walker.Next())
    {
        // With a maximum of 2, the third entry found sets m_cut and is not stored; a folder of
        // exactly 2 entries is not cut.
        if (count++ == m_maxEntries)
        {
            m_cut = true;
            break;
        }
        m_entries.push_back(CEntry{Core::CCharString(walker.GetValue()), walker.IsFolder()});
    }
    // The list's merge sort stays in bounds and stable whatever the order's
    // quirks: the stem order is not transitive across names with and without
    // a '.'.
    const auto less = m_mode == 1 ? ByStem : ByWholeName;
    m_entries.sort([less](const CEntry& x, const CEntry& y)
                   { return less(x.name.GetCString(), y.name.GetCString()); });
    // Clearing the list invalidated the old position, so it must be set anew even when the folder
    // gave no entries.
    m_current = m_entries.begin();
}

void CSortedDirectoryWalker::Next()
{
    if (m_current != m_entries.end())
    {
        ++m_current;
    }
}

const char* CSortedDirectoryWalker::GetValue() const
{
    return m_current != m_entries.end() ? m_current->name.GetCString() : "";
}

bool CSortedDirectoryWalker::IsFolder() const
{
    return m_current != m_entries.end() && m_current->isFolder;
}
} // namespace Orvik::System
