#pragma once

#include "datamodel/core/IValueChangedEventProvider.h"
#include "datamodel/proxies/CEventProviderMTProxy.h"

namespace Orvik::DataModel::Objects
{
// The value-changed event of an object on the source thread, re-fired for
// the target thread (at once without a target invoker or when the source
// fires on the target thread).
class CValueChangedEventProviderMTProxy : public virtual Core::IValueChangedEventProvider
{
public:
    CValueChangedEventProviderMTProxy(Core::IValueChangedEventProvider* source,
                                      System::IThreadInvoker* target, System::IThreadInvoker* sourceInvoker)
        : m_event(&source->GetValueChangedEvent(), target, sourceInvoker)
    {
    }

    Core::IEventProvider& GetValueChangedEvent() override { return m_event; }

private:
    CEventProviderMTProxy m_event;
};
} // namespace Orvik::DataModel::Objects
