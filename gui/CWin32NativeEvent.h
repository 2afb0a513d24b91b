#pragma once

#include "gui/IEvent.h"
#include "gui/INativeEvent.h"

namespace Orvik::GUI
{
// The native event a window procedure builds from the four message values;
// its result starts at 0 and is what the procedure returns when handled.
class CWin32NativeEvent : public virtual IEvent, public virtual INativeEvent
{
public:
    CWin32NativeEvent(wl::HWND window, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam)
        : m_message(message), m_wParam(wParam), m_lParam(lParam), m_window(window)
    {
    }
    // A copy of the message with result 0: what a listener stores in it never
    // reaches the message being processed.
    explicit CWin32NativeEvent(const INativeEvent& other)
        : CWin32NativeEvent(other.GetWindowHandle(), other.GetMessage(), other.GetWParam(), other.GetLParam())
    {
    }

    INativeEvent& GetNativeEvent() const override { return const_cast<CWin32NativeEvent&>(*this); }
    wl::UINT GetMessage() const override { return m_message; }
    wl::WPARAM GetWParam() const override { return m_wParam; }
    wl::LPARAM GetLParam() const override { return m_lParam; }
    wl::HWND GetWindowHandle() const override { return m_window; }
    wl::LRESULT GetResult() const override { return m_result; }
    void SetResult(wl::LRESULT result) override { m_result = result; }

private:
    wl::UINT m_message;
    wl::WPARAM m_wParam;
    wl::LPARAM m_lParam;
    wl::HWND m_window;
    wl::LRESULT m_result = 0;
};
} // namespace Orvik::GUI
