#pragma once

#include "windowing/core/Types.h"

#include <memory>
#include <unordered_map>

// What every control of the layer shares: its per-window state, its font,
// its notifications and its colours.
namespace wl::detail
{
// The state of each control of one class on the calling thread (controls
// live on their window's thread); dropped at WM_NCDESTROY.
template <typename State> class ControlStates
{
public:
    static State* Find(HWND hwnd)
    {
        const auto found = Map().find(hwnd);
        return found != Map().end() ? found->second.get() : nullptr;
    }
    static State& Create(HWND hwnd)
    {
        std::unique_ptr<State>& state = Map()[hwnd];
        state = std::make_unique<State>();
        return *state;
    }
    // The state is kept alive by the caller's handle until it returns.
    static std::unique_ptr<State> Remove(HWND hwnd)
    {
        const auto found = Map().find(hwnd);
        if (found == Map().end())
        {
            return nullptr;
        }
        std::unique_ptr<State> state = std::move(found->second);
        Map().erase(found);
        return state;
    }

private:
    static std::unordered_map<HWND, std::unique_ptr<State>>& Map()
    {
        static thread_local std::unordered_map<HWND, std::unique_ptr<State>> map;
        return map;
    }
};

// Sends WM_COMMAND(MAKEWPARAM(id, code), control) to the parent.
void NotifyParent(HWND control, WORD code);
// Sends WM_NOTIFY with the control's NMHDR to the parent; its answer.
LRESULT NotifyParentNm(HWND control, UINT code);

// The font a control draws with: the one set, else the default GUI font.
HFONT ControlFont(HFONT set);

// Asks the parent for the colours of a control's paint DC (WM_CTLCOLOREDIT
// or WM_CTLCOLORSTATIC). The answered brush, or the system colour's brush
// with the system text colour when the parent answers 0; the DC's text
// colour is set either way.
HBRUSH ControlColours(HWND control, HDC hdc, UINT message, int backgroundColour, int textColour);

// Draws a one-pixel frame inside the rectangle.
void FrameRectangle(HDC hdc, const RECT& rect, COLORREF colour);
// Fills the rectangle with a colour.
void FillColour(HDC hdc, const RECT& rect, COLORREF colour);

// Registers the class of a control (no instance: it serves every module).
void RegisterControlClass(const char* name, WNDPROC procedure, UINT style);
} // namespace wl::detail
