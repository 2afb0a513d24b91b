#pragma once

#include "foundation/core/IMessageLog.h"
#include "system/CPostedWorkGuard.h"

namespace Orvik::System
{
class IThreadInvoker;
}

namespace Orvik::AppEngine
{
// A message log for a thread that must not touch the target log: each
// message is copied and posted to the target's thread, where the target logs
// it. Messages still queued when this log goes are dropped. Any thread may
// log; the target and the invoker outlive this log, which is destroyed on
// the target's thread.
class CPostedMessageLog : public virtual Core::IMessageLog
{
public:
    CPostedMessageLog(Core::IMessageLog& target, System::IThreadInvoker& invoker);

    void Log(int level, const char* text, unsigned verbosity) override;

private:
    Core::IMessageLog& m_target;
    System::IThreadInvoker& m_invoker;
    // Last, so that queued messages are revoked before anything else goes.
    System::CPostedWorkGuard m_posted;
};
} // namespace Orvik::AppEngine
