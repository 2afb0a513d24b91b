/*
 * Runs a drag as a modal loop on the calling thread. DoDragDrop holds the data and source and
 * hands them to a DragLoop, whose Run captures the mouse with a hidden window and takes messages
 * until a step returns something other than S_OK. Mouse and key messages become calls to Step,
 * which asks the source whether to go on, moves the drag between our own drop targets and the
 * transfer back-end, then updates cursor and image. Finish then delivers the drop or withdraws the
 * drag, and it has to run before Run can tell a real drop from one that reached nobody.
 */
#include "windowing/dnd/DragLoop.h"

#include "windowing/core/Cursors.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/HitTest.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/KeyboardInput.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/MouseInput.h"
#include "windowing/core/Styles.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/dnd/DragImage.h"
#include "windowing/dnd/DropTargetRegistry.h"
#include "windowing/dnd/IDropTarget.h"
#include "windowing/dnd/IEnumFORMATETC.h"
#include "windowing/dnd/Ole.h"
#include "system/platform/clipboard/ClipboardStore.h"
#include "system/platform/clipboard/GlobalMemory.h"
#include "system/platform/clipboard/ITransferBackend.h"
#include "system/platform/clipboard/TargetMapping.h"

#include <optional>

namespace wl
{
namespace
{
constexpr const char* kTrackerClass = "wl.DragTracker";

// The drag of this thread, for the tracker window's procedure.
thread_local bool t_captureLost = false;

// The procedure has no pointer to the DragLoop, so it reports a lost capture through the
// thread-local flag that Run polls. The flag is per thread, so drags on two threads do not cancel
// each other.
LRESULT TrackerProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CAPTURECHANGED)
    {
        t_captureLost = true;
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A message-only window that holds the capture for the drag.
HWND CreateTracker()
{
    WNDCLASSEX windowClass;
    windowClass.lpfnWndProc = &TrackerProcedure;
    windowClass.lpszClassName = kTrackerClass;
    // Registered once per layer life; a second registration fails harmlessly.
    RegisterClassEx(&windowClass);
    return CreateWindowEx(0, kTrackerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

// Builds the MK_* mask from the keyboard state, for steps that have no mouse message to read it
// from: the first one and those caused by keys. The high bit of GetKeyState means the key is down;
// with Ctrl and the left button held the result is MK_CONTROL | MK_LBUTTON.
DWORD KeyStateNow()
{
    constexpr std::pair<int, DWORD> keys[] = {{VK_LBUTTON, MK_LBUTTON}, {VK_RBUTTON, MK_RBUTTON},
                                              {VK_SHIFT, MK_SHIFT},     {VK_CONTROL, MK_CONTROL},
                                              {VK_MBUTTON, MK_MBUTTON}, {VK_MENU, MK_ALT}};
    DWORD state = 0;
    for (const auto& [key, flag] : keys)
    {
        if ((GetKeyState(key) & 0x8000) != 0)
        {
            state |= flag;
        }
    }
    return state;
}

// The targets our data can be given as to another program, and its
// rendering of one.
std::vector<std::string> OfferedTargets(IDataObject* data)
{
    std::vector<std::string> targets;
    IEnumFORMATETC* formats = nullptr;
    // Data that cannot be enumerated gives an empty list, not an error; the drag still works over
    // windows of ours.
    if (data->EnumFormatEtc(DATADIR_GET, &formats) != S_OK || formats == nullptr)
    {
        return targets;
    }
    FORMATETC format;
    // Asks for one format at a time, so anything but S_OK means the end of the list.
    while (formats->Next(1, &format, nullptr) == S_OK)
    {
        for (std::string& target : TargetsOfFormat(format.cfFormat))
        {
            targets.push_back(std::move(target));
        }
    }
    formats->Release();
    return targets;
}

// Tries each format that maps to the target until one can be both fetched and converted. A format
// the data refuses, or whose block does not convert, only moves the search on; false means that
// none worked.
bool RenderTarget(IDataObject* data, const std::string& target, std::vector<BYTE>& bytes)
{
    for (const UINT number : FormatsOfTargets({target}))
    {
        FORMATETC format;
        format.cfFormat = number;
        STGMEDIUM medium;
        if (data->GetData(&format, &medium) != S_OK)
        {
            continue;
        }
        const void* block = GlobalLock(medium.hGlobal);
        const bool made =
            block != nullptr && TargetFromBlock(number, target, block, GlobalSize(medium.hGlobal), bytes);
        GlobalUnlock(medium.hGlobal);
        // GetData gave us the block, so it is released on success and on failure alike, once the
        // conversion has written its result to bytes.
        ReleaseStgMedium(&medium);
        if (made)
        {
            return true;
        }
    }
    return false;
}

// The state of one drag, used for a single Run. After a step that went on, at most one side knows
// of the drag: m_target for a window of ours, or the back-end while m_outside is set.
class DragLoop
{
public:
    DragLoop(IDataObject* data, IDropSource* source, DWORD allowed)
        : m_data(data), m_source(source), m_allowed(allowed), m_backend(TransferBackend())
    {
    }

    HRESULT Run(DWORD* effect)
    {
        const HWND tracker = CreateTracker();
        if (tracker == nullptr)
        {
            return E_UNEXPECTED;
        }
        // Cleared before the capture is taken, so that a value left from earlier does not cancel
        // this drag at once.
        t_captureLost = false;
        SetCapture(tracker);
        POINT point;
        GetCursorPos(&point);
        // A first step before any input, so that the target already under the pointer is entered
        // and the cursor and image are right without a mouse move.
        HRESULT result = Step(point, KeyStateNow(), false);
        MSG message;
        while (result == S_OK)
        {
            // Tested at the top of each turn because the flag is set by the tracker's procedure,
            // which runs while messages are fetched or dispatched, not by a message this loop
            // handles itself.
            if (t_captureLost)
            {
                result = DRAGDROP_S_CANCEL;
                break;
            }
            if (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE) == 0)
            {
                WaitMessage();
                continue;
            }
            if (message.message == WM_QUIT)
            {
                // Taking WM_QUIT off the queue would hide it from the caller's own message loop,
                // so it is posted again with its exit code before the drag is cancelled.
                PostQuitMessage(static_cast<int>(message.wParam));
                result = DRAGDROP_S_CANCEL;
            }
            else if (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST)
            {
                // The message's pt is in screen coordinates, which the hit test and the targets
                // need, whichever window the message was meant for.
                point = message.pt;
                // The mask drops whatever else wParam carries: a wheel message with delta 120 in
                // the high word and MK_CONTROL in the low word leaves just MK_CONTROL. Alt is not
                // part of wParam, so it is read separately below.
                DWORD keys = static_cast<DWORD>(message.wParam) &
                             (MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL | MK_MBUTTON);
                if ((GetKeyState(VK_MENU) & 0x8000) != 0)
                {
                    keys |= MK_ALT;
                }
                result = Step(point, keys, false);
            }
            else if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST)
            {
                const bool escape = (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) &&
                                    message.wParam == VK_ESCAPE;
                // Key releases count too: letting go of Ctrl must let the target change its
                // effect. Characters change no key state and are swallowed. The point is the one
                // of the last mouse message.
                if (message.message != WM_CHAR && message.message != WM_SYSCHAR)
                {
                    result = Step(point, KeyStateNow(), escape);
                }
            }
            else
            {
                // Everything else goes on as usual, so windows keep painting and timers keep
                // running during the drag.
                TranslateMessage(&message);
                DispatchMessage(&message);
            }
        }
        *effect = Finish(result, point);
        // m_delivered is set by Finish, so this test has to follow it. A drop that nobody took is
        // reported to the caller as a cancel.
        if (result == DRAGDROP_S_DROP && !m_delivered)
        {
            result = DRAGDROP_S_CANCEL;
        }
        HideDragImage(m_data);
        t_captureLost = false;
        if (GetCapture() == tracker)
        {
            // The drag is over: losing the capture now cancels nothing.
            ReleaseCapture();
        }
        DestroyWindow(tracker);
        return result;
    }

private:
    // One round of the drag. S_OK means go on; any other answer of the source is passed back at
    // once, before targets, cursor or image are touched.
    HRESULT Step(POINT point, DWORD keys, bool escape)
    {
        // Stored before the source is asked, since a drop ends the step right there and Finish
        // passes these keys to Drop.
        m_keys = keys;
        const HRESULT decision = m_source->QueryContinueDrag(escape ? 1 : 0, keys);
        if (decision != S_OK)
        {
            return decision;
        }
        IDropTarget* const target = detail::DropTargetAt(point);
        DWORD effect = m_allowed;
        // DropTargetAt returns a reference. On a change it moves into m_target, after the old
        // target has been left; on the same target it is surplus and released.
        if (target != m_target)
        {
            LeaveTarget();
            m_target = target;
            if (m_target != nullptr)
            {
                m_target->DragEnter(m_data, keys, point, &effect);
            }
        }
        else if (target != nullptr)
        {
            target->Release();
            m_target->DragOver(keys, point, &effect);
        }
        if (m_target == nullptr && detail::WindowAtPointer(point) == nullptr)
        {
            effect = OverOtherProgram(point);
        }
        else if (m_target == nullptr)
        {
            // A window of ours that takes no drops; asking another program
            // here would reach this thread's own windows.
            effect = DROPEFFECT_NONE;
            LeaveOtherProgram();
        }
        else
        {
            LeaveOtherProgram();
        }
        // A target may answer more than the source allows. With copy and move allowed, an answer
        // of link becomes DROPEFFECT_NONE and shows the IDC_NO cursor.
        effect &= m_allowed;
        if (m_source->GiveFeedback(effect) == DRAGDROP_S_USEDEFAULTCURSORS)
        {
            SetCursor(LoadCursor(nullptr, effect != DROPEFFECT_NONE ? IDC_ARROW : IDC_NO));
        }
        MoveDragImage(m_data, point);
        return S_OK;
    }

    // Tells the back-end of the pointer position and returns its answer. Once m_outside is set,
    // m_backend is not null and m_offered holds a list; LeaveOtherProgram and Finish rely on that.
    DWORD OverOtherProgram(POINT point)
    {
        if (m_backend == nullptr)
        {
            return DROPEFFECT_NONE;
        }
        if (!m_offered)
        {
            m_offered = OfferedTargets(m_data);
        }
        m_outside = true;
        m_outsideEffect = m_backend->OutgoingDragOver(point.x, point.y, m_allowed, *m_offered);
        return m_outsideEffect;
    }

    // Does nothing unless the back-end was told of the drag, so it can be called on every step
    // over our own windows.
    void LeaveOtherProgram()
    {
        if (m_outside)
        {
            m_backend->OutgoingDragLeave();
            m_outside = false;
            m_outsideEffect = DROPEFFECT_NONE;
        }
    }

    void LeaveTarget()
    {
        if (m_target != nullptr)
        {
            m_target->DragLeave();
            m_target->Release();
            m_target = nullptr;
        }
    }

    // Ends the drag on whichever side has it. After a drop, m_target or m_outside is cleared
    // first, so the two leave calls at the end reach only a side that got no drop.
    DWORD Finish(HRESULT result, POINT point)
    {
        DWORD effect = DROPEFFECT_NONE;
        if (result == DRAGDROP_S_DROP && m_target != nullptr)
        {
            effect = m_allowed;
            m_delivered = true;
            m_target->Drop(m_data, m_keys, point, &effect);
            effect &= m_allowed;
            m_target->Release();
            m_target = nullptr;
        }
        else if (result == DRAGDROP_S_DROP && m_outside)
        {
            // The other program decides at the drop: its last answer may
            // have been late.
            IDataObject* const data = m_data;
            effect = m_backend->OutgoingDrop(point.x, point.y, m_allowed, *m_offered,
                                             [data](const std::string& target, std::vector<BYTE>& bytes)
                                             { return RenderTarget(data, target, bytes); }) &
                     m_allowed;
            // An effect from either the last move or the drop itself counts as delivered; only
            // when both are DROPEFFECT_NONE does Run turn the drop into a cancel.
            m_delivered = m_outsideEffect != DROPEFFECT_NONE || effect != DROPEFFECT_NONE;
            m_outside = false;
        }
        LeaveTarget();
        LeaveOtherProgram();
        return effect;
    }

    IDataObject* m_data;
    IDropSource* m_source;
    DWORD m_allowed;
    // May be null; the drag then stays within our own windows.
    ITransferBackend* m_backend;
    // Holds one reference from DragEnter until DragLeave or Drop.
    IDropTarget* m_target = nullptr;
    // The pointer is over no window of ours: the other program's window
    // there has been told of the drag and answered the effect.
    bool m_outside = false;
    DWORD m_outsideEffect = DROPEFFECT_NONE;
    // The targets the drag offers to other programs, listed once.
    std::optional<std::vector<std::string>> m_offered;
    DWORD m_keys = 0;
    // The drop reached a target (ours or another program's).
    bool m_delivered = false;
};
} // namespace

HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect)
{
    if (data == nullptr || source == nullptr || effect == nullptr)
    {
        return E_INVALIDARG;
    }
    *effect = DROPEFFECT_NONE;
    detail::ForgetDeadTargets();
    // The loop dispatches messages, so application code may drop its own references during the
    // drag; these keep both objects alive until Run has returned.
    data->AddRef();
    source->AddRef();
    const HRESULT result = DragLoop(data, source, allowed).Run(effect);
    source->Release();
    data->Release();
    return result;
}
} // namespace wl
