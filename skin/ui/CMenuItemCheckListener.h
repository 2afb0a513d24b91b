#pragma once

#include "datamodel/CaptureIdentities.h"
#include "foundation/core/ICommand.h"
#include "foundation/core/IDisconnect.h"

namespace Orvik::GUI
{
class IMenu;
}

namespace Orvik::AppEngine
{
// Keeps a menu item's check mark on while a parameter is not 0.
class CMenuItemCheckListener : public Core::ICommand, public Core::IDisconnect
{
public:
    // Listens to the parameter and sets the mark at once.
    CMenuItemCheckListener(DataModel::IConstCaptureParam& param, GUI::IMenu& menu, int index);
    CMenuItemCheckListener(const CMenuItemCheckListener&) = delete;
    CMenuItemCheckListener& operator=(const CMenuItemCheckListener&) = delete;
    ~CMenuItemCheckListener() override;

    void Execute() override;
    // Stops listening; later runs do nothing.
    void Disconnect() override;

private:
    DataModel::IConstCaptureParam* m_param;
    GUI::IMenu* m_menu;
    int m_index;
};
} // namespace Orvik::AppEngine
