/*
 * Shows, hides and places a window for a skin, and keeps the stored position in step with the real
 * one. OnSkinOpened sets the opened flag; from then on SetVisible creates the window hidden, runs
 * the open list, places the window and shows it, in that order. The tracking flag separates moves
 * worth recording from those the controller makes itself. When the window is destroyed the
 * controller falls back to its unopened state, with the open list pending again.
 */
#include "skin/ui/CWindowController.h"

#include "skin/ui/LayoutNumbers.h"

#include "foundation/core/C2DPoint.h"
#include "foundation/core/C2DRectangle.h"
#include "gui/CDpiAwarenessScope.h"
#include "gui/CenterWindow.h"
#include "gui/IWindow.h"
#include "gui/WindowGeometry.h"
#include "windowing/core/Geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Orvik::AppEngine
{
namespace
{
// Positions are bounded like the skin's sizes, so no edge overflows.
int ToScreen(double position)
{
    // Halves round away from zero: 10.5 gives 11 and -10.5 gives -11. The clamp comes before the
    // cast because converting an out-of-range double to int is undefined.
    const double rounded = position >= 0.0 ? std::floor(position + 0.5) : std::ceil(position - 0.5);
    return static_cast<int>(std::clamp(rounded, double{-kMaxLayoutPixels}, double{kMaxLayoutPixels}));
}
} // namespace

CWindowController::CWindowController(GUI::IWindow* window) : m_window(window)
{
    m_openList.SetEnabled(true);
    if (m_window == nullptr)
        return;
    m_window->GetDestroyedEvent().AddListener(&m_destroyedListener);
    m_window->GetVisibilityChangedEvent().AddListener(&m_visibilityListener);
    m_window->GetMoveEvent().AddListener(&m_moveListener);
}

CWindowController::~CWindowController()
{
    Disconnect();
}

void CWindowController::Disconnect()
{
    if (m_window == nullptr)
        return;
    m_window->GetDestroyedEvent().RemoveAllOf(&m_destroyedListener);
    m_window->GetVisibilityChangedEvent().RemoveAllOf(&m_visibilityListener);
    m_window->GetMoveEvent().RemoveAllOf(&m_moveListener);
    // Null marks the controller as disconnected, which makes a second call harmless and turns the
    // other methods' window work off.
    m_window = nullptr;
}

bool CWindowController::IsVisible() const
{
    return m_window != nullptr && m_window->IsVisible();
}

bool CWindowController::IsOpenAndShown() const
{
    return m_window != nullptr && m_opened && m_window->IsCreated() && m_window->IsVisible();
}

void CWindowController::SetVisible(bool visible)
{
    if (m_window == nullptr)
        return;
    // Read before anything below can change it, to tell a real close from hiding a hidden window.
    const bool wasVisible = m_window->IsVisible();
    if (visible && m_opened)
    {
        if (!m_window->IsCreated())
        {
            // Created hidden: the show below is the one the model hears of.
            m_notifyVisibility = false;
            m_window->SetVisible(false);
            m_notifyVisibility = true;
            m_openList.Execute();
        }
        // Asked again, because the attempt above may have left the window uncreated.
        if (m_window->IsCreated())
        {
            // Switched on before placing: Place pauses it for its own move and puts it back, so
            // the correction by KeepInsideScreen is recorded.
            m_tracking = true;
            Place();
            KeepInsideScreen();
        }
    }
    // Modality is settled before visibility changes, and hiding always lifts it while m_modal
    // keeps the wish for the next show.
    if (m_window->IsCreated())
        m_window->SetModal(visible && m_modal);
    m_window->SetVisible(visible);
    // Only a close forgets: a window that stays hidden keeps the skin's
    // positions for its first show.
    if (!visible && wasVisible && m_resetPositionOnClose)
        ForgetPositions();
}

void CWindowController::SetModal(bool modal)
{
    if (modal == m_modal)
        return;
    m_modal = modal;
    // For a hidden window only the wish is stored; SetVisible applies it.
    if (m_window != nullptr && m_window->IsCreated())
        m_window->SetModal(m_modal && m_window->IsVisible());
}

void CWindowController::SetHPosition(double position)
{
    SetPosition(m_hPosition, position, m_hChanged);
}

void CWindowController::SetVPosition(double position)
{
    SetPosition(m_vPosition, position, m_vChanged);
}

void CWindowController::SetPosition(double& stored, double position, Core::CEventProvider& changed)
{
    // NaN equals nothing, itself included, so the first test alone would let it through.
    if (position == stored || std::isnan(position))
        return;
    stored = position;
    if (IsOpenAndShown())
        Place();
    else
        changed.Notify();
}

void CWindowController::Place()
{
    // The moves made here are not the user's: they change no position.
    const bool tracking = std::exchange(m_tracking, false);
    // One unset coordinate is enough to centre. With only the horizontal one set to 40 and a
    // centred position of (300, 200), the window ends at (40, 200).
    if (!IsSet(m_hPosition) || !IsSet(m_vPosition))
        GUI::CenterWindow(*m_window);
    Core::C2DPoint position = m_window->GetPosition();
    if (IsSet(m_hPosition))
        position.x = ToScreen(m_hPosition);
    if (IsSet(m_vPosition))
        position.y = ToScreen(m_vPosition);
    m_window->SetPosition(position);
    // Put back as found, so placing never turns tracking on by itself.
    m_tracking = tracking;
}

// In device pixels, as the virtual screen is measured. A tracked move: the
// model hears where the window ended up.
void CWindowController::KeepInsideScreen()
{
    const wl::HWND handle = m_window->GetNativeHandle();
    wl::RECT rect{};
    {
        GUI::CDpiAwarenessScope unaware;
        // A window whose rectangle cannot be read stays where it is.
        if (!wl::GetWindowRect(handle, &rect))
            return;
    }
    const Core::C2DPoint position(rect.left, rect.top);
    const Core::C2DPoint inside = GUI::ClampPositionToVirtualScreen(
        Core::C2DRectangle(position, Core::C2DSize(rect.right - rect.left, rect.bottom - rect.top)));
    // A window already inside is not moved, which avoids a needless move event.
    if (inside != position)
        GUI::SetWindowScreenPosition(handle, inside);
}

void CWindowController::ForgetPositions()
{
    // Only a coordinate that was set is announced, so a second call for the same close, from
    // SetVisible after OnVisibilityChanged, stays silent.
    if (IsSet(m_hPosition))
    {
        m_hPosition = kNotSet;
        m_hChanged.Notify();
    }
    if (IsSet(m_vPosition))
    {
        m_vPosition = kNotSet;
        m_vChanged.Notify();
    }
}

bool CWindowController::OnSkinOpened()
{
    // Set first, because SetVisible creates and places the window only with this flag on.
    m_opened = true;
    // With no window there is nothing to wait for, so opening counts as done.
    if (m_window == nullptr)
        return true;
    // Applies the visibility the window already has, so a show requested before the skin opened
    // now gets its creation and placement.
    SetVisible(m_window->IsVisible());
    return m_window->IsCreated();
}

void CWindowController::OnMoved()
{
    // Off until the first placement, during Place and after destruction, so moves at those times
    // leave the stored position alone.
    if (!m_tracking || m_window == nullptr)
        return;
    const Core::C2DPoint position = m_window->GetPosition();
    // Each axis is compared alone, so a purely horizontal move announces no vertical change.
    if (position.x != m_hPosition)
    {
        m_hPosition = position.x;
        m_hChanged.Notify();
    }
    if (position.y != m_vPosition)
    {
        m_vPosition = position.y;
        m_vChanged.Notify();
    }
}

void CWindowController::OnVisibilityChanged()
{
    if (m_window == nullptr)
        return;
    const bool visible = m_window->IsVisible();
    if (!visible && m_resetPositionOnClose)
        ForgetPositions();
    // Muted while SetVisible creates the window hidden.
    if (m_notifyVisibility)
        m_visibleChanged.Notify();
}

void CWindowController::OnDestroyed()
{
    // The window pointer is kept: a later opening can create the window again, and every open
    // command then runs anew.
    m_openList.Reset();
    m_opened = false;
    m_tracking = false;
}
} // namespace Orvik::AppEngine
