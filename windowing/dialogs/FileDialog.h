#pragma once

#include "windowing/core/Types.h"

namespace wl
{
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_DONTADDTORECENT = 0x02000000;

// Extended errors of the common dialogs.
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// Text is UTF-8. lpstrFilter is pairs of description and patterns
// ("*.a;*.b"), each ended by a zero, the list by one more zero.
struct OPENFILENAME
{
    DWORD lStructSize = 0;
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    const char* lpstrFilter = nullptr;
    char* lpstrCustomFilter = nullptr;
    DWORD nMaxCustFilter = 0;
    DWORD nFilterIndex = 0;
    // In: the proposed name; out: the chosen path.
    char* lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    // Out: the chosen file's name without its folder, when it fits.
    char* lpstrFileTitle = nullptr;
    DWORD nMaxFileTitle = 0;
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
    const char* lpstrDefExt = nullptr;
};

// Modal file dialogs run by the dialog program with the owner disabled and
// the thread pumping. The proposed name (or the initial folder) is where
// the dialog starts; a name ending in "/" or "/." opens that folder. A
// saved name without extension gets lpstrDefExt. FALSE with extended error
// 0 for a cancel, FNERR_BUFFERTOOSMALL for a path that does not fit
// nMaxFile (the buffer is left as it was), CDERR_INITIALIZATION when the
// dialog could not run; a missing program has been reported to the user
// already and reads as a cancel.
BOOL GetOpenFileName(OPENFILENAME* record);
BOOL GetSaveFileName(OPENFILENAME* record);
// The calling thread's extended error of its last file dialog.
DWORD CommDlgExtendedError();
} // namespace wl
