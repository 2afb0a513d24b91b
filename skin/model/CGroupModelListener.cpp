#include "skin/model/CGroupModelListener.h"

#include "skin/model/SubstituteWildcards.h"

#include "datamodel/IObjectsGroup.h"
#include "foundation/containers/IConstValueIterator.h"
#include "foundation/containers/IIterator.h"
#include "foundation/core/TextUtilities.h"

#include <memory>
#include <vector>

namespace Orvik::AppEngine
{
CGroupModelListener::CGroupModelListener(const Runtime::IConstDynamicObjectsDictionary* dictionary,
                                         DataModel::IObjectsGroup* group, const char* pattern,
                                         const char* aliasPattern)
    : m_addedCommand(this, &CGroupModelListener::OnObjectAdded),
      m_removedCommand(this, &CGroupModelListener::OnObjectRemoved), m_dictionary(dictionary), m_group(group),
      m_pattern(pattern != nullptr ? pattern : ""),
      m_aliasPattern(aliasPattern != nullptr && *aliasPattern != '\0' ? aliasPattern : m_pattern)
{
}

CGroupModelListener::~CGroupModelListener()
{
    Disconnect();
}

bool CGroupModelListener::Attach()
{
    if (m_dictionary == nullptr)
    {
        return false;
    }
    std::vector<Entry> entries;
    {
        std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> objects(m_dictionary->GetObjects());
        std::unique_ptr<Containers::IConstValueIterator<const char*>> names(m_dictionary->GetNames());
        for (objects->Reset(), names->Reset(); !objects->IsDone() && !names->IsDone();
             objects->Next(), names->Next())
        {
            entries.push_back({names->GetValue(), objects->GetValue()});
        }
    }
    for (Entry& entry : entries)
    {
        OnObjectAdded(entry);
    }
    m_dictionary->GetAddedEventProvider().Connect(&m_addedCommand);
    m_dictionary->GetRemovedEventProvider().Connect(&m_removedCommand);
    return true;
}

bool CGroupModelListener::MemberName(const Entry& entry, std::string& name) const
{
    if (entry.object == nullptr || m_group == nullptr || entry.name == nullptr ||
        !CoreUtilities::WildcardMatch(entry.name, m_pattern.c_str(), true, '\0'))
    {
        return false;
    }
    name = SubstituteWildcards(entry.name, m_pattern, m_aliasPattern);
    return true;
}

void CGroupModelListener::OnObjectAdded(Entry& entry)
{
    std::string name;
    if (MemberName(entry, name))
    {
        m_group->AddObject(name.c_str(), entry.object);
    }
}

void CGroupModelListener::OnObjectRemoved(Entry& entry)
{
    std::string name;
    if (MemberName(entry, name))
    {
        m_group->RemoveObject(name.c_str());
    }
}

void CGroupModelListener::Disconnect()
{
    if (m_dictionary != nullptr)
    {
        m_dictionary->GetAddedEventProvider().RemoveAllOf(&m_addedCommand);
        m_dictionary->GetRemovedEventProvider().RemoveAllOf(&m_removedCommand);
    }
    m_dictionary = nullptr;
    m_group = nullptr;
}
} // namespace Orvik::AppEngine
