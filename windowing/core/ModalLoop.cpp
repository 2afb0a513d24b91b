/*
 * Runs a nested message loop until its predicate fails or WM_QUIT arrives, offering each message
 * to the pump filter before translation and dispatch.
 */
#include "windowing/core/ModalLoop.h"

#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/PumpFilter.h"
#include "windowing/core/QueueInternals.h"
#include "windowing/core/ThreadContext.h"

namespace wl
{
BOOL RunModalLoop(const std::function<bool()>& predicate)
{
    detail::ThreadContext& thread = detail::CurrentThread();
    detail::ServicedScope serviced(thread);
    MSG message;
    while (predicate())
    {
        if (!PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
        {
            WaitMessage();
            continue;
        }
        if (message.message == WM_QUIT)
        {
            // Retrieval has cleared the quit flag; setting it again with the same code lets the
            // outer loop end too.
            PostQuitMessage(static_cast<int>(message.wParam));
            return 0;
        }
        if (detail::RunPumpFilter(message))
        {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return 1;
}
} // namespace wl
