#pragma once

#include "skin/widgets/controls/IParamTextViewer.h"

#include "datamodel/TICaptureObject.h"
#include "datamodel/TICaptureValue.h"

namespace Orvik::DataModel::Controls
{
// A parameter edited as text: a text written is parsed by the parameter, and
// the text shown afterwards is the parameter's formatted value.
class IParamTextControl : public virtual IParamTextViewer, public virtual TICaptureValue<const char*>
{
public:
    virtual TICaptureObject<double, Objects::IConstParamInfo>* GetEditableParam() const = 0;
};
} // namespace Orvik::DataModel::Controls
