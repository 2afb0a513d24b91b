#pragma once

#include "skin/ui/CSkinUIElementsHandler.h"

#include "skin/model/CCustomActionFactoryMap.h"
#include "skin/model/ISkinCollectionItemFactory.h"

#include <memory>
#include <vector>

namespace Orvik::Core
{
class IMessageBox;
}

namespace Orvik::AppEngine
{
class CSkinUICollectionItem;
class IParsedTemplate;
struct CSkinParserState;

// Builds the items of a collection in a skin: each a skin of its own, built
// by a fresh elements handler from the recorded content, where the previous
// item ended in the enclosing skin (the first where the element stood). An
// item that logs an error (the template item also a warning) shows its load
// report.
class CSkinUICollectionItemFactory : public ISkinCollectionItemFactory
{
public:
    // Takes the content and the parser state. The items start where the
    // element's handler stands and know its tags and action types; the
    // handler need not outlive the factory.
    CSkinUICollectionItemFactory(ISkinUI& parent, IParsedTemplate* content, CSkinParserState* parserState,
                                 CSkinUIElementsHandler& element);
    CSkinUICollectionItemFactory(const CSkinUICollectionItemFactory&) = delete;
    CSkinUICollectionItemFactory& operator=(const CSkinUICollectionItemFactory&) = delete;
    ~CSkinUICollectionItemFactory() override;

    int GetCount() const override { return static_cast<int>(m_slots.size()); }
    // The items' cells lay out once per batch.
    void BeginUpdate() override;
    void Grow(int delta) override;
    bool CreateItem(int index, const char* name,
                    const Containers::IConstNamedAttributes& attributes) override;
    bool CreatePrototypeItem(int index, const char* name,
                             const Containers::IConstNamedAttributes& attributes) override;
    DataModel::ICollectionItem* TakeItem(int index) override;
    DataModel::ICollectionItem* GetItemAt(int index) override;
    void Shrink(int delta) override;
    void EndUpdate(bool relayout) override;
    ISkinModel* GetParentModel() override;

private:
    bool BuildItem(int index, const char* name, const Containers::IConstNamedAttributes& attributes,
                   bool prototype);

    ISkinUI& m_parent;
    std::unique_ptr<IParsedTemplate> m_content;
    GUI::IResourcesManager* m_resources;
    std::unique_ptr<CSkinParserState> m_parserState;
    std::shared_ptr<const CCustomActionFactoryMap> m_actionTypes;
    // Not owned; null: a box without owner.
    Core::IMessageBox* m_reportBox;
    std::shared_ptr<const CSkinUIHandlerTables> m_tables;
    std::vector<CSkinUITagTable::Row> m_customTags;
    std::vector<CSkinUICollectionItem*> m_slots;
    // Where each item starts in the enclosing skin, and where the next one
    // after the last would.
    std::vector<CSkinUIElementsHandler::CHandlerState> m_states;
};
} // namespace Orvik::AppEngine
