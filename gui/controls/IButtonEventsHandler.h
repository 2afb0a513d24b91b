#pragma once

namespace Orvik::GUI
{
// What a check box calls on each click.
class IButtonEventsHandler
{
public:
    // Once per click, after the control changed its checked state.
    virtual void OnClick() = 0;
    virtual ~IButtonEventsHandler() = default;
};
} // namespace Orvik::GUI
