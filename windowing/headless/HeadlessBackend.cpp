/*
 * Backs the headless test functions with one process-wide back-end. The free functions forward to
 * its parts (clock, screen, foreign windows, native windows, input, pixels), so tests and the
 * layer act on the same state. Injected input only queues events; the layer collects them through
 * the back-end when it pumps. Shutdown returns the parts to their start and takes back what
 * SetServiced added to the threads' servicing counters.
 */
#include "windowing/headless/HeadlessBackend.h"

#include "windowing/core/ErrorCodes.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/Keymap.h"
#include "windowing/core/Layer.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Pump.h"
#include "windowing/core/Styles.h"
#include "windowing/core/ThreadContext.h"
#include "windowing/core/TreeInternals.h"
#include "windowing/core/Utf8.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/WindowProps.h"

namespace wl::headless
{
namespace
{
HeadlessBackend& Instance()
{
    // Created on first use and never deleted, so the pointer handed to SelectBackend stays valid
    // through program exit.
    static HeadlessBackend* const backend = new HeadlessBackend;
    return *backend;
}

// The live context of a thread id; the caller holds the layer lock.
detail::ThreadContext* FindThreadLocked(DWORD threadId)
{
    for (detail::ThreadContext* thread : detail::Layer().threads)
    {
        if (thread->threadId == threadId)
        {
            return thread;
        }
    }
    // Null for a thread without a context; both callers check for it.
    return nullptr;
}
} // namespace

std::uint64_t HeadlessBackend::RealizeRoot(HWND hwnd, const RootSpec& spec)
{
    ForeignInfo foreign;
    // A parent may be none (0), a foreign window or a native window realised here.
    // NativeWindows::RealizeRoot does not check this itself, and foreign only receives the
    // lookup's result.
    if (spec.parent != 0 && !m_foreign.Find(spec.parent, foreign) && !m_natives.Find(spec.parent))
    {
        return 0;
    }
    return m_natives.RealizeRoot(hwnd, spec);
}

void HeadlessBackend::SetServiced(DWORD threadId, bool serviced)
{
    std::lock_guard lock(detail::Layer().lock);
    detail::ThreadContext* const thread = FindThreadLocked(threadId);
    // Asking for the state already held changes nothing, so repeated calls raise a thread's
    // counter by one at most and the set matches what has been added.
    if (thread == nullptr || (m_serviced.count(threadId) != 0) == serviced)
    {
        return;
    }
    if (serviced)
    {
        m_serviced.insert(threadId);
        ++thread->servicing;
    }
    else
    {
        m_serviced.erase(threadId);
        --thread->servicing;
    }
}

void HeadlessBackend::Shutdown()
{
    {
        // The inner block ends the layer lock before the parts are reset.
        std::lock_guard lock(detail::Layer().lock);
        for (const DWORD threadId : m_serviced)
        {
            detail::ThreadContext* const thread = FindThreadLocked(threadId);
            // A thread may have gone since it was served, and the test against zero keeps the
            // counter from dropping below it.
            if (thread != nullptr && thread->servicing.load() > 0)
            {
                --thread->servicing;
            }
        }
        m_serviced.clear();
    }
    m_clock.Reset();
    m_screen.Reset();
    m_foreign.Reset();
    m_natives.Reset();
    m_input.Reset();
    m_pixels.Reset();
}

HeadlessBackend& UseHeadlessBackend()
{
    // Resets nothing here: the same instance comes back on each call, and Shutdown is what clears
    // an earlier use.
    HeadlessBackend& backend = Instance();
    SelectBackend(&backend);
    return backend;
}

PresentedPixels& Presented()
{
    return Instance().Pixels();
}

std::uint64_t Now()
{
    return Instance().Clock().Now();
}

void AdvanceClock(std::uint64_t milliseconds)
{
    Instance().Clock().Advance(milliseconds);
}

void Pump()
{
    PumpPending(INFINITE);
}

void SetServiced(DWORD threadId, bool serviced)
{
    Instance().SetServiced(threadId, serviced);
}

std::uint64_t CreateForeignWindow(RECT rect)
{
    return Instance().ForeignWindows().Create(rect);
}

void MoveForeignWindow(std::uint64_t nativeId, RECT rect)
{
    Instance().ForeignWindows().Move(nativeId, rect);
}

void DestroyForeignWindow(std::uint64_t nativeId)
{
    Instance().ForeignWindows().Destroy(nativeId);
}

void SetForeignActive(std::uint64_t nativeId, bool active)
{
    Instance().ForeignWindows().SetActive(nativeId, active);
}

std::vector<ForwardedKey> ForwardedKeys()
{
    return Instance().ForeignWindows().ForwardedKeys();
}

void SetMonitors(std::vector<MonitorInfo> monitors)
{
    Instance().Screen().SetMonitors(std::move(monitors));
}

void SetSystemDpi(UINT dpi)
{
    Instance().Screen().SetSystemDpi(dpi);
}

BOOL MoveRootToMonitor(HWND hwnd, std::size_t monitor)
{
    // A copy of the list, which work below refers into.
    const std::vector<MonitorInfo> monitors = Instance().Screen().Monitors();
    if (monitor >= monitors.size())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if ((GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) != 0)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const RECT& work = monitors[monitor].work;
    // The zero width and height are ignored because of SWP_NOSIZE. With a work area starting at
    // (1920, 0), the window's top-left corner goes to (1920, 0) and its size stays.
    return SetWindowPos(hwnd, nullptr, work.left, work.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MoveTo(POINT screen)
{
    Instance().Input().MoveTo(screen);
}

void MoveToClient(HWND hwnd, POINT client)
{
    POINT origin{};
    {
        // The lock covers only the lookup and the origin. An unknown window leaves the pointer
        // where it is; otherwise an origin of (100, 50) and a client point of (10, 5) give (110,
        // 55) on the screen.
        std::lock_guard lock(detail::Layer().lock);
        const detail::WindowRecord* const window = detail::FindLocked(hwnd);
        if (window == nullptr)
        {
            return;
        }
        origin = detail::ClientOriginOnScreen(*window);
    }
    MoveTo(POINT{origin.x + client.x, origin.y + client.y});
}

void Button(int button, bool down)
{
    Instance().Input().Button(button, down);
}

void Click(int button)
{
    Button(button, true);
    Button(button, false);
}

void DeliverPointerTo(HWND window)
{
    Instance().Input().DeliverTo(window);
}

void DoubleClick(int button)
{
    // Neither click advances the virtual clock, so both happen at the same time.
    Click(button);
    Click(button);
}

void Wheel(int rawDelta)
{
    Instance().Input().Wheel(rawDelta);
}

void Key(UINT virtualKey, bool down, const std::string& text, bool repeat)
{
    Instance().Input().Key(virtualKey, down, text, repeat);
}

void TypeText(const std::string& utf8)
{
    for (const char32_t character : detail::DecodeUtf8(utf8))
    {
        // Only ASCII is looked up, since VkKeyScanA takes a single char. Its low byte is the key
        // and its high byte the shift state, which is dropped: 'A' gives 0x0141 and so key 0x41,
        // with no VK_SHIFT pressed. Characters without a key go out as VK_PACKET and are told
        // apart by their text alone.
        const short scan = character < 0x80 ? VkKeyScanA(static_cast<char>(character)) : short{-1};
        const UINT key = scan != -1 ? static_cast<UINT>(scan & 0xFF) : VK_PACKET;
        const std::string text = detail::EncodeUtf8(character);
        Key(key, true, text);
        Key(key, false);
    }
}

std::optional<CursorImage> CurrentCursor()
{
    NativeWindows& natives = Instance().Natives();
    // No cursor set yet means id 0, which no image has, so the result is empty.
    return natives.Cursor(natives.CurrentCursor());
}
} // namespace wl::headless
