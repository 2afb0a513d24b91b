#pragma once

#include "foundation/core/TIReturnCommand.h"

#include <memory>
#include <string>

namespace Orvik::GUI
{
class IMenu;
}

namespace Orvik::AppEngine
{
class CSkinUIElementsHandler;

// One item of a skin menu, added to its menu when the skin's objects are
// linked: the items run in document order, so a parent item has added its
// submenu before its children add themselves to it. The target is the parent
// item's submenu when there is a parent item, else the popup menu.
class CMenuItemConnect : public Core::TIReturnCommand<bool>
{
public:
    // A menu never lists more items than this; the rest are left out.
    static constexpr int kMaxItems = 4096;

    CMenuItemConnect(GUI::IMenu* popupMenu, CMenuItemConnect* parent, CSkinUIElementsHandler& handler);
    ~CMenuItemConnect() override;

    void SetName(const char* name) { m_name = name != nullptr ? name : ""; }
    void SetActionId(const char* id) { m_actionId = id != nullptr ? id : ""; }
    void SetCheckedParamId(const char* id) { m_checkedParamId = id != nullptr ? id : ""; }
    void SetSeparator() { m_separator = true; }
    void SetHasSubItems() { m_hasSubItems = true; }
    // The menu that the nested items go into. An owned submenu passes to the
    // target menu once added; a borrowed one is never added.
    void SetSubMenu(GUI::IMenu* menu, bool owned);
    GUI::IMenu* GetSubMenu() const { return m_subMenu; }

    bool Execute() override;

private:
    // Adds the item to the menu; its position, -1 when it is left out.
    int AddTo(GUI::IMenu& menu, bool& result);
    void Log(const std::string& text) const;

    std::string m_name;
    std::string m_actionId;
    std::string m_checkedParamId;
    bool m_separator = false;
    GUI::IMenu* m_popupMenu;
    CMenuItemConnect* m_parent;
    CSkinUIElementsHandler& m_handler;
    GUI::IMenu* m_subMenu = nullptr;
    std::unique_ptr<GUI::IMenu> m_ownedSubMenu;
    bool m_hasSubItems = false;
};
} // namespace Orvik::AppEngine
