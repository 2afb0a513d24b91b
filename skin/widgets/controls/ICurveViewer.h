#pragma once

#include "datamodel/TIConstCaptureObject.h"
#include "datamodel/core/IConstCapture.h"

namespace Orvik::Math
{
class IFunction;
}

namespace Orvik::DataModel::Objects
{
class IConstCurveInfo;
}

namespace Orvik::DataModel::Controls
{
class IParamViewerConfig;

using ICurveCapture = TIConstCaptureObject<const Math::IFunction&, Objects::IConstCurveInfo>;

// The binding of a curve widget: the connected curve, seen through an X and a
// Y axis configuration. Its capture events follow the curve's gestures.
class ICurveViewer : public virtual Core::IConstCapture
{
public:
    // Vertical lays the curve's X axis along the widget's height.
    virtual void SetVertical(bool vertical) = 0;
    virtual bool IsVertical() const = 0;
    virtual const IParamViewerConfig& GetXConfig() const = 0;
    virtual IParamViewerConfig& GetXConfig() = 0;
    virtual const IParamViewerConfig& GetYConfig() const = 0;
    virtual IParamViewerConfig& GetYConfig() = 0;
    virtual ICurveCapture* GetCurve() const = 0;
    // The Y position the curve reaches at the X position; without a curve the
    // Y axis's default position.
    virtual double GetPositionAt(double xPosition, bool clip) const = 0;
    virtual void ResetPositionsCounts() = 0;
    // After a connect, a change of the curve, of the orientation or of an axis.
    virtual Core::IEventProvider& GetChangedEvent() = 0;
    // After a change of the orientation or of an axis, before the changed event.
    virtual Core::IEventProvider& GetMappingChangedEvent() = 0;
    virtual Core::IEventProvider& GetZoomChangedEvent() = 0;
};
} // namespace Orvik::DataModel::Controls
