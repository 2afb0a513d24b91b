#pragma once

#include "foundation/core/TIArgReturnCommand.h"

namespace Orvik::Core
{
// A returning argument command bound to an object (not owned) and one of its
// member functions; Execute passes the argument and gives the member's result.
template <class C, class R, class Arg>
class TArgReturnCommand : public TIArgReturnCommand<R, Arg>
{
public:
    using Method = R (C::*)(Arg);

    TArgReturnCommand(C* object, Method method) : m_object(object), m_method(method) {}

    R Execute(Arg argument) override { return (m_object->*m_method)(argument); }

private:
    C* m_object;
    Method m_method;
};
} // namespace Orvik::Core
