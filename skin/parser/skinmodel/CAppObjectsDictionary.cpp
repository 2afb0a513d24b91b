/*
 * Forwards lookup, enumeration, events and removal hooks to one inner dictionary, so both
 * interfaces see the same entries. What it adds is a report when an identifier is refused, sent to
 * a log that it borrows and that can be exchanged at any time. The result of Add is the same with
 * or without a log.
 */
#include "skin/parser/skinmodel/CAppObjectsDictionary.h"

#include "foundation/core/IMessageLog.h"

#include <string>

namespace Orvik::AppEngine
{
CAppObjectsDictionary::CAppObjectsDictionary(Core::IMessageLog* log) : m_log(log) {}

// Cleared in the body, while the members and overrides are still in place for a listener that
// calls back.
CAppObjectsDictionary::~CAppObjectsDictionary()
{
    m_objects.Clear();
}

// Returns the former log so that a caller can put it back after a temporary change.
Core::IMessageLog* CAppObjectsDictionary::SetMessageLog(Core::IMessageLog* log)
{
    Core::IMessageLog* previous = m_log;
    m_log = log;
    return previous;
}

Core::IMessageLog* CAppObjectsDictionary::GetMessageLog() const
{
    return m_log;
}

bool CAppObjectsDictionary::WatchRemoval(const char* id, Runtime::CRemovalHook& hook) const
{
    return m_objects.WatchRemoval(id, hook);
}

Runtime::IDynamicObject* CAppObjectsDictionary::Find(const char* name) const
{
    return m_objects.Find(name);
}

Containers::IIterator<Runtime::IDynamicObject>* CAppObjectsDictionary::GetObjects() const
{
    return m_objects.GetObjects();
}

Containers::IConstIterator<Runtime::IDynamicObject>* CAppObjectsDictionary::GetConstObjects() const
{
    return m_objects.GetConstObjects();
}

Containers::IConstValueIterator<const char*>* CAppObjectsDictionary::GetNames() const
{
    return m_objects.GetNames();
}

Core::TIArgEventProvider<CAppObjectsDictionary::Entry&>& CAppObjectsDictionary::GetAddedEventProvider() const
{
    return m_objects.GetAddedEventProvider();
}

Core::TIArgEventProvider<CAppObjectsDictionary::Entry&>&
CAppObjectsDictionary::GetRemovedEventProvider() const
{
    return m_objects.GetRemovedEventProvider();
}

// Drops the entries only; the log stays set.
void CAppObjectsDictionary::Clear()
{
    m_objects.Clear();
}

bool CAppObjectsDictionary::Add(const char* name, Runtime::IDynamicObject* object, bool owned)
{
    if (m_objects.Add(name, object, owned))
    {
        return true;
    }
    // Only a null name or a name present already is refused.
    if (name != nullptr && m_log != nullptr)
    {
        // Built only for a name that is not null, as std::string cannot be made from a null
        // pointer.
        const std::string text =
            "'" + std::string(name) + "' : this object identifier already exists, use another identifier.";
        // The text lives until the end of this block, so a log that keeps messages has to copy it.
        m_log->Log(Core::IMessageLog::ErrorLevel, text.c_str(), 0);
    }
    // A null name gets here without any message.
    return false;
}

void CAppObjectsDictionary::Remove(const char* name)
{
    m_objects.Remove(name);
}
} // namespace Orvik::AppEngine
