/*
 * Implements a node in a tree of windowless widgets whose root is attached to a native host and an
 * input manager. Only the root stores those two pointers; other nodes reach them through
 * m_lightParent. Invalidations climb the same links, shifted and clipped at each parent, until the
 * host receives them. SetParent, AddChild and RemoveChild call one another to keep both ends of a
 * link in step, with m_treeGuard stopping the recursion. A change of tree first removes the
 * subtree from the old manager, then relinks, then moves the drag-and-drop registrations.
 */
#include "gui/CLightWidget.h"

#include "foundation/containers/I2WaysIterator.h"
#include "gui/CCursor.h"
#include "gui/CLightWidgetChildIterator.h"
#include "gui/IInputManager.h"
#include "gui/IWidget.h"
#include "gui/WindowGeometry.h"
#include "gui/dragdrop/IDragDropSource.h"
#include "gui/dragdrop/IDragDropTarget.h"

#include <algorithm>
#include <cmath>

namespace Orvik::GUI
{
namespace
{
// The widget and all its descendants leave the manager.
void RemoveSubtree(IInputManager& manager, ILightWidget& widget)
{
    manager.RemoveWidget(&widget);
    std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> children(widget.CreateChildIterator());
    for (children->Reset(); !children->IsDone(); children->Next())
    {
        RemoveSubtree(manager, *children->GetValue());
    }
}
} // namespace

void CLightWidget::CStateValue::SetValue(IWidgetBase::EWidgetState state)
{
    if (state == m_state)
    {
        return;
    }
    m_state = state;
    m_changed.Notify();
}

CLightWidget::CLightWidget() : m_cursor(CCursor::CreateSystemCursor(0)) {}

CLightWidget::~CLightWidget()
{
    // The derived graphics are gone: the last size seen stands for them.
    m_graphicsConnected = false;
    // Must come before the lists are cleared: leaving withdraws the registrations by walking
    // m_dragSources and m_dropTargets, and removes the children from the manager while they are
    // still linked.
    Leave();
    RemoveAllChildren();
    m_dragSources.clear();
    m_dropTargets.clear();
}

// The order decides ties: a focused widget under the pointer counts as mouse over, and returns to
// focused when the pointer leaves. Whatever changes one of the three inputs has to call this,
// since nothing is recomputed on reading.
void CLightWidget::UpdateWidgetState()
{
    if (!IsEnabled())
    {
        m_state.SetValue(kStateDisabled);
    }
    else if (IsMouseOver())
    {
        m_state.SetValue(kStateMouseOver);
    }
    else if (HasFocus())
    {
        m_state.SetValue(kStateFocused);
    }
    else
    {
        m_state.SetValue(kStateNormal);
    }
}

void CLightWidget::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
    {
        return;
    }
    m_enabled = enabled;
    UpdateWidgetState();
    m_enableChangedEvent.Notify();
    if (IInputManager* const manager = GetInputManager())
    {
        manager->UpdateAutoFocus();
    }
}

Core::C2DSize CLightWidget::GetSize() const
{
    return m_graphicsConnected ? GetConstGraphics().GetSize() : m_lastSize;
}

void CLightWidget::SetSize(const Core::C2DSize& size)
{
    GetGraphics().SetSize(size);
}

wl::HWND CLightWidget::GetOwnerWindowHandle()
{
    IWidget* const host = GetParent();
    return host != nullptr ? host->GetOwnerWindowHandle() : nullptr;
}

void CLightWidget::SetVisible(bool visible)
{
    if (visible == m_visible)
    {
        return;
    }
    // Propagate forwards nothing for a hidden widget, so the old area must be invalidated before
    // the flag falls and the new one after it rises.
    if (m_visible)
    {
        InvalidateOwnArea();
    }
    m_visible = visible;
    if (m_visible)
    {
        InvalidateOwnArea();
    }
    m_visibilityChangedEvent.Notify();
    NotifyShownChanged();
    if (IInputManager* const manager = GetInputManager())
    {
        manager->UpdateAutoFocus();
    }
}

bool CLightWidget::IsShown() const
{
    if (!m_visible)
    {
        return false;
    }
    if (m_lightParent != nullptr)
    {
        return m_lightParent->IsShown();
    }
    return m_host != nullptr && m_host->IsShown();
}

void CLightWidget::SetPosition(const Core::C2DPoint& position)
{
    if (position == m_position)
    {
        return;
    }
    MoveBy({position.x - m_position.x, position.y - m_position.y});
}

void CLightWidget::MoveBy(const Core::C2DPoint& offset)
{
    if (offset == Core::C2DPoint())
    {
        return;
    }
    const bool visible = m_visible;
    if (visible)
    {
        InvalidateOwnArea();
    }
    // Sits between the two invalidations: the first covers the place being left, the second the
    // new one. At (5, 5) with size 20 x 10, an offset of (3, 0) gives the parent (5, 5, 20, 10)
    // and then (8, 5, 20, 10), before clipping.
    m_position.Offset(offset);
    CLightWidgetChildren::NoteGeometryChanged();
    if (visible)
    {
        InvalidateOwnArea();
    }
    m_positionChangedEvent.Notify();
    NotifyWindowPositionChanged();
    if (visible)
    {
        if (IInputManager* const manager = GetInputManager())
        {
            manager->UpdateAutoFocus();
        }
    }
}

void CLightWidget::BringToFront()
{
    if (ILightWidget* const parent = m_lightParent)
    {
        // RemoveChild tells whether the parent owned the widget; passing that on keeps the
        // ownership through the remove and add.
        const int owned = parent->RemoveChild(this);
        parent->AddChild(this, owned, nullptr);
    }
}

bool CLightWidget::IsTransparent() const
{
    return GetConstGraphics().IsTransparent() || m_opacity < 1.0 || m_drawMode != 2;
}

// The focus is kept by the manager, not here. Giving it up applies only while this widget holds
// it, so a late call can't take it from another widget.
void CLightWidget::SetFocus(bool focus)
{
    IInputManager* const manager = GetInputManager();
    if (!m_acceptFocus || manager == nullptr)
    {
        return;
    }
    if (focus)
    {
        manager->SetFocusedWidget(this);
    }
    else if (manager->GetFocusedWidget() == this)
    {
        manager->SetFocusedWidget(nullptr);
    }
}

bool CLightWidget::HasFocus() const
{
    IInputManager* const manager = const_cast<CLightWidget*>(this)->GetInputManager();
    return manager != nullptr && manager->GetFocusedWidget() == this;
}

void CLightWidget::SetOpacity(float opacity)
{
    // Not a number: no opacity at all, so nothing changes.
    if (std::isnan(opacity))
    {
        return;
    }
    // Out-of-range values are clamped before the comparison: 1.5 becomes 1.0, and on a fully
    // opaque widget that changes nothing and fires no event.
    const double clamped = std::clamp(static_cast<double>(opacity), 0.0, 1.0);
    if (clamped == m_opacity)
    {
        return;
    }
    m_opacity = clamped;
    InvalidateOwnArea();
    m_opacityChangedEvent.Notify();
}

void CLightWidget::SetAutoFocus(bool autoFocus)
{
    if (autoFocus == m_mouseTarget.IsAutoFocus())
    {
        return;
    }
    m_mouseTarget.SetAutoFocus(autoFocus);
    // The mouse target applies automatic focus when the pointer enters; a pointer already inside
    // wouldn't trigger that, so the focus is requested now.
    if (autoFocus && IsMouseOver())
    {
        SetFocus(true);
    }
}

bool CLightWidget::HasMouseCapture() const
{
    IInputManager* const manager = const_cast<CLightWidget*>(this)->GetInputManager();
    return manager != nullptr && manager->IsMouseCaptured(this);
}

bool CLightWidget::HitTest(const Core::C2DPoint& point)
{
    const Core::C2DSize size = GetSize();
    // The point is in the widget's own coordinates and the far edges are outside: width 100
    // accepts x = 99 but not 100. The drawer is asked only about points within the bounds.
    return point.x >= 0 && point.x < size.width && point.y >= 0 && point.y < size.height &&
           GetGraphics().GetDrawer().IsOpaque(point);
}

Core::TIArgEventProvider<const IKeyEvent&>& CLightWidget::GetKeyPressedEvent(IKeyEventFilter* filter)
{
    return m_keyPressedManager.GetKeyEvent(filter);
}

Core::TIArgEventProvider<const IKeyEvent&>& CLightWidget::GetKeyReleasedEvent(IKeyEventFilter* filter)
{
    return m_keyReleasedManager.GetKeyEvent(filter);
}

void CLightWidget::AddDragSource(IDragDropSource* source)
{
    const bool first = m_dragSources.empty();
    m_dragSources.push_back(source);
    // The manager hears of a widget's drag sources as a whole, only when the list turns from empty
    // to filled or back. With two sources added and then removed, it gets one true and one false.
    if (first && m_registeredWith != nullptr)
    {
        m_registeredWith->RegisterDragSource(true);
    }
}

void CLightWidget::RemoveDragSource(IDragDropSource* source)
{
    const auto found = std::find(m_dragSources.begin(), m_dragSources.end(), source);
    if (found == m_dragSources.end())
    {
        return;
    }
    m_dragSources.erase(found);
    if (m_dragSources.empty() && m_registeredWith != nullptr)
    {
        m_registeredWith->RegisterDragSource(false);
    }
}

void CLightWidget::AddDropTarget(IDragDropTarget* target)
{
    // Unlike sources, each target registers its own formats. A null target is stored but registers
    // nothing, and the search in GetDropTargetAt skips it.
    m_dropTargets.push_back(target);
    if (m_registeredWith != nullptr && target != nullptr)
    {
        RegisterDropTarget(*m_registeredWith, *target, true);
    }
}

void CLightWidget::RemoveDropTarget(IDragDropTarget* target)
{
    const auto found = std::find(m_dropTargets.begin(), m_dropTargets.end(), target);
    if (found == m_dropTargets.end())
    {
        return;
    }
    m_dropTargets.erase(found);
    if (m_registeredWith != nullptr && target != nullptr)
    {
        RegisterDropTarget(*m_registeredWith, *target, false);
    }
}

void CLightWidget::InvalidateRect(const Core::C2DRectangle& rect)
{
    Propagate(rect, true);
}

void CLightWidget::Invalidate()
{
    InvalidateRect(Core::C2DRectangle(Core::C2DPoint(), GetSize()));
}

void CLightWidget::SetCursor(const ICursor* cursor)
{
    m_cursor.reset(cursor != nullptr ? cursor->Clone() : nullptr);
}

IWidget* CLightWidget::GetParent()
{
    return m_lightParent != nullptr ? m_lightParent->GetParent() : m_host;
}

// Sums the positions up to and including the root: (5, 5) inside a root at (10, 20) gives (15,
// 25).
Core::C2DPoint CLightWidget::GetPositionInParentWindow()
{
    Core::C2DPoint position = m_position;
    if (m_lightParent != nullptr)
    {
        position.Offset(m_lightParent->GetPositionInParentWindow());
    }
    return position;
}

IInputManager* CLightWidget::GetInputManager()
{
    return m_lightParent != nullptr ? m_lightParent->GetInputManager() : m_inputManager;
}

void CLightWidget::SetParent(ILightWidget* parent, int owned, ILightWidget* sibling)
{
    // Nothing to do when the link is already as asked. A null parent still goes on if a host is
    // set, because that is how a root is detached from its host.
    if (parent == m_lightParent && (parent != nullptr || m_host == nullptr))
    {
        return;
    }
    IWidget* const formerHost = GetParent();
    // Must run before the links are cut, while GetInputManager still reaches the manager being
    // left.
    AnnounceLeaving(GetInputManager());
    // The former parent's RemoveChild calls back with a null parent, which
    // finds the link already cut and returns.
    if (ILightWidget* const former = m_lightParent)
    {
        m_lightParent = nullptr;
        former->RemoveChild(this);
    }
    m_lightParent = parent;
    if (parent != nullptr)
    {
        // When the parent's AddChild started this, its guard makes this call return at once. When
        // SetParent was called directly, AddChild calls back, finds the link already set, and goes
        // on to insert the child.
        parent->AddChild(this, owned, sibling);
    }
    m_host = nullptr;
    m_inputManager = nullptr;
    FollowInputManager();
    if (IInputManager* const manager = GetInputManager())
    {
        manager->UpdateAutoFocus();
    }
    UpdateScaleFactor(formerHost);
}

void CLightWidget::SetHost(IWidget* host, IInputManager* manager)
{
    IWidget* const formerHost = GetParent();
    AnnounceLeaving(GetInputManager());
    if (ILightWidget* const former = m_lightParent)
    {
        m_lightParent = nullptr;
        former->RemoveChild(this);
    }
    // Set only after the former parent has let go: its callback SetParent(nullptr) would otherwise
    // find a host and clear it again.
    m_host = host;
    m_inputManager = manager;
    FollowInputManager();
    UpdateScaleFactor(formerHost);
}

Core::C2DPoint CLightWidget::GetScreenPosition()
{
    IWidget* const host = GetParent();
    if (host == nullptr || host->GetNativeHandle() == nullptr)
    {
        return {};
    }
    Core::C2DPoint position = GetPositionInParentWindow();
    ClientToScreenPoint(host->GetNativeHandle(), position);
    return position;
}

void CLightWidget::NotifyShownChanged()
{
    m_shownChangedEvent.Notify();
    CLightWidgetChildren::ForEach(m_children, [](ILightWidget& child) { child.NotifyShownChanged(); });
}

void CLightWidget::NotifyWindowPositionChanged()
{
    m_windowPositionChangedEvent.Notify();
    CLightWidgetChildren::ForEach(m_children,
                                  [](ILightWidget& child) { child.NotifyWindowPositionChanged(); });
}

void CLightWidget::AddChild(ILightWidget* child, int owned, ILightWidget* sibling)
{
    if (m_treeGuard || child == nullptr)
    {
        return;
    }
    m_treeGuard = true;
    child->SetParent(this, owned, sibling);
    // A false from SetOwned means the child isn't listed yet. One that is already listed only has
    // its ownership updated.
    if (!m_children->SetOwned(child, owned != 0))
    {
        m_children->Insert(child, owned != 0, sibling);
        child->Invalidate();
    }
    m_treeGuard = false;
}

int CLightWidget::RemoveChild(ILightWidget* child)
{
    if (m_treeGuard || !m_children->Contains(child))
    {
        return 0;
    }
    m_treeGuard = true;
    // The child isn't deleted here: a caller that gets 1 back becomes responsible for it.
    const int owned = m_children->Remove(child) ? 1 : 0;
    const Core::C2DRectangle former(child->GetPosition(), child->GetSize());
    child->SetParent(nullptr, 0, nullptr);
    InvalidateRect(former);
    m_treeGuard = false;
    return owned;
}

void CLightWidget::RemoveAllChildren()
{
    // The list is emptied first, so code called during the loop finds no children left here. The
    // guard makes the children's RemoveChild calls return at once, and its former value is
    // restored for a caller already inside a tree change.
    std::vector<std::unique_ptr<Child>> children = m_children->TakeAll();
    const bool guard = m_treeGuard;
    m_treeGuard = true;
    for (std::unique_ptr<Child>& record : children)
    {
        ILightWidget* const child = record->Get();
        const Core::C2DRectangle former(child->GetPosition(), child->GetSize());
        if (child->GetLightParent() == this)
        {
            child->SetParent(nullptr, 0, nullptr);
        }
        InvalidateRect(former);
        // Deletes an owned child, so its rectangle and its link must be dealt with before.
        record.reset();
    }
    m_treeGuard = guard;
}

Containers::I2WaysIterator<ILightWidget>* CLightWidget::CreateChildIterator()
{
    return new CLightWidgetChildIterator(m_children);
}

const Graphics::I2DGraphics& CLightWidget::GetConstGraphics() const
{
    return const_cast<CLightWidget*>(this)->GetGraphics();
}

IDragDropSource* CLightWidget::GetDragSourceAt(const Core::C2DPoint& point)
{
    if (!HitTest(point))
    {
        return nullptr;
    }
    for (IDragDropSource* const source : m_dragSources)
    {
        if (source != nullptr && source->IsDragSourceAt(point))
        {
            return source;
        }
    }
    return nullptr;
}

IDragDropTarget* CLightWidget::GetDropTargetAt(const Core::C2DPoint& point)
{
    if (!HitTest(point))
    {
        return nullptr;
    }
    for (IDragDropTarget* const target : m_dropTargets)
    {
        if (target != nullptr && target->IsDropTargetAt(point))
        {
            return target;
        }
    }
    return nullptr;
}

void CLightWidget::SetBuffered(bool buffered)
{
    if (buffered != m_recursiveGraphics.IsBuffered())
    {
        m_recursiveGraphics.SetBuffered(buffered);
    }
}

void CLightWidget::SetDrawMode(int mode)
{
    if (mode == m_drawMode)
    {
        return;
    }
    m_drawMode = mode;
    Invalidate();
}

void CLightWidget::ConnectGraphics()
{
    Graphics::I2DGraphics& graphics = GetGraphics();
    graphics.GetRedrawRequestEvent().Connect(&m_invalidateCommand);
    graphics.GetSizeChangedEvent().Connect(&m_sizeCommand);
    m_lastSize = graphics.GetSize();
    m_graphicsConnected = true;
    CLightWidgetChildren::NoteGeometryChanged();
}

void CLightWidget::DisconnectGraphics()
{
    if (!m_graphicsConnected)
    {
        return;
    }
    Leave();
    Graphics::I2DGraphics& graphics = GetGraphics();
    graphics.GetRedrawRequestEvent().RemoveAllOf(&m_invalidateCommand);
    graphics.GetSizeChangedEvent().RemoveAllOf(&m_sizeCommand);
    // Kept because GetSize answers from here once the flag falls, also during destruction.
    m_lastSize = graphics.GetSize();
    m_graphicsConnected = false;
    CLightWidgetChildren::NoteGeometryChanged();
}

void CLightWidget::OnGraphicsSizeChanged()
{
    CLightWidgetChildren::NoteGeometryChanged();
    // m_lastSize is still the old size, so both the old and the new area are invalidated. Going
    // from 10 x 10 to 5 x 20, neither covers the other.
    InvalidateRect(Core::C2DRectangle(Core::C2DPoint(), m_lastSize));
    Invalidate();
    m_lastSize = GetConstGraphics().GetSize();
    m_sizeChangedEvent.Notify();
}

void CLightWidget::OnGraphicsRedrawRequest(const Core::C2DRectangle& rect)
{
    InvalidateRect(rect);
}

void CLightWidget::Propagate(const Core::C2DRectangle& rect, bool notify)
{
    if (rect.width <= 0 || rect.height <= 0)
    {
        return;
    }
    if (m_visible)
    {
        if (m_lightParent != nullptr)
        {
            // Into the parent's coordinates, then cut to its bounds: (0, 0, 50, 20) at position
            // (80, 10) in a 100 x 100 parent becomes (80, 10, 20, 20).
            Core::C2DRectangle moved(rect.x + m_position.x, rect.y + m_position.y, rect.width, rect.height);
            moved.Intersect(moved, Core::C2DRectangle(Core::C2DPoint(), m_lightParent->GetSize()));
            m_lightParent->InvalidateRect(moved);
        }
        else if (m_host != nullptr)
        {
            m_host->InvalidateRect(rect);
        }
    }
    // Listeners are told even for a hidden widget, but not for changes of place, visibility or
    // opacity, which come through InvalidateOwnArea.
    if (notify)
    {
        m_redrawEvent.Notify(rect);
        m_invalidatedEvent.Notify();
    }
}

void CLightWidget::InvalidateOwnArea()
{
    Propagate(Core::C2DRectangle(Core::C2DPoint(), GetSize()), false);
}

void CLightWidget::Leave()
{
    if (m_lightParent != nullptr || m_host != nullptr)
    {
        SetParent(nullptr, 0, nullptr);
    }
}

void CLightWidget::UpdateScaleFactor(IWidget* formerHost)
{
    IWidget* const host = GetParent();
    if (host != formerHost && host != nullptr && host->GetNativeHandle() != nullptr)
    {
        m_recursiveGraphics.SetScaleFactor(host->GetScaleFactor());
    }
}

void CLightWidget::AnnounceLeaving(IInputManager* left)
{
    if (left != nullptr)
    {
        RemoveSubtree(*left, *this);
    }
}

void CLightWidget::FollowInputManager()
{
    IInputManager* const manager = GetInputManager();
    // Withdrawal goes to the manager stored at registration, since the links may already lead to a
    // new one.
    if (manager != m_registeredWith)
    {
        if (m_registeredWith != nullptr)
        {
            Register(*m_registeredWith, false);
        }
        m_registeredWith = manager;
        if (manager != nullptr)
        {
            Register(*manager, true);
        }
    }
    // Each widget holds registrations of its own, so the whole subtree must follow. Children not
    // derived from CLightWidget are passed over together with their descendants.
    CLightWidgetChildren::ForEach(m_children,
                                  [](ILightWidget& child)
                                  {
                                      if (auto* const light = dynamic_cast<CLightWidget*>(&child))
                                      {
                                          light->FollowInputManager();
                                      }
                                  });
}

// Must match what AddDragSource and AddDropTarget register one by one, or adding and withdrawing
// would no longer balance: one entry for all sources together, one per format of each target.
void CLightWidget::Register(IInputManager& manager, bool add)
{
    if (!m_dragSources.empty())
    {
        manager.RegisterDragSource(add);
    }
    for (IDragDropTarget* const target : m_dropTargets)
    {
        if (target != nullptr)
        {
            RegisterDropTarget(manager, *target, add);
        }
    }
}

void CLightWidget::RegisterDropTarget(IInputManager& manager, IDragDropTarget& target, bool add)
{
    // The formats are asked for anew on every call, so a target must list the same ones when
    // withdrawn as when added.
    std::unique_ptr<Containers::IConstValueIterator<const char*>> formats(target.CreateFormatsIterator());
    if (formats == nullptr)
    {
        return;
    }
    for (formats->Reset(); !formats->IsDone(); formats->Next())
    {
        manager.RegisterDropType(formats->GetValue(), add);
    }
}
} // namespace Orvik::GUI
