#pragma once

namespace Orvik::GUI
{
class INativeEvent;

class IWindowProc
{
public:
    // Hands the message to the procedure in place before the framework took
    // the window over (or the default one) and stores its result.
    virtual void CallDefaultWindowProc(INativeEvent& event) = 0;
    virtual ~IWindowProc() = default;
};
} // namespace Orvik::GUI
