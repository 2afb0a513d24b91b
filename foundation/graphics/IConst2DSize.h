#pragma once

#include "foundation/core/C2DSize.h"
#include "foundation/core/IEventProvider.h"

namespace Orvik::Graphics
{
// The size of something drawn, in logical units, and the event notified
// after each change of it.
class IConst2DSize
{
public:
    virtual Core::C2DSize GetSize() const = 0;
    virtual Core::IEventProvider& GetSizeChangedEvent() = 0;
    virtual ~IConst2DSize() = default;
};
} // namespace Orvik::Graphics
