#pragma once

namespace Orvik::Core
{
// A command executed with one argument that returns a result.
template <class R, class Arg>
class TIArgReturnCommand
{
public:
    virtual R Execute(Arg argument) = 0;
    virtual ~TIArgReturnCommand() = default;
};
} // namespace Orvik::Core
