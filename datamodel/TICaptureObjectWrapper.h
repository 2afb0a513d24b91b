#pragma once

#include "datamodel/TICaptureObject.h"
#include "datamodel/TIConstCaptureObjectWrapper.h"

namespace Orvik::DataModel
{
// The writable form of a capture that relays its value to other objects.
template <class V, class IConstInfo>
class TICaptureObjectWrapper : public virtual TIConstCaptureObjectWrapper<V, IConstInfo>,
                               public virtual TICaptureObject<V, IConstInfo>
{
};
} // namespace Orvik::DataModel
