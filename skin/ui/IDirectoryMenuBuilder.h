#pragma once

#include "datamodel/CaptureIdentities.h"
#include "foundation/core/IDisconnect.h"

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::GUI
{
class IMenu;
}

namespace Orvik::System
{
class CAllowedFolders;
}

namespace Orvik::AppEngine
{
// Lists the files of folders in a menu and keeps the selection in step with
// model objects. All model objects are optional and not owned; Disconnect
// lets them go.
class IDirectoryMenuBuilder : public virtual Core::IDisconnect
{
public:
    // Reads "directories", "file_types" and "root_path".
    virtual void Configure(const Containers::IConstNamedAttributes& attributes) = 0;
    // The custom items go before the folder contents rather than after.
    virtual void SetShowSubItemsBefore(bool before) = 0;
    virtual void SetFilePathString(DataModel::ICaptureString* string) = 0;
    virtual void SetFileNameString(DataModel::ICaptureString* string) = 0;
    virtual void SetRootIndexParam(DataModel::ICaptureParam* param) = 0;
    // Kept at the selected entry's index (-1 for none); its maximum follows
    // the number of entries.
    virtual void SetSelectedIndexParam(DataModel::ICaptureParam* param) = 0;
    // The folders it may list: a folder outside them, or reached through a
    // link out of them, adds nothing. None are allowed until set.
    virtual void SetAllowedFolders(const System::CAllowedFolders& folders) = 0;
    // Scans the folders again and refills the menu.
    virtual void Rebuild() = 0;
    // Records the skin's own items, replayed into the menu at each rebuild.
    virtual GUI::IMenu& GetCustomItems() = 0;
};
} // namespace Orvik::AppEngine
