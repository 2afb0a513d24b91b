#pragma once

#include "skin/model/CRemovalWatch.h"
#include "skin/model/TypedLookup.h"

#include "foundation/core/TIReturnCommand.h"

#include <functional>
#include <optional>
#include <string>

namespace Orvik::AppEngine
{
// A deferred connection: at the build's linking stage it looks the
// identifier up as an I in the dictionary and hands the object to a member of
// the target (owned by the model). A mandatory command reports a missing or
// wrong object and fails; an optional one stays silent and succeeds.
//
// Given a model and a release, the model watches the connected object: when
// it leaves the dictionary (a collection item removed by a lower count) the
// release makes the target let go of it.
template <class T, class I> class TConnectCommand : public virtual Core::TIReturnCommand<bool>
{
public:
    using Connect = void (T::*)(I*);
    using Release = std::function<void(T&, I&)>;

    TConnectCommand(const IConstAppObjectsDictionary* dictionary, T* target, Connect connect,
                    const char* identifier, bool mandatory = true)
        : m_dictionary(dictionary), m_target(target), m_connect(connect), m_identifier(CopyText(identifier)),
          m_mandatory(mandatory)
    {
    }

    TConnectCommand(ISkinModel& model, const IConstAppObjectsDictionary* dictionary, T* target,
                    Connect connect, const char* identifier, Release release, bool mandatory = true)
        : TConnectCommand(dictionary, target, connect, identifier, mandatory)
    {
        m_model = &model;
        m_release = std::move(release);
    }

    bool Execute() override
    {
        I* object = LookUp<I>(*m_dictionary, TextOf(m_identifier), m_mandatory);
        if (object != nullptr)
        {
            (m_target->*m_connect)(object);
            if (m_model != nullptr)
            {
                WatchRemoval(*m_model, *m_dictionary, TextOf(m_identifier),
                             [target = m_target, object, release = m_release] { release(*target, *object); });
            }
        }
        return object != nullptr || !m_mandatory;
    }

private:
    const IConstAppObjectsDictionary* m_dictionary;
    T* m_target;
    Connect m_connect;
    std::optional<std::string> m_identifier;
    bool m_mandatory;
    ISkinModel* m_model = nullptr;
    Release m_release;
};
} // namespace Orvik::AppEngine
