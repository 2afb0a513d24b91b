#pragma once

#include "datamodel/objects/CAction.h"
#include "gui/controls/CMenuBase.h"
#include "gui/tests/GuiTestFixture.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/controls/Menu.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/Window.h"
#include "windowing/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::Audio::Plugin::Testing
{
// One item of a native menu as the user sees it.
struct MenuItem
{
    std::string text;
    bool separator = false;
    bool checked = false;
    bool grayed = false;
    wl::HMENU subMenu = nullptr;
};

inline std::vector<MenuItem> MenuItems(wl::HMENU menu)
{
    std::vector<MenuItem> items;
    const int count = wl::GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position)
    {
        char text[512] = {};
        wl::MENUITEMINFO info;
        info.fMask = wl::MIIM_STRING | wl::MIIM_STATE | wl::MIIM_FTYPE | wl::MIIM_SUBMENU;
        info.dwTypeData = text;
        info.cch = sizeof(text);
        wl::GetMenuItemInfo(menu, static_cast<wl::UINT>(position), 1, &info);
        MenuItem item;
        item.separator = (info.fType & wl::MFT_SEPARATOR) != 0;
        item.text = item.separator ? "-" : text;
        item.checked = (info.fState & wl::MFS_CHECKED) == wl::MFS_CHECKED;
        item.grayed = (info.fState & wl::MFS_GRAYED) == wl::MFS_GRAYED;
        item.subMenu = info.hSubMenu;
        items.push_back(item);
    }
    return items;
}

// The texts, separators as "-".
inline std::vector<std::string> MenuTexts(wl::HMENU menu)
{
    std::vector<std::string> texts;
    for (const MenuItem& item : MenuItems(menu))
        texts.push_back(item.text);
    return texts;
}

inline int MenuPosition(wl::HMENU menu, const std::string& text)
{
    const std::vector<MenuItem> items = MenuItems(menu);
    for (std::size_t position = 0; position < items.size(); ++position)
    {
        if (items[position].text == text)
            return static_cast<int>(position);
    }
    return -1;
}

inline wl::HMENU SubMenuOf(wl::HMENU menu, const std::string& text)
{
    const int position = MenuPosition(menu, text);
    return position < 0 ? nullptr : MenuItems(menu)[static_cast<std::size_t>(position)].subMenu;
}

// Chooses the item at the position as the menu loop reports a choice.
inline void ChooseMenuItem(wl::HMENU menu, int position)
{
    wl::MSG message{};
    message.message = wl::WM_MENUCOMMAND;
    message.wParam = static_cast<wl::WPARAM>(position);
    message.lParam = reinterpret_cast<wl::LPARAM>(menu);
    ASSERT_EQ(position, GUI::CMenuBase::DispatchMenuCommand(message));
}

inline void ChooseMenuItem(wl::HMENU menu, const std::string& text)
{
    const int position = MenuPosition(menu, text);
    ASSERT_GE(position, 0) << "no item " << text;
    ChooseMenuItem(menu, position);
}

// Presses the keys inside the next menu loop: the window, of the test's
// window class, handles a message posted once the action, if any, posted
// its work (a menu opened by that work is then open) and presses them
// there. For a menu opened directly, call Post first. The test installs
// Procedure for its window class.
class CMenuKeys : public Core::ICommand
{
public:
    static constexpr wl::UINT kInsideMenu = wl::WM_APP + 21;

    CMenuKeys(wl::HWND window, std::vector<wl::UINT> keys, DataModel::Objects::CAction* action = nullptr)
        : m_action(action), m_window(window), m_keys(std::move(keys))
    {
        if (m_action != nullptr)
            m_action->GetExecutingChangedEvent().Connect(this);
    }
    ~CMenuKeys() override
    {
        if (m_action != nullptr)
            m_action->GetExecutingChangedEvent().RemoveAllOf(this);
    }
    CMenuKeys(const CMenuKeys&) = delete;
    CMenuKeys& operator=(const CMenuKeys&) = delete;

    // The end of the action's run: its work is queued before this message.
    void Execute() override
    {
        if (!m_action->IsExecuting())
            Post();
    }
    void Post() { wl::PostMessage(m_window, kInsideMenu, 0, 0); }
    // The window procedure for the test's window class that presses the
    // keys; it may outlive this object.
    std::function<wl::LRESULT(wl::HWND, wl::UINT, wl::WPARAM, wl::LPARAM)> Procedure()
    {
        return [window = m_window, keys = m_keys, pressed = m_pressed](wl::HWND hwnd, wl::UINT message,
                                                                       wl::WPARAM wParam, wl::LPARAM lParam)
        {
            if (hwnd != window || message != kInsideMenu)
                return wl::DefWindowProc(hwnd, message, wParam, lParam);
            for (const wl::UINT key : keys)
            {
                wl::headless::Key(key, true, key == wl::VK_RETURN ? "\r" : "");
                wl::headless::Key(key, false);
            }
            *pressed = true;
            return wl::LRESULT{0};
        };
    }
    bool Pressed() const { return *m_pressed; }

private:
    DataModel::Objects::CAction* m_action;
    wl::HWND m_window;
    std::vector<wl::UINT> m_keys;
    std::shared_ptr<bool> m_pressed = std::make_shared<bool>(false);
};
} // namespace Orvik::Audio::Plugin::Testing
