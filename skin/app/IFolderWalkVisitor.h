#pragma once

namespace Orvik::AppEngine
{
// What a bounded folder walk reports. Paths are the folder walked joined with
// the names below it; names are the last component.
class IFolderWalkVisitor
{
public:
    // A sub-folder, before its contents; false skips it (no LeaveFolder).
    virtual bool EnterFolder(const char* path, const char* name) = 0;
    // The end of the folder last entered.
    virtual void LeaveFolder() = 0;
    // A file (or anything that is not a folder).
    virtual void VisitFile(const char* path, const char* name) = 0;
    virtual ~IFolderWalkVisitor() = default;
};
} // namespace Orvik::AppEngine
