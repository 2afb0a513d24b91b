/*
 * Carries a plug-in's editor view from attach to release: Open embeds it in the native window of
 * the parent, Close removes it, and ReleaseView gives it up for good. ReadSize pulls the view's
 * size, while resizeView takes the view's own requests and applies them at once, leaves them for
 * the ApplySize loop already running, or, on another thread, stores them under a lock for Idle.
 */
#include "hosting/vst3/CVST3EditorAdapter.h"

#include "hosting/EditorSize.h"
#include "hosting/vst3/CVST3Guard.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/NativeBacked.h"

#include <cstdint>
#include <utility>

namespace Orvik::Audio::VST3Host
{
using namespace OrvikExt::VST3;

CVST3EditorAdapter::CVST3EditorAdapter(CVST3Guard& guard, IPlugView* view)
    : m_guard(guard), m_view(TVST3Ptr<IPlugView>::Share(view)), m_runLoop(guard), m_viewIdentity(view)
{
    m_guard.Run([&] { m_view->setFrame(this); });
}

CVST3EditorAdapter::~CVST3EditorAdapter()
{
    ReleaseView();
}

void CVST3EditorAdapter::ReleaseView()
{
    if (!m_view)
        return;
    // Close calls removed on an attached view, so it has to run while m_view is still held.
    Close();
    // Close clears the run loop only if a parent was set; this also drops handlers registered by a
    // view that never attached.
    m_runLoop.RemoveAll();
    // From here on a late resizeView is refused with kInvalidArgument.
    m_viewIdentity.store(nullptr);
    m_guard.Release([&] { m_view->setFrame(nullptr); });
    m_guard.Release([&] { m_view.Reset(); });
    m_view.Detach();
}

void CVST3EditorAdapter::ReadSize()
{
    ViewRect rect{};
    if (m_guard.Call([&] { return m_view->getSize(&rect); }, kInternalError) == kResultOk)
        SetSize(PluginHost::EditorSizeFromRect(rect.left, rect.top, rect.right, rect.bottom));
}

void CVST3EditorAdapter::SetSize(Core::C2DSize size)
{
    if (size == m_size)
        return;
    m_size = size;
    m_sizeChanged.Notify();
}

bool CVST3EditorAdapter::Open(void* parent)
{
    Close();
    // Set before the view is called, so a resizeView made from inside attached counts as coming
    // from the editor's thread.
    m_thread.store(std::this_thread::get_id());
    {
        // A size asked for before belongs to an editor no longer shown.
        std::lock_guard<std::mutex> guard(m_sentLock);
        m_sizeSent = false;
    }
    if (!m_view || !parent ||
        m_guard.Call([&] { return m_view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID); },
                     kInternalError) != kResultOk)
        return false;
    // Set before attaching, because a resize asked for inside attached reaches ApplySize, which
    // takes the DPI context from m_parent.
    m_parent = static_cast<wl::HWND>(parent);
    ReadSize();
    // The view gets the X window that shows the layer window, as the
    // pointer-sized value itself.
    const std::uintptr_t window = wl::GetNativeWindowId(m_parent);
    const bool attached =
        m_guard.Call(
            [&] { return m_view->attached(reinterpret_cast<void*>(window), kPlatformTypeX11EmbedWindowID); },
            kInternalError) == kResultOk;
    // A view that did not attach is not removed later.
    if (!attached)
        m_parent = nullptr;
    // Attaching may have changed the size; if not, SetSize sends no second event.
    ReadSize();
    return attached;
}

void CVST3EditorAdapter::Close()
{
    if (m_parent)
    {
        m_guard.Run([&] { m_view->removed(); });
        m_parent = nullptr;
        m_runLoop.RemoveAll();
    }
    SetSize(Core::C2DSize(0, 0));
}

void CVST3EditorAdapter::Idle()
{
    ViewRect rect{};
    {
        std::lock_guard<std::mutex> guard(m_sentLock);
        // Taking and clearing the flag in one step applies a request once; of several sent between
        // two idle calls only the last remains.
        if (!std::exchange(m_sizeSent, false))
            return;
        rect = m_sentSize;
    }
    if (m_view)
        ApplySize(rect);
}

tresult CVST3EditorAdapter::resizeView(IPlugView* view, ViewRect* newSize)
{
    // The pointer is only compared, so other threads never touch m_view itself.
    if (!view || view != m_viewIdentity.load() || !newSize)
        return kInvalidArgument;
    if (std::this_thread::get_id() != m_thread.load())
    {
        std::lock_guard<std::mutex> guard(m_sentLock);
        m_sentSize = *newSize;
        m_sizeSent = true;
        return kResultOk;
    }
    if (m_resizing)
    {
        m_pendingSize = *newSize;
        m_hasPendingSize = true;
        return kResultOk;
    }
    ApplySize(*newSize);
    return kResultOk;
}

void CVST3EditorAdapter::ApplySize(ViewRect rect)
{
    // The view may let go of its frame from inside onSize.
    TVST3Ptr<CVST3EditorAdapter> self = TVST3Ptr<CVST3EditorAdapter>::Share(this);
    wl::DPI_AWARENESS_CONTEXT previous = nullptr;
    if (m_parent)
        previous = wl::SetThreadDpiAwarenessContext(wl::GetWindowDpiAwarenessContext(m_parent));
    const Core::C2DSize before = m_size;
    m_resizing = true;
    // If A is asked for and onSize answers with B, round 0 gives A and round 1 gives B; should the
    // view then ask for B again, round 2 finds it already set and stops.
    for (int round = 0; round < kMaxResizeRounds && m_view; ++round)
    {
        const Core::C2DSize size = PluginHost::EditorSizeFromRect(rect.left, rect.top, rect.right, rect.bottom);
        if (size == m_size)
            break;
        m_size = size;
        m_hasPendingSize = false;
        m_guard.Run([&] { m_view->onSize(&rect); });
        if (!m_hasPendingSize)
            break;
        rect = m_pendingSize;
    }
    m_resizing = false;
    m_hasPendingSize = false;
    // Compared with the size before the loop, so going from A to B and back to A sends no event.
    if (m_size != before)
        m_sizeChanged.Notify();
    if (previous)
        wl::SetThreadDpiAwarenessContext(previous);
}
} // namespace Orvik::Audio::VST3Host
