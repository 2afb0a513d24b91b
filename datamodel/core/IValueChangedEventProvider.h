#pragma once

#include "foundation/core/IEventProvider.h"
#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Core
{
// Something whose value can change; the event fires once per real change,
// after the new value is stored.
class IValueChangedEventProvider
{
public:
    virtual IEventProvider& GetValueChangedEvent() = 0;
    virtual ~IValueChangedEventProvider() = default;
};
} // namespace Orvik::Core

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Core::IValueChangedEventProvider>
{
    static constexpr const char* Name = "IValueChangedEventProvider";
    static constexpr const char* Id = "{DC3A7CEB-F679-4717-9E05-43AA308C0208}";
};
} // namespace Orvik::Runtime
