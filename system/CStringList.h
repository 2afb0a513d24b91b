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
    // The entry's text, owned by the list; an index outside the list gives
    // the first entry, an empty list null.
    const char* GetAt(int index) const;
    bool IsEmpty() const { return m_entries.empty(); }

    // Splits the text at the separator, normalises each part as a path and
    // appends the parts that are not empty then.
    void AddSplit(const char* text, char separator);
    // The index of the first folder of the list that the path lies inside,
    // with the path made relative to it; -1 when none. The path is normalised
    // in any case.
    int FindPath(PathString& path) const;
    // Makes a relative path absolute against the preferred folder, when it
    // names one, else against the first other folder in list order; with
    // requireFile only a folder under which the joined path names an
    // existing file fits. The joined path is normalised, so ".." climbs out
    // of the folder only where the path says so. The index of the folder
    // used; -1, with the path unchanged, for an absolute path or when none
    // fits.
    int ResolvePathAgainstRoots(PathString& path, bool requireFile, int preferred) const;

private:
    std::vector<Core::CCharString> m_entries;
};
} // namespace Orvik::System
