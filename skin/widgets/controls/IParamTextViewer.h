#pragma once

#include "datamodel/TIConstCaptureObject.h"
#include "datamodel/core/TIConstValue.h"
#include "foundation/core/IDisconnect.h"

namespace Orvik::DataModel::Objects
{
class IConstParamInfo;
}

namespace Orvik::DataModel::Controls
{
// A parameter shown as text: the value is the text, its event fires when
// the text changes.
class IParamTextViewer : public virtual Core::TIConstValue<const char*>, public virtual Core::IDisconnect
{
public:
    virtual TIConstCaptureObject<double, Objects::IConstParamInfo>* GetParam() const = 0;
};
} // namespace Orvik::DataModel::Controls
