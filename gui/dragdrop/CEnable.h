#pragma once

#include "foundation/core/CEventProvider.h"
#include "foundation/core/IEnable.h"

namespace Orvik::Core
{
// An enabled flag (true at first) with its change event, notified after the
// flag changed.
class CEnable : public virtual IEnable
{
public:
    bool IsEnabled() const override { return m_enabled; }
    IEventProvider& GetEnableChangedEvent() override { return m_enableChanged; }
    void SetEnabled(bool enabled) override
    {
        if (enabled != m_enabled)
        {
            m_enabled = enabled;
            m_enableChanged.Notify();
        }
    }

private:
    bool m_enabled = true;
    CEventProvider m_enableChanged;
};
} // namespace Orvik::Core
