/*
 * Holds the constants and structures through which the controls and their parents talk. Requests
 * reach a control as BM_, EM_, CB_, TCM_ and TTM_ messages beside the general WM_ ones. Events go
 * back to the parent as WM_COMMAND, with a BN_, EN_ or CBN_ code in the high word of wParam, or as
 * WM_NOTIFY with a pointer to an NMHDR.
 */
#pragma once

#include "windowing/core/Types.h"

// The messages, styles and notifications of the layer's controls, with their
// Win32 values.
namespace wl
{
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_MENUCOMMAND = 0x0126;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;

// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
// Covers Enter and Escape too, so a dialog does not act on them first; the combo box answers with
// it only while its list is open.
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// The header of every WM_NOTIFY.
struct NMHDR
{
    // The sending control; together with idFrom and code it lets one handler of the parent serve
    // several controls.
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};

// "Button"
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
// The type is a number in the low four bits, not a set of flags, so mask before comparing: 0x1003
// & 0x000F gives 0x0003, an auto check box that also has BS_PUSHLIKE.
constexpr DWORD BS_TYPEMASK = 0x000F;
constexpr DWORD BS_PUSHLIKE = 0x1000;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_CLICK = 0x00F5;
constexpr WPARAM BST_UNCHECKED = 0;
constexpr WPARAM BST_CHECKED = 1;
constexpr WORD BN_CLICKED = 0;

// "Edit"
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_READONLY = 0x0800;
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_UPDATE = 0x0400;

// "ComboBox"
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_INITSTORAGE = 0x0161;
constexpr LRESULT CB_ERR = -1;
constexpr LRESULT CB_ERRSPACE = -2;
// An arrow key on a closed list sends this alone; a pick sends CBN_SELENDOK first, then this if
// the index changed.
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_SELENDOK = 9;
constexpr WORD CBN_SELENDCANCEL = 10;

// "SysTabControl32"
constexpr UINT TCM_SETIMAGELIST = 0x1303;
constexpr UINT TCM_DELETEALLITEMS = 0x1309;
constexpr UINT TCM_GETCURSEL = 0x130B;
constexpr UINT TCM_SETCURSEL = 0x130C;
constexpr UINT TCM_INSERTITEMW = 0x133E;
constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
// A negative code kept in the unsigned code field: with a 32-bit UINT, -551 becomes 0xFFFFFDD9.
constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551);
constexpr UINT TCN_SELCHANGING = static_cast<UINT>(-552);

// TCM_INSERTITEMW's item; the text is UTF-8.
struct TCITEM
{
    UINT mask = 0;
    DWORD dwState = 0;
    DWORD dwStateMask = 0;
    const char* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = -1;
    LPARAM lParam = 0;
};

// "tooltips_class32"
constexpr UINT TTM_ACTIVATE = 0x0401;
constexpr UINT TTM_RELAYEVENT = 0x0407;
constexpr UINT TTM_SETMAXTIPWIDTH = 0x0418;
constexpr UINT TTM_ADDTOOLW = 0x0432;
constexpr UINT TTM_UPDATETIPTEXTW = 0x0439;
constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_TRANSPARENT = 0x0100;

// A tool of TTM_ADDTOOLW and TTM_UPDATETIPTEXTW; the text is UTF-8.
struct TOOLINFO
{
    UINT cbSize = sizeof(TOOLINFO);
    UINT uFlags = 0;
    HWND hwnd = nullptr;
    UINT_PTR uId = 0;
    RECT rect;
    HINSTANCE hinst = nullptr;
    const char* lpszText = nullptr;
    LPARAM lParam = 0;
};

// The class names.
constexpr const char* WC_EDIT = "Edit";
constexpr const char* WC_BUTTON = "Button";
constexpr const char* WC_COMBOBOX = "ComboBox";
constexpr const char* TOOLTIPS_CLASS = "tooltips_class32";
constexpr const char* WC_TABCONTROL = "SysTabControl32";
} // namespace wl
