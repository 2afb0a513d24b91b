#pragma once

#include "skin/model/TypedLookup.h"

#include "foundation/core/TIReturnCommand.h"

#include <optional>
#include <string>

namespace Orvik::AppEngine
{
// As TConnectByRefCommand, for members that also take a name: the alias when
// one is given, else the identifier.
template <class T, class I> class TConnectByRefWithIdCommand : public virtual Core::TIReturnCommand<bool>
{
public:
    using Connect = void (T::*)(const char*, I&);

    TConnectByRefWithIdCommand(const IConstAppObjectsDictionary* dictionary, T* target, Connect connect,
                               const char* identifier, const char* alias = nullptr)
        : m_dictionary(dictionary), m_target(target), m_connect(connect), m_identifier(CopyText(identifier)),
          m_alias(CopyText(alias))
    {
    }

    bool Execute() override
    {
        I* object = LookUp<I>(*m_dictionary, TextOf(m_identifier), true);
        if (object != nullptr)
        {
            (m_target->*m_connect)(m_alias ? m_alias->c_str() : TextOf(m_identifier), *object);
        }
        return object != nullptr;
    }

private:
    const IConstAppObjectsDictionary* m_dictionary;
    T* m_target;
    Connect m_connect;
    std::optional<std::string> m_identifier;
    std::optional<std::string> m_alias;
};
} // namespace Orvik::AppEngine
