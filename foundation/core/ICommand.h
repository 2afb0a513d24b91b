#pragma once

namespace Orvik::Core
{
// Something that can be executed: every callback, listener and piece of work
// handed to another thread is one.
class ICommand
{
public:
    virtual void Execute() = 0;
    virtual ~ICommand() = default;
};
} // namespace Orvik::Core
