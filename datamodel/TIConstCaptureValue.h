#pragma once

#include "datamodel/core/IConstCapture.h"
#include "datamodel/core/TIConstValue.h"

namespace Orvik::DataModel
{
// A readable value with its gesture bracket.
template <class V>
class TIConstCaptureValue : public virtual Core::TIConstValue<V>, public virtual Core::IConstCapture
{
};
} // namespace Orvik::DataModel
