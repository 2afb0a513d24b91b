#pragma once

#include "datamodel/CaptureIdentities.h"
#include "datamodel/ICollection.h"
#include "datamodel/ICollectionItem.h"
#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/IParamPositionMapper.h"
#include "foundation/runtime/IDynamicObject.h"
#include "foundation/runtime/TTypeInfo.h"
#include "foundation/runtime/TypedLookup.h"

namespace Orvik::AppEngine::ModelActions
{
// Writes the value as one gesture of the object.
template <class T, class V> void SetInCapture(T& object, V value)
{
    object.BeginCapture();
    object.SetValue(value);
    object.EndCapture();
}

// The member of item `index` of the collection as a T; null when the item or
// the member is missing or of another kind.
template <class T> T* FindItemMember(DataModel::IConstCollection& collection, int index, const char* member)
{
    DataModel::ICollectionItem* item = collection.GetItem(index);
    Runtime::IDynamicObject* object = item != nullptr ? item->FindObject(member) : nullptr;
    if (object == nullptr)
        return nullptr;
    return static_cast<T*>(Runtime::GetTypedInterface(*object, Runtime::TTypeInfo<T>::Instance()));
}

// The position of the value on the parameter's scale.
inline double ToPosition(const DataModel::IConstCaptureParam& param, double value)
{
    return param.GetInfo().GetPositionMapper().ValueToPosition(value);
}

inline double FromPosition(const DataModel::IConstCaptureParam& param, double position)
{
    return param.GetInfo().GetPositionMapper().PositionToValue(position);
}
} // namespace Orvik::AppEngine::ModelActions
