/*
 * Sets up a window for control tests: the common control classes are registered, a visible 300 by
 * 200 parent is opened, and helpers then create children in it, feed mouse and key input, and read
 * back text and notifications. The input helpers pump the queue as their last step, so a test can
 * check results right after the call. Notifications are read from the spy's log of messages sent
 * to the parent.
 */
#pragma once

#include "windowing/controls/CommonControls.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/Focus.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/SysColors.h"
#include "windowing/core/SystemMetrics.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/WindowProps.h"
#include "windowing/core/WindowTree.h"
#include "windowing/tests/PaintTestFixture.h"

#include <string>
#include <vector>

namespace wl::testing
{
// A visible parent "P" for the controls of a test, with the system classes
// registered.
class ControlTest : public PaintTest
{
protected:
    void SetUp() override
    {
        PaintTest::SetUp();
        InitCommonControls();
        parent = Create("P", WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 300, 200});
        fills[parent] = kWhite;
    }

    // The rectangle is given by its edges and turned into a size: {10, 10, 60, 30} makes a control
    // 50 wide and 20 high. For a child window the menu argument carries the control id.
    HWND Control(const char* className, const char* title, DWORD style, RECT rect, int id = 7)
    {
        return CreateWindowEx(0, className, title, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                              rect.right - rect.left, rect.bottom - rect.top, parent,
                              reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    }

    // The WM_COMMAND codes the parent received from the control, in order.
    std::vector<WORD> Commands(HWND control)
    {
        std::vector<WORD> codes;
        for (const headless::SpyEntry& entry : spy.Entries())
        {
            // Comparing lParam with the control's handle leaves out commands from other controls.
            if (entry.record.hwnd == parent && entry.record.message == WM_COMMAND &&
                entry.record.lParam == reinterpret_cast<LPARAM>(control))
            {
                codes.push_back(HIWORD(entry.record.wParam));
            }
        }
        return codes;
    }

    static std::string Text(HWND hwnd)
    {
        // One extra character makes room for the terminating null; the resize to the returned
        // length then drops it.
        std::string text(static_cast<std::size_t>(GetWindowTextLength(hwnd)) + 1, '\0');
        text.resize(
            static_cast<std::size_t>(GetWindowText(hwnd, text.data(), static_cast<int>(text.size()))));
        return text;
    }

    static void ClickAt(HWND hwnd, POINT client)
    {
        headless::MoveToClient(hwnd, client);
        headless::Click();
        headless::Pump();
    }

    static void Chord(UINT modifier, UINT key, const std::string& text = std::string())
    {
        // The modifier goes down first and up last, so the key is pressed while it is held.
        headless::Key(modifier, true);
        headless::Key(key, true, text);
        headless::Key(key, false);
        headless::Key(modifier, false);
        headless::Pump();
    }

    HWND parent = nullptr;
};
} // namespace wl::testing
