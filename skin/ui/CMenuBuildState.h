#pragma once

#include "skin/parser/SkinParserLimits.h"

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
    void SetPopupMenu(GUI::IMenu* menu)
    {
        m_popupMenu = menu;
        StartTree();
    }
    CMenuItemConnect* GetTopItem() const { return m_items.empty() ? nullptr : m_items.back(); }
    void PushItem(CMenuItemConnect* item)
    {
        if (m_popupMenu == nullptr && m_items.empty())
            m_treeItems = 0;
        m_items.push_back(item);
    }
    // One more item of the menu tree being built (a popup menu, or a root
    // item outside any), submenus included; false past the bound.
    bool TakeTreeItem() { return ++m_treeItems <= SkinParserLimits::kMaxMenuTreeItems; }
    void StartTree() { m_treeItems = 0; }
    void PopItem()
    {
        if (!m_items.empty())
            m_items.pop_back();
    }
    void Reset()
    {
        m_popupMenu = nullptr;
        m_items.clear();
        m_treeItems = 0;
    }

private:
    GUI::IMenu* m_popupMenu = nullptr;
    std::vector<CMenuItemConnect*> m_items;
    int m_treeItems = 0;
};
} // namespace Orvik::AppEngine
