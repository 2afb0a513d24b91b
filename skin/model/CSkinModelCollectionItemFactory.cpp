/*
 * Keeps a collection's items in a vector of owned slots and fills a slot by replaying the recorded
 * content into a fresh item model. Grow adds empty slots, and both create methods fill them
 * through BuildItem. TakeItem hands an item over and leaves its slot null, while Shrink and the
 * destructor delete whatever the slots still hold.
 */
#include "skin/model/CSkinModelCollectionItemFactory.h"

#include "skin/model/CSkinModelCollectionItem.h"
#include "skin/model/CSkinModelFactory.h"

#include "foundation/containers/CNamedAttributes.h"
#include "foundation/core/IMessageLog.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/CSkinParserState.h"
#include "skin/parser/IParsedTemplate.h"

#include <algorithm>
#include <memory>

namespace Orvik::AppEngine
{
namespace
{
// The item's own log: only whether it holds an error matters.
class CItemLog : public Core::IMessageLog
{
public:
    void Log(int level, const char*, unsigned) override { errors += level == ErrorLevel ? 1 : 0; }
    int errors = 0;
};
} // namespace

CSkinModelCollectionItemFactory::CSkinModelCollectionItemFactory(
    ISkinModel& parent, IParsedTemplate* content, CSkinParserState* state,
    std::shared_ptr<const CCustomActionFactoryMap> actionTypes)
    : m_parent(parent), m_content(content), m_state(state), m_actionTypes(std::move(actionTypes))
{
}

CSkinModelCollectionItemFactory::~CSkinModelCollectionItemFactory()
{
    for (CSkinModelCollectionItem* item : m_slots)
    {
        delete item;
    }
}

void CSkinModelCollectionItemFactory::Grow(int delta)
{
    if (delta > 0)
    {
        // New slots stay null until BuildItem fills them, so GetItemAt can return null for a valid
        // index.
        m_slots.resize(m_slots.size() + static_cast<std::size_t>(delta), nullptr);
    }
}

void CSkinModelCollectionItemFactory::Shrink(int delta)
{
    if (delta < 0)
    {
        // The delta is widened before the negation because the smallest int has no positive
        // counterpart. The count is capped at the slots present: Shrink(-5) on three slots removes
        // three.
        const std::size_t removed =
            std::min(m_slots.size(), static_cast<std::size_t>(-static_cast<long long>(delta)));
        for (std::size_t k = m_slots.size() - removed; k < m_slots.size(); ++k)
        {
            delete m_slots[k];
        }
        m_slots.resize(m_slots.size() - removed);
    }
}

DataModel::ICollectionItem* CSkinModelCollectionItemFactory::TakeItem(int index)
{
    if (index < 0 || index >= GetCount())
    {
        return nullptr;
    }
    CSkinModelCollectionItem* item = m_slots[static_cast<std::size_t>(index)];
    // The caller owns the item from here on; a pointer left in the slot would be deleted a second
    // time.
    m_slots[static_cast<std::size_t>(index)] = nullptr;
    return item;
}

DataModel::ICollectionItem* CSkinModelCollectionItemFactory::GetItemAt(int index)
{
    return index >= 0 && index < GetCount() ? m_slots[static_cast<std::size_t>(index)] : nullptr;
}

bool CSkinModelCollectionItemFactory::CreateItem(int index, const char* name,
                                                 const Containers::IConstNamedAttributes& attributes)
{
    return BuildItem(index, name, attributes, false);
}

bool CSkinModelCollectionItemFactory::CreatePrototypeItem(int index, const char* name,
                                                          const Containers::IConstNamedAttributes& attributes)
{
    return BuildItem(index, name, attributes, true);
}

bool CSkinModelCollectionItemFactory::BuildItem(int index, const char* name,
                                                const Containers::IConstNamedAttributes& attributes,
                                                bool prototype)
{
    if (index < 0 || index >= GetCount() || m_content == nullptr)
    {
        return false;
    }
    auto* item = new CSkinModelCollectionItem(name, m_parent);
    // Rebuilding a slot destroys its former item, so pointers got earlier from GetItemAt end here.
    // The new item stays in the slot even if its build fails below.
    delete m_slots[static_cast<std::size_t>(index)];
    m_slots[static_cast<std::size_t>(index)] = item;

    CItemLog log;
    CSkinParser parser(&log);
    if (m_state != nullptr)
    {
        // Must come before the factory is made, as its constructor copies the parser's variables
        // and allowed folders.
        parser.ImportState(*m_state);
    }
    CSkinModelFactory factory(&log, &parser, &item->GetModel(), &m_parent);
    factory.SetInheritedCustomActionTypes(m_actionTypes);
    bool result = factory.OnModelStart(Containers::CNamedAttributes(), prototype);
    factory.ExportVariablesToParser();
    {
        // The inner scope destroys the replay instance before the build starts.
        std::unique_ptr<IParsedTemplateInstance> replay(m_content->Instantiate(attributes, parser));
        replay->Run();
    }
    // BuildModel stands left of the && so that it runs even when the model start failed.
    result = factory.BuildModel() && result;
    return result && log.errors == 0;
}
} // namespace Orvik::AppEngine
