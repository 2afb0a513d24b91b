#pragma once

#include "foundation/core/IDisconnect.h"
#include "foundation/core/TArgCommand.h"
#include "foundation/runtime/IConstDynamicObjectsDictionary.h"

#include <string>

namespace Orvik::DataModel
{
class IObjectsGroup;
}

namespace Orvik::AppEngine
{
// Keeps the members of a group that a wildcard pattern names in step with a
// dictionary: every object whose name matches joins the group under the alias
// pattern filled from its name, and leaves it when it leaves the dictionary.
// Owned by the model, which disconnects it before the dictionary goes.
class CGroupModelListener : public virtual Core::IDisconnect
{
public:
    using Entry = Runtime::IConstDynamicObjectsDictionary::Entry;

    // An empty alias pattern names each member by its own name.
    CGroupModelListener(const Runtime::IConstDynamicObjectsDictionary* dictionary,
                        DataModel::IObjectsGroup* group, const char* pattern, const char* aliasPattern);
    CGroupModelListener(const CGroupModelListener&) = delete;
    CGroupModelListener& operator=(const CGroupModelListener&) = delete;
    ~CGroupModelListener() override;

    // Adds the matching objects present now and follows the dictionary.
    virtual bool Attach();
    void OnObjectAdded(Entry& entry);
    void OnObjectRemoved(Entry& entry);
    void Disconnect() override;

private:
    // The member name of a matching entry; false when it does not match.
    bool MemberName(const Entry& entry, std::string& name) const;

    Core::TArgCommand<CGroupModelListener, Entry&> m_addedCommand;
    Core::TArgCommand<CGroupModelListener, Entry&> m_removedCommand;
    const Runtime::IConstDynamicObjectsDictionary* m_dictionary;
    DataModel::IObjectsGroup* m_group;
    std::string m_pattern;
    std::string m_aliasPattern;
};
} // namespace Orvik::AppEngine
