#pragma once

#include "skin/widgets/controls/IParamViewer.h"

#include "datamodel/TICaptureObject.h"
#include "datamodel/core/ICapture.h"
#include "foundation/core/IEnable.h"

namespace Orvik::DataModel::Controls
{
using IParamCapture = TICaptureObject<double, Objects::IConstParamInfo>;

// The writable binding of a parameter widget: positions chosen by the user
// become parameter values; gestures are bracketed by the capture side; fine
// mode multiplies the positions by the fine factor. Disabled, it writes
// nothing.
class IParamControl : public virtual IParamViewer, public virtual Core::ICapture, public virtual Core::IEnable
{
public:
    // Limited to 0..1, NaN counting as 1.
    virtual void SetPosition(double position) = 0;
    virtual void ResetToDefault() = 0;
    virtual Core::ICapture& GetParamCapture() = 0;
    // Refused (stays off) when the parameter cannot carry the finer positions.
    virtual void SetFineMode(bool fine) = 0;
    virtual bool IsFineMode() const = 0;
    // At least 1.
    virtual void SetFineFactor(int factor) = 0;
    virtual int GetFineFactor() const = 0;
    virtual IParamCapture* GetEditableParam() const = 0;
    // What page keys multiply a single step by.
    virtual double GetLargeStepFactor() const = 0;
};
} // namespace Orvik::DataModel::Controls
