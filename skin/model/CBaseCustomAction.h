#pragma once

#include "skin/model/ICustomAction.h"

namespace Orvik::AppEngine
{
// The base of the engine's own actions: it keeps the message log and answers
// as a synchronous action.
class CBaseCustomAction : public virtual ICustomAction
{
public:
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override;
    Core::IEventProvider* GetCompletionEvent() override { return nullptr; }

protected:
    Core::IMessageLog* GetMessageLog() const { return m_log; }

private:
    Core::IMessageLog* m_log = nullptr;
};
} // namespace Orvik::AppEngine
