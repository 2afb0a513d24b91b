#pragma once

#include "datamodel/TIConstCaptureValue.h"
#include "datamodel/core/ICapture.h"
#include "datamodel/core/TIValue.h"

namespace Orvik::DataModel
{
// A writable value with its gesture bracket.
template <class V>
class TICaptureValue : public virtual Core::TIValue<V>,
                       public virtual TIConstCaptureValue<V>,
                       public virtual Core::ICapture
{
};
} // namespace Orvik::DataModel
