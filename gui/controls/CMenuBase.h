#pragma once

#include "foundation/core/CCharString.h"
#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"
#include "foundation/core/TOwnership.h"
#include "gui/controls/IMenu.h"

#include <cstdint>

namespace Orvik::GUI
{
// One native menu and its items. Each item other than a separator carries a
// record of its action or sub-menu as its item data; the menu owns the
// records. Used on the GUI thread.
class CMenuBase : public virtual IMenu
{
public:
    CMenuBase(const CMenuBase&) = delete;
    CMenuBase& operator=(const CMenuBase&) = delete;
    // Releases every item, then destroys the native menu; sub-menus are left
    // to their objects.
    ~CMenuBase() override;

    const char* GetName() const override { return m_name.GetCString(); }
    int AddTextItem(const char* text, const char* shortcut) override;
    int AddCommandItem(DataModel::Objects::IConstAction* action, bool owned, const char* shortcut) override;
    int AddSeparator() override;
    int AddSubMenu(IMenu* menu, bool owned) override;
    void RemoveAllItems(bool recursive) override;
    void DisconnectItems(bool recursive) override;
    int GetItemCount() const override;
    wl::BOOL SetItemChecked(int index, bool checked) override;
    wl::BOOL SetItemEnabled(int index, bool enabled) override;
    Core::IEventProvider& GetItemSelectedEvent() override { return m_itemSelected; }
    wl::HMENU GetNativeHandle() const override { return m_menu; }

    // Runs the item a WM_MENUCOMMAND names (position, menu) and notifies its
    // menu's item-selected event, which its parents' follow; gives the
    // position, or -1 for another message or an item not of a framework menu.
    // The action may empty or destroy its own menu: the item's record and
    // action live until it returns, and a menu destroyed meanwhile notifies
    // nothing.
    static int DispatchMenuCommand(const wl::MSG& message);

protected:
    // The native menu (a popup menu or a menu bar kind), reporting choices by
    // position.
    CMenuBase(wl::HMENU menu, const char* name);

private:
    class CItemData;

    static CItemData* GetItemData(wl::HMENU menu, int position);
    int InsertItem(wl::UINT mask, wl::UINT type, const char* text, CItemData* data, wl::HMENU subMenu);
    void Release(CItemData* data);
    void Disconnect(CItemData& data);
    void NotifyItemSelected();

    Core::CEventProvider m_itemSelected;
    wl::HMENU m_menu;
    Core::CCharString m_name;
    Core::TCommand<CMenuBase> m_notifyCommand{this, &CMenuBase::NotifyItemSelected};
    // Tells a dispatch whether the menu outlived the chosen item's action.
    Core::CDestroyGuard m_destroyGuard;
};
} // namespace Orvik::GUI
