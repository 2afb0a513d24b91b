#pragma once

#include "datamodel/TIConstCaptureObject.h"
#include "datamodel/derived/CDerivedParamCapture.h"
#include "datamodel/objects/IConstSurfaceInfo.h"

#include "foundation/core/TCommand.h"
#include "math/IBinaryFunction.h"

namespace Orvik::DataModel::Objects
{
// The read-only parameter z = surface(x, y): evaluated afresh at every read
// from the surface capture's function and the parameters x and y, or the
// description's default while any is missing. Its description is a copy of
// the surface's Z axis, kept up to date. Inputs are borrowed and must be
// detached before they go.
class CCaptureSurfaceValueParam : public CDerivedParamCapture
{
public:
    using Surface = TIConstCaptureObject<const Math::IBinaryFunction&, IConstSurfaceInfo>;
    using Param = TIConstCaptureObject<double, IConstParamInfo>;

    explicit CCaptureSurfaceValueParam(Surface* surface = nullptr, Param* x = nullptr, Param* y = nullptr);
    ~CCaptureSurfaceValueParam() override;

    void SetSurface(Surface* surface);
    void SetParamX(Param* x);
    void SetParamY(Param* y);

    double GetValue() const override;
    // Detaches every input.
    void Disconnect() override;

private:
    void CopyAxis();

    Surface* m_surface;
    Param* m_x;
    Param* m_y;
    Core::TCommand<CCaptureSurfaceValueParam> m_axisListener;
};
} // namespace Orvik::DataModel::Objects
