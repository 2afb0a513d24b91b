#pragma once

namespace Orvik::System
{
// Decides whether a file found by a folder search is the one searched for.
class IFindFileCheck
{
public:
    // folder: the folder being listed; name: the file's name in it.
    virtual bool Check(const char* folder, const char* name) = 0;
    virtual ~IFindFileCheck() = default;
};
} // namespace Orvik::System
