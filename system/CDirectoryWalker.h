#pragma once

#include "foundation/containers/IConstValueIterator.h"
#include "foundation/core/CCharString.h"

#include <dirent.h>

namespace Orvik::System
{
// Lists the entry names of one folder in the order the file system gives
// them, "." and ".." included; it neither descends nor filters. A new walker
// is done until Reset; a folder that cannot be read leaves it done.
class CDirectoryWalker : public virtual Containers::IConstValueIterator<const char*>
{
public:
    explicit CDirectoryWalker(const char* folder);
    CDirectoryWalker(const CDirectoryWalker&) = delete;
    CDirectoryWalker& operator=(const CDirectoryWalker&) = delete;
    ~CDirectoryWalker() override;

    bool IsDone() const override;
    // Closes the listing.
    void End() override;
    // Starts the listing anew.
    void Reset() override;
    void Next() override;
    // The current entry's name, valid until the next Next, End or Reset; ""
    // when done.
    const char* GetValue() const override;
    // Whether the current entry is a folder, or a symbolic link to one.
    bool IsFolder() const;

private:
    DIR* m_directory = nullptr;
    const dirent* m_entry = nullptr;
    Core::CCharString m_folder;
};
} // namespace Orvik::System
