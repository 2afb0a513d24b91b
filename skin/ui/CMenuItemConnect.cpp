/*
 * Turns one parsed menu item into an entry of its target menu at link time. Execute picks the
 * target, lets AddTo append the entry, and ties a check mark listener to the position that AddTo
 * returns. A parent has to run before its children, because they read its submenu pointer, which
 * AddTo may only then create.
 */
#include "skin/ui/CMenuItemConnect.h"

#include "skin/ui/CMenuItemCheckListener.h"
#include "skin/ui/CSkinUIElementsHandler.h"

#include "datamodel/objects/IConstAction.h"
#include "foundation/core/IMessageLog.h"
#include "gui/controls/CMenu.h"
#include "skin/model/CSkinModelFactory.h"
#include "skin/parser/skinmodel/IConstAppObjectsDictionary.h"
#include "skin/parser/skinmodel/ISkinModel.h"

namespace Orvik::AppEngine
{
CMenuItemConnect::CMenuItemConnect(GUI::IMenu* popupMenu, CMenuItemConnect* parent,
                                   CSkinUIElementsHandler& handler)
    : m_popupMenu(parent != nullptr ? nullptr : popupMenu), m_parent(parent), m_handler(handler)
{
}

CMenuItemConnect::~CMenuItemConnect() = default;

void CMenuItemConnect::SetSubMenu(GUI::IMenu* menu, bool owned)
{
    m_subMenu = menu;
    m_ownedSubMenu.reset(owned ? menu : nullptr);
}

void CMenuItemConnect::Log(const std::string& text) const
{
    if (Core::IMessageLog* log = m_handler.GetMessageLog())
        log->Log(Core::IMessageLog::ErrorLevel, text.c_str(), 0);
}

// The first kind that applies wins, in the order submenu, action, separator, plain text: an item
// with both an action id and the separator flag becomes a command.
int CMenuItemConnect::AddTo(GUI::IMenu& menu, bool& result)
{
    if (menu.GetItemCount() >= kMaxItems)
    {
        Log("Menu '" + std::string(menu.GetName()) + "' is full (" + std::to_string(kMaxItems) +
            " items): item '" + m_name + "' left out");
        result = false;
        return -1;
    }
    if (m_hasSubItems)
    {
        if (m_subMenu == nullptr)
            SetSubMenu(new GUI::CMenu(m_name.c_str()), true);
        // Leaving out a borrowed submenu is no failure, so result stays true.
        if (m_ownedSubMenu == nullptr)
            return -1;
        const int index = menu.AddSubMenu(m_ownedSubMenu.get(), true);
        // Ownership moves only after a successful add. On a negative index this object keeps the
        // submenu, so m_subMenu stays valid for the children either way.
        if (index >= 0)
            m_ownedSubMenu.release();
        return index;
    }
    if (!m_actionId.empty())
    {
        const IConstAppObjectsDictionary* objects = m_handler.GetModelFactory().GetLookupDictionary();
        DataModel::Objects::IConstAction* action =
            objects != nullptr ? objects->GetAction(m_actionId.c_str(), true) : nullptr;
        if (action != nullptr)
            return menu.AddCommandItem(action, false, "");
        // A missing action fails the step but still puts a text entry in the menu, so a check mark
        // can be tied to its position.
        result = false;
        return menu.AddTextItem("Action Not Found", "");
    }
    if (m_separator)
        return menu.AddSeparator();
    return menu.AddTextItem(m_name.c_str(), "");
}

bool CMenuItemConnect::Execute()
{
    GUI::IMenu* target = m_parent != nullptr ? m_parent->GetSubMenu() : m_popupMenu;
    // Without a target, for example when the parent has no submenu, nothing is added and the step
    // succeeds.
    if (target == nullptr)
        return true;
    bool result = true;
    const int index = AddTo(*target, result);
    if (m_checkedParamId.empty())
        return result;
    const IConstAppObjectsDictionary* objects = m_handler.GetModelFactory().GetLookupDictionary();
    DataModel::IConstCaptureParam* param =
        objects != nullptr ? objects->GetConstParam(m_checkedParamId.c_str(), true) : nullptr;
    if (param == nullptr || index == -1)
        return false;
    m_handler.GetHost().GetModel().AddConnection(new CMenuItemCheckListener(*param, *target, index), 1);
    return result;
}
} // namespace Orvik::AppEngine
