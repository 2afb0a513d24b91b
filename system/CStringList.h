#pragma once

#include "foundation/core/CCharString.h"
#include "foundation/coreutilities/Paths.h"

#include <vector>

namespace Orvik::System
{
// A list of strings, used as a list of folders (the folders searched for
// skins, models or plug-ins, for instance).
class CStringList
{
public:
    void Add(const char* text);
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    // index must lie in 0..GetCount() - 1.
    const Core::CCharString& GetAt(int index) const { return m_entries[static_cast<std::size_t>(index)]; }
    bool IsEmpty() const { return m_entries.empty(); }

    // Splits the text at the separator, normalises each part as a path and
    // appends the parts that are not empty then.
    void AddSplit(const char* text, char separator);
    // The index of the first folder of the list that the path lies inside,
    // with the path made relative to it; -1 when none. The path is normalised
    // in any case.
    int FindPath(PathString& path) const;

private:
    std::vector<Core::CCharString> m_entries;
};
} // namespace Orvik::System
