#pragma once

namespace Orvik::Core
{
// Fires an event that carries one argument.
template <class Arg>
class TIArgNotify
{
public:
    virtual void Notify(Arg argument) = 0;
    virtual ~TIArgNotify() = default;
};
} // namespace Orvik::Core
