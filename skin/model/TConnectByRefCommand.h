/*
 * Holds a lookup and a member call back until Execute, which passes the object found by reference
 * and returns whether there was one.
 */
#pragma once

#include "skin/model/TypedLookup.h"

#include "foundation/core/TIReturnCommand.h"

#include <optional>
#include <string>

namespace Orvik::AppEngine
{
// As TConnectCommand, for members that take a reference; always mandatory.
template <class T, class I> class TConnectByRefCommand : public virtual Core::TIReturnCommand<bool>
{
public:
    using Connect = void (T::*)(I&);

    // Only the identifier is copied; the dictionary and the target are kept as pointers and must
    // live until Execute has run.
    TConnectByRefCommand(const IConstAppObjectsDictionary* dictionary, T* target, Connect connect,
                         const char* identifier)
        : m_dictionary(dictionary), m_target(target), m_connect(connect), m_identifier(CopyText(identifier))
    {
    }

    bool Execute() override
    {
        I* object = LookUp<I>(*m_dictionary, TextOf(m_identifier), true);
        // A missing object leaves the target untouched, as there is nothing to refer to.
        if (object != nullptr)
        {
            (m_target->*m_connect)(*object);
        }
        return object != nullptr;
    }

private:
    const IConstAppObjectsDictionary* m_dictionary;
    T* m_target;
    Connect m_connect;
    std::optional<std::string> m_identifier;
};
} // namespace Orvik::AppEngine
