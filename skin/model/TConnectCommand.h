#pragma once

#include "skin/model/TypedLookup.h"

#include "foundation/core/TIReturnCommand.h"

#include <optional>
#include <string>

namespace Orvik::AppEngine
{
// A deferred connection: at the build's linking stage it looks the
// identifier up as an I in the dictionary and hands the object to a member of
// the target (owned by the model). A mandatory command reports a missing or
// wrong object and fails; an optional one stays silent and succeeds.
template <class T, class I> class TConnectCommand : public virtual Core::TIReturnCommand<bool>
{
public:
    using Connect = void (T::*)(I*);

    TConnectCommand(const IConstAppObjectsDictionary* dictionary, T* target, Connect connect,
                    const char* identifier, bool mandatory = true)
        : m_dictionary(dictionary), m_target(target), m_connect(connect), m_identifier(CopyText(identifier)),
          m_mandatory(mandatory)
    {
    }

    bool Execute() override
    {
        I* object = LookUp<I>(*m_dictionary, TextOf(m_identifier), m_mandatory);
        if (object != nullptr)
        {
            (m_target->*m_connect)(object);
        }
        return object != nullptr || !m_mandatory;
    }

private:
    const IConstAppObjectsDictionary* m_dictionary;
    T* m_target;
    Connect m_connect;
    std::optional<std::string> m_identifier;
    bool m_mandatory;
};
} // namespace Orvik::AppEngine
