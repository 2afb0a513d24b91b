#pragma once

#include "datamodel/TIConstCaptureValue.h"

namespace Orvik::DataModel
{
// The read view of a model object's live value with its description.
template <class V, class IConstInfo> class TIConstCaptureObject : public virtual TIConstCaptureValue<V>
{
public:
    virtual const IConstInfo& GetInfo() const = 0;
    // A new text (array new) owned by the caller; null for a null string.
    virtual char* GetValueAsText() const = 0;
};
} // namespace Orvik::DataModel
