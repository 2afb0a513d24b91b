#pragma once

#include "datamodel/objects/IDynamicPropertyValue.h"
#include "gui/tests/GuiTestFixture.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/core/Activation.h"
#include "windowing/core/Focus.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowTree.h"

#include <memory>
#include <string>

namespace Orvik::Audio::PluginHost::Testing
{
// A module loaded through a format's property loader, as a file dialog's
// choice would, with the choice dialog (of a shell member or a class)
// answered from inside its modal loop.
template <class Loader> class TPluginChoiceTest : public GUI::Testing::GuiTest
{
protected:
    static constexpr wl::UINT kInsideDialog = wl::WM_APP + 12;

    void SetUp() override
    {
        GuiTest::SetUp();
        owner = CreateTopLevel(100, 100, 400, 300);
    }

    // The loaded value, the dialog answered with the entry pick (pick < 0
    // cancels it); the number of dialogs shown.
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> Load(const std::string& path, int pick,
                                                                    int& dialogs)
    {
        SetProcedure(
            [&, pick](wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam) -> wl::LRESULT
            {
                if (hwnd == owner && message == kInsideDialog)
                {
                    const wl::HWND dialog = wl::GetLastActivePopup(wl::GetActiveWindow());
                    ++dialogs;
                    if (pick < 0)
                    {
                        wl::PostMessage(FindDialogChild(dialog, "Button", "Cancel"), wl::BM_CLICK, 0, 0);
                        return 0;
                    }
                    wl::SendMessage(FindDialogChild(dialog, "ComboBox"), wl::CB_SETCURSEL, pick, 0);
                    wl::PostMessage(FindDialogChild(dialog, "Button", "Ok"), wl::BM_CLICK, 0, 0);
                    return 0;
                }
                return wl::DefWindowProc(hwnd, message, wParam, lParam);
            });
        wl::PostMessage(owner, kInsideDialog, 0, 0);
        Loader loader;
        std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> value(loader.Load(path.c_str()));
        // A load that showed no dialog leaves the message queued: drain it.
        wl::MSG message{};
        while (wl::PeekMessage(&message, owner, kInsideDialog, kInsideDialog, wl::PM_REMOVE))
        {
        }
        return value;
    }

    // The dialog's child of the class (and caption), depth first; null when none.
    static wl::HWND FindDialogChild(wl::HWND parent, const char* className, const char* text = nullptr)
    {
        for (wl::HWND child = wl::GetWindow(parent, wl::GW_CHILD); child != nullptr;
             child = wl::GetWindow(child, wl::GW_HWNDNEXT))
        {
            char name[64] = {};
            wl::GetClassName(child, name, sizeof(name));
            char caption[64] = {};
            wl::GetWindowText(child, caption, sizeof(caption));
            if (std::string(name) == className && (text == nullptr || std::string(caption) == text))
                return child;
            if (const wl::HWND inner = FindDialogChild(child, className, text))
                return inner;
        }
        return nullptr;
    }

    wl::HWND owner = nullptr;
};
} // namespace Orvik::Audio::PluginHost::Testing
