/*
 * Builds collection items by replaying a parsed template, with a new parser and handler for each
 * build, and owns them in slots until they are taken out. Grow adds empty slots, CreateItem or
 * CreatePrototypeItem fills one, and Shrink or the destructor deletes what is left. A list of
 * handler states runs beside the slots: entry i is where item i starts and its build writes entry
 * i + 1, so items must be built in ascending order to follow one another.
 */
#include "skin/ui/CSkinUICollectionItemFactory.h"

#include "skin/ui/COwnedMessageBox.h"
#include "skin/ui/CSkinUICollectionItem.h"

#include "foundation/containers/CNamedAttributes.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/coreutilities/CMemMessageLog.h"
#include "gui/layout/IGroupLayoutCell.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/CSkinParserState.h"
#include "skin/parser/IParsedTemplate.h"

#include <algorithm>

namespace Orvik::AppEngine
{
namespace
{
// An item's log. Its report shows errors and warnings only, so the infos
// of each build (an item is built thousands of times) are not kept.
class CItemLog : public CoreUtilities::CMemMessageLog
{
public:
    void Log(int level, const char* text, unsigned verbosity) override
    {
        if (level != InfoLevel)
            CMemMessageLog::Log(level, text, verbosity);
    }
};
} // namespace

CSkinUICollectionItemFactory::CSkinUICollectionItemFactory(ISkinUI& parent, IParsedTemplate* content,
                                                           CSkinParserState* parserState,
                                                           CSkinUIElementsHandler& element)
    : m_parent(parent), m_content(content), m_resources(element.GetResources()), m_parserState(parserState),
      m_actionTypes(element.GetModelFactory().ShareCustomActionTypes()), m_reportBox(element.GetReportBox()),
      m_tables(element.GetHandlerTables()), m_customTags(element.GetCustomTags()),
      m_states(1, element.GetCurrentState())
{
}

CSkinUICollectionItemFactory::~CSkinUICollectionItemFactory()
{
    for (CSkinUICollectionItem* item : m_slots)
        delete item;
}

void CSkinUICollectionItemFactory::BeginUpdate()
{
    // Builds write only entries from 1 up and no resize drops the first, so BeginUpdate and
    // EndUpdate find the same container here.
    if (Layout::IGroupLayoutCell* container = m_states.front().rootContainer)
        container->BeginUpdate();
}

void CSkinUICollectionItemFactory::EndUpdate(bool relayout)
{
    // Ends the batch in any case: its count must come back to zero.
    if (Layout::IGroupLayoutCell* container = m_states.front().rootContainer)
    {
        if (relayout)
            container->EndUpdate();
        else
            container->EndUpdateWithoutLayout();
    }
}

void CSkinUICollectionItemFactory::Grow(int delta)
{
    if (delta <= 0)
        return;
    // The new slots stay null until they are built, and GetItemAt returns null for them.
    m_slots.resize(m_slots.size() + static_cast<std::size_t>(delta), nullptr);
    // An item starts where the one before it ended; its build records that.
    m_states.resize(std::max(m_states.size(), m_slots.size()), m_states.front());
}

void CSkinUICollectionItemFactory::Shrink(int delta)
{
    if (delta >= 0)
        return;
    // Widened before the negation, since the lowest int has no positive counterpart. The count is
    // capped: -5 on 3 slots removes 3.
    const std::size_t removed =
        std::min(m_slots.size(), static_cast<std::size_t>(-static_cast<long long>(delta)));
    for (std::size_t k = m_slots.size() - removed; k < m_slots.size(); ++k)
        delete m_slots[k];
    // Until this resize the tail holds deleted pointers. Slots emptied by TakeItem are null, which
    // delete ignores.
    m_slots.resize(m_slots.size() - removed);
    // The state after the last remaining item stays: a later growth
    // continues there.
    m_states.resize(std::min(m_states.size(), m_slots.size() + 1));
}

DataModel::ICollectionItem* CSkinUICollectionItemFactory::TakeItem(int index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    // Ownership passes to the caller. The slot remains, empty, so the other indices do not shift.
    return std::exchange(m_slots[static_cast<std::size_t>(index)], nullptr);
}

DataModel::ICollectionItem* CSkinUICollectionItemFactory::GetItemAt(int index)
{
    return index >= 0 && index < GetCount() ? m_slots[static_cast<std::size_t>(index)] : nullptr;
}

ISkinModel* CSkinUICollectionItemFactory::GetParentModel()
{
    return &m_parent.GetModel();
}

bool CSkinUICollectionItemFactory::CreateItem(int index, const char* name,
                                              const Containers::IConstNamedAttributes& attributes)
{
    return BuildItem(index, name, attributes, false);
}

bool CSkinUICollectionItemFactory::CreatePrototypeItem(int index, const char* name,
                                                       const Containers::IConstNamedAttributes& attributes)
{
    return BuildItem(index, name, attributes, true);
}

bool CSkinUICollectionItemFactory::BuildItem(int index, const char* name,
                                             const Containers::IConstNamedAttributes& attributes,
                                             bool prototype)
{
    // A bad index or absent content returns before anything changes, so an item already in the
    // slot is kept.
    if (index < 0 || index >= GetCount() || m_content == nullptr)
        return false;
    const auto slot = static_cast<std::size_t>(index);
    // The slot is emptied before the old item is destroyed, so it never shows a dangling pointer,
    // and it stays null during the build.
    delete std::exchange(m_slots[slot], nullptr);
    auto item = std::make_unique<CSkinUICollectionItem>(name, m_parent);

    CItemLog log;
    bool result = false;
    {
        // Parser and handler live in this inner scope and write to the log, so both are gone
        // before the log is evaluated below.
        CSkinParser parser(&log);
        if (m_parserState != nullptr)
            parser.ImportState(*m_parserState);
        parser.SetAllowedFolders(m_parent.GetModel().GetAllowedFolders());
        CSkinUIElementsHandler handler(&log, parser, item->GetSkinData(), m_resources, &m_parent);
        handler.SetTags(m_tables, m_customTags);
        handler.GetModelFactory().SetInheritedCustomActionTypes(m_actionTypes);
        handler.SetReportBox(m_reportBox);
        // The end state of the previous slot's build, or for slot 0 the state captured at
        // construction.
        handler.SetState(m_states[slot]);
        handler.SetRootVisible(0);
        result = handler.OpenSkinLevel(Containers::CNamedAttributes(), prototype);
        // Has to precede the replay, which is instantiated on this parser and may use the
        // variables.
        handler.GetModelFactory().ExportVariablesToParser();
        {
            std::unique_ptr<IParsedTemplateInstance> replay(m_content->Instantiate(attributes, parser));
            replay->Run();
        }
        // BuildAfterOpen stands first so that it runs even when opening failed; the other order
        // would short-circuit it.
        result = handler.BuildAfterOpen() && result;
        item->GetSkinData().SetLoaded(true);
        // With 3 slots and 3 states, building slot 2 needs entry 3, so the list grows to 4.
        if (slot + 1 >= m_states.size())
            m_states.resize(slot + 2, m_states.front());
        // Recorded for a failed build too. Items already built after this one are not moved; they
        // follow the new state only when rebuilt.
        m_states[slot + 1] = handler.GetStateForNextItem();
    }
    const bool failed = log.GetCount(Core::IMessageLog::ErrorLevel) > 0;
    // Errors are reported for every item, warnings only for a prototype, and warnings alone do not
    // make the result false.
    if (failed || (prototype && log.GetCount(Core::IMessageLog::WarningLevel) > 0))
    {
        COwnedMessageBox noOwner(nullptr);
        log.ShowMessageLogReport(m_reportBox != nullptr ? *m_reportBox : noOwner, true, false, name);
    }
    // The item is kept even when the build failed: the caller gets false, yet GetItemAt still
    // returns it.
    m_slots[slot] = item.release();
    return result && !failed;
}
} // namespace Orvik::AppEngine
