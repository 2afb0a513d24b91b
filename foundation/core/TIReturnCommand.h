#pragma once

namespace Orvik::Core
{
// A command that returns a result.
template <class R>
class TIReturnCommand
{
public:
    virtual R Execute() = 0;
    virtual ~TIReturnCommand() = default;
};
} // namespace Orvik::Core
