#pragma once

#include "foundation/core/IEventProvider.h"
#include "windowing/core/Types.h"

namespace Orvik::DataModel::Objects
{
class IConstAction;
}

namespace Orvik::GUI
{
// A native menu as the framework sees it. Items are added at the end and
// addressed by position; texts are UTF-8 and shown literally (no mnemonics).
class IMenu
{
public:
    // The caption of the menu used as a sub-menu; "" for a popup menu.
    virtual const char* GetName() const = 0;
    // An item that runs nothing; a shortcut is only shown ("Ctrl+" and the
    // shortcut). Each Add operation gives the new item's position, -1 when
    // it could not be added.
    virtual int AddTextItem(const char* text, const char* shortcut) = 0;
    // An item captioned with the action's name that runs the action and is
    // greyed while the action is disabled. A non-empty shortcut registers
    // Ctrl (Shift for an upper-case letter) and its first character with the
    // window accelerator table, when one is installed, and is shown then.
    virtual int AddCommandItem(DataModel::Objects::IConstAction* action, bool owned,
                               const char* shortcut) = 0;
    virtual int AddSeparator() = 0;
    // The sub-menu's selections are reported by this menu too.
    virtual int AddSubMenu(IMenu* menu, bool owned) = 0;
    // Releases every item (and the owned actions and sub-menus); recursive
    // empties the sub-menus first.
    virtual void RemoveAllItems(bool recursive) = 0;
    // The items stop following their actions and sub-menus; they stay, and
    // a choice of one of them runs nothing.
    virtual void DisconnectItems(bool recursive) = 0;
    virtual int GetItemCount() const = 0;
    virtual wl::BOOL SetItemChecked(int index, bool checked) = 0;
    virtual wl::BOOL SetItemEnabled(int index, bool enabled) = 0;
    // Fired after each choice in this menu or one of its sub-menus, after
    // the chosen item's action ran.
    virtual Core::IEventProvider& GetItemSelectedEvent() = 0;
    virtual wl::HMENU GetNativeHandle() const = 0;
    virtual ~IMenu() = default;
};
} // namespace Orvik::GUI
