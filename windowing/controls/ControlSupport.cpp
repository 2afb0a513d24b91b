/*
 * Gives the controls their common services: telling the parent about events, choosing font and
 * colours, filling and framing rectangles, and registering a class. Both notify functions use
 * SendMessage, so the parent's handler has finished when they return, and it may have destroyed
 * the control by then.
 */
#include "windowing/controls/ControlSupport.h"

#include "windowing/controls/ControlMessages.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Styles.h"
#include "windowing/core/SysColors.h"
#include "windowing/core/WindowClass.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"
#include "windowing/gdi/Brushes.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/GdiObjects.h"

#include <cstdint>

namespace wl::detail
{
void NotifyParent(HWND control, WORD code)
{
    const auto id = static_cast<int>(GetWindowLongPtr(control, GWLP_ID));
    if (const HWND parent = GetParent(control))
    {
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
    }
}

LRESULT NotifyParentNm(HWND control, UINT code)
{
    // Lives on this stack frame, which is enough because the send returns only after the parent
    // has handled it; the parent must not keep the pointer.
    NMHDR header;
    header.hwndFrom = control;
    header.idFrom = static_cast<UINT_PTR>(GetWindowLongPtr(control, GWLP_ID));
    header.code = code;
    const HWND parent = GetParent(control);
    return parent != nullptr
               ? SendMessage(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header))
               : 0;
}

HFONT ControlFont(HFONT set)
{
    return set != nullptr ? set : reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

HBRUSH ControlColours(HWND control, HDC hdc, UINT message, int backgroundColour, int textColour)
{
    SetTextColor(hdc, GetSysColor(textColour));
    SetBkColor(hdc, GetSysColor(backgroundColour));
    const HWND parent = GetParent(control);
    const LRESULT answer = parent != nullptr ? SendMessage(parent, message, reinterpret_cast<WPARAM>(hdc),
                                                           reinterpret_cast<LPARAM>(control))
                                             : 0;
    if (answer != 0)
    {
        // Neither this brush nor the system one below is the caller's to delete.
        return reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(answer));
    }
    // The parent may have changed the text colour before answering 0, so it is set again.
    SetTextColor(hdc, GetSysColor(textColour));
    return GetSysColorBrush(backgroundColour);
}

void FillColour(HDC hdc, const RECT& rect, COLORREF colour)
{
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(hdc, &rect, brush);
    DeleteObject(ToObject(brush));
}

void FrameRectangle(HDC hdc, const RECT& rect, COLORREF colour)
{
    const HBRUSH brush = CreateSolidBrush(colour);
    // The right and bottom coordinates lie just outside the rectangle, so one that is 20 high has
    // its lower line from 19 to 20.
    const RECT edges[] = {{rect.left, rect.top, rect.right, rect.top + 1},
                          {rect.left, rect.bottom - 1, rect.right, rect.bottom},
                          {rect.left, rect.top, rect.left + 1, rect.bottom},
                          {rect.right - 1, rect.top, rect.right, rect.bottom}};
    for (const RECT& edge : edges)
    {
        FillRect(hdc, &edge, brush);
    }
    DeleteObject(ToObject(brush));
}

void RegisterControlClass(const char* name, WNDPROC procedure, UINT style)
{
    WNDCLASSEX windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = name;
    // The result is ignored: registering a name again fails and the first class stays.
    RegisterClassEx(&windowClass);
}
} // namespace wl::detail
