#pragma once

#include "skin/widgets/controls/IParamViewerConfig.h"

#include "datamodel/TIConstCaptureObject.h"
#include "datamodel/core/IConstCapture.h"

namespace Orvik::DataModel::Objects
{
class IConstParamInfo;
}

namespace Orvik::DataModel::Controls
{
using IConstParamCapture = TIConstCaptureObject<double, Objects::IConstParamInfo>;

// The read side of every parameter binding: its own settings, the connected
// parameter and its cached normalised position. Its capture side is the
// binding's own gesture.
class IParamViewer : public virtual IParamViewerConfig, public virtual Core::IConstCapture
{
public:
    virtual IConstParamCapture* GetParam() const = 0;
    // 0..1; kept while unconnected.
    virtual double GetPosition() const = 0;
    // Follows the gestures made on the parameter by anybody.
    virtual Core::IConstCapture& GetParamCaptureState() = 0;
    // True unless min <= value <= max; true without a parameter.
    virtual bool IsValueOutOfBounds() const = 0;
    // Whether the value lies inside the window the widget shows.
    virtual bool IsPositionInRange() const = 0;
    virtual Core::IEventProvider& GetPositionChangedEvent() = 0;
    // After another parameter was connected or the parameter was dropped.
    virtual Core::IEventProvider& GetParamChangedEvent() = 0;
};
} // namespace Orvik::DataModel::Controls
