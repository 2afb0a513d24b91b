#pragma once

#include "foundation/core/TIReturnCommand.h"

namespace Orvik::Core
{
// A returning command bound to an object (not owned) and one of its member
// functions; Execute gives the member's result.
template <class C, class R>
class TReturnCommand : public TIReturnCommand<R>
{
public:
    using Method = R (C::*)();

    TReturnCommand(C* object, Method method) : m_object(object), m_method(method) {}

    R Execute() override { return (m_object->*m_method)(); }

private:
    C* m_object;
    Method m_method;
};
} // namespace Orvik::Core
