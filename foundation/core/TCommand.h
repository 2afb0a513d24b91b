#pragma once

#include "foundation/core/ICommand.h"

namespace Orvik::Core
{
// A command bound to an object (not owned) and one of its member functions.
template <class C>
class TCommand : public ICommand
{
public:
    using Method = void (C::*)();

    TCommand(C* object, Method method) : m_object(object), m_method(method) {}

    void Execute() override { (m_object->*m_method)(); }

private:
    C* m_object;
    Method m_method;
};
} // namespace Orvik::Core
