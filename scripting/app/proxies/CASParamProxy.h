#pragma once

#include "datamodel/CaptureIdentities.h"
#include "scripting/app/proxies/CASProxyBase.h"

namespace Orvik::AppEngineAngelScript
{
// "Ov::ConstParam": converts to the parameter's plain value and takes part in
// arithmetic.
class CASConstCaptureParamProxy : public CASProxyBase
{
public:
    CASConstCaptureParamProxy(CASProxySet& set, const DataModel::IConstCaptureParam* param,
                              int kind = kConstParamProxy);
    void Disconnect() override { m_read = nullptr; }

    // 0, with "Dead object access" raised, when dead.
    double Value() const;
    static double ToDouble(CASConstCaptureParamProxy* self) { return self->Value(); }
    double Add(double x) const { return Value() + x; }
    double Sub(double x) const { return Value() - x; }
    double Mul(double x) const { return Value() * x; }
    double Div(double x) const { return Value() / x; }

protected:
    const DataModel::IConstCaptureParam* m_read;
};

// "Ov::Param": writes go straight to the parameter's SetValue, with no
// gesture of their own.
class CASCaptureParamProxy : public CASConstCaptureParamProxy
{
public:
    CASCaptureParamProxy(CASProxySet& set, DataModel::ICaptureParam* param);
    void Disconnect() override;

    CASCaptureParamProxy& Assign(double value);
    CASCaptureParamProxy& AssignBool(bool value) { return Assign(value ? 1.0 : 0.0); }
    CASCaptureParamProxy& PostInc() { return Write(Value() + 1.0); }
    CASCaptureParamProxy& PostDec() { return Write(Value() - 1.0); }
    CASCaptureParamProxy& AddAssign(double x) { return Write(Value() + x); }
    CASCaptureParamProxy& SubAssign(double x) { return Write(Value() - x); }
    CASCaptureParamProxy& MulAssign(double x) { return Write(Value() * x); }
    CASCaptureParamProxy& DivAssign(double x) { return Write(Value() / x); }

private:
    // A compound write: nothing when the read before it raised.
    CASCaptureParamProxy& Write(double value);

    DataModel::ICaptureParam* m_write;
};
} // namespace Orvik::AppEngineAngelScript
