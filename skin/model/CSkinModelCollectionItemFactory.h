#pragma once

#include "skin/model/CCustomActionFactoryMap.h"
#include "skin/model/ISkinCollectionItemFactory.h"

#include <memory>
#include <vector>

namespace Orvik::AppEngine
{
class CSkinModelCollectionItem;
class IParsedTemplate;
struct CSkinParserState;

// Builds model items: each with a parser restored to the state captured at
// the element, a model factory whose parent is the collection's model, the
// MODEL start, the recorded content replayed with the item's variables and
// the build pipeline. An item counts as built when all of that succeeded and
// its own log holds no error; the log is then dropped.
class CSkinModelCollectionItemFactory : public ISkinCollectionItemFactory
{
public:
    // Takes the content and the state; shares the custom action types (may
    // be null) with every item.
    CSkinModelCollectionItemFactory(ISkinModel& parent, IParsedTemplate* content, CSkinParserState* state,
                                    std::shared_ptr<const CCustomActionFactoryMap> actionTypes);
    CSkinModelCollectionItemFactory(const CSkinModelCollectionItemFactory&) = delete;
    CSkinModelCollectionItemFactory& operator=(const CSkinModelCollectionItemFactory&) = delete;
    ~CSkinModelCollectionItemFactory() override;

    int GetCount() const override { return static_cast<int>(m_slots.size()); }
    void BeginUpdate() override {}
    void Grow(int delta) override;
    bool CreateItem(int index, const char* name,
                    const Containers::IConstNamedAttributes& attributes) override;
    bool CreatePrototypeItem(int index, const char* name,
                             const Containers::IConstNamedAttributes& attributes) override;
    DataModel::ICollectionItem* TakeItem(int index) override;
    DataModel::ICollectionItem* GetItemAt(int index) override;
    void Shrink(int delta) override;
    void EndUpdate(bool) override {}
    ISkinModel* GetParentModel() override { return &m_parent; }

private:
    bool BuildItem(int index, const char* name, const Containers::IConstNamedAttributes& attributes,
                   bool prototype);

    ISkinModel& m_parent;
    std::unique_ptr<IParsedTemplate> m_content;
    std::unique_ptr<CSkinParserState> m_state;
    std::shared_ptr<const CCustomActionFactoryMap> m_actionTypes;
    std::vector<CSkinModelCollectionItem*> m_slots;
};
} // namespace Orvik::AppEngine
