/*
 * Creates a widget's native window, routes its messages to the event, mouse and keyboard targets,
 * and paints it, with an optional off-screen buffer. HandleMessage is the hub: input goes on to
 * OnMouseMessage, OnKeyDown and OnKeyUp, and painting to Paint. InvalidateNativeRect and WM_SIZE
 * collect stale areas in m_pendingRegion; Paint redraws the part that is due into the buffer and
 * copies the buffer to the screen. A transparent child first has its parent and lower siblings
 * painted beneath it. Targets may delete the widget during a call, so the input handlers check a
 * destroy guard before touching members again.
 */
#include "gui/CWidget.h"

#include "foundation/graphics/I2DGraphics.h"
#include "graphics/CAdaptedCairoSurface.h"
#include "graphics/CDIBBitmap.h"
#include "gui/CCursor.h"
#include "gui/CWidgetAdapter.h"
#include "gui/CWin32EnableEvent.h"
#include "gui/CWin32EventBase.h"
#include "gui/CWin32HotKeyEvent.h"
#include "gui/CWin32KeyEvent.h"
#include "gui/CWin32MouseEvent.h"
#include "gui/CWin32MouseWheelEvent.h"
#include "gui/CWin32NativeEvent.h"
#include "gui/CWin32OpenEvent.h"
#include "gui/CWin32PositionEvent.h"
#include "gui/CWin32SizeEvent.h"
#include "gui/CWin32WindowClassManager.h"
#include "gui/DpiScaling.h"
#include "gui/IChildWidgetIterator.h"
#include "gui/IKeyboardTarget.h"
#include "gui/ILightWidget.h"
#include "gui/IMouseTarget.h"
#include "gui/IWidgetEventsTarget.h"
#include "gui/IWindow.h"
#include "gui/WindowGeometry.h"
#include "gui/WindowProperties.h"
#include "gui/WindowStyles.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/Handles.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/KeyboardInput.h"
#include "windowing/core/Keymap.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/MouseInput.h"
#include "windowing/core/Region.h"
#include "windowing/core/Styles.h"
#include "windowing/core/UpdateRegion.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/core/WindowTree.h"
#include "windowing/gdi/BitBlt.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/DibSection.h"
#include "windowing/gdi/GdiObjects.h"
#include "windowing/gdi/Painting.h"

namespace Orvik::GUI
{
namespace
{
constexpr wl::UINT kGetDlgCode = 0x0087;
constexpr wl::LRESULT kWidgetWantAllKeys = 4;
constexpr wl::UINT kHotKey = 0x0312;
// To the top of the z-order without moving, sizing, redrawing or activating.
constexpr wl::UINT kToTopFlags = 0x631B;
constexpr wl::DWORD kChildStyle = wl::WS_CHILD | wl::WS_CLIPSIBLINGS;

// Null, an error from GetRgnBox and a box without width or height all count as empty, so callers
// can pass a region that was never made.
bool IsRegionEmpty(wl::HRGN region)
{
    wl::RECT box{};
    return region == nullptr || wl::GetRgnBox(region, &box) == wl::ERROR_REGION || box.right <= box.left ||
           box.bottom <= box.top;
}

// The caller owns the copy and must hand it to DeleteRegion.
wl::HRGN CopyRegion(wl::HRGN region)
{
    const wl::HRGN copy = wl::CreateRectRgn(0, 0, 0, 0);
    wl::CombineRgn(copy, region, nullptr, wl::RGN_COPY);
    return copy;
}

void DeleteRegion(wl::HRGN region)
{
    if (region != nullptr)
    {
        wl::DeleteObject(wl::ToObject(region));
    }
}

wl::RECT WindowRectOf(wl::HWND window)
{
    wl::RECT rect{};
    wl::GetWindowRect(window, &rect);
    return rect;
}

// Whether the device rectangle at the offset meets the region.
bool Meets(wl::HRGN region, const wl::RECT& rect)
{
    const wl::HRGN part = wl::CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
    wl::CombineRgn(part, part, region, wl::RGN_AND);
    const bool meets = !IsRegionEmpty(part);
    DeleteRegion(part);
    return meets;
}

// Narrows the context's clip to the region, given in the coordinates of the
// current viewport.
void ClipToRegion(wl::HDC dc, wl::HRGN region)
{
    // Clip regions are in device units and ignore the viewport origin, so the region is shifted
    // first. With the origin at (20, 30), a region from (0, 0) to (50, 50) becomes (20, 30) to
    // (70, 80). The shift is made on a copy because the caller goes on using its region, and the
    // context keeps its own copy of the clip, so this one can be deleted.
    const wl::HRGN clip = CopyRegion(region);
    wl::POINT origin{};
    wl::GetViewportOrgEx(dc, &origin);
    wl::OffsetRgn(clip, origin.x, origin.y);
    wl::ExtSelectClipRgn(dc, clip, wl::RGN_AND);
    DeleteRegion(clip);
}

// The widget draws itself, then its visible children, bottom up, each with
// the viewport moved onto it and clipped to its part of the region.
void PaintWithChildren(CWidgetBase& widget, wl::HDC dc, wl::HRGN region)
{
    widget.GetDrawer().Draw(dc);
    const wl::RECT own = WindowRectOf(widget.GetNativeHandle());
    const std::unique_ptr<IChildWidgetIterator> children(widget.CreateChildIterator(0));
    for (children->Reset(); !children->IsDone(); children->Next())
    {
        CWidgetBase* const child = GetWidgetBaseFromHandle(children->GetValue()->GetNativeHandle());
        if (child == nullptr || !child->IsVisible())
        {
            continue;
        }
        const wl::RECT rect = WindowRectOf(child->GetNativeHandle());
        // Screen rectangles are turned into coordinates of this widget: with the widget at (100,
        // 50) and a child from (110, 70) to (140, 90), the result is (10, 20) to (40, 40).
        const wl::RECT inParent{rect.left - own.left, rect.top - own.top, rect.right - own.left,
                                rect.bottom - own.top};
        if (!Meets(region, inParent))
        {
            continue;
        }
        const wl::HRGN childRegion = CopyRegion(region);
        // The child gets the region in its own coordinates. For a child at (10, 20), a region from
        // (0, 0) to (30, 30) becomes (-10, -20) to (20, 10).
        wl::OffsetRgn(childRegion, -inParent.left, -inParent.top);
        // Saving and restoring around each child undoes both the viewport shift and the narrowed
        // clip; otherwise the offsets would add up from one child to the next.
        const int saved = wl::SaveDC(dc);
        wl::OffsetViewportOrgEx(dc, inParent.left, inParent.top, nullptr);
        ClipToRegion(dc, childRegion);
        PaintWithChildren(*child, dc, childRegion);
        wl::RestoreDC(dc, saved);
        DeleteRegion(childRegion);
    }
}

// Double-click support is a style of the window class, not of a single window, so there are two
// classes. The static strings keep the returned pointers valid after the call.
const char* ChildClassName(bool doubleClicks)
{
    static const Core::CCharString plain = MakeModuleUniqueName("_Orvik_GUI_ChildWindowClass64_");
    static const Core::CCharString doubled =
        MakeModuleUniqueName("_Orvik_GUI_DoubleClickChildWindowClass64_");
    return doubleClicks ? doubled.GetCString() : plain.GetCString();
}

// A repeated registration fails harmlessly: the class stays usable.
void RegisterChildClass(const char* name, int classStyle, bool doubleClicks)
{
    wl::WNDCLASSEX windowClass;
    windowClass.style = static_cast<wl::UINT>(classStyle) | (doubleClicks ? wl::CS_DBLCLKS : 0u);
    windowClass.lpfnWndProc = &ChildWindowProcedure;
    // Windows finds a class by name and instance together, so CreateChildWindow must derive the
    // instance from the same procedure address.
    windowClass.hInstance = wl::ModuleInstanceOf(reinterpret_cast<const void*>(&ChildWindowProcedure));
    windowClass.lpszClassName = name;
    CWin32WindowClassManager::GetInstance().RegisterWindowClass(windowClass);
}
} // namespace

// A bitmap in the window's device format, kept with the size it was made for so that EnsureBuffer
// can tell whether it still fits. It owns the handle, hence no copying.
struct CWidget::CCompatibleBitmap
{
    CCompatibleBitmap(wl::HWND window, const Core::C2DSize& size) : size(size)
    {
        const wl::HDC dc = wl::GetDC(window);
        bitmap = wl::CreateCompatibleBitmap(dc, size.width, size.height);
        wl::ReleaseDC(window, dc);
    }
    // GDI does not delete a bitmap that is still selected into a context, so ReleaseBufferDC has
    // to run before this.
    ~CCompatibleBitmap()
    {
        if (bitmap != nullptr)
        {
            wl::DeleteObject(wl::ToObject(bitmap));
        }
    }
    CCompatibleBitmap(const CCompatibleBitmap&) = delete;
    CCompatibleBitmap& operator=(const CCompatibleBitmap&) = delete;

    Core::C2DSize size;
    wl::HBITMAP bitmap = nullptr;
};

// Ties a new window to its widget. CreateChildWindow passes the widget as the creation parameter,
// and WM_CREATE is where it can be picked up; the widget is attached before it processes that
// message. Whatever else arrives here gets the default handling. The event's result is returned
// because -1, set by HandleMessage when OnCreate refuses, makes CreateWindowEx return null.
wl::LRESULT ChildWindowProcedure(wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam)
{
    if (message == wl::WM_CREATE)
    {
        const auto* const create = reinterpret_cast<const wl::CREATESTRUCT*>(lParam);
        if (auto* const widget = static_cast<CWidget*>(create != nullptr ? create->lpCreateParams : nullptr))
        {
            widget->Attach(hwnd);
            CWin32NativeEvent event(hwnd, message, wParam, lParam);
            widget->ProcessMessage(event);
            if (IsChildWindow(hwnd))
            {
                wl::SetWindowPos(hwnd, wl::HWND_TOP, 0, 0, 0, 0, kToTopFlags);
            }
            return event.GetResult();
        }
    }
    return wl::DefWindowProc(hwnd, message, wParam, lParam);
}

// Both default targets are members, so comparing the address of the current target with them tells
// whether another one has been installed. HandleMessage, Press and ReleaseCaptureWhenIdle rely on
// that.
CWidget::CWidget() : m_mouseTarget(*this), m_keyboardTarget(*this)
{
    m_cursor.reset(CCursor::CreateSystemCursor(0));
}

CWidget::~CWidget()
{
    // The memory context and the pending region are raw handles that no member destructor would
    // free.
    DropBuffers();
}

bool CWidget::CreateInLightWidget(ILightWidget* parent)
{
    IWidget* const host = parent != nullptr ? parent->GetParent() : nullptr;
    if (host == nullptr)
    {
        return false;
    }
    // Set before creation, so that code run while the window is being created can already see the
    // light parent.
    m_lightWidgetParent = parent;
    return CreateInWidget(host);
}

bool CWidget::CreateInWindow(IWindow* parent)
{
    if (parent == nullptr)
    {
        return false;
    }
    IWidget* const host = CWidgetAdapter::GetOrCreate(parent->GetNativeHandle());
    const bool created = host != nullptr && CreateInWidget(host);
    parent->SetContentWidget(this, false);
    return created;
}

bool CWidget::Create(IWidget* parent, bool clipChildren, bool doubleClicks, int classStyle)
{
    return CreateChildWindow(parent != nullptr ? parent->GetNativeHandle() : nullptr, clipChildren,
                             doubleClicks, classStyle);
}

// Can be called again: an existing window is destroyed first. Position and size are converted to
// device units for the parent, and the widget itself travels as the creation parameter to
// ChildWindowProcedure, which attaches it. False means that no window came into being, also when
// OnCreate refused.
bool CWidget::CreateChildWindow(wl::HWND parent, bool clipChildren, bool doubleClicks, int classStyle)
{
    if (m_window != nullptr)
    {
        DestroySystemObject();
    }
    const char* const className = ChildClassName(doubleClicks);
    RegisterChildClass(className, classStyle, doubleClicks);
    // Visibility and enabled state chosen before the window existed go into its first style: a
    // hidden, disabled widget starts without WS_VISIBLE and with WS_DISABLED.
    wl::DWORD style = kChildStyle | (clipChildren ? wl::WS_CLIPCHILDREN : 0);
    style |= (m_visible ? wl::WS_VISIBLE : 0) | (m_enabled ? 0 : wl::WS_DISABLED);
    // CreateWindowEx sends messages before it returns, and these may overwrite m_size and
    // m_position, so the requested values are kept aside for the comparison below.
    const Core::C2DSize requestedSize = m_size;
    const Core::C2DPoint requestedPosition = m_position;
    const Core::C2DPoint position = LogicalToDevicePoint(parent, GetPositionInParentWindow());
    const Core::C2DSize size = LogicalToDeviceSize(parent, m_size);
    const wl::HWND window = wl::CreateWindowEx(
        0, className, "", style, position.x, position.y, size.width, size.height, parent, nullptr,
        wl::ModuleInstanceOf(reinterpret_cast<const void*>(&ChildWindowProcedure)), this);
    if (window == nullptr)
    {
        return false;
    }
    // The window's own measure, read back by WM_SIZE and WM_MOVE, wins only
    // where it differs from what was asked.
    if (GetWindowLogicalSize(window) == requestedSize)
    {
        m_size = requestedSize;
    }
    if (FromWindowPosition(GetChildWindowPosition(window)) == requestedPosition)
    {
        m_position = requestedPosition;
    }
    return true;
}

// Wraps a window of an existing class. Its own procedure handles creation and no creation
// parameter is passed, so the widget is attached only after CreateWindowEx returns and does not
// see the messages sent before that, WM_CREATE among them.
bool CWidget::CreateNativeControl(wl::DWORD exStyle, const char* className, const char* text, wl::DWORD style,
                                  IWidget* parent)
{
    if (m_window != nullptr)
    {
        DestroySystemObject();
    }
    style |= (m_visible ? wl::WS_VISIBLE : 0) | (m_enabled ? 0 : wl::WS_DISABLED);
    const wl::HWND parentWindow = parent != nullptr ? parent->GetNativeHandle() : nullptr;
    const Core::C2DPoint position = LogicalToDevicePoint(parentWindow, GetPositionInParentWindow());
    const Core::C2DSize size = LogicalToDeviceSize(parentWindow, m_size);
    const wl::HWND window =
        wl::CreateWindowEx(exStyle, className, text, style, position.x, position.y, size.width, size.height,
                           parentWindow, nullptr, nullptr, nullptr);
    if (window == nullptr)
    {
        return false;
    }
    Attach(window);
    if (IsChildWindow(window))
    {
        wl::SetWindowPos(window, wl::HWND_TOP, 0, 0, 0, 0, kToTopFlags);
    }
    return true;
}

// Falls back to full opacity when the drawer refuses the value, so no earlier opacity lingers.
// PrintTo and DrawTo can therefore ignore the result.
bool CWidget::OpacityForGraphics(Graphics::I2DGraphics& graphics)
{
    if (graphics.GetDrawer().SetOpacity(m_opacity))
    {
        return true;
    }
    graphics.GetDrawer().SetOpacity(1.0);
    return false;
}

void CWidget::PrintTo(wl::HDC dc)
{
    Graphics::I2DGraphics* const graphics = GetGraphics();
    if (graphics == nullptr)
    {
        CWidgetBase::PrintTo(dc);
        return;
    }
    OpacityForGraphics(*graphics);
    Graphics::IAdaptedDrawSurface* const surface = Graphics::CreateAdaptedDrawSurface(dc);
    if (surface == nullptr)
    {
        return;
    }
    // The graphics draws in logical units while the context is in device units, so the surface is
    // scaled by the ratio found from the window and m_size.
    if (graphics->GetSize() != Core::C2DSize())
    {
        surface->GetTransform().Scale(GetHorizontalScaleFactor(m_window, m_size),
                                      GetVerticalScaleFactor(m_window, m_size));
    }
    graphics->Draw(*surface);
    // The context belongs to the caller, so the surface lets go of it before being deleted.
    surface->Detach();
    delete surface;
}

void CWidget::DrawTo(Graphics::IDrawSurface& surface)
{
    Graphics::I2DGraphics* const graphics = GetGraphics();
    if (graphics == nullptr)
    {
        CWidgetBase::DrawTo(surface);
        return;
    }
    OpacityForGraphics(*graphics);
    graphics->Draw(surface);
}

// Unlike OpacityForGraphics this has no fallback: false means that there is no graphics or that
// its drawer refused the value.
bool CWidget::ApplyOpacity()
{
    Graphics::I2DGraphics* const graphics = GetGraphics();
    return graphics != nullptr && graphics->GetDrawer().SetOpacity(m_opacity);
}

// Tells whether something beneath must show through. A widget without a window and a top-level
// window are never transparent here, whatever their opacity: 0.5 gives true for a child window but
// false for a top-level one. Paint handling, PaintWithBackground and HitTestClient depend on the
// answer.
bool CWidget::IsTransparent() const
{
    if (m_window == nullptr || !IsChildWindow(m_window))
    {
        return false;
    }
    if (m_opacity < 1.0f)
    {
        return true;
    }
    Graphics::I2DGraphics* const graphics = const_cast<CWidget*>(this)->GetGraphics();
    return graphics != nullptr && graphics->IsTransparent();
}

void CWidget::SetSize(const Core::C2DSize& size)
{
    // Without a window no WM_SIZE will come, so the graphics is told here; later the WM_SIZE
    // branch of HandleMessage does it.
    if (m_window == nullptr)
    {
        if (Graphics::I2DGraphics* const graphics = GetGraphics())
        {
            graphics->SetSize(size);
        }
    }
    CWidgetRoot::SetSize(size);
}

// Takes device units. Besides invalidating the window, it records where the buffer's content is
// stale. The two are kept apart because Windows can ask for a repaint by itself, for instance when
// a window is uncovered; such an area is not recorded here and can be copied from the buffer
// without drawing.
void CWidget::InvalidateNativeRect(const Core::C2DRectangle& rect, bool erase)
{
    CWidgetBase::InvalidateNativeRect(rect, erase);
    if (rect.width <= 0 || rect.height <= 0 || m_bufferMode == kNoBuffer)
    {
        return;
    }
    // A rectangle at (10, 5) measuring 20 by 10 becomes the region from (10, 5) to (30, 15).
    const wl::HRGN added = wl::CreateRectRgn(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
    if (m_pendingRegion == nullptr)
    {
        // The member takes over the region, so it must not be deleted here; in the merging case
        // below it is only a temporary.
        m_pendingRegion = added;
        return;
    }
    wl::CombineRgn(m_pendingRegion, m_pendingRegion, added, wl::RGN_OR);
    DeleteRegion(added);
}

// Turning buffering off frees everything at once. Another mode is only recorded, and EnsureBuffer
// swaps the bitmap at the next buffered paint.
void CWidget::SetBufferMode(int mode)
{
    m_bufferMode = mode;
    if (mode == kNoBuffer)
    {
        DropBuffers();
    }
}

// The context goes first, because the bitmap is still selected into it and could not be deleted.
// Each step accepts having nothing to free, so repeated calls do no harm.
void CWidget::DropBuffers()
{
    ReleaseBufferDC();
    m_dibBuffer.reset();
    m_compatibleBuffer.reset();
    DeleteRegion(m_pendingRegion);
    m_pendingRegion = nullptr;
}

// The point is in logical units. A transparent widget is hit only where its drawer is opaque,
// except while it holds the mouse capture: then every point counts, so that a drag is not cut off
// over a clear spot.
bool CWidget::HitTestClient(const Core::C2DPoint& point)
{
    if (!IsMouseSensitive())
    {
        return false;
    }
    if (!IsTransparent())
    {
        return true;
    }
    Graphics::I2DGraphics* const graphics = GetGraphics();
    if (HasMouseCapture() || graphics == nullptr)
    {
        return true;
    }
    return graphics->GetDrawer().IsOpaque(point);
}

// A case that returns has dealt with the message; one that breaks leaves it to CWidgetBase at the
// end. The graphics is fetched once and may be null, which for painting cases usually means
// leaving the work to the native window.
void CWidget::HandleMessage(INativeEvent& event)
{
    IWidgetEventsTarget& target = GetEventsTarget();
    Graphics::I2DGraphics* const graphics = GetGraphics();
    switch (event.GetMessage())
    {
    case wl::WM_CREATE:
        if (graphics != nullptr)
        {
            graphics->SetScaleFactor(GetScaleFactor());
        }
        if (!target.OnCreate(CWin32OpenEvent(event)))
        {
            // A result of -1 for WM_CREATE cancels the creation of the window.
            event.SetResult(-1);
            return;
        }
        DeleteRegion(m_pendingRegion);
        m_pendingRegion = nullptr;
        event.SetResult(0);
        return;
    case wl::WM_DESTROY:
        target.OnDestroy(CWin32EventBase(event));
        DeleteRegion(m_pendingRegion);
        m_pendingRegion = nullptr;
        return;
    case wl::WM_MOVE:
        target.OnMove(CWin32PositionEvent(event));
        OnMoveOrSize(event, false);
        return;
    case wl::WM_SIZE:
        if (graphics != nullptr)
        {
            graphics->SetSize(m_size);
        }
        // After a resize the old buffer no longer fits, so the whole client area, in device units,
        // replaces the collected region and is redrawn at the next paint.
        if (m_bufferMode != kNoBuffer)
        {
            DeleteRegion(m_pendingRegion);
            const Core::C2DRectangle client = GetClientRect();
            m_pendingRegion = wl::CreateRectRgn(0, 0, LogicalToDeviceValue(m_window, client.width),
                                                LogicalToDeviceValue(m_window, client.height));
        }
        target.OnSize(CWin32SizeEvent(event));
        OnMoveOrSize(event, true);
        return;
    case wl::WM_SETFOCUS:
        GetKeyboardTarget().OnSetFocus(CWin32EventBase(event));
        return;
    case wl::WM_KILLFOCUS:
        GetKeyboardTarget().OnKillFocus(CWin32EventBase(event));
        return;
    case wl::WM_ENABLE:
        target.OnEnable(CWin32EnableEvent(event));
        return;
    case wl::WM_PAINT:
        // A transparent widget without graphics also goes through Paint, because the default
        // painting would not draw what lies beneath it. An opaque one is left to the base class.
        if (graphics != nullptr || IsTransparent())
        {
            Paint();
            return;
        }
        break;
    case wl::WM_ERASEBKGND:
        if (graphics == nullptr)
        {
            break;
        }
        // The flag is off while painting, so an erase message that arrives during the painting
        // does not start it again. When it is off, the message is just answered as done, and
        // WM_PAINT does the drawing.
        if (m_paintOnErase)
        {
            m_paintOnErase = false;
            const auto dc = reinterpret_cast<wl::HDC>(event.GetWParam());
            const wl::HRGN clip = wl::CreateRectRgn(0, 0, 0, 0);
            // A result of 1 means that the context has a clip. It comes in device units and is
            // moved back to widget coordinates: with the origin at (20, 30), a clip from (25, 40)
            // to (60, 70) becomes (5, 10) to (40, 40). Without a clip the whole window is taken.
            if (wl::GetClipRgn(dc, clip) == 1)
            {
                wl::POINT origin{};
                wl::GetViewportOrgEx(dc, &origin);
                wl::OffsetRgn(clip, -origin.x, -origin.y);
            }
            else
            {
                const wl::RECT rect = WindowRectOf(m_window);
                wl::SetRectRgn(clip, 0, 0, rect.right - rect.left, rect.bottom - rect.top);
            }
            PaintWithBackground(dc, clip);
            DeleteRegion(clip);
            m_paintOnErase = true;
        }
        event.SetResult(1);
        return;
    case wl::WM_NCHITTEST:
    {
        // The casts keep the sign, since screen coordinates are negative left of or above the
        // primary monitor: a low word of 0xFFF6 is -10, not 65526.
        Core::C2DPoint point(static_cast<std::int16_t>(event.GetLParam() & 0xFFFF),
                             static_cast<std::int16_t>((event.GetLParam() >> 16) & 0xFFFF));
        wl::POINT client{point.x, point.y};
        wl::ScreenToClient(m_window, &client);
        if (!HitTestClient(DeviceToLogicalPoint(m_window, {client.x, client.y})))
        {
            // Windows then offers the point to the windows of the same thread beneath this one.
            event.SetResult(wl::HTTRANSPARENT);
            return;
        }
        break;
    }
    case kGetDlgCode:
        // With a keyboard target of its own the widget asks for all keys, so dialog navigation
        // does not take keys such as Tab and the arrows first.
        if (&GetKeyboardTarget() != &m_keyboardTarget)
        {
            event.SetResult(kWidgetWantAllKeys);
            return;
        }
        break;
    case wl::WM_DPICHANGED_AFTERPARENT:
        // Bounds nested DPI changes: the message is handled at depths 0 and 1 and dropped from
        // depth 2 on. The base call has to stay between the increment and the decrement, so that
        // nested messages see the raised depth.
        if (GetDpiDepth() >= 2)
        {
            return;
        }
        ++GetDpiDepth();
        if (graphics != nullptr)
        {
            graphics->SetScaleFactor(GetScaleFactor());
        }
        CWidgetBase::HandleMessage(event);
        --GetDpiDepth();
        return;
    case kHotKey:
        GetKeyboardTarget().OnHotKey(CWin32HotKeyEvent(event));
        return;
    case wl::WM_PRINTCLIENT:
        if (graphics == nullptr)
        {
            break;
        }
        {
            const auto dc = reinterpret_cast<wl::HDC>(event.GetWParam());
            const wl::HRGN clip = wl::CreateRectRgn(0, 0, 0, 0);
            if (wl::GetClipRgn(dc, clip) == 1 && !IsRegionEmpty(clip))
            {
                PrintTo(dc);
            }
            DeleteRegion(clip);
        }
        return;
    case wl::WM_CAPTURECHANGED:
        return;
    case wl::WM_KEYDOWN:
    case wl::WM_CHAR:
    case wl::WM_SYSKEYDOWN:
        OnKeyDown(event);
        return;
    case wl::WM_KEYUP:
    case wl::WM_SYSKEYUP:
        OnKeyUp(event);
        return;
    case wl::WM_MOUSEMOVE:
    case wl::WM_LBUTTONDOWN:
    case wl::WM_LBUTTONUP:
    case wl::WM_RBUTTONDOWN:
    case wl::WM_RBUTTONUP:
    case wl::WM_MBUTTONDOWN:
    case wl::WM_MBUTTONUP:
    case wl::WM_LBUTTONDBLCLK:
    case wl::WM_RBUTTONDBLCLK:
    case wl::WM_MOUSEHOVER:
    case wl::WM_MOUSELEAVE:
    case wl::WM_MOUSEWHEEL:
        OnMouseMessage(event);
        return;
    default:
        break;
    }
    // Default handling needs a window, so nothing is passed on once it is gone.
    if (m_window != nullptr)
    {
        CWidgetBase::HandleMessage(event);
    }
}

// Repaints a child at its new place and the spot it left in its parent. A child 20 wide that moves
// from x 10 to x 40 makes the parent repaint 10 to 30.
void CWidget::OnMoveOrSize(INativeEvent&, bool sized)
{
    if (IsChildWindow(m_window))
    {
        if (sized)
        {
            CWidgetBase::InvalidateRect(Core::C2DRectangle(Core::C2DPoint(), m_size));
        }
        else if (m_visible)
        {
            InvalidateNativeRect(Core::C2DRectangle(Core::C2DPoint(), LogicalToDeviceSize(m_window, m_size)),
                                 true);
        }
        if (m_visible)
        {
            if (CWidgetBase* const parent = GetWidgetBaseFromHandle(wl::GetParent(m_window)))
            {
                parent->InvalidateNativeRect(
                    Core::C2DRectangle(
                        LogicalToDevicePoint(m_window, {m_lastRectInParent.x, m_lastRectInParent.y}),
                        LogicalToDeviceSize(m_window, {m_lastRectInParent.width, m_lastRectInParent.height})),
                    true);
            }
        }
    }
    // Must come last, since the rectangle just invalidated in the parent is the previous one. It
    // is also kept for hidden widgets, so that it is right when they show again.
    m_lastRectInParent = Core::C2DRectangle(GetPositionInParentWindow(), m_size);
}

// A key goes to the keyboard target if that wants it, otherwise to m_keyPressedManager. A plain
// WM_KEYDOWN that nobody handled gets a second try as the character it would type, and is then
// posted to the parent window. Because the parent may be a widget too, an unused key can climb the
// window tree.
void CWidget::OnKeyDown(INativeEvent& event)
{
    const wl::UINT message = event.GetMessage();
    const Core::CDestroyGuard::Scope alive(DestroyGuard());
    IKeyboardTarget& keyboard = GetKeyboardTarget();
    const CWin32KeyEvent key(event);
    bool handled = false;
    if (keyboard.WantsKey(key))
    {
        keyboard.OnKeyDown(key);
        handled = true;
    }
    else
    {
        handled = m_keyPressedManager.Accept(key);
    }
    // The handler may have deleted the widget, so m_window must not be read before this check.
    if (alive.Destroyed())
    {
        return;
    }
    const wl::HWND parent = m_window != nullptr ? wl::GetParent(m_window) : nullptr;
    // Characters and system keys stop here; only WM_KEYDOWN travels on.
    if (handled || message != wl::WM_KEYDOWN || parent == nullptr)
    {
        return;
    }
    wl::BYTE state[256] = {};
    wl::GetKeyboardState(state);
    wchar_t characters[4] = {};
    // Bits 16 to 23 of the parameter hold the scan code: 0x001E0001 gives 0x1E.
    const auto scanCode = static_cast<wl::UINT>((event.GetLParam() >> 16) & 0xFF);
    // The result is below 1 for a key without a character and for a dead key; those skip the
    // second try and go straight to the parent.
    if (wl::ToUnicode(static_cast<wl::UINT>(event.GetWParam()), scanCode, state, characters, 4, 0) >= 1)
    {
        CWin32NativeEvent character(m_window, wl::WM_CHAR, static_cast<wl::WPARAM>(characters[0]),
                                    event.GetLParam());
        const CWin32KeyEvent characterKey(character);
        handled = keyboard.WantsKey(characterKey) && m_keyPressedManager.Accept(characterKey);
    }
    if (!handled)
    {
        wl::PostMessage(parent, message, event.GetWParam(), event.GetLParam());
    }
}

// Follows the same route as OnKeyDown but without the second try as a character. An unhandled
// WM_KEYUP is posted to the parent, while WM_SYSKEYUP is not.
void CWidget::OnKeyUp(INativeEvent& event)
{
    const Core::CDestroyGuard::Scope alive(DestroyGuard());
    IKeyboardTarget& keyboard = GetKeyboardTarget();
    const CWin32KeyEvent key(event);
    bool handled = false;
    if (keyboard.WantsKey(key))
    {
        keyboard.OnKeyUp(key);
        handled = true;
    }
    else
    {
        handled = m_keyReleasedManager.Accept(key);
    }
    if (alive.Destroyed())
    {
        return;
    }
    const wl::HWND parent = m_window != nullptr ? wl::GetParent(m_window) : nullptr;
    if (!handled && event.GetMessage() == wl::WM_KEYUP && parent != nullptr)
    {
        wl::PostMessage(parent, event.GetMessage(), event.GetWParam(), event.GetLParam());
    }
}

// Reports the mouse's arrival once per visit; WM_MOUSELEAVE arms it again. False means that a
// callback deleted the widget and the caller must stop at once.
bool CWidget::Enter(INativeEvent& event)
{
    if (!m_mouseInside)
    {
        const Core::CDestroyGuard::Scope alive(DestroyGuard());
        // Set before the target is called, so that a mouse message arriving during the call does
        // not report a second arrival.
        m_mouseInside = true;
        GetMouseTarget().OnMouseEnter(CWin32MouseEvent(event));
        if (alive.Destroyed())
        {
            return false;
        }
        m_mouseLeaveEvent.Notify();
        return !alive.Destroyed();
    }
    return true;
}

// The down parameter refers to one of the widget's own button flags, so it is written first,
// before callbacks that may delete the widget. False has the same meaning as for Enter, and the
// caller must then not call the target.
bool CWidget::Press(INativeEvent& event, bool& down)
{
    down = true;
    if (!Enter(event))
    {
        return false;
    }
    if (IsMouseSensitive() && AcceptsFocus())
    {
        const Core::CDestroyGuard::Scope alive(DestroyGuard());
        SetFocus(true);
        if (alive.Destroyed())
        {
            return false;
        }
    }
    // Capture makes the button-up arrive here even when the mouse has left the window. It is taken
    // only for an installed target, the same test that ReleaseCaptureWhenIdle uses to give it
    // back.
    if (&GetMouseTarget() != &m_mouseTarget)
    {
        wl::SetCapture(m_window);
    }
    return true;
}

// The caller clears its button flag first. With left and right both down, releasing the left keeps
// the capture because m_rightDown is still set; releasing the right then ends it. m_inRelease
// marks the time in which a loss of capture is the widget's own doing, so OnMouseMessage does not
// report it as lost.
void CWidget::ReleaseCaptureWhenIdle()
{
    m_inRelease = true;
    if (&GetMouseTarget() != &m_mouseTarget && !m_leftDown && !m_rightDown && !m_middleDown)
    {
        wl::ReleaseCapture();
    }
    m_inRelease = false;
}

void CWidget::OnMouseMessage(INativeEvent& event)
{
    // Every call into the target may delete this widget: nothing of it is
    // touched after a call that did.
    const Core::CDestroyGuard::Scope alive(DestroyGuard());
    IMouseTarget& mouse = GetMouseTarget();
    const CWin32MouseEvent mouseEvent(event);
    switch (event.GetMessage())
    {
    case wl::WM_LBUTTONDOWN:
        if (Press(event, m_leftDown))
        {
            mouse.OnLeftButtonDown(mouseEvent);
            if (!alive.Destroyed())
            {
                GetDragDropHelper().OnMouseDown(mouseEvent);
            }
        }
        break;
    case wl::WM_RBUTTONDOWN:
        if (Press(event, m_rightDown))
        {
            mouse.OnRightButtonDown(mouseEvent);
        }
        break;
    case wl::WM_MBUTTONDOWN:
        Press(event, m_middleDown);
        break;
    case wl::WM_LBUTTONUP:
    {
        // A click needs a press that this widget saw: a button pressed elsewhere and released here
        // gives only the button-up. The old value is kept because the flag must be cleared before
        // the capture is given back.
        const bool wasDown = m_leftDown;
        m_leftDown = false;
        ReleaseCaptureWhenIdle();
        mouse.OnLeftButtonUp(mouseEvent);
        if (wasDown && !alive.Destroyed())
        {
            mouse.OnLeftClick(mouseEvent);
        }
        if (!alive.Destroyed())
        {
            GetDragDropHelper().ClearDragCandidate();
        }
        break;
    }
    case wl::WM_RBUTTONUP:
    {
        const bool wasDown = m_rightDown;
        m_rightDown = false;
        ReleaseCaptureWhenIdle();
        mouse.OnRightButtonUp(mouseEvent);
        if (wasDown && !alive.Destroyed())
        {
            mouse.OnRightClick(mouseEvent);
        }
        break;
    }
    case wl::WM_MBUTTONUP:
        m_middleDown = false;
        ReleaseCaptureWhenIdle();
        break;
    case wl::WM_LBUTTONDBLCLK:
        mouse.OnLeftDoubleClick(mouseEvent);
        break;
    case wl::WM_RBUTTONDBLCLK:
        mouse.OnRightDoubleClick(mouseEvent);
        break;
    case wl::WM_MOUSEMOVE:
        if (!Enter(event))
        {
            break;
        }
        mouse.OnMouseMove(mouseEvent);
        // The order of the tests matters. The target is offered the drag first, and the drag
        // helper is asked only if the target declines; the guard is checked after each call
        // because either may delete the widget.
        if (!alive.Destroyed() && (m_leftDown || m_rightDown || m_middleDown) &&
            !mouse.OnMouseDrag(mouseEvent) && !alive.Destroyed() &&
            GetDragDropHelper().OnMouseDrag(mouseEvent) && !alive.Destroyed())
        {
            // The helper has taken over the drag, so the press is forgotten and a later button-up
            // does not count as a click.
            m_leftDown = false;
            if (!HasMouseCapture() && !m_inRelease)
            {
                OnCaptureLost();
            }
        }
        break;
    case wl::WM_MOUSEHOVER:
        mouse.OnMouseHover(mouseEvent);
        break;
    case wl::WM_MOUSELEAVE:
        // Cleared before the target is called, so that the next move counts as a new arrival.
        m_mouseInside = false;
        mouse.OnMouseLeave(CWin32EventBase(event));
        break;
    case wl::WM_MOUSEWHEEL:
        mouse.OnMouseWheel(CWin32MouseWheelEvent(event));
        break;
    default:
        break;
    }
}

// Child windows do not blend with what is behind them, so a transparent one paints that itself,
// into the same context: first the parent, then the siblings below it, then the widget on top. The
// region is in this widget's coordinates, and an opaque widget just draws itself.
void CWidget::PaintWithBackground(wl::HDC dc, wl::HRGN region)
{
    const wl::HWND parent = m_window != nullptr ? wl::GetParent(m_window) : nullptr;
    if (IsTransparent() && parent != nullptr)
    {
        const wl::RECT own = WindowRectOf(m_window);
        const wl::RECT parentRect = WindowRectOf(parent);
        const wl::POINT offset{own.left - parentRect.left, own.top - parentRect.top};
        const int saved = wl::SaveDC(dc);
        // The viewport moves so that the parent's drawing lands in the right place. With the
        // widget at screen (130, 80) and the parent at (100, 50) the offset is (30, 30): the
        // origin moves by (-30, -30), and a region from (0, 0) to (40, 20) becomes (30, 30) to
        // (70, 50) in the parent's coordinates.
        wl::OffsetViewportOrgEx(dc, -offset.x, -offset.y, nullptr);
        const wl::HRGN parentRegion = CopyRegion(region);
        wl::OffsetRgn(parentRegion, offset.x, offset.y);
        // The background stays inside the region even when the context has
        // no clip of its own.
        ClipToRegion(dc, parentRegion);
        IWidget* const parentWidget = CWidgetAdapter::GetOrCreate(parent);
        CWidgetBase* const parentBase = GetWidgetBaseFromHandle(parent);
        // A parent of this class goes through the same method, so that a transparent parent in
        // turn gets its own background. Another kind of parent only draws itself.
        if (auto* const parentChild = dynamic_cast<CWidget*>(parentBase))
        {
            parentChild->PaintWithBackground(dc, parentRegion);
        }
        else if (parentBase != nullptr)
        {
            parentBase->GetDrawer().Draw(dc);
        }
        if (parentWidget != nullptr)
        {
            const std::unique_ptr<IChildWidgetIterator> siblings(parentWidget->CreateChildIterator(0));
            for (siblings->Reset(); !siblings->IsDone(); siblings->Next())
            {
                CWidgetBase* const sibling = GetWidgetBaseFromHandle(siblings->GetValue()->GetNativeHandle());
                // Siblings come bottom up, so those after this widget lie above it and are not
                // part of its background.
                if (sibling == this)
                {
                    break;
                }
                if (sibling == nullptr || !sibling->IsVisible())
                {
                    continue;
                }
                const wl::RECT rect = WindowRectOf(sibling->GetNativeHandle());
                const wl::RECT inParent{rect.left - parentRect.left, rect.top - parentRect.top,
                                        rect.right - parentRect.left, rect.bottom - parentRect.top};
                if (!Meets(parentRegion, inParent))
                {
                    continue;
                }
                const wl::HRGN siblingRegion = CopyRegion(parentRegion);
                wl::OffsetRgn(siblingRegion, -inParent.left, -inParent.top);
                const int siblingSaved = wl::SaveDC(dc);
                wl::OffsetViewportOrgEx(dc, inParent.left, inParent.top, nullptr);
                ClipToRegion(dc, siblingRegion);
                PaintWithChildren(*sibling, dc, siblingRegion);
                wl::RestoreDC(dc, siblingSaved);
                DeleteRegion(siblingRegion);
            }
        }
        DeleteRegion(parentRegion);
        // Brings back the widget's own origin and clip before it draws itself.
        wl::RestoreDC(dc, saved);
    }
    GetDrawer().Draw(dc);
}

// Leaves at most one buffer, of the kind the mode asks for and of exactly this size; one that
// already fits is kept with its content. With a 300 by 150 buffer, asking for 300 by 200 releases
// the context, deletes the bitmap and makes a new one. An empty size makes no bitmap, which Paint
// sees as a null handle.
void CWidget::EnsureBuffer(const Core::C2DSize& size)
{
    const bool empty = size.width <= 0 || size.height <= 0;
    if (m_bufferMode == kCompatibleBuffer)
    {
        // The context is released only when the bitmap selected into it is about to go, and this
        // has to happen before the resets below.
        if (m_dibBuffer != nullptr || (m_compatibleBuffer != nullptr && m_compatibleBuffer->size != size))
        {
            ReleaseBufferDC();
        }
        m_dibBuffer.reset();
        if (m_compatibleBuffer != nullptr && m_compatibleBuffer->size != size)
        {
            m_compatibleBuffer.reset();
        }
        if (m_compatibleBuffer == nullptr && !empty)
        {
            m_compatibleBuffer = std::make_unique<CCompatibleBitmap>(m_window, size);
        }
    }
    else if (m_bufferMode == kDIBBuffer)
    {
        if (m_compatibleBuffer != nullptr || (m_dibBuffer != nullptr && m_dibBuffer->GetSize() != size))
        {
            ReleaseBufferDC();
        }
        m_compatibleBuffer.reset();
        if (m_dibBuffer != nullptr && m_dibBuffer->GetSize() != size)
        {
            m_dibBuffer.reset();
        }
        if (m_dibBuffer == nullptr && !empty)
        {
            m_dibBuffer = std::make_unique<Graphics::CDIBBitmap>(size, 24);
        }
    }
    else
    {
        DropBuffers();
    }
}

wl::HBITMAP CWidget::GetBufferBitmap() const
{
    if (m_compatibleBuffer != nullptr)
    {
        return m_compatibleBuffer->bitmap;
    }
    return m_dibBuffer != nullptr ? m_dibBuffer->GetHandle() : nullptr;
}

// The bitmap is selected only when the context is made; later calls return the cached context and
// ignore the argument. This is why EnsureBuffer releases the context whenever it replaces the
// bitmap.
wl::HDC CWidget::BufferDC(wl::HBITMAP bitmap)
{
    if (m_bufferDC == nullptr)
    {
        m_bufferDC = wl::CreateCompatibleDC(nullptr);
        m_bufferDCPrevious = wl::SelectObject(m_bufferDC, wl::ToObject(bitmap));
    }
    return m_bufferDC;
}

void CWidget::ReleaseBufferDC()
{
    if (m_bufferDC != nullptr)
    {
        // Putting the original bitmap back frees the buffer bitmap for deletion. The null handle
        // afterwards makes BufferDC build a new context.
        wl::SelectObject(m_bufferDC, m_bufferDCPrevious);
        wl::DeleteDC(m_bufferDC);
        m_bufferDC = nullptr;
        m_bufferDCPrevious = nullptr;
    }
}

// Without a buffer the widget draws straight to the window. With one, only the stale part of the
// update region is drawn, into the buffer, and the whole update region is then copied from there,
// so that the screen does not show half-finished drawing.
void CWidget::Paint()
{
    const wl::HRGN update = wl::CreateRectRgn(0, 0, 0, 0);
    // Has to come before BeginPaint, which empties the window's update region.
    wl::GetUpdateRgn(m_window, update, 0);
    wl::PAINTSTRUCT paint;
    const wl::HDC dc = wl::BeginPaint(m_window, &paint);
    const wl::HRGN paintRect =
        wl::CreateRectRgn(paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right, paint.rcPaint.bottom);
    wl::CombineRgn(update, update, paintRect, wl::RGN_AND);
    DeleteRegion(paintRect);
    if (m_bufferMode == kNoBuffer)
    {
        if (!IsRegionEmpty(update))
        {
            const int saved = wl::SaveDC(dc);
            wl::ExtSelectClipRgn(dc, update, wl::RGN_AND);
            PaintWithBackground(dc, update);
            wl::RestoreDC(dc, saved);
        }
    }
    else if (!IsRegionEmpty(update))
    {
        const wl::RECT rect = WindowRectOf(m_window);
        EnsureBuffer({rect.right - rect.left, rect.bottom - rect.top});
        const wl::HBITMAP bitmap = GetBufferBitmap();
        const wl::HDC memory = bitmap != nullptr ? BufferDC(bitmap) : nullptr;
        if (m_pendingRegion != nullptr)
        {
            const wl::HRGN due = wl::CreateRectRgn(0, 0, 0, 0);
            // Only what is both stale and visible in this paint is drawn; the rest of the pending
            // region waits. If 0 to 100 is stale and 50 to 150 needs painting, 50 to 100 is drawn
            // and 0 to 50 stays pending.
            wl::CombineRgn(due, m_pendingRegion, update, wl::RGN_AND);
            if (!IsRegionEmpty(due) && memory != nullptr)
            {
                const int saved = wl::SaveDC(memory);
                wl::SelectClipRgn(memory, due);
                PaintWithBackground(memory, due);
                wl::RestoreDC(memory, saved);
            }
            wl::CombineRgn(m_pendingRegion, m_pendingRegion, due, wl::RGN_DIFF);
            DeleteRegion(due);
            // An empty region is turned back into null, so a null check is enough to see that
            // nothing is stale.
            if (IsRegionEmpty(m_pendingRegion))
            {
                DeleteRegion(m_pendingRegion);
                m_pendingRegion = nullptr;
            }
        }
        if (memory != nullptr)
        {
            // The paint context is clipped to the update region already, so
            // one copy of the whole buffer puts back exactly what is due.
            const int saved = wl::SaveDC(dc);
            wl::ExtSelectClipRgn(dc, update, wl::RGN_AND);
            wl::BitBlt(dc, 0, 0, rect.right - rect.left, rect.bottom - rect.top, memory, 0, 0, wl::SRCCOPY);
            wl::RestoreDC(dc, saved);
        }
    }
    // Pairs with BeginPaint on every path, also when there was nothing to draw.
    wl::EndPaint(m_window, &paint);
    DeleteRegion(update);
}
} // namespace Orvik::GUI
