#pragma once

#include "foundation/core/IEventProvider.h"
#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Core
{
// The gesture bracket of a value (a knob drag, for one), seen from outside.
class IConstCapture
{
public:
    virtual IEventProvider& GetBeginCaptureEvent() = 0;
    virtual IEventProvider& GetEndCaptureEvent() = 0;
    virtual bool IsCaptured() const = 0;
    virtual ~IConstCapture() = default;
};
} // namespace Orvik::Core

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Core::IConstCapture>
{
    static constexpr const char* Name = "IConstCapture";
    static constexpr const char* Id = "{40047891-EDD1-426A-877A-93CEEF991585}";
};
} // namespace Orvik::Runtime
