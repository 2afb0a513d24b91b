#pragma once

#include "skin/model/CSkinCollectionBase.h"

#include "datamodel/ICollection.h"

namespace Orvik::AppEngine
{
// The collection of a COLLECTION element: its count is set from outside
// (the count companion, a script, a restored state) within its range.
class CSkinCollection : public CSkinCollectionBase, public virtual DataModel::ICollection
{
public:
    using CSkinCollectionBase::CSkinCollectionBase;

    void SetCount(int count) override { SetTarget(count); }
    Runtime::IDynamicObject* GetCountParam() override { return m_countParam; }
};
} // namespace Orvik::AppEngine
