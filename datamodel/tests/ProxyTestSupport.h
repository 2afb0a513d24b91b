#pragma once

#include "foundation/core/ICommand.h"
#include "system/IThreadInvoker.h"
#include "testsupport/CQueueThreadInvoker.h"

#include <atomic>
#include <functional>
#include <utility>

namespace Orvik::DataModel::Testing
{
// A command that runs a callable.
class CallCommand : public Core::ICommand
{
public:
    explicit CallCommand(std::function<void()> call) : m_call(std::move(call)) {}
    void Execute() override { m_call(); }

private:
    std::function<void()> m_call;
};

// Runs the callable on the invoker's thread and waits for it.
inline void RunOn(System::IThreadInvoker& invoker, std::function<void()> call)
{
    invoker.InvokeSync(new CallCommand(std::move(call)), true);
}

// A queue invoker that can say that the caller is not on its thread.
class CTargetQueue : public TestSupport::CQueueThreadInvoker
{
public:
    bool IsCurrentThread() override { return current.load(); }

    std::atomic<bool> current{false};
};
} // namespace Orvik::DataModel::Testing
