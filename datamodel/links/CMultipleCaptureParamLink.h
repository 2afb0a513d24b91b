#pragma once

#include "datamodel/TICaptureObject.h"
#include "datamodel/links/IReverse.h"
#include "datamodel/links/MultipleLinkAggregates.h"
#include "datamodel/links/TMultipleCaptureObjectLink.h"
#include "datamodel/objects/IConstParamInfo.h"

#include "foundation/core/CEventProvider.h"
#include "foundation/core/TOwnership.h"

#include <vector>

namespace Orvik::Math
{
class IFunction;
}

namespace Orvik::DataModel::Objects
{
// Writes one combined value of several parameters into several parameters:
// the sources' values (or their positions, when normalised) go through the
// aggregate ("max" at first) and the response curve. Normalised, the result
// is clamped to [0, 1], mirrored as 1 - y when reversed and written as a
// position of each target; otherwise each target t gets y, or
// (max_t + min_t) - y when reversed.
//
// A trigger window (minimum and maximum, each used or not) filters: a change
// of a source outside the window writes nothing, and an update without origin
// writes only the targets outside the window.
class CMultipleCaptureParamLink
    : public TMultipleCaptureObjectLink<TIConstCaptureObject<double, IConstParamInfo>,
                                        TICaptureObject<double, IConstParamInfo>>,
      public virtual IReverse
{
public:
    using Source = TIConstCaptureObject<double, IConstParamInfo>;
    using Target = TICaptureObject<double, IConstParamInfo>;

    CMultipleCaptureParamLink();

    // Null stops the link from writing.
    void SetAggregateFunction(MultipleLinkAggregate aggregate);
    void SetNormalized(bool normalized);
    // The forward curve of the response-curve index, shared.
    void SetResponseCurve(int index);
    void SetResponseCurveFunction(const Math::IFunction* function, bool owned);
    void SetReverse(bool reverse) override;
    bool IsReversed() const override { return m_reverse; }
    Core::IEventProvider& GetReverseChangedEvent() override { return m_reverseChanged; }

    void SetTriggerMin(double min) { m_triggerMin = min; }
    void SetTriggerMax(double max) { m_triggerMax = max; }
    void EnableTriggerMin(bool use) { m_useTriggerMin = use; }
    void EnableTriggerMax(bool use) { m_useTriggerMax = use; }

protected:
    void Update(Source* origin) override;
    void OnSourceAdded() override;

private:
    bool PassesTrigger(const Source* capture) const;
    void Write(Target* target, double y) const;

    Core::TOwnership<const Math::IFunction> m_curve;
    bool m_reverse;
    MultipleLinkAggregate m_aggregate;
    Core::CEventProvider m_reverseChanged;
    bool m_normalized;
    double m_triggerMin;
    double m_triggerMax;
    bool m_useTriggerMin;
    bool m_useTriggerMax;
    // The sources' values of the update in progress, sized as sources are added.
    std::vector<double> m_values;
};
} // namespace Orvik::DataModel::Objects
