#pragma once

#include "foundation/containers/IConstCount.h"

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::DataModel
{
class ICollectionItem;
}

namespace Orvik::AppEngine
{
class ISkinModel;

// Builds the items of a skin collection into slots; its count is the number
// of slots. The collection brackets each batch of changes with BeginUpdate
// and EndUpdate.
class ISkinCollectionItemFactory : public virtual Containers::IConstCount
{
public:
    virtual void BeginUpdate() = 0;
    // Adds delta empty slots (only a positive delta counts).
    virtual void Grow(int delta) = 0;
    // Builds the item of the slot; false when its build failed (the item
    // stays in the slot as far as it was built).
    virtual bool CreateItem(int index, const char* name,
                            const Containers::IConstNamedAttributes& attributes) = 0;
    // The same for the template item that lets scripts see one item.
    virtual bool CreatePrototypeItem(int index, const char* name,
                                     const Containers::IConstNamedAttributes& attributes) = 0;
    // The slot's item, handed to the caller; the slot is emptied.
    virtual DataModel::ICollectionItem* TakeItem(int index) = 0;
    virtual DataModel::ICollectionItem* GetItemAt(int index) = 0;
    // Removes -delta slots from the end (only a negative delta counts).
    virtual void Shrink(int delta) = 0;
    // Without relayout the batch's changes wait for the next layout.
    virtual void EndUpdate(bool relayout) = 0;
    // The model that holds the collection.
    virtual ISkinModel* GetParentModel() = 0;
};
} // namespace Orvik::AppEngine
