#pragma once

namespace Orvik::Core
{
// A command executed with one argument: the listener of an event that
// carries a value.
template <class Arg>
class TIArgCommand
{
public:
    virtual void Execute(Arg argument) = 0;
    virtual ~TIArgCommand() = default;
};
} // namespace Orvik::Core
