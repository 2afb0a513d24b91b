#pragma once

#include "gui/controls/IMenu.h"

namespace Orvik::AppEngine
{
// A view of a menu that refuses items once the menu holds the most a skin
// menu lists; a refused owned action or submenu is deleted.
class CBoundedMenu : public GUI::IMenu
{
public:
    CBoundedMenu(GUI::IMenu& menu, int maxItems) : m_menu(menu), m_maxItems(maxItems) {}

    const char* GetName() const override { return m_menu.GetName(); }
    int AddTextItem(const char* text, const char* shortcut) override;
    int AddCommandItem(DataModel::Objects::IConstAction* action, bool owned, const char* shortcut) override;
    int AddSeparator() override;
    int AddSubMenu(GUI::IMenu* menu, bool owned) override;
    void RemoveAllItems(bool recursive) override { m_menu.RemoveAllItems(recursive); }
    void DisconnectItems(bool recursive) override { m_menu.DisconnectItems(recursive); }
    int GetItemCount() const override { return m_menu.GetItemCount(); }
    wl::BOOL SetItemChecked(int index, bool checked) override
    {
        return m_menu.SetItemChecked(index, checked);
    }
    wl::BOOL SetItemEnabled(int index, bool enabled) override
    {
        return m_menu.SetItemEnabled(index, enabled);
    }
    Core::IEventProvider& GetItemSelectedEvent() override { return m_menu.GetItemSelectedEvent(); }
    wl::HMENU GetNativeHandle() const override { return m_menu.GetNativeHandle(); }

private:
    bool IsFull() const { return m_menu.GetItemCount() >= m_maxItems; }

    GUI::IMenu& m_menu;
    int m_maxItems;
};
} // namespace Orvik::AppEngine
