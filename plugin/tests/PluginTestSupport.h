#pragma once

#include "datamodel/objects/CParamInfo.h"
#include "foundation/containers/IConstVector.h"
#include "foundation/core/IEventProvider.h"
#include "foundation/core/TCommand.h"
#include "foundation/coreutilities/TDynamicCollection.h"

#include <string>

namespace Orvik::Audio::Plugin::Testing
{
// Counts the notifications of one event while it lives.
class NotificationCounter
{
public:
    explicit NotificationCounter(Core::IEventProvider& event)
        : m_event(event), m_listener(this, &NotificationCounter::Count)
    {
        m_event.Connect(&m_listener);
    }
    NotificationCounter(const NotificationCounter&) = delete;
    NotificationCounter& operator=(const NotificationCounter&) = delete;
    ~NotificationCounter() { m_event.RemoveAllOf(&m_listener); }

    int count = 0;

private:
    void Count() { ++count; }

    Core::IEventProvider& m_event;
    Core::TCommand<NotificationCounter> m_listener;
};

using CParamList =
    CoreUtilities::TDynamicCollection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo,
                                      Containers::IConstVector<DataModel::Objects::IConstParamInfo>>;

// count real parameters "P0", "P1", ... over [min, max], default min.
inline void FillParams(CParamList& list, int count, double min = 0.0, double max = 1.0)
{
    list.GetElements().SetSize(count, true);
    for (int i = 0; i < count; ++i)
    {
        const std::string name = "P" + std::to_string(i);
        list.GetElements().GetData()[i] =
            DataModel::Objects::CParamInfo(DataModel::Objects::kParamTypeReal, min, max, min, name.c_str());
    }
}
} // namespace Orvik::Audio::Plugin::Testing
