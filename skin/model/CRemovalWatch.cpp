#include "skin/model/CRemovalWatch.h"

#include "skin/parser/skinmodel/ISkinModel.h"

namespace Orvik::AppEngine
{
CRemovalWatch::CRemovalWatch(const Runtime::IConstDynamicObjectsDictionary& dictionary,
                             const Runtime::IDynamicObject* object, std::function<void()> release)
    : m_removed(this, &CRemovalWatch::OnRemoved), m_dictionary(&dictionary), m_object(object),
      m_release(std::move(release))
{
    m_dictionary->GetRemovedEventProvider().Connect(&m_removed);
}

CRemovalWatch::~CRemovalWatch()
{
    Disconnect();
}

void CRemovalWatch::Disconnect()
{
    if (m_dictionary != nullptr)
    {
        m_dictionary->GetRemovedEventProvider().RemoveAllOf(&m_removed);
        m_dictionary = nullptr;
    }
}

void CRemovalWatch::OnRemoved(Entry& entry)
{
    if (entry.object != m_object || m_dictionary == nullptr)
    {
        return;
    }
    Disconnect();
    if (m_release)
    {
        std::function<void()> release = std::move(m_release);
        release();
    }
}

void WatchRemoval(ISkinModel& model, const Runtime::IConstDynamicObjectsDictionary& dictionary,
                  const char* id, std::function<void()> release)
{
    if (const Runtime::IDynamicObject* object = dictionary.Find(id))
    {
        model.AddConnection(new CRemovalWatch(dictionary, object, std::move(release)), 1);
    }
}
} // namespace Orvik::AppEngine
