/*
 * Runs the system colour dialog and previews colours through a callback while it is open. Show
 * fills the record, publishes the callback in file-level state and blocks in ChooseColor;
 * meanwhile the static Hook compares the dialog's current colour with the last one reported. That
 * shared state is why two dialogs must not run at once.
 */
#include "gui/controls/CColorDialog.h"

#include "gui/CDpiAwarenessScope.h"
#include "gui/controls/IColorDialogCallback.h"
#include "gui/controls/ObjectWindows.h"
#include "windowing/core/Messages.h"
#include "windowing/dialogs/ColorDialog.h"
#include "windowing/gdi/DeviceContext.h"

namespace Orvik::GUI::Dialogs
{
namespace
{
// The running dialog's callback and the last colour it heard.
IColorDialogCallback* s_runningCallback = nullptr;
wl::COLORREF s_lastColor = 0;

wl::COLORREF ToColorRef(const Core::CColor& color)
{
    return wl::RGB(color.red, color.green, color.blue);
}

// Red sits in the lowest byte: 0x0080FF gives red 255, green 128 and blue 0.
Core::CColor FromColorRef(wl::COLORREF color)
{
    return Core::CColor(static_cast<unsigned char>(color & 0xFF),
                        static_cast<unsigned char>((color >> 8) & 0xFF),
                        static_cast<unsigned char>((color >> 16) & 0xFF));
}
} // namespace

CColorDialog::~CColorDialog() = default;

void CColorDialog::SetInitialColor(const Core::CColor* color)
{
    // Null only clears the flag; the old colour stays stored but is no longer used as the start or
    // reported on cancel.
    m_initialColorSet = color != nullptr;
    if (color != nullptr)
    {
        m_initialColor = *color;
    }
}

bool CColorDialog::Show(IObject* owner, IColorDialogCallback* callback)
{
    wl::COLORREF customColors[16] = {};
    wl::CHOOSECOLOR record;
    record.lStructSize = sizeof(record);
    record.hwndOwner = GetNativeHandleOf(owner);
    record.rgbResult = ToColorRef(m_initialColor);
    record.lpCustColors = customColors;
    record.Flags =
        wl::CC_FULLOPEN | wl::CC_ANYCOLOR | wl::CC_ENABLEHOOK | (m_initialColorSet ? wl::CC_RGBINIT : 0);
    record.lpfnHook = &CColorDialog::Hook;

    s_runningCallback = callback;
    // Starting from the initial colour keeps Hook from reporting it as a change.
    s_lastColor = m_initialColorSet ? ToColorRef(m_initialColor) : 0;
    const wl::DPI_AWARENESS_CONTEXT previous =
        GUI::SetThreadDpiAwarenessContext(wl::DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const wl::BOOL chosen = wl::ChooseColor(&record);
    // The thread's earlier DPI context is put back at once, so that it applies to the dialog
    // alone.
    GUI::SetThreadDpiAwarenessContext(previous);
    s_runningCallback = nullptr;

    if (chosen != 0)
    {
        if (callback != nullptr)
        {
            callback->OnColorChanged(FromColorRef(record.rgbResult));
        }
        return true;
    }
    // ChooseColor also answers 0 when it fails, so a failure takes this path too.
    if (m_initialColorSet && callback != nullptr)
    {
        callback->OnColorChanged(m_initialColor);
    }
    return false;
}

wl::UINT_PTR CColorDialog::Hook(wl::HWND dialog, wl::UINT message, wl::WPARAM, wl::LPARAM)
{
    if (message != wl::WM_COMMAND)
    {
        return 0;
    }
    const wl::COLORREF current = wl::GetChooseColorCurrent(dialog);
    if (s_runningCallback != nullptr && current != s_lastColor)
    {
        // Stored before the call out, so a command arriving during the callback does not report
        // the same colour again.
        s_lastColor = current;
        s_runningCallback->OnColorChanged(FromColorRef(current));
    }
    return 0;
}
} // namespace Orvik::GUI::Dialogs
