#pragma once

#include "datamodel/TIConstCaptureObject.h"
#include "datamodel/core/IConstCapture.h"

namespace Orvik::Math
{
class IBinaryFunction;
}

namespace Orvik::DataModel::Objects
{
class IConstSurfaceInfo;
}

namespace Orvik::DataModel::Controls
{
class IParamViewerConfig;

using ISurfaceCapture = TIConstCaptureObject<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>;

// The binding of a surface widget: the connected surface, seen through an X,
// a Y and a Z axis configuration.
class ISurfaceViewer : public virtual Core::IConstCapture
{
public:
    virtual const IParamViewerConfig& GetXConfig() const = 0;
    virtual IParamViewerConfig& GetXConfig() = 0;
    virtual const IParamViewerConfig& GetYConfig() const = 0;
    virtual IParamViewerConfig& GetYConfig() = 0;
    virtual const IParamViewerConfig& GetZConfig() const = 0;
    virtual IParamViewerConfig& GetZConfig() = 0;
    // The Z position of the surface at the X and Y positions; 0 without a surface.
    virtual double GetPositionAt(double xPosition, double yPosition, bool clip) const = 0;
    virtual void ResetPositionsCounts() = 0;
    // After a change of the surface or of an axis.
    virtual Core::IEventProvider& GetChangedEvent() = 0;
    virtual Core::IEventProvider& GetMappingChangedEvent() = 0;
    virtual Core::IEventProvider& GetZoomChangedEvent() = 0;
    virtual ISurfaceCapture* GetSurface() const = 0;
};
} // namespace Orvik::DataModel::Controls
