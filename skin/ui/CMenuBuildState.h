#pragma once

#include <vector>

namespace Orvik::GUI
{
class IMenu;
}

namespace Orvik::AppEngine
{
class CMenuItemConnect;

// Where the menu elements being parsed go: the open POPUP_MENU's menu and
// the items that take the nested items (an entry may be empty, so that each
// end pops its own start's entry).
class CMenuBuildState
{
public:
    GUI::IMenu* GetPopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(GUI::IMenu* menu) { m_popupMenu = menu; }
    CMenuItemConnect* GetTopItem() const { return m_items.empty() ? nullptr : m_items.back(); }
    void PushItem(CMenuItemConnect* item) { m_items.push_back(item); }
    void PopItem()
    {
        if (!m_items.empty())
            m_items.pop_back();
    }
    void Reset()
    {
        m_popupMenu = nullptr;
        m_items.clear();
    }

private:
    GUI::IMenu* m_popupMenu = nullptr;
    std::vector<CMenuItemConnect*> m_items;
};
} // namespace Orvik::AppEngine
