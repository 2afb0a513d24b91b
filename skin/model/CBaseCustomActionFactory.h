#pragma once

#include "skin/model/ICustomActionFactory.h"

namespace Orvik::AppEngine
{
// The base of the engine's own action factories: it keeps the log that the
// creation reports to and that the actions it makes are given.
class CBaseCustomActionFactory : public virtual ICustomActionFactory
{
public:
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override;

protected:
    Core::IMessageLog* GetMessageLog() const { return m_log; }

private:
    Core::IMessageLog* m_log = nullptr;
};
} // namespace Orvik::AppEngine
