#include "windowing/controls/Menu.h"

#include "windowing/controls/MenuRecord.h"
#include "windowing/core/ErrorCodes.h"
#include "windowing/core/Handles.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace wl
{
namespace
{
struct Menus
{
    std::mutex mutex;
    std::map<std::uint64_t, std::shared_ptr<detail::MenuRecord>> menus;
};

Menus& AllMenus()
{
    // Leaky: menus may be destroyed by static destructors.
    static Menus* const menus = new Menus;
    return *menus;
}

detail::MenuRecord* FindLocked(Menus& all, HMENU menu)
{
    const auto found = all.menus.find(detail::IdFromHandle(menu));
    return found != all.menus.end() ? found->second.get() : nullptr;
}

// The index of the item, or -1.
int IndexLocked(const detail::MenuRecord& record, UINT item, BOOL byPosition)
{
    if (byPosition != 0)
    {
        return item < record.items.size() ? static_cast<int>(item) : -1;
    }
    for (std::size_t i = 0; i < record.items.size(); ++i)
    {
        if (record.items[i].id == item)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Apply(detail::MenuItem& item, const MENUITEMINFO& info)
{
    if ((info.fMask & MIIM_FTYPE) != 0)
    {
        item.type = info.fType;
    }
    if ((info.fMask & MIIM_STATE) != 0)
    {
        item.state = info.fState;
    }
    if ((info.fMask & MIIM_ID) != 0)
    {
        item.id = info.wID;
    }
    if ((info.fMask & MIIM_SUBMENU) != 0)
    {
        item.subMenu = info.hSubMenu;
    }
    if ((info.fMask & MIIM_DATA) != 0)
    {
        item.data = info.dwItemData;
    }
    if ((info.fMask & MIIM_BITMAP) != 0)
    {
        item.bitmap = info.hbmpItem;
    }
    if ((info.fMask & MIIM_STRING) != 0)
    {
        item.text = info.dwTypeData != nullptr ? info.dwTypeData : "";
    }
}

HMENU NewMenu(bool popup)
{
    auto record = std::make_shared<detail::MenuRecord>();
    record->popup = popup;
    const std::uint64_t id = detail::NewHandleId();
    Menus& all = AllMenus();
    std::lock_guard lock(all.mutex);
    all.menus.emplace(id, std::move(record));
    return detail::HandleFromId<HMENU>(id);
}

BOOL Fail()
{
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}
} // namespace

HMENU CreatePopupMenu()
{
    return NewMenu(true);
}

HMENU CreateMenu()
{
    return NewMenu(false);
}

BOOL DestroyMenu(HMENU menu)
{
    std::shared_ptr<detail::MenuRecord> record;
    {
        Menus& all = AllMenus();
        std::lock_guard lock(all.mutex);
        const auto found = all.menus.find(detail::IdFromHandle(menu));
        if (found == all.menus.end())
        {
            return Fail();
        }
        record = std::move(found->second);
        all.menus.erase(found);
    }
    for (const detail::MenuItem& item : record->items)
    {
        if (item.subMenu != nullptr)
        {
            DestroyMenu(item.subMenu);
        }
    }
    return 1;
}

BOOL IsMenu(HMENU menu)
{
    Menus& all = AllMenus();
    std::lock_guard lock(all.mutex);
    return FindLocked(all, menu) != nullptr ? 1 : 0;
}

BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info)
{
    Menus& all = AllMenus();
    std::lock_guard lock(all.mutex);
    detail::MenuRecord* const record = FindLocked(all, menu);
    if (record == nullptr || info == nullptr)
    {
        return Fail();
    }
    int index = IndexLocked(*record, item, byPosition);
    if (index < 0)
    {
        index = static_cast<int>(record->items.size());
    }
    detail::MenuItem added;
    Apply(added, *info);
    record->items.insert(record->items.begin() + index, std::move(added));
    return 1;
}

BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info)
{
    Menus& all = AllMenus();
    std::lock_guard lock(all.mutex);
    const detail::MenuRecord* const record = FindLocked(all, menu);
    const int index = record != nullptr ? IndexLocked(*record, item, byPosition) : -1;
    if (index < 0 || info == nullptr)
    {
        return Fail();
    }
    const detail::MenuItem& found = record->items[static_cast<std::size_t>(index)];
    if ((info->fMask & MIIM_FTYPE) != 0)
    {
        info->fType = found.type;
    }
    if ((info->fMask & MIIM_STATE) != 0)
    {
        info->fState = found.state;
    }
    if ((info->fMask & MIIM_ID) != 0)
    {
        info->wID = found.id;
    }
    if ((info->fMask & MIIM_SUBMENU) != 0)
    {
        info->hSubMenu = found.subMenu;
    }
    if ((info->fMask & MIIM_DATA) != 0)
    {
        info->dwItemData = found.data;
    }
    if ((info->fMask & MIIM_BITMAP) != 0)
    {
        info->hbmpItem = found.bitmap;
    }
    if ((info->fMask & MIIM_STRING) != 0)
    {
        if (info->dwTypeData == nullptr || info->cch == 0)
        {
            info->cch = static_cast<UINT>(found.text.size());
        }
        else
        {
            const std::size_t copied = std::min<std::size_t>(found.text.size(), info->cch - 1);
            std::memcpy(info->dwTypeData, found.text.data(), copied);
            info->dwTypeData[copied] = '\0';
            info->cch = static_cast<UINT>(copied);
        }
    }
    return 1;
}

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info)
{
    Menus& all = AllMenus();
    std::lock_guard lock(all.mutex);
    detail::MenuRecord* const record = FindLocked(all, menu);
    const int index = record != nullptr ? IndexLocked(*record, item, byPosition) : -1;
    if (index < 0 || info == nullptr)
    {
        return Fail();
    }
    Apply(record->items[static_cast<std::size_t>(index)], *info);
    return 1;
}

BOOL RemoveMenu(HMENU menu, UINT item, UINT flags)
{
    Menus& all = AllMenus();
    std::lock_guard lock(all.mutex);
    detail::MenuRecord* const record = FindLocked(all, menu);
    const int index =
        record != nullptr ? IndexLocked(*record, item, (flags & MF_BYPOSITION) != 0 ? 1 : 0) : -1;
    if (index < 0)
    {
        return Fail();
    }
    record->items.erase(record->items.begin() + index);
    return 1;
}

int GetMenuItemCount(HMENU menu)
{
    Menus& all = AllMenus();
    std::lock_guard lock(all.mutex);
    const detail::MenuRecord* const record = FindLocked(all, menu);
    if (record == nullptr)
    {
        Fail();
        return -1;
    }
    return static_cast<int>(record->items.size());
}

BOOL SetMenuInfo(HMENU menu, const MENUINFO* info)
{
    Menus& all = AllMenus();
    std::lock_guard lock(all.mutex);
    detail::MenuRecord* const record = FindLocked(all, menu);
    if (record == nullptr || info == nullptr)
    {
        return Fail();
    }
    if ((info->fMask & MIM_STYLE) != 0)
    {
        record->style = info->dwStyle;
    }
    return 1;
}

BOOL GetMenuInfo(HMENU menu, MENUINFO* info)
{
    Menus& all = AllMenus();
    std::lock_guard lock(all.mutex);
    const detail::MenuRecord* const record = FindLocked(all, menu);
    if (record == nullptr || info == nullptr)
    {
        return Fail();
    }
    if ((info->fMask & MIM_STYLE) != 0)
    {
        info->dwStyle = record->style;
    }
    return 1;
}
} // namespace wl

namespace wl::detail
{
std::shared_ptr<const MenuRecord> SnapshotMenu(HMENU menu)
{
    Menus& all = AllMenus();
    std::lock_guard lock(all.mutex);
    const MenuRecord* const record = FindLocked(all, menu);
    return record != nullptr ? std::make_shared<const MenuRecord>(*record) : nullptr;
}
} // namespace wl::detail
