#pragma once

#include "foundation/core/IEventProvider.h"

namespace Orvik::DataModel
{
// A mapping that can be mirrored; the event fires after every change.
class IReverse
{
public:
    virtual void SetReverse(bool reverse) = 0;
    virtual bool IsReversed() const = 0;
    virtual Core::IEventProvider& GetReverseChangedEvent() = 0;
    virtual ~IReverse() = default;
};
} // namespace Orvik::DataModel
