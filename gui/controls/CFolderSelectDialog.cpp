/*
 * Shows the system's folder browser and turns the chosen item into a path that the caller owns.
 * The setters only store text; Show lends those strings to the native record, so both must stay
 * unchanged until the browser closes. The starting folder travels as callback data and is selected
 * by BrowseCallback once the window exists.
 */
#include "gui/controls/CFolderSelectDialog.h"

#include "foundation/coreutilities/Paths.h"
#include "gui/CDpiAwarenessScope.h"
#include "gui/controls/ObjectWindows.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/dialogs/FolderDialog.h"
#include "windowing/dnd/Ole.h"

#include <vector>

namespace Orvik::GUI::Dialogs
{
CFolderSelectDialog::~CFolderSelectDialog() = default;

void CFolderSelectDialog::SetInitialDirectory(const char* path)
{
    m_initialDirectory = path;
    if (path != nullptr)
    {
        System::NormalizePath(m_initialDirectory);
    }
}

void CFolderSelectDialog::SetTitle(const char* title)
{
    m_title = title;
}

bool CFolderSelectDialog::Show(IObject* owner, char*& path)
{
    path = nullptr;
    // The new dialog style needs COM on this thread; the matching call comes after the item list
    // is freed.
    wl::CoInitialize(nullptr);
    std::vector<char> displayName(wl::MAX_PATH, '\0');
    wl::BROWSEINFO info;
    info.hwndOwner = GetNativeHandleOf(owner);
    info.pszDisplayName = displayName.data();
    if (!m_title.IsEmpty())
    {
        info.lpszTitle = m_title.GetCString();
    }
    info.ulFlags = wl::BIF_RETURNONLYFSDIRS | wl::BIF_NEWDIALOGSTYLE;
    info.lpfn = &CFolderSelectDialog::BrowseCallback;
    if (!m_initialDirectory.IsEmpty())
    {
        info.lParam = reinterpret_cast<wl::LPARAM>(m_initialDirectory.GetCString());
    }
    wl::ITEMIDLIST* list = nullptr;
    {
        CDpiAwarenessScope unaware;
        list = wl::SHBrowseForFolder(&info);
    }
    if (list != nullptr)
    {
        std::vector<char> folder(wl::MAX_PATH, '\0');
        // An item without a file system path leaves path null, so Show answers false as for a
        // cancel.
        if (wl::SHGetPathFromIDList(list, folder.data()) != 0)
        {
            path = Core::CCharString(folder.data()).Detach();
        }
        wl::CoTaskMemFree(list);
    }
    wl::CoUninitialize();
    return path != nullptr;
}

int CFolderSelectDialog::BrowseCallback(wl::HWND window, wl::UINT message, wl::LPARAM, wl::LPARAM data)
{
    if (message == wl::BFFM_INITIALIZED && data != 0)
    {
        // The 1 says that data is a path string and not an item list.
        wl::SendMessage(window, wl::BFFM_SETSELECTION, 1, data);
    }
    return 0;
}
} // namespace Orvik::GUI::Dialogs
