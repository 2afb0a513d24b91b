#pragma once

#include "datamodel/TICaptureObject.h"
#include "datamodel/links/IReverse.h"
#include "datamodel/links/TCaptureObjectLink.h"
#include "datamodel/objects/IConstParamInfo.h"

#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"
#include "foundation/core/TOwnership.h"

namespace Orvik::Math
{
class IFunction;
}

namespace Orvik::DataModel::Objects
{
// Makes one parameter follow another through a response curve, optionally
// on normalised positions, reversed, or in difference mode (the target moves
// by the mapped change of the source and keeps its offset, clamped to its
// range). A change of the target's description re-applies the source value.
//
// The setters re-apply the link at once (whether enabled or not) unless the
// link is modify-only; switching to difference mode does not re-apply.
class CCaptureParamLink : public TCaptureObjectLink<TIConstCaptureObject<double, IConstParamInfo>,
                                                    TICaptureObject<double, IConstParamInfo>>,
                          public virtual IReverse
{
public:
    using Source = TIConstCaptureObject<double, IConstParamInfo>;
    using Target = TICaptureObject<double, IConstParamInfo>;

    CCaptureParamLink(Source* source, Target* target);
    ~CCaptureParamLink() override;

    // True for difference mode ("diff"), false for normal mode.
    void SetMode(bool difference);
    bool GetMode() const { return m_difference; }
    void SetNormalized(bool normalized);
    bool IsNormalized() const { return m_normalized; }
    // The forward curve of the response-curve index, shared.
    void SetResponseCurve(int index);
    // The curve (not null), owned when told so.
    void SetResponseCurveFunction(const Math::IFunction* function, bool owned);

    void SetReverse(bool reverse) override;
    bool IsReversed() const override { return m_reverse; }
    Core::IEventProvider& GetReverseChangedEvent() override { return m_reverseChanged; }

protected:
    void Update() override;
    void OnEnabled() override;
    void OnTargetDetaching() override;
    void OnTargetAttached() override;

private:
    double MapValue(double value) const;
    void Reapply();
    void OnTargetInfoChanged();

    Core::TOwnership<const Math::IFunction> m_curve;
    bool m_reverse;
    Core::CEventProvider m_reverseChanged;
    bool m_normalized;
    bool m_difference;
    double m_lastSourceValue;
    Core::TCommand<CCaptureParamLink> m_targetInfoListener;
};
} // namespace Orvik::DataModel::Objects
