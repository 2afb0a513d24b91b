#pragma once

#include "foundation/coreutilities/TDestroyAdapter.h"
#include "skin/parser/skinmodel/ISkinModel.h"

namespace Orvik::AppEngine
{
// Hands an object of any type to the model, which deletes it when it is
// cleared completely (after its links and connections were undone). A null
// object still gives an entry, whose deletion deletes nothing.
template <class T> void AddOwnedObject(ISkinModel& model, T* object)
{
    model.AddOwnedObject(new CoreUtilities::TDestroyAdapter<T>(object));
}
} // namespace Orvik::AppEngine
