#pragma once

#include "foundation/core/CCharString.h"
#include "windowing/core/Types.h"

namespace Orvik::GUI
{
class IObject;
}

namespace Orvik::GUI::Dialogs
{
// The system's folder dialog: made on the stack, configured, shown.
class CFolderSelectDialog
{
public:
    CFolderSelectDialog() = default;
    CFolderSelectDialog(const CFolderSelectDialog&) = delete;
    CFolderSelectDialog& operator=(const CFolderSelectDialog&) = delete;
    virtual ~CFolderSelectDialog();

    // The folder selected when the dialog opens, normalised; null clears it.
    void SetInitialDirectory(const char* path);
    // Shown above the folders; null clears it.
    void SetTitle(const char* title);

    // Modal, owned by the object's window (or none). On success path receives
    // a new array (the caller deletes it with delete[]) holding the chosen
    // folder; otherwise path is null.
    bool Show(IObject* owner, char*& path);

private:
    static int BrowseCallback(wl::HWND window, wl::UINT message, wl::LPARAM lParam, wl::LPARAM data);

    Core::CCharString m_initialDirectory;
    Core::CCharString m_title;
};
} // namespace Orvik::GUI::Dialogs
