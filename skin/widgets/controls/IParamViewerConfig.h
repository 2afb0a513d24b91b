#pragma once

#include "datamodel/links/IReverse.h"

#include "foundation/core/IEventProvider.h"

namespace Orvik::Math
{
class IFunction;
}

namespace Orvik::DataModel::Objects
{
class IConstParamInfo;
}

namespace Orvik::DataModel::Controls
{
// How a parameter value maps onto a widget's normalised position 0..1: the
// parameter's range and mapper, a log scale, a response curve, reversal,
// discrete positions and a zoom window with an offset.
class IParamViewerConfig : public virtual IReverse
{
public:
    virtual const Objects::IConstParamInfo* GetParamInfo() const = 0;
    // Shared functions, never deleted by the configuration.
    virtual void SetResponseCurveFunctions(const Math::IFunction* forward,
                                           const Math::IFunction* inverse) = 0;
    virtual void SetResponseCurve(int kind) = 0;
    virtual void SetLogScale(bool logScale) = 0;
    virtual void SetUseParameterCurve(bool use) = 0;
    // Never below 1.
    virtual void SetZoom(double zoom) = 0;
    virtual double GetZoom() const = 0;
    // 0 shows the start of the range, 1 its end.
    virtual void SetOffset(double offset) = 0;
    virtual double GetOffset() const = 0;
    virtual void EnablePositionsZoom(bool enable) = 0;
    virtual bool IsPositionsZoomEnabled() const = 0;
    virtual void SetPositionsZoomBaseFactor(int factor) = 0;
    // -1: no maximum.
    virtual void SetMaxPositionsZoom(int maximum) = 0;
    // -1 is continuous, 0 is stored as 1; integer and boolean parameters
    // never get more positions than their natural count.
    virtual void SetPositionsCount(int count) = 0;
    virtual int GetPositionsCount() const = 0;
    // The count with the positions zoom applied, at most 2^31 - 1.
    virtual int GetZoomedPositionsCount() const = 0;
    // The positions inside the zoom window.
    virtual double GetVisiblePositionsCount() const = 0;
    virtual void ResetPositionsCount() = 0;
    virtual double GetDefaultPosition(bool clip) const = 0;
    virtual double GetMinPosition(bool clip) const = 0;
    virtual double GetMaxPosition(bool clip) const = 0;
    virtual double ValueToPosition(double value, bool clip) const = 0;
    // 0 without a description.
    virtual double PositionToValue(double position) const = 0;
    // After every effective change of the settings.
    virtual Core::IEventProvider& GetChangedEvent() = 0;
    virtual Core::IEventProvider& GetZoomChangedEvent() = 0;
    virtual Core::IEventProvider& GetOffsetChangedEvent() = 0;
    // After a new description was bound; dropping it notifies nothing.
    virtual Core::IEventProvider& GetParamInfoChangedEvent() = 0;
};
} // namespace Orvik::DataModel::Controls
