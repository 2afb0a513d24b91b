#pragma once

#include "windowing/core/Messages.h"
#include "windowing/core/Types.h"

namespace wl
{
// Paths of the layer are Linux paths; buffers of MAX_PATH bytes hold any.
constexpr int MAX_PATH = 4096;

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;

// Sent to the browse callback before the dialog program starts.
constexpr UINT BFFM_INITIALIZED = 1;
// Sent to the callback's window: lParam is the UTF-8 folder to start in.
constexpr UINT BFFM_SETSELECTION = WM_USER + 103;

using BFFCALLBACK = int (*)(HWND hwnd, UINT message, LPARAM lParam, LPARAM data);

// The chosen folder; freed with CoTaskMemFree.
struct ITEMIDLIST;

struct BROWSEINFO
{
    HWND hwndOwner = nullptr;
    const ITEMIDLIST* pidlRoot = nullptr;
    // Out: the folder's name, when not null (MAX_PATH bytes).
    char* pszDisplayName = nullptr;
    const char* lpszTitle = nullptr;
    UINT ulFlags = 0;
    BFFCALLBACK lpfn = nullptr;
    LPARAM lParam = 0;
    int iImage = 0;
};

// Runs the folder dialog program with the owner disabled and the thread
// pumping. The callback gets BFFM_INITIALIZED on a proxy window first; a
// BFFM_SETSELECTION sent to that window sets the starting folder. Answers
// the chosen folder, NULL for a cancel or a failure.
ITEMIDLIST* SHBrowseForFolder(const BROWSEINFO* info);
// Copies the folder's path into a MAX_PATH buffer; FALSE (buffer untouched)
// for no list or a path that does not fit.
BOOL SHGetPathFromIDList(const ITEMIDLIST* list, char* path);
} // namespace wl
