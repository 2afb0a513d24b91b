/*
 * Defers connecting a looked-up object to a target member that also wants a name, and can arrange
 * for the target to let go of the object later. Execute looks the object up, connects it, then
 * sets the watch if a model was given.
 */
#pragma once

#include "skin/model/CRemovalWatch.h"
#include "skin/model/TypedLookup.h"

#include "foundation/core/TIReturnCommand.h"

#include <functional>
#include <optional>
#include <string>

namespace Orvik::AppEngine
{
// As TConnectByRefCommand, for members that also take a name: the alias when
// one is given, else the identifier. Given a model and a release, the model
// watches the connected object as TConnectCommand's does.
template <class T, class I> class TConnectByRefWithIdCommand : public virtual Core::TIReturnCommand<bool>
{
public:
    using Connect = void (T::*)(const char*, I&);
    using Release = std::function<void(T&, I&)>;

    TConnectByRefWithIdCommand(const IConstAppObjectsDictionary* dictionary, T* target, Connect connect,
                               const char* identifier, const char* alias = nullptr)
        : m_dictionary(dictionary), m_target(target), m_connect(connect), m_identifier(CopyText(identifier)),
          m_alias(CopyText(alias))
    {
    }

    // Takes no alias, so the member receives the identifier.
    TConnectByRefWithIdCommand(ISkinModel& model, const IConstAppObjectsDictionary* dictionary, T* target,
                               Connect connect, const char* identifier, Release release)
        : TConnectByRefWithIdCommand(dictionary, target, connect, identifier)
    {
        m_model = &model;
        m_release = std::move(release);
    }

    bool Execute() override
    {
        I* object = LookUp<I>(*m_dictionary, TextOf(m_identifier), true);
        if (object != nullptr)
        {
            (m_target->*m_connect)(m_alias ? m_alias->c_str() : TextOf(m_identifier), *object);
            // Reached only after a successful connection, so a release never runs for an object
            // the target was not given.
            if (m_model != nullptr)
            {
                // The watch uses the identifier, not the alias, because that is the dictionary's
                // name. The callback holds its own copies and does not need this command, but
                // target and release must be valid when it runs.
                WatchRemoval(*m_model, *m_dictionary, TextOf(m_identifier),
                             [target = m_target, object, release = m_release] { release(*target, *object); });
            }
        }
        return object != nullptr;
    }

private:
    const IConstAppObjectsDictionary* m_dictionary;
    T* m_target;
    Connect m_connect;
    std::optional<std::string> m_identifier;
    std::optional<std::string> m_alias;
    ISkinModel* m_model = nullptr;
    Release m_release;
};
} // namespace Orvik::AppEngine
