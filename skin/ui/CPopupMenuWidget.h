#pragma once

#include "datamodel/core/CCapture.h"
#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/IDisconnect.h"
#include "gui/IChildCreate.h"
#include "gui/controls/CPopupMenu.h"

namespace Orvik::GUI
{
class IObject;
}

namespace Orvik::AppEngine
{
// A skin's popup menu: it stands in the widget tree only to know which
// window it pops up over, at the mouse position. Its capture brackets the
// time the menu is open.
class CPopupMenuWidget : public virtual GUI::IChildCreate, public virtual Core::IDisconnect
{
public:
    GUI::CPopupMenu& GetMenu() { return m_menu; }
    Core::CCapture& GetCapture() { return m_capture; }

    // Each stores its parent and forgets the other kinds.
    bool CreateInWindow(GUI::IWindow* parent) override;
    bool CreateInWidget(GUI::IWidget* parent) override;
    bool CreateInLightWidget(GUI::ILightWidget* parent) override;

    // Shows the menu and runs the chosen item; without a parent the menu is
    // not shown. The chosen item may delete this object.
    void Popup();
    // Every item, submenus included, lets its action go.
    void Disconnect() override;

private:
    GUI::IObject* FindOwner() const;

    GUI::CPopupMenu m_menu;
    Core::CCapture m_capture;
    GUI::IWindow* m_window = nullptr;
    GUI::IWidget* m_widget = nullptr;
    GUI::ILightWidget* m_lightWidget = nullptr;
    Core::CDestroyGuard m_destroyGuard;
};
} // namespace Orvik::AppEngine
