/*
 * Connects a widget's drag sources and drop targets with the native drag and drop. Outgoing, a
 * press picks a candidate, and a move past the threshold runs the modal loop with a data object
 * and a drop source that share the DragState. Incoming, the registered CDropTarget turns screen
 * positions into logical client points, finds the framework target there and forwards enter, over,
 * leave and drop. Callbacks can destroy the widget, so the code clears pointers before calling out
 * and checks them again afterwards.
 */
#include "gui/dragdrop/CWin32DragDropHelper.h"

#include "foundation/graphics/I2DGraphics.h"
#include "graphics/CBitmapAdapter.h"
#include "graphics/DIBSections.h"
#include "graphics/IDrawSurface.h"
#include "gui/DpiScaling.h"
#include "gui/IMouseEvent.h"
#include "gui/dragdrop/CDragDropMouseEvent.h"
#include "gui/dragdrop/CWin32DragDataObject.h"
#include "gui/dragdrop/DragDropOperation.h"
#include "gui/dragdrop/IDragDropSource.h"
#include "gui/dragdrop/IDragDropTarget.h"
#include "gui/dragdrop/Win32DataObjectClipboard.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/SysColors.h"
#include "windowing/core/SystemMetrics.h"
#include "windowing/dnd/DragImage.h"
#include "windowing/dnd/DragLoop.h"
#include "windowing/dnd/DropTargetRegistry.h"
#include "windowing/dnd/IDropSource.h"
#include "windowing/dnd/IDropTarget.h"
#include "windowing/dnd/Ole.h"
#include "windowing/gdi/GdiObjects.h"

#include <algorithm>
#include <cstdlib>

namespace Orvik::GUI
{
namespace
{
constexpr wl::DWORD kAnyOperation =
    DragDropOperation::kCopy | DragDropOperation::kMove | DragDropOperation::kLink;

// Accepts exactly one operation: 2 stays move, while 3, copy and move together, becomes none, as
// does a value with additional flag bits.
int ToOperation(wl::DWORD effect)
{
    return effect == wl::DROPEFFECT_COPY || effect == wl::DROPEFFECT_MOVE || effect == wl::DROPEFFECT_LINK
               ? static_cast<int>(effect)
               : DragDropOperation::kNone;
}

wl::DWORD ToEffect(int operation)
{
    return static_cast<wl::DWORD>(ToOperation(static_cast<wl::DWORD>(operation)));
}

// Gives the drag the source's image, drawn at the window's scale, placed so
// that the source's image origin lies under the pointer. Failures only lose
// the image.
void GiveDragImage(wl::IDragImageHelper& images, wl::IDataObject* data, IDragDropSource& source,
                   wl::HWND window, const Core::C2DPoint& pointer)
{
    Graphics::I2DGraphics* const graphics = source.GetDragImage();
    if (graphics == nullptr)
    {
        return;
    }
    const Core::C2DSize size = LogicalToDeviceSize(window, graphics->GetSize());
    // The bitmap has device pixels and the drawing has logical units, so the transform below
    // scales by the same window factor: at 1.5, a 100 by 40 image fills 150 by 60 pixels.
    Graphics::CBitmapAdapter bitmap(Graphics::CreateDIBSectionBitmap(size, 32));
    if (bitmap.GetHandle() == nullptr)
    {
        return;
    }
    bitmap.Clear();
    if (const std::unique_ptr<Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface()); surface != nullptr)
    {
        const double scale = GetWindowScaleFactorOrDefault(window);
        surface->GetTransform().Scale(scale, scale);
        graphics->Draw(*surface);
        surface->Flush();
    }
    const Core::C2DPoint origin = source.GetDragImageOrigin();
    const Core::C2DPoint offset = LogicalToDevicePoint(window, {pointer.x - origin.x, pointer.y - origin.y});
    wl::SHDRAGIMAGE image;
    image.sizeDragImage = wl::SIZE{size.width, size.height};
    image.ptOffset = wl::POINT{offset.x, offset.y};
    // Detached from the adapter, whose destructor would otherwise free a bitmap the image helper
    // has taken over; when the helper refuses it, it is deleted here.
    image.hbmpDragImage = bitmap.Detach();
    image.crColorKey = wl::GetSysColor(wl::COLOR_WINDOW);
    if (images.InitializeFromBitmap(&image, data) != wl::S_OK)
    {
        wl::DeleteObject(reinterpret_cast<wl::HGDIOBJ>(image.hbmpDragImage));
    }
}

// Decides when the loop ends and which cursor it shows. It reaches the source through the shared
// state, so it stays usable after the helper is gone.
class CDropSource : public wl::IDropSource
{
public:
    explicit CDropSource(std::shared_ptr<CWin32DragDropHelper::DragState> drag) : m_drag(std::move(drag)) {}
    wl::ULONG AddRef() override { return ++m_references; }
    wl::ULONG Release() override
    {
        const wl::ULONG left = --m_references;
        if (left == 0)
        {
            delete this;
        }
        return left;
    }
    wl::HRESULT QueryContinueDrag(wl::BOOL escapePressed, wl::DWORD keyState) override
    {
        // Tested before the button, so Escape cancels even when the button is released at the same
        // moment.
        if (escapePressed)
        {
            return wl::DRAGDROP_S_CANCEL;
        }
        // Only the left button counts, since only a left-button press can start a drag here.
        return (keyState & wl::MK_LBUTTON) == 0 ? wl::DRAGDROP_S_DROP : wl::S_OK;
    }
    wl::HRESULT GiveFeedback(wl::DWORD effect) override
    {
        IDragDropSource* source = m_drag->source;
        return source != nullptr && source->GiveFeedback(ToOperation(effect))
                   ? wl::S_OK
                   : wl::DRAGDROP_S_USEDEFAULTCURSORS;
    }

private:
    ~CDropSource() override = default;

    wl::ULONG m_references = 1;
    std::shared_ptr<CWin32DragDropHelper::DragState> m_drag;
};
} // namespace

// The window's receiver of drags: hands them to the framework target under
// the pointer. A refused drop leaves the target with DragLeave; only an
// accepted one reaches Drop. Its helper may go away in the middle of a
// callback (the drop destroyed the widget): it is then forgotten.
class CWin32DragDropHelper::CDropTarget : public wl::IDropTarget
{
public:
    explicit CDropTarget(CWin32DragDropHelper* helper) : m_helper(helper) {}

    void ForgetHelper()
    {
        m_helper = nullptr;
        // The framework targets may be going away with the helper, so the current one is dropped
        // without a DragLeave.
        m_current = nullptr;
    }
    // A framework target that went away.
    void ForgetTarget(IDragDropTarget* target)
    {
        // Called while the target is being removed, so it is not told of a leave; a callback still
        // running sees the null and skips further calls.
        if (m_current == target)
        {
            m_current = nullptr;
        }
    }

    wl::ULONG AddRef() override { return ++m_references; }
    wl::ULONG Release() override
    {
        const wl::ULONG left = --m_references;
        if (left == 0)
        {
            delete this;
        }
        return left;
    }

    wl::HRESULT DragEnter(wl::IDataObject* data, wl::DWORD keys, wl::POINT point, wl::DWORD* effect) override
    {
        // Holds this object through the callback: a framework target may destroy the helper, which
        // releases the reference that otherwise keeps this alive. The other entry points do the
        // same.
        AddRef();
        KeepData(data);
        Hover(keys, point, effect);
        Release();
        return wl::S_OK;
    }

    wl::HRESULT DragOver(wl::DWORD keys, wl::POINT point, wl::DWORD* effect) override
    {
        AddRef();
        Hover(keys, point, effect);
        Release();
        return wl::S_OK;
    }

    wl::HRESULT DragLeave() override
    {
        AddRef();
        if (m_current != nullptr)
        {
            IDragDropTarget* const leaving = m_current;
            // Cleared before the call, so that a target that removes itself or ends the helper
            // inside DragLeave leaves no stale pointer here.
            m_current = nullptr;
            leaving->DragLeave();
        }
        KeepData(nullptr);
        Release();
        return wl::S_OK;
    }

    wl::HRESULT Drop(wl::IDataObject* data, wl::DWORD keys, wl::POINT point, wl::DWORD* effect) override
    {
        AddRef();
        KeepData(data);
        // Read before the effect is overwritten, since the same variable brings the permitted
        // operations in and takes the result out. The preset none then stands on every early way
        // out.
        const wl::DWORD allowed = *effect & kAnyOperation;
        *effect = wl::DROPEFFECT_NONE;
        if (m_helper != nullptr && m_data != nullptr)
        {
            const Core::C2DPoint position = ClientPoint(point);
            const CDragDropMouseEvent event(keys, position);
            Win32DataObjectClipboard clipboard(m_data);
            // The drop position may differ from the last hover, so the target is looked up again
            // and entered if it changed, before it is asked about the drop.
            int operation = Enter(m_helper->FindDropTargetAt(position), clipboard, event, allowed);
            if (m_current != nullptr)
            {
                // The answer replaces the one from Enter. The check before it is needed because
                // entering may have removed the target, and the check after it because QueryDrop
                // may do so too.
                operation = m_current->QueryDrop(&clipboard, event, static_cast<int>(allowed));
            }
            if (m_current != nullptr)
            {
                IDragDropTarget* const target = m_current;
                m_current = nullptr;
                // The answer must be a single operation: one that combines copy and move counts as
                // a refusal. An accepted one is passed to Drop in place of the whole permitted
                // set.
                if (ToOperation(static_cast<wl::DWORD>(operation)) == DragDropOperation::kNone)
                {
                    target->DragLeave();
                }
                else
                {
                    *effect = ToEffect(target->Drop(&clipboard, event, operation));
                }
            }
        }
        KeepData(nullptr);
        Release();
        return wl::S_OK;
    }

private:
    ~CDropTarget() override { KeepData(nullptr); }

    void KeepData(wl::IDataObject* data)
    {
        // The new reference is taken before the old one is released, so being handed the object
        // already held cannot destroy it in between.
        if (data != nullptr)
        {
            data->AddRef();
        }
        if (m_data != nullptr)
        {
            m_data->Release();
        }
        m_data = data;
    }

    Core::C2DPoint ClientPoint(wl::POINT screen) const
    {
        // Screen pixels become client pixels first and logical units second; the targets compare
        // in logical client coordinates. Needs a helper, so callers check m_helper beforehand.
        wl::ScreenToClient(m_helper->GetWindow(), &screen);
        return DeviceToLogicalPoint(m_helper->GetWindow(), {screen.x, screen.y});
    }

    // Makes the target under the pointer the current one, leaving the old and
    // entering the new; answers the operation the current one takes.
    int Enter(IDragDropTarget* target, Win32DataObjectClipboard& clipboard, const IMouseEvent& event,
              wl::DWORD allowed)
    {
        // The null test matters when there is neither an old nor a new target: that case falls
        // through and answers none.
        if (target == m_current && m_current != nullptr)
        {
            return m_current->DragOver(&clipboard, event, static_cast<int>(allowed));
        }
        if (m_current != nullptr)
        {
            IDragDropTarget* const leaving = m_current;
            m_current = nullptr;
            leaving->DragLeave();
            // The leaving target may have destroyed the helper, and the new target with it, so the
            // new one must not be entered.
            if (m_helper == nullptr)
            {
                return DragDropOperation::kNone;
            }
        }
        // Set before DragEnter, so that a target removed during that call is still found and
        // cleared by ForgetTarget.
        m_current = target;
        return m_current != nullptr ? m_current->DragEnter(&clipboard, event, static_cast<int>(allowed))
                                    : DragDropOperation::kNone;
    }

    void Hover(wl::DWORD keys, wl::POINT point, wl::DWORD* effect)
    {
        const wl::DWORD allowed = *effect & kAnyOperation;
        *effect = wl::DROPEFFECT_NONE;
        // No data is held before DragEnter or after a leave or drop, and no helper after a revoke;
        // the effect then stays none.
        if (m_helper == nullptr || m_data == nullptr)
        {
            return;
        }
        const Core::C2DPoint position = ClientPoint(point);
        const CDragDropMouseEvent event(keys, position);
        Win32DataObjectClipboard clipboard(m_data);
        *effect = ToEffect(Enter(m_helper->FindDropTargetAt(position), clipboard, event, allowed));
    }

    // The first reference belongs to the helper, which gives it up in RevokeDropTarget.
    wl::ULONG m_references = 1;
    CWin32DragDropHelper* m_helper;
    wl::IDataObject* m_data = nullptr;
    IDragDropTarget* m_current = nullptr;
};

CWin32DragDropHelper::CWin32DragDropHelper() : m_drag(std::make_shared<DragState>()) {}

CWin32DragDropHelper::~CWin32DragDropHelper()
{
    // A drag loop may still be running further up the stack; it keeps its own reference to this
    // state and reads the flag before it touches the helper again.
    m_drag->helperAlive = false;
    m_drag->source = nullptr;
    RevokeDropTarget();
}

bool CWin32DragDropHelper::AddDragSource(IDragDropSource* source)
{
    m_sources.push_back(source);
    return true;
}

bool CWin32DragDropHelper::RemoveDragSource(IDragDropSource* source)
{
    const auto found = std::find(m_sources.begin(), m_sources.end(), source);
    if (found == m_sources.end())
    {
        return false;
    }
    // One entry goes per call, so a source added twice stays registered until it is removed twice.
    m_sources.erase(found);
    if (m_candidate == source)
    {
        m_candidate = nullptr;
    }
    if (m_drag->source == source)
    {
        // A drag in progress keeps running, but its data object and drop source no longer call the
        // removed source.
        m_drag->source = nullptr;
    }
    return true;
}

bool CWin32DragDropHelper::AddDropTarget(IDragDropTarget* target)
{
    m_targets.push_back(target);
    // Does nothing when already registered or without a window; in the latter case SetWindow
    // registers once a window arrives.
    RegisterDropTarget();
    return true;
}

bool CWin32DragDropHelper::RemoveDropTarget(IDragDropTarget* target)
{
    const auto found = std::find(m_targets.begin(), m_targets.end(), target);
    if (found == m_targets.end())
    {
        return false;
    }
    m_targets.erase(found);
    if (m_dropTarget != nullptr)
    {
        m_dropTarget->ForgetTarget(target);
    }
    if (m_targets.empty())
    {
        RevokeDropTarget();
    }
    return true;
}

void CWin32DragDropHelper::SetWindow(wl::HWND window)
{
    if (window == m_window)
    {
        return;
    }
    // Must come before the assignment, since revoking uses m_window, the window that was
    // registered.
    RevokeDropTarget();
    m_window = window;
    if (m_window != nullptr && !m_targets.empty())
    {
        RegisterDropTarget();
    }
}

void CWin32DragDropHelper::RegisterDropTarget()
{
    if (m_dropTarget != nullptr || m_window == nullptr)
    {
        return;
    }
    // Paired with the OleUninitialize in RevokeDropTarget, so each registration holds OLE open for
    // as long as it lasts.
    wl::OleInitialize(nullptr);
    m_dropTarget = new CDropTarget(this);
    wl::RegisterDragDrop(m_window, m_dropTarget);
}

void CWin32DragDropHelper::RevokeDropTarget()
{
    if (m_dropTarget == nullptr)
    {
        return;
    }
    // Done first, because the object can outlive the release below when one of its callbacks is
    // still on the stack; it must then find no helper.
    m_dropTarget->ForgetHelper();
    wl::RevokeDragDrop(m_window);
    m_dropTarget->Release();
    m_dropTarget = nullptr;
    wl::OleUninitialize();
}

IDragDropSource* CWin32DragDropHelper::FindDragSourceAt(const Core::C2DPoint& point)
{
    // The first match wins, so where areas overlap the one added earlier takes the point.
    for (IDragDropSource* source : m_sources)
    {
        if (source != nullptr && source->IsDragSourceAt(point))
        {
            return source;
        }
    }
    return nullptr;
}

IDragDropTarget* CWin32DragDropHelper::FindDropTargetAt(const Core::C2DPoint& point)
{
    for (IDragDropTarget* target : m_targets)
    {
        if (target != nullptr && target->IsDropTargetAt(point))
        {
            return target;
        }
    }
    return nullptr;
}

bool CWin32DragDropHelper::OnMouseDown(const IMouseEvent& event)
{
    bool found = false;
    if (!m_sources.empty() && event.IsButtonDown(kMouseLeft))
    {
        // A press outside all sources clears an older candidate, so the next move cannot start a
        // drag from it.
        m_candidate = FindDragSourceAt(event.GetPosition());
        found = m_candidate != nullptr;
    }
    m_mouseDown = event.GetPosition();
    return found;
}

void CWin32DragDropHelper::ClearDragCandidate()
{
    m_candidate = nullptr;
}

bool CWin32DragDropHelper::OnMouseDrag(const IMouseEvent& event)
{
    if (m_candidate == nullptr || !event.IsButtonDown(kMouseLeft))
    {
        return false;
    }
    const Core::C2DPoint position = event.GetPosition();
    // The metrics are taken at 96 DPI because event positions are logical, and halved because the
    // rectangle is centred on the press. With a metric of 4, a move of 2 on both axes does nothing
    // and 3 on either one starts the drag.
    if (std::abs(position.x - m_mouseDown.x) <= wl::GetSystemMetricsForDpi(wl::SM_CXDRAG, 96) / 2 &&
        std::abs(position.y - m_mouseDown.y) <= wl::GetSystemMetricsForDpi(wl::SM_CYDRAG, 96) / 2)
    {
        return false;
    }
    IDragDropSource* const source = m_candidate;
    const int allowed = source->BeginDrag(m_mouseDown, event);
    if (allowed == DragDropOperation::kNone)
    {
        // A refused drag is closed too, so the source can undo what it prepared in BeginDrag.
        source->EndDrag(DragDropOperation::kNone);
        return false;
    }
    // A local share of the state: m_drag itself is gone if the helper is destroyed during the
    // loop.
    const std::shared_ptr<DragState> drag = m_drag;
    drag->source = source;
    // Both objects start with one reference, released after the loop; a receiver that took its own
    // may keep the data longer.
    auto* data = new CWin32DragDataObject(drag);
    auto* dropSource = new CDropSource(drag);
    wl::OleInitialize(nullptr);
    wl::IDragImageHelper* const images = wl::CreateDragImageHelper();
    if (images != nullptr)
    {
        images->SetFlags(wl::DSH_ALLOWDROPDESCRIPTIONTEXT);
        GiveDragImage(*images, data, *source, m_window, event.GetPosition());
    }
    wl::DWORD effect = wl::DROPEFFECT_NONE;
    // Blocks until the drop or cancel while messages are still dispatched, so from here on only
    // locals are used until helperAlive has been checked.
    const wl::HRESULT result =
        wl::DoDragDrop(data, dropSource, static_cast<wl::DWORD>(allowed) & kAnyOperation, &effect);
    if (images != nullptr)
    {
        images->Release();
    }
    // The drag may have destroyed the source, this helper, or both.
    if (IDragDropSource* const ending = drag->source)
    {
        // Cleared before EndDrag, since the source may destroy itself there and the data object
        // may live on.
        drag->source = nullptr;
        // The effect counts only after a real drop; a cancelled or failed loop reports none.
        ending->EndDrag(result == wl::DRAGDROP_S_DROP ? ToOperation(effect) : DragDropOperation::kNone);
    }
    wl::OleUninitialize();
    dropSource->Release();
    data->Release();
    if (drag->helperAlive)
    {
        m_candidate = nullptr;
    }
    return true;
}
} // namespace Orvik::GUI
