/*
 * Evaluates a parsed formula over live model inputs: the Bind methods store pairs of name and
 * pointer, and GetValue pushes the current values into the formula before asking it for its
 * constant. The inputs are not owned, so an input must be unbound, or dropped with the others by
 * Disconnect, before it is destroyed. The name getters tell a caller which variables there are to
 * bind.
 */
#include "skin/model/CConditionFormula.h"

#include "datamodel/TIConstCaptureObject.h"
#include "math/FormulaBuilders.h"

#include <cmath>

namespace Orvik::AppEngine
{
namespace
{
// Takes ownership of the iterator and copies its texts, so the result outlives it.
std::vector<std::string> Names(Containers::IConstValueIterator<const char*>* iterator)
{
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(iterator);
    std::vector<std::string> result;
    for (names->Reset(); !names->IsDone(); names->Next())
    {
        result.emplace_back(names->GetValue());
    }
    return result;
}
} // namespace

CConditionFormula* CConditionFormula::Create(const char* text)
{
    Math::TIParametrizedFunction<Math::IConstant>* formula = BuildParametrizedConstantFromFormula(text);
    return formula != nullptr ? new CConditionFormula(formula) : nullptr;
}

double CConditionFormula::GetValue() const
{
    // Values are pushed in binding order, so when a name was bound twice the later binding is set
    // last.
    for (const auto& [name, param] : m_params)
    {
        m_formula->SetParameter(name.c_str(), param->GetValue());
    }
    for (const auto& [name, curve] : m_curves)
    {
        m_formula->SetFunctionParameter(name.c_str(), curve->GetValue());
    }
    for (const auto& [name, surface] : m_surfaces)
    {
        m_formula->SetBinaryFunctionParameter(name.c_str(), surface->GetValue());
    }
    const Math::IConstant* constant = m_formula->GetFunction();
    // NaN compares unequal to zero, so a caller that tests for non-zero takes a missing function
    // as true.
    return constant != nullptr ? constant->GetValue() : std::nan("");
}

void CConditionFormula::BindParam(const char* name, DataModel::IConstCaptureParam& param)
{
    m_params.emplace_back(name, &param);
}

void CConditionFormula::BindCurve(const char* name, DataModel::IConstCaptureCurve& curve)
{
    m_curves.emplace_back(name, &curve);
}

void CConditionFormula::BindSurface(const char* name, DataModel::IConstCaptureSurface& surface)
{
    m_surfaces.emplace_back(name, &surface);
}

void CConditionFormula::Unbind(const char* name)
{
    // A null name counts as the empty one. All three lists are searched, since nothing stops a
    // parameter and a curve from being bound under the same name.
    const std::string key = name != nullptr ? name : "";
    const auto named = [&key](const auto& input) { return input.first == key; };
    std::erase_if(m_params, named);
    std::erase_if(m_curves, named);
    std::erase_if(m_surfaces, named);
}

void CConditionFormula::Disconnect()
{
    m_params.clear();
    m_curves.clear();
    m_surfaces.clear();
}

std::vector<std::string> CConditionFormula::GetParamNames() const
{
    return Names(m_formula->GetParameterNames());
}

std::vector<std::string> CConditionFormula::GetCurveNames() const
{
    return Names(m_formula->GetFunctionParameterNames());
}

std::vector<std::string> CConditionFormula::GetSurfaceNames() const
{
    return Names(m_formula->GetBinaryFunctionParameterNames());
}
} // namespace Orvik::AppEngine
