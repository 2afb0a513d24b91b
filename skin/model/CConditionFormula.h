#pragma once

#include "skin/model/CActionTrigger.h"

#include "datamodel/CaptureIdentities.h"
#include "foundation/core/IDisconnect.h"
#include "math/TIParametrizedFunction.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvik::AppEngine
{
// A constant formula over model values: its variables are bound by name to
// parameters (bare names), curves (one argument) and surfaces (two
// arguments), read anew at every evaluation. Unbound variables count 0.
class CConditionFormula : public virtual ITriggerCondition, public virtual Core::IDisconnect
{
public:
    // Null when the text does not parse.
    static CConditionFormula* Create(const char* text);

    double GetValue() const override;
    void BindParam(const char* name, DataModel::IConstCaptureParam& param);
    void BindCurve(const char* name, DataModel::IConstCaptureCurve& curve);
    void BindSurface(const char* name, DataModel::IConstCaptureSurface& surface);
    // Forgets the input of that name; the variable keeps its last value.
    void Unbind(const char* name);
    // Forgets every input.
    void Disconnect() override;

    // The variable names of each kind, in the formula's own order.
    std::vector<std::string> GetParamNames() const;
    std::vector<std::string> GetCurveNames() const;
    std::vector<std::string> GetSurfaceNames() const;

private:
    explicit CConditionFormula(Math::TIParametrizedFunction<Math::IConstant>* formula) : m_formula(formula) {}

    std::unique_ptr<Math::TIParametrizedFunction<Math::IConstant>> m_formula;
    std::vector<std::pair<std::string, DataModel::IConstCaptureParam*>> m_params;
    std::vector<std::pair<std::string, DataModel::IConstCaptureCurve*>> m_curves;
    std::vector<std::pair<std::string, DataModel::IConstCaptureSurface*>> m_surfaces;
};
} // namespace Orvik::AppEngine
