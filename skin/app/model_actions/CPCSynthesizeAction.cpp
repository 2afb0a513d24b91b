/*
 * Runs the map of a stored analysis backwards: Execute reads the two axis parameters, has the map
 * fill one position per variable and writes these to the listed parameters. Connect hooks
 * OpenGesture and CloseGesture to the capture events of both axes, and Execute brackets its own
 * writes with the same pair. They share m_gestureDepth, so the parameters' captures open with the
 * first opening and end with the last closing. The hooks have to come off while the axis pointers
 * are still set, so Connect, Disconnect and the destructor release them first.
 */
#include "skin/app/model_actions/CPCSynthesizeAction.h"

#include "skin/app/model_actions/ActionTexts.h"
#include "skin/app/model_actions/CPCADataPropertyValue.h"
#include "skin/app/model_actions/LookUpModelObject.h"
#include "skin/app/model_actions/ModelWrites.h"
#include "skin/model/SplitList.h"

#include "datamodel/MetaDataItemValues.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"

#include <algorithm>
#include <cmath>

namespace Orvik::AppEngine::ModelActions
{
namespace
{
constexpr double kPositionSnap = 1e-10;

// The position to write: clamped to [0, 1] (not a number gives 1), snapped to
// the ends and to the default's position.
double SnapPosition(double position, double defaultPosition)
{
    position = std::isnan(position) ? 1.0 : std::clamp(position, 0.0, 1.0);
    // The ends are tested before the default. For example, 0.99999999995 lies 5e-11 below 1 and
    // becomes exactly 1.
    if (position < kPositionSnap)
        return 0.0;
    if (position > 1.0 - kPositionSnap)
        return 1.0;
    if (std::fabs(position - defaultPosition) < kPositionSnap)
        return defaultPosition;
    return position;
}
} // namespace

CPCSynthesizeAction::CPCSynthesizeAction(CAttributes attributes) : m_attributes(std::move(attributes)) {}

CPCSynthesizeAction::~CPCSynthesizeAction()
{
    ReleaseCaptureEvents();
}

bool CPCSynthesizeAction::Connect(IAppModelConnect& model)
{
    Core::IMessageLog* log = GetMessageLog();
    // Hooks on the axes of an earlier Connect go before the pointers are overwritten; afterwards
    // they could no longer be reached.
    ReleaseCaptureEvents();
    m_property = LookUpOptional<DataModel::IConstCaptureCustomProperty>(model, m_attributes.propertyId, log,
                                                                        "property");
    m_x = LookUpOptional<DataModel::IConstCaptureParam>(model, m_attributes.xParamId, log, "param");
    m_y = LookUpOptional<DataModel::IConstCaptureParam>(model, m_attributes.yParamId, log, "param");
    m_params.clear();
    // A missing parameter keeps its place as null, because Execute pairs parameters and variables
    // by index.
    for (const std::string& id : SplitList(m_attributes.paramIds.c_str()))
        m_params.push_back(LookUp<DataModel::ICaptureParam>(model, id, log, "parameter"));
    m_closest =
        LookUpOptional<DataModel::ICaptureParam>(model, m_attributes.closestItemParamId, log, "param");
    for (DataModel::IConstCaptureParam* axis : {m_x, m_y})
    {
        if (axis != nullptr)
        {
            axis->GetBeginCaptureEvent().Connect(&m_open);
            axis->GetEndCaptureEvent().Connect(&m_close);
        }
    }
    return m_property != nullptr && m_x != nullptr && m_y != nullptr;
}

// Null axes are passed over, so the destructor can call this again after Disconnect.
void CPCSynthesizeAction::ReleaseCaptureEvents()
{
    for (DataModel::IConstCaptureParam* axis : {m_x, m_y})
    {
        if (axis != nullptr)
        {
            axis->GetBeginCaptureEvent().RemoveAllOf(&m_open);
            axis->GetEndCaptureEvent().RemoveAllOf(&m_close);
        }
    }
}

void CPCSynthesizeAction::Disconnect()
{
    ReleaseCaptureEvents();
    m_property = nullptr;
    m_closest = nullptr;
    m_x = nullptr;
    m_y = nullptr;
}

void CPCSynthesizeAction::OpenGesture()
{
    // Only the step from 0 to 1 opens captures. With both axes held the depth is 2; a run of
    // Execute raises it to 3 and back to 2, and the captures last until both axes are released.
    if (m_gestureDepth++ != 0)
        return;
    for (DataModel::ICaptureParam* param : m_params)
    {
        if (param != nullptr)
            param->BeginCapture();
    }
}

void CPCSynthesizeAction::CloseGesture()
{
    // An end without a counted begin, such as one for a gesture already under way at Connect, is
    // ignored and cannot push the depth below zero.
    if (m_gestureDepth == 0 || --m_gestureDepth != 0)
        return;
    for (DataModel::ICaptureParam* param : m_params)
    {
        if (param != nullptr)
            param->EndCapture();
    }
}

bool CPCSynthesizeAction::IsSkipped(const DataModel::ICaptureParam& param) const
{
    if (!m_attributes.ignoreLockedParams)
        return false;
    const Runtime::IClonableNamedObjectsFactory* metadata = param.GetInfo().GetMetaData();
    if (metadata == nullptr)
        return false;
    // A parameter without a "locked" entry counts as unlocked, and so does one whose entry is
    // zero.
    const std::optional<double> locked = DataModel::ReadMetaDataParam(*metadata, "locked");
    return locked && *locked != 0.0;
}

void CPCSynthesizeAction::Execute()
{
    if (m_property == nullptr || m_x == nullptr || m_y == nullptr)
        return;
    const auto* value = static_cast<const CPCADataPropertyValue*>(
        m_property->GetValue().GetInterface(Runtime::TTypeIdentity<CPCADataPropertyValue>::Id));
    if (value == nullptr)
        return;
    // With five parameters and three variables n is 3: the first three take the blend and the last
    // two go to their defaults. Variables beyond the parameter list are computed but not written.
    const std::size_t n = std::min(m_params.size(), static_cast<std::size_t>(value->GetVariableCount()));
    if (n == 0)
        return;
    std::vector<double> positions(static_cast<std::size_t>(value->GetVariableCount()), 0.0);
    const int closest = value->GetMap().Synthesize(ToPosition(*m_x, m_x->GetValue()),
                                                   ToPosition(*m_y, m_y->GetValue()), positions);
    // A negative index means there is no blend to write. Leaving before OpenGesture keeps the
    // depth balanced.
    if (closest < 0)
        return;
    OpenGesture();
    for (std::size_t i = 0; i < m_params.size(); ++i)
    {
        DataModel::ICaptureParam* param = m_params[i];
        // This test precedes the reset to default below, so a skipped parameter also keeps its
        // value when its index is past the variables.
        if (param == nullptr || IsSkipped(*param))
            continue;
        const double defaultValue = param->GetInfo().GetDefaultValue();
        if (i >= n)
        {
            param->SetValue(defaultValue);
            continue;
        }
        const double position = SnapPosition(positions[i], ToPosition(*param, defaultValue));
        if (!std::isnan(position))
            param->SetValue(FromPosition(*param, position));
    }
    CloseGesture();
    // The closest index is written after CloseGesture in a capture of its own, apart from the
    // gesture of the blended parameters.
    if (m_closest != nullptr)
        SetInCapture(*m_closest, static_cast<double>(closest));
}

ICustomAction* CPCSynthesizeActionFactory::CreateAction(const Containers::IConstNamedAttributes& attributes)
{
    auto* action = new CPCSynthesizeAction(CPCSynthesizeAction::CAttributes{
        AttributeText(attributes, "property_id"), AttributeText(attributes, "x_param_id"),
        AttributeText(attributes, "y_param_id"), AttributeText(attributes, "param_ids"),
        AttributeText(attributes, "closest_item_param_id"),
        attributes.Equals("ignore_locked_params", "true")});
    action->SetMessageLog(GetMessageLog());
    return action;
}
} // namespace Orvik::AppEngine::ModelActions
