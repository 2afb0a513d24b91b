#pragma once

#include "datamodel/TICaptureValue.h"
#include "datamodel/TIConstCaptureObject.h"

namespace Orvik::DataModel
{
// The write view of a model object's live value with its description.
template <class V, class IConstInfo>
class TICaptureObject : public virtual TIConstCaptureObject<V, IConstInfo>, public virtual TICaptureValue<V>
{
public:
    // Text that the object cannot read changes nothing.
    virtual void SetValueFromText(const char* text) = 0;
};
} // namespace Orvik::DataModel
