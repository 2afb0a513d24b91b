#pragma once

#include "foundation/core/CCharString.h"
#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/TArgEventProvider.h"
#include "foundation/core/TCommand.h"
#include "foundation/core/TOwnership.h"
#include "gui/CDefaultButtonManager.h"
#include "gui/IEvent.h"
#include "gui/IWidget.h"
#include "gui/IWindow.h"
#include "gui/IWindowProc.h"

#include <memory>

namespace Orvik::GUI
{
// The state of a top-level window object over one native window: title,
// position, size, visibility, enabled state, opacity, the content widget, the
// default button manager, what closing does, and the window's events. The
// object exists without its window, keeps what it is given and applies it
// when the window is created.
class CWindowRoot : public virtual IWindow, public virtual IWindowProc
{
public:
    CWindowRoot();
    CWindowRoot(const CWindowRoot&) = delete;
    CWindowRoot& operator=(const CWindowRoot&) = delete;
    // Notifies the deletion event.
    ~CWindowRoot() override;

    // WM_CLOSE hides the window instead of destroying it.
    virtual void SetHideOnClose(bool hide) { m_hideOnClose = hide; }
    virtual Core::IEventProvider& GetDeletionEvent() { return m_deletionEvent; }

    // IConstEnable, IEnable
    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_enableChangedEvent; }
    void SetEnabled(bool enabled) override;

    // IConst2DSize, I2DSize: the outer size of the window, logical.
    Core::C2DSize GetSize() const override;
    Core::IEventProvider& GetSizeChangedEvent() override { return m_sizeChangedEvent; }
    void SetSize(const Core::C2DSize& size) override;

    // IObject; positions are 96-DPI screen coordinates of the window rectangle.
    wl::HWND GetOwnerWindowHandle() override;
    void SetVisible(bool visible) override;
    bool IsVisible() const override { return m_visible; }
    bool IsShown() const override;
    Core::IEventProvider& GetVisibilityChangedEvent() override { return m_visibilityChangedEvent; }
    void SetPosition(const Core::C2DPoint& position) override;
    void MoveBy(const Core::C2DPoint& offset) override;
    Core::C2DPoint GetPosition() const override;
    void BringToFront() override;
    bool IsTransparent() const override;
    void SetFocus(bool focus) override;
    bool HasFocus() const override;
    Core::IEventProvider& GetFocusChangedEvent() override { return m_focusChangedEvent; }
    void SetOpacity(float opacity) override;
    float GetOpacity() const override { return m_opacity; }
    Core::IEventProvider& GetOpacityChangedEvent() override { return m_opacityChangedEvent; }
    Core::TIArgEventProvider<const IEvent&>& GetEventProvider() override { return m_anyMessageEvent; }

    // ISystemObjectDestroy, ISystemObject
    void DestroySystemObject() override;
    Core::IEventProvider& GetCreatedEvent() override { return m_createdEvent; }
    Core::IEventProvider& GetDestroyedEvent() override { return m_destroyedEvent; }
    bool IsCreated() const override { return m_window != nullptr; }
    Core::C2DSize GetClientSize() override;
    Core::C2DRectangle GetClientRect() override;
    double GetScaleFactor() const override;
    void SendNativeMessage(INativeEvent& event) override;

    // IWindow
    wl::HWND GetNativeHandle() const override { return m_window; }
    void SetTopMost() override;
    Core::IEventProvider& GetUserClosedEvent() override { return m_userClosedEvent; }
    Core::IEventProvider& GetMoveEvent() override { return m_moveEvent; }
    void SetTitle(const char* title) override;
    const char* GetTitle() override;
    CDefaultButtonManager& GetDefaultButtonManager() override { return m_defaultButtons; }
    void SetCloseOnEscape(bool close) override { m_closeOnEscape = close; }

    // For the creation functions: the size asked for, as stored, and the
    // closed-by-user flag that a new window starts without.
    Core::C2DSize GetRequestedSize() const { return m_size; }
    void ClearClosedByUser() { m_closedByUser = false; }

protected:
    // The window follows its content widget's size.
    void FitToContent();

    wl::HWND m_window = nullptr;
    Core::CEventProvider m_createdEvent;
    Core::CEventProvider m_destroyedEvent;
    Core::CEventProvider m_deletionEvent;
    Core::CEventProvider m_sizeChangedEvent;
    Core::CEventProvider m_focusChangedEvent;
    Core::CEventProvider m_opacityChangedEvent;
    Core::CEventProvider m_enableChangedEvent;
    Core::CEventProvider m_visibilityChangedEvent;
    Core::CEventProvider m_userClosedEvent;
    Core::CEventProvider m_moveEvent;
    Core::TArgEventProvider<const IEvent&> m_anyMessageEvent;
    Core::CCharString m_title;
    bool m_enabled = true;
    mutable Core::C2DSize m_size;
    bool m_visible = true;
    mutable Core::C2DPoint m_position;
    float m_opacity = 1.0f;
    Core::TOwnership<IWidget> m_contentWidget;
    Core::TCommand<CWindowRoot> m_contentSizeCommand;
    CDefaultButtonManager m_defaultButtons;
    bool m_closeOnEscape = false;
    bool m_closedByUser = false;
    bool m_hideOnClose = false;
    // Code that may see the object deleted under it (the modal loop,
    // listeners) opens a scope on it and asks before touching the object.
    Core::CDestroyGuard m_destroyGuard;
};
} // namespace Orvik::GUI
