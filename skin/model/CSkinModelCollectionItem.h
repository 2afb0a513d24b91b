#pragma once

#include "datamodel/ICollectionItem.h"
#include "skin/parser/skinmodel/CSkinModel.h"

#include <string>

namespace Orvik::AppEngine
{
// One item of a model collection: a model of its own, on the parent model's
// timer provider, invoker and value factories, whose objects the item's
// build also enters into the parent model.
class CSkinModelCollectionItem : public virtual DataModel::ICollectionItem
{
public:
    // The parent outlives the item.
    CSkinModelCollectionItem(const char* name, ISkinModel& parent);

    // The object of the identifier (the item model's name, '.', identifier).
    Runtime::IDynamicObject* FindObject(const char* identifier) override;
    // Takes the item's objects out of the parent model, so that nothing of
    // the parent holds on to them, then undoes the item model's links.
    void Disconnect() override;

    CSkinModel& GetModel() { return m_model; }

private:
    ISkinModel& m_parent;
    CSkinModel m_model;
};
} // namespace Orvik::AppEngine
