#pragma once

#include "foundation/core/IEventProvider.h"
#include "gui/IObject.h"
#include "gui/ISystemObject.h"

namespace Orvik::GUI
{
class CDefaultButtonManager;
class IWidget;

// A top-level window of the framework: dialogs, frames and floating windows.
class IWindow : public virtual IObject, public virtual ISystemObject
{
public:
    // Null before creation and after destruction.
    virtual wl::HWND GetNativeHandle() const = 0;
    virtual void SetTopMost() = 0;
    // The user closed the window: close box, system menu or Escape.
    virtual Core::IEventProvider& GetUserClosedEvent() = 0;
    virtual Core::IEventProvider& GetMoveEvent() = 0;
    // UTF-8; the window keeps a copy.
    virtual void SetTitle(const char* title) = 0;
    virtual const char* GetTitle() = 0;
    // The widget that fills the client area, or null.
    virtual IWidget* GetContentWidget() = 0;
    virtual void SetContentWidget(IWidget* widget, bool owned) = 0;
    virtual CDefaultButtonManager& GetDefaultButtonManager() = 0;
    // Escape destroys the window.
    virtual void SetCloseOnEscape(bool close) = 0;
    virtual void SetOwner(wl::HWND owner) = 0;
    // Runs a message loop until EndModal or until the window is gone,
    // optionally with the owner disabled meanwhile.
    virtual void RunModal(bool disableOwner) = 0;
    virtual void EndModal() = 0;
    // Disables (true) or enables (false) the owner window.
    virtual void SetModal(bool modal) = 0;
};
} // namespace Orvik::GUI
