#pragma once

#include "foundation/core/TIArgCommand.h"

namespace Orvik::Core
{
// An argument command bound to an object (not owned) and one of its member
// functions taking the argument.
template <class C, class Arg>
class TArgCommand : public TIArgCommand<Arg>
{
public:
    using Method = void (C::*)(Arg);

    TArgCommand(C* object, Method method) : m_object(object), m_method(method) {}

    void Execute(Arg argument) override { (m_object->*m_method)(argument); }

private:
    C* m_object;
    Method m_method;
};
} // namespace Orvik::Core
