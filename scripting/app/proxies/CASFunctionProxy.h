#pragma once

#include "datamodel/CaptureIdentities.h"
#include "math/IBinaryFunction.h"
#include "math/IFunction.h"
#include "scripting/app/proxies/CASProxyBase.h"

namespace Orvik::AppEngineAngelScript
{
// "Ov::ConstCurve" (F = IFunction) and "Ov::ConstSurface" (F =
// IBinaryFunction): evaluate the function the model object holds.
template <class F, class IConstCapture, int Kind> class TASConstFunctionProxy : public CASProxyBase
{
public:
    TASConstFunctionProxy(CASProxySet& set, const IConstCapture* capture, int kind = Kind)
        : CASProxyBase(set, kind), m_read(capture)
    {
    }
    void Disconnect() override { m_read = nullptr; }

    // 0, with "Dead object access" raised, when dead.
    double Call(double x) const { return Check(m_read) ? m_read->GetValue().Evaluate(x) : 0.0; }
    double Call2(double x, double y) const { return Check(m_read) ? m_read->GetValue().Evaluate(x, y) : 0.0; }
    const IConstCapture* GetRead() const { return m_read; }

protected:
    const IConstCapture* m_read;
};

// "Ov::Curve" and "Ov::Surface": also copy another object's function.
template <class F, class IConstCapture, class ICapture, int ConstKind, int Kind>
class TASFunctionProxy : public TASConstFunctionProxy<F, IConstCapture, ConstKind>
{
    using Base = TASConstFunctionProxy<F, IConstCapture, ConstKind>;

public:
    TASFunctionProxy(CASProxySet& set, ICapture* capture) : Base(set, capture, Kind), m_write(capture) {}
    void Disconnect() override
    {
        Base::Disconnect();
        m_write = nullptr;
    }

    // The data model keeps its own copy: later changes of the source do not
    // reach this object.
    TASFunctionProxy& Assign(const Base& other)
    {
        if (this->Check(m_write) && this->Check(other.GetRead()))
        {
            m_write->SetValue(other.GetRead()->GetValue());
        }
        return *this;
    }

private:
    ICapture* m_write;
};

using CASConstCaptureCurveProxy =
    TASConstFunctionProxy<Math::IFunction, DataModel::IConstCaptureCurve, kConstCurveProxy>;
using CASCaptureCurveProxy = TASFunctionProxy<Math::IFunction, DataModel::IConstCaptureCurve,
                                              DataModel::ICaptureCurve, kConstCurveProxy, kCurveProxy>;
using CASConstCaptureSurfaceProxy =
    TASConstFunctionProxy<Math::IBinaryFunction, DataModel::IConstCaptureSurface, kConstSurfaceProxy>;
using CASCaptureSurfaceProxy =
    TASFunctionProxy<Math::IBinaryFunction, DataModel::IConstCaptureSurface, DataModel::ICaptureSurface,
                     kConstSurfaceProxy, kSurfaceProxy>;
} // namespace Orvik::AppEngineAngelScript
