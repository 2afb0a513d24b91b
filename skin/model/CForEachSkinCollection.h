#pragma once

#include "skin/model/CSkinCollectionBase.h"

#include "foundation/core/TArgCommand.h"
#include "foundation/core/TCommand.h"

#include <string>
#include <vector>

namespace Orvik::AppEngine
{
// The collection of a FOREACH element: one item per index that every
// followed collection has; item k also gets source + "_" + stem + "_id" =
// source + "[k]" for each followed collection.
class CForEachSkinCollection : public CSkinCollectionBase
{
public:
    CForEachSkinCollection(const char* id, Core::IMessageLog* log);
    ~CForEachSkinCollection() override;

    // Follows the collection (not owned; it outlives this one or is
    // disconnected first) under the name written in the element.
    void AddSourceCollection(const char* name, DataModel::IConstCollection& collection);
    void Disconnect() override;

protected:
    void AddItemAttributes(Containers::CNamedAttributes& attributes, int index) override;
    bool PrecompileDependencies() override;
    int FollowedCount() const override { return SmallestSourceCount(); }

private:
    struct CSource
    {
        std::string name;
        DataModel::IConstCollection* collection;
    };

    int SmallestSourceCount() const;
    void OnCollectionCountChanging(int count);
    void OnCollectionItemsChanged();
    void DropSources();

    std::vector<CSource> m_sources;
    Core::TArgCommand<CForEachSkinCollection, int> m_countChanging;
    Core::TCommand<CForEachSkinCollection> m_itemsChanged;
};
} // namespace Orvik::AppEngine
