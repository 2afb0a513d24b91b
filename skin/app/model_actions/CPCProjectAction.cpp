/*
 * Places a set of parameter values on the two-dimensional map kept in a custom property. Connect
 * turns the identifiers into pointers. Execute then reads the stored analysis, converts each
 * parameter to a position, projects the positions and writes the clamped point to the two output
 * parameters. When something needed is absent or the projection fails, both outputs keep their
 * values.
 */
#include "skin/app/model_actions/CPCProjectAction.h"

#include "skin/app/model_actions/ActionTexts.h"
#include "skin/app/model_actions/CPCADataPropertyValue.h"
#include "skin/app/model_actions/LookUpModelObject.h"
#include "skin/app/model_actions/ModelWrites.h"
#include "skin/model/SplitList.h"

#include <algorithm>
#include <cmath>

namespace Orvik::AppEngine::ModelActions
{
namespace
{
// NaN is handled first because std::clamp would return it unchanged. A projection past the edge
// sticks to it, so 1.3 becomes 1.0.
double ClampMapCoordinate(double value)
{
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}
} // namespace

CPCProjectAction::CPCProjectAction(std::string propertyId, std::string xParamId, std::string yParamId,
                                   std::string paramIds)
    : m_propertyId(std::move(propertyId)), m_xParamId(std::move(xParamId)), m_yParamId(std::move(yParamId)),
      m_paramIds(std::move(paramIds))
{
}

bool CPCProjectAction::Connect(IAppModelConnect& model)
{
    Core::IMessageLog* log = GetMessageLog();
    m_property = LookUpOptional<DataModel::IConstCaptureCustomProperty>(model, m_propertyId, log, "property");
    m_x = LookUpOptional<DataModel::ICaptureParam>(model, m_xParamId, log, "param");
    m_y = LookUpOptional<DataModel::ICaptureParam>(model, m_yParamId, log, "param");
    m_params.clear();
    // Identifiers that were not found stay in the list as null, which lets Execute see that the
    // list is incomplete.
    for (const std::string& id : SplitList(m_paramIds.c_str()))
        m_params.push_back(LookUp<DataModel::ICaptureParam>(model, id, log, "parameter"));
    return m_property != nullptr && m_x != nullptr && m_y != nullptr;
}

void CPCProjectAction::Disconnect()
{
    m_property = nullptr;
    m_x = nullptr;
    m_y = nullptr;
}

void CPCProjectAction::Execute()
{
    if (m_property == nullptr || m_x == nullptr || m_y == nullptr)
        return;
    const auto* value = static_cast<const CPCADataPropertyValue*>(
        m_property->GetValue().GetInterface(Runtime::TTypeIdentity<CPCADataPropertyValue>::Id));
    // Positions are matched to the analysed variables by index, so an analysis of five variables
    // needs exactly five parameters, none of them null.
    if (value == nullptr || static_cast<int>(m_params.size()) != value->GetVariableCount() ||
        m_params.size() < 2 || std::find(m_params.begin(), m_params.end(), nullptr) != m_params.end())
        return;
    std::vector<double> positions;
    for (const DataModel::ICaptureParam* param : m_params)
        positions.push_back(ToPosition(*param, param->GetValue()));
    double x = 0.0;
    double y = 0.0;
    if (!value->GetMap().ProjectToMap(positions, x, y))
        return;
    x = ClampMapCoordinate(x);
    y = ClampMapCoordinate(y);
    // Both gestures open before the first write and end after the second, so the two changes
    // overlap as one move.
    m_x->BeginCapture();
    m_y->BeginCapture();
    m_x->SetValue(FromPosition(*m_x, x));
    m_y->SetValue(FromPosition(*m_y, y));
    m_x->EndCapture();
    m_y->EndCapture();
}

ICustomAction* CPCProjectActionFactory::CreateAction(const Containers::IConstNamedAttributes& attributes)
{
    auto* action = new CPCProjectAction(
        AttributeText(attributes, "property_id"), AttributeText(attributes, "x_param_id"),
        AttributeText(attributes, "y_param_id"), AttributeText(attributes, "param_ids"));
    action->SetMessageLog(GetMessageLog());
    return action;
}
} // namespace Orvik::AppEngine::ModelActions
