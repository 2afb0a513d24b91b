#pragma once

#include "foundation/core/ICommand.h"

namespace Orvik::Core
{
// A command bound to a const object (not owned) and one of its const member functions.
template <class C>
class TConstCommand : public ICommand
{
public:
    using Method = void (C::*)() const;

    TConstCommand(const C* object, Method method) : m_object(object), m_method(method) {}

    void Execute() override { (m_object->*m_method)(); }

private:
    const C* m_object;
    Method m_method;
};
} // namespace Orvik::Core
