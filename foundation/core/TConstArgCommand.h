#pragma once

#include "foundation/core/TIArgCommand.h"

namespace Orvik::Core
{
// An argument command bound to a const object (not owned) and one of its
// const member functions taking the argument.
template <class C, class Arg>
class TConstArgCommand : public TIArgCommand<Arg>
{
public:
    using Method = void (C::*)(Arg) const;

    TConstArgCommand(const C* object, Method method) : m_object(object), m_method(method) {}

    void Execute(Arg argument) override { (m_object->*m_method)(argument); }

private:
    const C* m_object;
    Method m_method;
};
} // namespace Orvik::Core
