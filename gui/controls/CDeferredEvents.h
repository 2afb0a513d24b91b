#pragma once

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/CEventProvider.h"

#include <functional>
#include <memory>
#include <vector>

namespace Orvik::GUI::Widgets
{
// Holds back what a control tells its owners (clicks, selections, Enter)
// until the control's outermost message has been handled, so that a listener
// may destroy the control: the message road is done with it by then, and
// once an action destroyed the owner nothing else of it runs.
class CDeferredEvents
{
public:
    CDeferredEvents() = default;
    CDeferredEvents(const CDeferredEvents&) = delete;
    CDeferredEvents& operator=(const CDeferredEvents&) = delete;

    // Runs the handling of one message; the outermost one then runs the
    // queued actions in order. The owner may be gone when this returns.
    void Dispatch(const std::function<void()>& handle);
    // Queued while a message is handled, run at once otherwise. An action
    // must not rely on its owner still living past its first call out.
    void Post(std::function<void()> action);
    // Posts the notification of an event that the owner shares with the
    // action, so that it outlives the owner while its listeners run.
    void PostNotify(const std::shared_ptr<Core::CEventProvider>& event);

private:
    void RunPending();

    Core::CDestroyGuard m_destroyGuard;
    int m_depth = 0;
    std::vector<std::function<void()>> m_pending;
};
} // namespace Orvik::GUI::Widgets
