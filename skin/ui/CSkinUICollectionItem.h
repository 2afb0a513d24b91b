#pragma once

#include "skin/ui/CGUISkinData.h"

#include "datamodel/ICollectionItem.h"
#include "foundation/coreutilities/CMemMessageLog.h"

namespace Orvik::AppEngine
{
// One item of a collection in a skin: a skin of its own (model and widgets)
// on the enclosing skin's environment, whose gestures count as the enclosing
// skin's and whose objects its build also enters into the enclosing model.
class CSkinUICollectionItem : public virtual DataModel::ICollectionItem
{
public:
    // The parent outlives the item.
    CSkinUICollectionItem(const char* name, ISkinUI& parent);
    CSkinUICollectionItem(const CSkinUICollectionItem&) = delete;
    CSkinUICollectionItem& operator=(const CSkinUICollectionItem&) = delete;
    ~CSkinUICollectionItem() override;

    // The object of the identifier (the item model's name, '.', identifier).
    Runtime::IDynamicObject* FindObject(const char* identifier) override;
    // Ends an open gesture, leaves the enclosing skin, takes the item's
    // objects out of the enclosing model and undoes the item's connections.
    void Disconnect() override;

    CGUISkinData& GetSkinData() { return m_data; }

private:
    ISkinUI& m_parent;
    CoreUtilities::CMemMessageLog m_log;
    CGUISkinData m_data;
};
} // namespace Orvik::AppEngine
