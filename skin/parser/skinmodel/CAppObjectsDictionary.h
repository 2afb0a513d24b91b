#pragma once

#include "skin/parser/skinmodel/IAppObjectsDictionary.h"

#include "foundation/runtime/CDynamicObjectsDictionary.h"

namespace Orvik::AppEngine
{
// The application objects dictionary over a dynamic objects dictionary. A
// refused Add of an identifier already present is logged at error level as
// "'<id>' : this object identifier already exists, use another identifier."
// when a log is set. One thread at a time.
class CAppObjectsDictionary : public virtual IAppObjectsDictionary, public virtual Runtime::IPrefixEntryLookup
{
public:
    // Named once here: both interfaces name the same entry type.
    using Entry = Runtime::IConstDynamicObjectsDictionary::Entry;

    // The log is not owned and may be null: nothing is reported then.
    explicit CAppObjectsDictionary(Core::IMessageLog* log = nullptr);
    CAppObjectsDictionary(const CAppObjectsDictionary&) = delete;
    CAppObjectsDictionary& operator=(const CAppObjectsDictionary&) = delete;
    // Clears first, so listeners hear of every entry.
    ~CAppObjectsDictionary() override;

    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override;
    Core::IMessageLog* GetMessageLog() const override;
    bool WatchRemoval(const char* id, Runtime::CRemovalHook& hook) const override;
    // How many removal hooks removals have run.
    std::size_t GetHooksRun() const { return m_objects.GetHooksRun(); }
    std::vector<Entry> FindWithPrefix(const char* prefix) const override
    {
        return m_objects.FindWithPrefix(prefix);
    }

    Runtime::IDynamicObject* Find(const char* name) const override;
    Containers::IIterator<Runtime::IDynamicObject>* GetObjects() const override;
    Containers::IConstIterator<Runtime::IDynamicObject>* GetConstObjects() const override;
    Containers::IConstValueIterator<const char*>* GetNames() const override;
    Core::TIArgEventProvider<Entry&>& GetAddedEventProvider() const override;
    Core::TIArgEventProvider<Entry&>& GetRemovedEventProvider() const override;

    void Clear() override;
    bool Add(const char* name, Runtime::IDynamicObject* object, bool owned) override;
    void Remove(const char* name) override;

private:
    Runtime::CDynamicObjectsDictionary m_objects;
    Core::IMessageLog* m_log;
};
} // namespace Orvik::AppEngine
