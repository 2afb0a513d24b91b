/*
 * Records menu items in order and adds them to a real menu on request. ReplayInto notes the menu
 * and index each item got, and SetItemChecked and SetItemEnabled use these notes to pass changes
 * on. The notes are plain pointers, so ForgetReplay has to run when the real menu is emptied or
 * goes away. Ownership stays with the record, which can therefore be replayed again.
 */
#include "skin/app/CFakeMenu.h"

#include "datamodel/objects/IConstAction.h"

namespace Orvik::AppEngine
{
CFakeMenu::~CFakeMenu()
{
    RemoveAllItems(true);
}

CFakeMenu::CItem CFakeMenu::Of(EKind kind)
{
    CItem item;
    item.kind = kind;
    return item;
}

int CFakeMenu::Append(CItem item)
{
    m_items.push_back(std::move(item));
    return static_cast<int>(m_items.size()) - 1;
}

int CFakeMenu::AddTextItem(const char* text, const char* shortcut)
{
    CItem item = Of(EKind::Item);
    item.text = text != nullptr ? text : "";
    item.shortcut = shortcut != nullptr ? shortcut : "";
    return Append(std::move(item));
}

int CFakeMenu::AddCommandItem(DataModel::Objects::IConstAction* action, bool owned, const char* shortcut)
{
    CItem item = Of(EKind::Item);
    item.action = action;
    item.owned = owned;
    item.shortcut = shortcut != nullptr ? shortcut : "";
    return Append(std::move(item));
}

int CFakeMenu::AddSeparator()
{
    return Append(Of(EKind::Separator));
}

int CFakeMenu::AddSubMenu(IMenu* menu, bool owned)
{
    CItem item = Of(EKind::SubMenu);
    item.subMenu = menu;
    item.owned = owned;
    return Append(std::move(item));
}

// An item has a sub-menu, an action or neither, and deleting a null pointer does nothing, so both
// can be deleted without looking at the kind.
void CFakeMenu::Release(CItem& item)
{
    if (item.owned)
    {
        delete item.subMenu;
        delete item.action;
    }
    item.subMenu = nullptr;
    item.action = nullptr;
}

void CFakeMenu::RemoveAllItems(bool recursive)
{
    for (CItem& item : m_items)
    {
        // A sub-menu is emptied before Release may delete it; the recursive call empties sub-menus
        // that are not owned too.
        if (recursive && item.subMenu != nullptr)
        {
            item.subMenu->RemoveAllItems(true);
        }
        Release(item);
    }
    m_items.clear();
}

void CFakeMenu::DisconnectItems(bool recursive)
{
    // The recorded items have no connections of their own here, so there is work just for
    // sub-menus.
    if (!recursive)
    {
        return;
    }
    for (CItem& item : m_items)
    {
        if (item.subMenu != nullptr)
        {
            item.subMenu->DisconnectItems(true);
        }
    }
}

wl::BOOL CFakeMenu::SetItemChecked(int index, bool checked)
{
    if (index < 0 || index >= GetItemCount())
    {
        return 0;
    }
    CItem& item = m_items[static_cast<std::size_t>(index)];
    item.checked = checked;
    // The state is recorded even without a target, and the next replay applies it. A target index
    // of -1 means the real menu has no such item.
    if (item.target != nullptr && item.targetIndex >= 0)
    {
        item.target->SetItemChecked(item.targetIndex, checked);
    }
    return 1;
}

wl::BOOL CFakeMenu::SetItemEnabled(int index, bool enabled)
{
    if (index < 0 || index >= GetItemCount())
    {
        return 0;
    }
    CItem& item = m_items[static_cast<std::size_t>(index)];
    item.enabled = enabled;
    if (item.target != nullptr && item.targetIndex >= 0)
    {
        item.target->SetItemEnabled(item.targetIndex, enabled);
    }
    return 1;
}

void CFakeMenu::ReplayInto(GUI::IMenu& menu)
{
    for (CItem& item : m_items)
    {
        int index = -1;
        switch (item.kind)
        {
        case EKind::SubMenu:
            index = item.subMenu != nullptr ? menu.AddSubMenu(item.subMenu, false) : -1;
            break;
        case EKind::Separator:
            index = menu.AddSeparator();
            break;
        case EKind::Item:
            index = item.action != nullptr ? menu.AddCommandItem(item.action, false, item.shortcut.c_str())
                                           : menu.AddTextItem(item.text.c_str(), item.shortcut.c_str());
            break;
        }
        // New items are taken to be unchecked and enabled, so just the differences are applied.
        if (index >= 0)
        {
            if (item.checked)
            {
                menu.SetItemChecked(index, true);
            }
            if (!item.enabled)
            {
                menu.SetItemEnabled(index, false);
            }
        }
        // A second replay overwrites this, so later changes reach the latest menu alone.
        item.target = &menu;
        item.targetIndex = index;
    }
}

// Check marks and enabled states stay recorded for the next replay.
void CFakeMenu::ForgetReplay()
{
    for (CItem& item : m_items)
    {
        item.target = nullptr;
        item.targetIndex = -1;
    }
}
} // namespace Orvik::AppEngine
