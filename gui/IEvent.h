#pragma once

namespace Orvik::GUI
{
class INativeEvent;

// An event of a window, made from one native message for one dispatch: a
// listener must not keep it after its call returns.
class IEvent
{
public:
    virtual INativeEvent& GetNativeEvent() const = 0;
    virtual ~IEvent() = default;
};
} // namespace Orvik::GUI
