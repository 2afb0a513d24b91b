#pragma once

#include "skin/ui/CWidgetOpenList.h"

#include "foundation/core/CEventProvider.h"
#include "foundation/core/IDisconnect.h"
#include "foundation/core/TCommand.h"

namespace Orvik::GUI
{
class IWindow;
}

namespace Orvik::AppEngine
{
// Decides when a skin's top-level window is created, shown, made modal and
// placed, and tells the model about its visibility and position. The
// widgets and windows declared inside the window open with its first show,
// from the controller's own open list. Positions are screen pixels; 2^53
// means "not set", and a window with a coordinate not set is centred
// before the set one applies. The window is not owned; the skin model owns
// the controller and disconnects it before the window goes.
class CWindowController : public virtual Core::IDisconnect
{
public:
    static constexpr double kNotSet = 9007199254740992.0;

    explicit CWindowController(GUI::IWindow* window);
    CWindowController(const CWindowController&) = delete;
    CWindowController& operator=(const CWindowController&) = delete;
    ~CWindowController() override;

    // Stops following the window, which may go from now on.
    void Disconnect() override;

    bool IsVisible() const;
    // Before the skin opened, only the window's own flag changes.
    void SetVisible(bool visible);
    bool IsModal() const { return m_modal; }
    void SetModal(bool modal);
    double GetHPosition() const { return m_hPosition; }
    void SetHPosition(double position);
    double GetVPosition() const { return m_vPosition; }
    void SetVPosition(double position);
    void SetResetPositionOnClose(bool reset) { m_resetPositionOnClose = reset; }
    Core::IEventProvider& GetVisibleChangedEvent() { return m_visibleChanged; }
    Core::IEventProvider& GetHPositionChangedEvent() { return m_hChanged; }
    Core::IEventProvider& GetVPositionChangedEvent() { return m_vChanged; }
    // What opens with the window's first show.
    CWidgetOpenList& GetOpenList() { return m_openList; }

    // Run when the skin opens: applies the visibility the skin asked for;
    // true once the native window exists.
    bool OnSkinOpened();

private:
    static bool IsSet(double position) { return position != kNotSet; }
    bool IsOpenAndShown() const;
    void SetPosition(double& stored, double position, Core::CEventProvider& changed);
    void Place();
    void KeepInsideScreen();
    void ForgetPositions();
    void OnMoved();
    void OnVisibilityChanged();
    void OnDestroyed();

    CWidgetOpenList m_openList;
    bool m_resetPositionOnClose = false;
    Core::CEventProvider m_hChanged;
    Core::CEventProvider m_vChanged;
    Core::CEventProvider m_visibleChanged;
    bool m_modal = false;
    GUI::IWindow* m_window;
    Core::TCommand<CWindowController> m_destroyedListener{this, &CWindowController::OnDestroyed};
    Core::TCommand<CWindowController> m_visibilityListener{this, &CWindowController::OnVisibilityChanged};
    Core::TCommand<CWindowController> m_moveListener{this, &CWindowController::OnMoved};
    bool m_opened = false;
    double m_hPosition = kNotSet;
    double m_vPosition = kNotSet;
    bool m_tracking = false;
    bool m_notifyVisibility = true;
};
} // namespace Orvik::AppEngine
