#pragma once

#include "datamodel/TIConstCaptureObject.h"
#include "datamodel/derived/CDerivedParamCapture.h"
#include "datamodel/objects/IConstCurveInfo.h"

#include "foundation/core/TCommand.h"
#include "math/IFunction.h"

namespace Orvik::DataModel::Objects
{
// The read-only parameter y = curve(x): evaluated afresh at every read from
// the curve capture's function and the parameter x, or the description's
// default while either is missing. Its description is a copy of the curve's
// Y axis, kept up to date. Inputs are borrowed and must be detached before
// they go; a curve capture must hold a function.
class CCaptureCurveValueParam : public CDerivedParamCapture
{
public:
    using Curve = TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo>;
    using Param = TIConstCaptureObject<double, IConstParamInfo>;

    explicit CCaptureCurveValueParam(Curve* curve = nullptr, Param* x = nullptr);
    ~CCaptureCurveValueParam() override;

    void SetCurve(Curve* curve);
    void SetParam(Param* x);

    double GetValue() const override;
    // Detaches every input.
    void Disconnect() override;

private:
    void CopyAxis();

    Curve* m_curve;
    Param* m_x;
    Core::TCommand<CCaptureCurveValueParam> m_axisListener;
};
} // namespace Orvik::DataModel::Objects
