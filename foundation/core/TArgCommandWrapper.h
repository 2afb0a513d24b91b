#pragma once

#include "foundation/core/ICommand.h"
#include "foundation/core/TArgCommand.h"

#include <type_traits>

namespace Orvik::Core
{
template <class Command>
class TArgCommandWrapper;

// A plain command that executes an argument command with one stored argument.
// A reference argument is stored as the reference: its object must outlive
// the wrapper. A pointer argument may be handed over, and is then deleted
// with the wrapper.
template <class C, class Arg>
class TArgCommandWrapper<TArgCommand<C, Arg>> : public ICommand
{
public:
    using Method = typename TArgCommand<C, Arg>::Method;

    TArgCommandWrapper(C* object, Method method, Arg argument)
        : m_command(object, method), m_argument(argument), m_ownsArgument(false)
    {
    }

    TArgCommandWrapper(C* object, Method method, Arg argument, bool ownsArgument)
        requires std::is_pointer_v<Arg>
        : m_command(object, method), m_argument(argument), m_ownsArgument(ownsArgument)
    {
    }

    TArgCommandWrapper(const TArgCommandWrapper&) = delete;
    TArgCommandWrapper& operator=(const TArgCommandWrapper&) = delete;

    ~TArgCommandWrapper() override
    {
        if constexpr (std::is_pointer_v<Arg>)
        {
            if (m_ownsArgument)
            {
                delete m_argument;
            }
        }
    }

    void Execute() override { m_command.Execute(m_argument); }

private:
    TArgCommand<C, Arg> m_command;
    Arg m_argument;
    bool m_ownsArgument;
};
} // namespace Orvik::Core
