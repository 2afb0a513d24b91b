#pragma once

#include "foundation/core/ICommand.h"
#include "foundation/core/TCommand.h"
#include "system/CPostedWorkGuard.h"
#include "system/IThreadInvoker.h"

namespace Orvik::System
{
// A command that, when executed, hands a call of the object's member function
// to the invoker for asynchronous execution on the invoker's thread, so that
// the call happens after whatever is running now (closing a window from one
// of its own buttons, for instance).
//
// The posted calls live only as long as this command: its owner keeps it as
// long as the object, and calls still queued when it is destroyed do nothing.
template <class C> class TAsyncCommand : public Core::ICommand
{
public:
    using Method = typename Core::TCommand<C>::Method;

    TAsyncCommand(C* object, Method method, IThreadInvoker* invoker)
        : m_object(object), m_method(method), m_invoker(invoker)
    {
    }

    void Execute() override
    {
        m_invoker->InvokeAsync(m_postedCalls.Wrap(new Core::TCommand<C>(m_object, m_method), true), true);
    }

private:
    C* m_object;
    Method m_method;
    IThreadInvoker* m_invoker;
    CPostedWorkGuard m_postedCalls;
};
} // namespace Orvik::System
