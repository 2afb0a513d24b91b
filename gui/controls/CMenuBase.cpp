/*
 * Builds native menus whose items carry heap records, and routes a choice back through those
 * records. Adding an item creates its record, inserts it at the end and then connects listeners;
 * removal takes the item out, then disconnects and frees the record. A choice arrives as a
 * position and a menu handle, runs the action and notifies the owning menu, whose event climbs
 * through each connected parent. The dispatch count and the destroy guard let an action empty or
 * destroy the menu it was chosen from.
 */
#include "gui/controls/CMenuBase.h"

#include "datamodel/objects/IConstAction.h"
#include "datamodel/objects/IConstActionInfo.h"
#include "gui/CAcceleratorTable.h"
#include "windowing/controls/ControlMessages.h"
#include "windowing/controls/Menu.h"

#include <string>

namespace Orvik::GUI
{
using DataModel::Objects::IConstAction;

// The item data of one item: its action or sub-menu and their connections.
class CMenuBase::CItemData
{
public:
    // Compared before the record's action is touched; item data without this mark makes the
    // dispatch answer -1.
    static constexpr std::uint32_t kTag = 0x49746d44;

    CItemData(CMenuBase& menu, int index) : index(index), menu(&menu) {}
    CItemData(const CItemData&) = delete;
    CItemData& operator=(const CItemData&) = delete;

    std::uint32_t tag = kTag;
    Core::TOwnership<IConstAction> action;
    Core::TOwnership<IMenu> subMenu;
    // Follows the action's enabled state.
    Core::TCommand<CItemData> command{this, &CItemData::OnEnableChanged};
    // Fixed at creation. It stays the item's position because items are appended at the end and
    // removed from the end, never from the middle.
    int index;
    int acceleratorId = -1;
    CMenuBase* menu;
    // True while the listeners are attached. It also decides whether a choice runs the action.
    bool connected = false;
    // Dispatches running the item's action; a record released meanwhile is
    // freed by the last of them, once the action returned.
    int dispatching = 0;
    bool released = false;

private:
    void OnEnableChanged() { menu->SetItemEnabled(index, action->IsEnabled()); }
};

namespace
{
// Every "&" doubled, so that the menu shows it and underlines nothing.
std::string ShownLiterally(const char* text)
{
    // "Cut & Paste" becomes "Cut && Paste", which the menu draws with one "&". Null text gives an
    // empty caption.
    std::string shown;
    for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c)
    {
        shown += *c;
        if (*c == '&')
        {
            shown += '&';
        }
    }
    return shown;
}

bool IsEmpty(const char* text)
{
    return text == nullptr || *text == '\0';
}
} // namespace

CMenuBase::CMenuBase(wl::HMENU menu, const char* name) : m_menu(menu), m_name(name != nullptr ? name : "")
{
    wl::MENUINFO info;
    info.fMask = wl::MIM_STYLE;
    // Choices then come as WM_MENUCOMMAND with position and menu handle, which DispatchMenuCommand
    // expects, instead of WM_COMMAND with an item ID.
    info.dwStyle = wl::MNS_NOTIFYBYPOS;
    wl::SetMenuInfo(m_menu, &info);
}

CMenuBase::~CMenuBase()
{
    // Going from the last item down keeps the remaining positions valid. Each item must be taken
    // out before DestroyMenu, which would otherwise destroy the attached sub-menus too, although
    // their own objects hold those handles.
    for (int position = GetItemCount() - 1; position >= 0; --position)
    {
        CItemData* const data = GetItemData(m_menu, position);
        wl::RemoveMenu(m_menu, static_cast<wl::UINT>(position), wl::MF_BYPOSITION);
        Release(data);
    }
    wl::DestroyMenu(m_menu);
}

int CMenuBase::AddTextItem(const char* text, const char* shortcut)
{
    std::string caption = ShownLiterally(text);
    if (!IsEmpty(shortcut))
    {
        // Only caption text: no accelerator is registered for a text item. The tab moves the
        // shortcut into the menu's right-hand column.
        caption.append("\tCtrl+").append(shortcut);
    }
    auto* const data = new CItemData(*this, GetItemCount());
    const int position = InsertItem(wl::MIIM_FTYPE | wl::MIIM_STRING | wl::MIIM_DATA | wl::MIIM_ID,
                                    wl::MFT_STRING, caption.c_str(), data, nullptr);
    if (position < 0)
    {
        Release(data);
    }
    return position;
}

// The action must not be null. The record takes it before the insertion, so a failed insertion
// hands record, action and accelerator to Release together.
int CMenuBase::AddCommandItem(IConstAction* action, bool owned, const char* shortcut)
{
    auto* const data = new CItemData(*this, GetItemCount());
    data->action.Set(action, owned);
    std::string caption = ShownLiterally(action->GetInfo().GetName());
    CAcceleratorTable* const table = GetWindowAcceleratorTable();
    if (!IsEmpty(shortcut) && table != nullptr)
    {
        // Only the first character counts. The caption shows a shortcut only if the table accepted
        // it: 's' reads "Ctrl+S", 'S' reads "Ctrl+Shift+S" and '5' reads "Ctrl+5".
        const char key = shortcut[0];
        data->acceleratorId = table->AddAccelerator(key, action);
        if (data->acceleratorId >= 0)
        {
            const bool upper = key >= 'A' && key <= 'Z';
            caption.append("\tCtrl+").append(upper ? "Shift+" : "");
            caption += key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key;
        }
    }
    const int position =
        InsertItem(wl::MIIM_FTYPE | wl::MIIM_BITMAP | wl::MIIM_STRING | wl::MIIM_DATA | wl::MIIM_ID,
                   wl::MFT_STRING, caption.c_str(), data, nullptr);
    if (position < 0)
    {
        Release(data);
        return position;
    }
    action->GetEnableChangedEvent().AddListener(&data->command);
    data->connected = true;
    // The event reports later changes only, so the state the action has now is copied once.
    SetItemEnabled(position, action->IsEnabled());
    return position;
}

int CMenuBase::AddSeparator()
{
    // Without a record, GetItemData gives null here, which the loops and Release accept.
    return InsertItem(wl::MIIM_FTYPE | wl::MIIM_DATA, wl::MFT_SEPARATOR, nullptr, nullptr, nullptr);
}

int CMenuBase::AddSubMenu(IMenu* menu, bool owned)
{
    auto* const data = new CItemData(*this, GetItemCount());
    data->subMenu.Set(menu, owned);
    const std::string caption = ShownLiterally(menu->GetName());
    const int position = InsertItem(wl::MIIM_FTYPE | wl::MIIM_BITMAP | wl::MIIM_STRING | wl::MIIM_DATA |
                                        wl::MIIM_ID | wl::MIIM_SUBMENU,
                                    wl::MFT_STRING, caption.c_str(), data, menu->GetNativeHandle());
    if (position < 0)
    {
        Release(data);
        return position;
    }
    // A choice in the sub-menu thereby reaches this menu's own event through NotifyItemSelected,
    // and so on up to the outermost menu.
    menu->GetItemSelectedEvent().AddListener(&m_notifyCommand);
    data->connected = true;
    return position;
}

void CMenuBase::RemoveAllItems(bool recursive)
{
    for (int position = GetItemCount() - 1; position >= 0; --position)
    {
        CItemData* const data = GetItemData(m_menu, position);
        if (recursive && data != nullptr && data->subMenu.Get() != nullptr)
        {
            // The sub-menu is emptied while its record still holds it, since releasing that record
            // may end an owned sub-menu.
            data->subMenu->RemoveAllItems(true);
        }
        wl::RemoveMenu(m_menu, static_cast<wl::UINT>(position), wl::MF_BYPOSITION);
        Release(data);
    }
}

// The items stay visible and keep their records, but no longer follow or run their actions.
// Choosing one still notifies the item-selected event.
void CMenuBase::DisconnectItems(bool recursive)
{
    for (int position = GetItemCount() - 1; position >= 0; --position)
    {
        CItemData* const data = GetItemData(m_menu, position);
        if (data == nullptr)
        {
            continue;
        }
        if (recursive && data->subMenu.Get() != nullptr)
        {
            data->subMenu->DisconnectItems(true);
        }
        if (data->connected)
        {
            Disconnect(*data);
        }
    }
}

int CMenuBase::GetItemCount() const
{
    return wl::GetMenuItemCount(m_menu);
}

wl::BOOL CMenuBase::SetItemChecked(int index, bool checked)
{
    wl::MENUITEMINFO info;
    info.fMask = wl::MIIM_STATE;
    if (wl::GetMenuItemInfo(m_menu, static_cast<wl::UINT>(index), 1, &info) == 0)
    {
        return 0;
    }
    // The state is read first and written back with one bit changed, so that checking an item does
    // not enable or grey it. An index without an item gives 0.
    info.fState = checked ? info.fState | wl::MFS_CHECKED : info.fState & ~wl::MFS_CHECKED;
    return wl::SetMenuItemInfo(m_menu, static_cast<wl::UINT>(index), 1, &info);
}

wl::BOOL CMenuBase::SetItemEnabled(int index, bool enabled)
{
    wl::MENUITEMINFO info;
    info.fMask = wl::MIIM_STATE;
    if (wl::GetMenuItemInfo(m_menu, static_cast<wl::UINT>(index), 1, &info) == 0)
    {
        return 0;
    }
    info.fState = enabled ? info.fState & ~wl::MFS_GRAYED : info.fState | wl::MFS_GRAYED;
    return wl::SetMenuItemInfo(m_menu, static_cast<wl::UINT>(index), 1, &info);
}

int CMenuBase::DispatchMenuCommand(const wl::MSG& message)
{
    if (message.message != wl::WM_MENUCOMMAND)
    {
        return -1;
    }
    const int position = static_cast<int>(message.wParam);
    CItemData* const data = GetItemData(reinterpret_cast<wl::HMENU>(message.lParam), position);
    if (data == nullptr || data->tag != CItemData::kTag)
    {
        return -1;
    }
    // Kept in a local because the record may be deleted before the menu is needed again.
    CMenuBase* const menu = data->menu;
    const Core::CDestroyGuard::Scope menuAlive(menu->m_destroyGuard);
    // If the action calls RemoveAllItems, Release finds a count of 1, marks the record and leaves
    // it. Back here the count drops to 0 and the record is deleted. A nested dispatch of the same
    // item raises the count to 2, so the inner one leaves the deletion to the outer.
    ++data->dispatching;
    // A disconnected item's action may be going with the item's owner.
    if (data->action.Get() != nullptr && data->connected)
    {
        data->action->Execute();
    }
    --data->dispatching;
    if (data->released && data->dispatching == 0)
    {
        delete data;
    }
    if (!menuAlive.Destroyed())
    {
        menu->m_itemSelected.Notify();
    }
    return position;
}

CMenuBase::CItemData* CMenuBase::GetItemData(wl::HMENU menu, int position)
{
    wl::MENUITEMINFO info;
    info.fMask = wl::MIIM_DATA;
    if (position < 0 || wl::GetMenuItemInfo(menu, static_cast<wl::UINT>(position), 1, &info) == 0)
    {
        return nullptr;
    }
    return reinterpret_cast<CItemData*>(info.dwItemData);
}

int CMenuBase::InsertItem(wl::UINT mask, wl::UINT type, const char* text, CItemData* data, wl::HMENU subMenu)
{
    const int position = GetItemCount();
    wl::MENUITEMINFO info;
    info.fMask = mask;
    info.fType = type;
    // IDs start at 1 for position 0; dispatching goes by position and does not use them.
    info.wID = static_cast<wl::UINT>(position + 1);
    info.hSubMenu = subMenu;
    info.dwItemData = reinterpret_cast<wl::UINT_PTR>(data);
    info.dwTypeData = const_cast<char*>(text);
    if (wl::InsertMenuItem(m_menu, static_cast<wl::UINT>(position), 1, &info) == 0)
    {
        return -1;
    }
    return position;
}

void CMenuBase::Release(CItemData* data)
{
    if (data == nullptr)
    {
        return;
    }
    // The listeners go first: a record waiting for its dispatch to end still points to its menu,
    // which may be destroyed before the record, and an enable change must not reach it.
    if (data->connected)
    {
        Disconnect(*data);
    }
    if (data->acceleratorId >= 0)
    {
        if (CAcceleratorTable* const table = GetWindowAcceleratorTable())
        {
            table->RemoveAccelerator(data->acceleratorId);
        }
        data->acceleratorId = -1;
    }
    if (data->dispatching > 0)
    {
        data->released = true;
        return;
    }
    delete data;
}

void CMenuBase::Disconnect(CItemData& data)
{
    if (data.action.Get() != nullptr)
    {
        Core::ICommand* command = &data.command;
        data.action->GetEnableChangedEvent().RemoveListener(command, false);
    }
    if (data.subMenu.Get() != nullptr)
    {
        Core::ICommand* command = &m_notifyCommand;
        data.subMenu->GetItemSelectedEvent().RemoveListener(command, false);
    }
    data.connected = false;
}

void CMenuBase::NotifyItemSelected()
{
    m_itemSelected.Notify();
}
} // namespace Orvik::GUI
