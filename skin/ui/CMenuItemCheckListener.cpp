/*
 * Mirrors a parameter's value in a menu item's check mark: a change event runs Execute, until
 * Disconnect clears both pointers and turns later runs into no-ops.
 */
#include "skin/ui/CMenuItemCheckListener.h"

#include "gui/controls/IMenu.h"

namespace Orvik::AppEngine
{
CMenuItemCheckListener::CMenuItemCheckListener(DataModel::IConstCaptureParam& param, GUI::IMenu& menu,
                                               int index)
    : m_param(&param), m_menu(&menu), m_index(index)
{
    param.GetValueChangedEvent().Connect(this);
    Execute();
}

CMenuItemCheckListener::~CMenuItemCheckListener()
{
    Disconnect();
}

void CMenuItemCheckListener::Execute()
{
    if (m_param == nullptr || m_menu == nullptr)
        return;
    // A NaN value compares unequal to 0 but shows no mark.
    const double value = m_param->GetValue();
    m_menu->SetItemChecked(m_index, value == value && value != 0.0);
}

// A second call, such as the destructor's after an explicit one, finds a null parameter and has
// nothing left to remove.
void CMenuItemCheckListener::Disconnect()
{
    if (m_param != nullptr)
        m_param->GetValueChangedEvent().RemoveAllOf(this);
    m_param = nullptr;
    m_menu = nullptr;
}
} // namespace Orvik::AppEngine
