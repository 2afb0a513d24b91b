#pragma once

#include "datamodel/TIConstCaptureObject.h"

#include "foundation/core/IDisconnect.h"

namespace Orvik::DataModel
{
// A read-only capture that computes or relays its value from other objects
// and can be detached from them.
template <class V, class IConstInfo>
class TIConstCaptureObjectWrapper : public virtual Core::IDisconnect,
                                    public virtual TIConstCaptureObject<V, IConstInfo>
{
};
} // namespace Orvik::DataModel
