/*
 * Builds curves, surfaces, the parameters that read a value from them, parameter animators and the
 * recorders that capture an input over time. The handlers share one path: reject a blank id, skip
 * an element whose id nobody refers to, create the object, register it in the model and queue link
 * commands for its inputs. Inputs are given as ids and joined later by those commands, so the
 * order of declarations in the document does not matter here. What counts as referenced comes from
 * m_referencedIds, which must therefore be filled before these handlers run.
 */
#include "skin/model/CSkinModelFactory.h"

#include "skin/model/CAxisDescription.h"
#include "skin/model/CGuardedParamInput.h"
#include "skin/model/TConnectCommand.h"

#include "datamodel/derived/CCaptureCurveValueParam.h"
#include "datamodel/derived/CCaptureSurfaceFromCurveOverTime.h"
#include "datamodel/derived/CCaptureSurfaceValueParam.h"
#include "datamodel/derived/CCurveFromParamOverTime.h"
#include "datamodel/links/CCaptureParamAnimation.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureSurface.h"
#include "datamodel/objects/CEnumToText.h"
#include "datamodel/objects/CParamInfo.h"
#include "foundation/core/IMessageLog.h"
#include "math/CConstantBinaryFunction.h"
#include "math/CConstantFunction.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/AddOwnedObject.h"
#include "skin/parser/skinmodel/ISkinModel.h"
#include "skin/parser/skinmodel/MakeCaptureValueWrapper.h"

#include <string>

namespace Orvik::AppEngine
{
using namespace DataModel;
using namespace DataModel::Objects;

namespace
{
// Covers an absent attribute and an empty one. Text made of spaces is not blank here.
bool IsBlankId(const char* text)
{
    return text == nullptr || *text == '\0';
}

// Enumerations are stored as integers, and an absent or unknown type falls back to real.
// OnParamAnimator calls this only for a type that is not blank, so that a missing type sets no
// override rather than forcing real.
int ReadType(const Containers::IConstNamedAttributes& attributes)
{
    if (attributes.Equals("type", "boolean"))
    {
        return kParamTypeBoolean;
    }
    if (attributes.Equals("type", "integer") || attributes.Equals("type", "enumeration"))
    {
        return kParamTypeInteger;
    }
    return kParamTypeReal;
}
} // namespace

// Reads the attributes of one axis, for example those starting with "x_", into a description that
// begins with the given axis info. The model owns the description, which keeps the apply callback
// beyond this call, so whatever the callback captures must live as long as the description.
bool CSkinModelFactory::ReadAxis(const IConstParamInfo& axis,
                                 const Containers::IConstNamedAttributes& attributes, const char* prefix,
                                 std::function<void(const IConstParamInfo&)> apply)
{
    auto* description = new CAxisDescription(axis, std::move(apply));
    AddOwnedObject(*m_model, description);
    const bool read = ReadParamInfo(description->GetInfo(), attributes, prefix);
    // Called even after a failed read, so that whatever was read is still passed on; the failure
    // is reported through the return value.
    description->OnChanged();
    return read;
}

// Puts a guard object between a parameter input and its consumer. The model owns the guard, and
// the queued command attaches it to the object named by the identifier, with Detach as the reverse
// step. The connect callback outlives this call, so pointers captured in it must stay valid as
// long as the guard.
void CSkinModelFactory::AddGuardedInput(const char* identifier,
                                        std::function<void(IConstCaptureParam*)> connect)
{
    auto* guard = new CGuardedParamInput(std::move(connect));
    AddOwnedObject(*m_model, guard);
    AddLinkCommand(new TConnectCommand<CGuardedParamInput, IConstCaptureParam>(
        *m_model, m_lookupDictionary, guard, &CGuardedParamInput::Attach, identifier,
        [](CGuardedParamInput& owner, IConstCaptureParam&) { owner.Detach(); }));
}

// Logs the missing timer provider itself, with the name of the current element, so callers just
// return false on null.
System::ITimerProvider* CSkinModelFactory::GetElementTimers() const
{
    System::ITimerProvider* timers = m_model->GetTimerProvider();
    if (timers == nullptr)
    {
        Log(Core::IMessageLog::ErrorLevel,
            std::string(m_parser->GetCurrentElementName()) + ": the model has no timer provider.");
    }
    return timers;
}

// Every step runs even if an earlier one failed, and the results are combined at the end. A bad
// axis attribute thus makes the handler return false but does not keep the curve out of the model.
bool CSkinModelFactory::OnCurve(Containers::INamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (IsBlankId(id))
    {
        Log(Core::IMessageLog::ErrorLevel, "Cannot create curve, id field is empty.");
        return false;
    }
    // A curve that nobody refers to is not an error, so the handler reports success without
    // creating anything.
    if (!m_referencedIds->IsExposed(id))
    {
        return true;
    }
    auto* curve = new CCaptureCurve();
    CCurveInfo& info = curve->GetWritableInfo();
    const bool described = ReadObjectInfo(info, attributes, nullptr);
    // The lambda captures a reference to the info inside the heap-allocated curve, not to a local
    // variable, so it remains usable after this function returns while the curve exists.
    const bool fx =
        ReadAxis(info.GetXInfo(), attributes, "x_", [&info](const IConstParamInfo& x) { info.SetXInfo(x); });
    const bool fy =
        ReadAxis(info.GetYInfo(), attributes, "y_", [&info](const IConstParamInfo& y) { info.SetYInfo(y); });
    // The curve starts as a constant at the default of its y axis, so this must come after the
    // "y_" attributes have been read. A default of 0.5 gives a flat curve at 0.5.
    curve->SetValue(Math::CConstantFunction(info.GetYInfo().GetDefaultValue()));
    const bool registered =
        m_model->RegisterObject(id, static_cast<ICaptureCurve*>(curve), m_referencedIds, 1);
    RegisterPersistentAndExposed(id, attributes);
    return described && fx && fy && registered;
}

// Follows the same steps as OnCurve with a third axis. The starting value is constant over x and y
// and comes from the z axis, so "z_" must be read before SetValue.
bool CSkinModelFactory::OnSurface(Containers::INamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (IsBlankId(id))
    {
        Log(Core::IMessageLog::ErrorLevel, "Cannot create surface, id field is empty.");
        return false;
    }
    if (!m_referencedIds->IsExposed(id))
    {
        return true;
    }
    auto* surface = new CCaptureSurface();
    CSurfaceInfo& info = surface->GetWritableInfo();
    const bool described = ReadObjectInfo(info, attributes, nullptr);
    const bool fx =
        ReadAxis(info.GetXInfo(), attributes, "x_", [&info](const IConstParamInfo& x) { info.SetXInfo(x); });
    const bool fy =
        ReadAxis(info.GetYInfo(), attributes, "y_", [&info](const IConstParamInfo& y) { info.SetYInfo(y); });
    const bool fz =
        ReadAxis(info.GetZInfo(), attributes, "z_", [&info](const IConstParamInfo& z) { info.SetZInfo(z); });
    surface->SetValue(Math::CConstantBinaryFunction(info.GetZInfo().GetDefaultValue()));
    const bool registered =
        m_model->RegisterObject(id, static_cast<ICaptureSurface*>(surface), m_referencedIds, 1);
    RegisterPersistentAndExposed(id, attributes);
    return described && fx && fy && fz && registered;
}

// Creates a parameter that gives the value of a curve at the position of another parameter. Both
// curve_id and x_param_id must be present. The parameter is registered before they are checked, so
// it stays in the model even when a missing id makes the handler return false.
bool CSkinModelFactory::OnCurveValueParam(Containers::INamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (IsBlankId(id))
    {
        Log(Core::IMessageLog::ErrorLevel, "Cannot create curve, id field is empty.");
        return false;
    }
    if (!m_referencedIds->IsExposed(id))
    {
        return true;
    }
    auto* param = new CCaptureCurveValueParam();
    if (!m_model->RegisterWrapper(id, param, m_referencedIds, 1))
    {
        return false;
    }
    using Param = CCaptureCurveValueParam;
    if (const char* curve = attributes.GetValue("curve_id"))
    {
        // The curve is linked to the parameter directly, with SetCurve(nullptr) as the reverse
        // step, while the x input goes through a guard.
        AddLinkCommand(new TConnectCommand<Param, Param::Curve>(
            *m_model, m_lookupDictionary, param, &Param::SetCurve, curve,
            [](Param& owner, Param::Curve&) { owner.SetCurve(nullptr); }));
        if (const char* x = attributes.GetValue("x_param_id"))
        {
            AddGuardedInput(x, [param](IConstCaptureParam* input) { param->SetParam(input); });
            return true;
        }
    }
    Log(Core::IMessageLog::ErrorLevel, "Cannot create curve, an id field is missing.");
    return false;
}

// The surface counterpart of OnCurveValueParam with two inputs. The ids are checked in the order
// surface, x, y, and each one found is linked at once, so a missing y_param_id is reported after
// the surface and x links have been queued.
bool CSkinModelFactory::OnSurfaceValueParam(Containers::INamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (IsBlankId(id))
    {
        Log(Core::IMessageLog::ErrorLevel, "Cannot create surface, id field is empty.");
        return false;
    }
    if (!m_referencedIds->IsExposed(id))
    {
        return true;
    }
    auto* param = new CCaptureSurfaceValueParam();
    if (!m_model->RegisterWrapper(id, param, m_referencedIds, 1))
    {
        return false;
    }
    using Param = CCaptureSurfaceValueParam;
    if (const char* surface = attributes.GetValue("surface_id"))
    {
        AddLinkCommand(new TConnectCommand<Param, Param::Surface>(
            *m_model, m_lookupDictionary, param, &Param::SetSurface, surface,
            [](Param& owner, Param::Surface&) { owner.SetSurface(nullptr); }));
        if (const char* x = attributes.GetValue("x_param_id"))
        {
            AddGuardedInput(x, [param](IConstCaptureParam* input) { param->SetParamX(input); });
            if (const char* y = attributes.GetValue("y_param_id"))
            {
                AddGuardedInput(y, [param](IConstCaptureParam* input) { param->SetParamY(input); });
                return true;
            }
        }
    }
    Log(Core::IMessageLog::ErrorLevel, "Cannot create surface, an id field is missing.");
    return false;
}

// Creates an animator that is itself a parameter and drives the one named by param_id. The model
// receives the same object twice, as a wrapper under its id and as a link.
bool CSkinModelFactory::OnParamAnimator(Containers::INamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    const char* target = attributes.GetValue("param_id");
    if (IsBlankId(id) || IsBlankId(target))
    {
        Log(Core::IMessageLog::ErrorLevel,
            "Cannot create parameter animator, id or param_id field is empty.");
        return false;
    }
    if (!m_referencedIds->IsExposed(id))
    {
        return true;
    }
    System::ITimerProvider* timers = GetElementTimers();
    if (timers == nullptr)
    {
        return false;
    }
    auto* animator = new CCaptureParamAnimation(*timers);
    if (!IsBlankId(attributes.GetValue("type")))
    {
        animator->SetTypeOverride(ReadType(attributes));
    }
    if (!m_model->RegisterWrapper(id, static_cast<ISkinModel::ParamWrapper*>(animator), m_referencedIds, 1))
    {
        return false;
    }
    RegisterPersistentAndExposed(id, attributes);
    m_model->AddLink(animator, 0);
    using Animator = CCaptureParamAnimation;
    AddLinkCommand(new TConnectCommand<Animator, Animator::Target>(
        *m_model, m_lookupDictionary, animator, &Animator::Connect, target,
        [](Animator& owner, Animator::Target&) { owner.Connect(nullptr); }));
    // Both setup calls are stored before being combined, so that a bad refresh time does not stop
    // the enabled attribute from being handled.
    const bool refresh = SetupRefreshTimeAttribute(*animator, attributes, "refresh_time_ms");
    const bool enabled = SetupEnabledAttribute(*animator, attributes, nullptr);
    const int duration = attributes.GetInt("duration_ms", -1);
    // An absent duration_ms reads as -1 and leaves the animator's own duration in place. Any other
    // number is passed on unchanged, 0 included.
    if (duration != -1)
    {
        animator->SetDuration(duration);
    }
    return refresh && enabled;
}

// Adds a switch that pauses a recorder, for example "level.paused" for the recorder "level", if
// something refers to that name. The id attribute must not be null, which MakeRecorder has checked
// before the call.
template <class R>
bool CSkinModelFactory::AddPausedCompanion(const Containers::IConstNamedAttributes& attributes, R& recorder)
{
    const std::string name = std::string(attributes.GetValue("id")) + ".paused";
    if (!m_referencedIds->IsExposed(name.c_str()))
    {
        return true;
    }
    CParamInfo info(kParamTypeReal, 0.0, 0.0, 0.0, name.c_str());
    const bool read = ReadCompanionInfo(info, attributes, "paused");
    // Range, texts, default and type are set after the attributes have been read, so the document
    // cannot make this anything but a boolean between 0 and 1.
    info.SetMin(0.0);
    info.SetMax(1.0);
    info.SetValueToText(new CEnumToText("running;paused", 0), true);
    // Taken from the recorder's present state, so MakeRecorder has to apply the paused attribute
    // before it calls this function.
    info.SetDefaultValue(recorder.IsPaused() ? 1.0 : 0.0);
    info.SetType(kParamTypeBoolean);
    // Registration stands on the left of && so that the switch is registered even if reading its
    // attributes failed.
    return m_model->RegisterObject(
               name.c_str(),
               MakeCaptureValueWrapper(&recorder, info, &R::IsPaused, &R::SetPaused, nullptr, nullptr),
               m_referencedIds, 1) &&
           read;
}

template <class R, class I>
bool CSkinModelFactory::MakeRecorder(const Containers::IConstNamedAttributes& attributes, const char* blankIdMessage,
                                     void (R::*connect)(I*), const char* inputAttribute)
{
    const char* id = attributes.GetValue("id");
    if (IsBlankId(id))
    {
        if (blankIdMessage != nullptr)
        {
            Log(Core::IMessageLog::ErrorLevel, blankIdMessage);
        }
        return false;
    }
    if (!m_referencedIds->IsExposed(id))
    {
        return true;
    }
    System::ITimerProvider* timers = GetElementTimers();
    if (timers == nullptr)
    {
        return false;
    }
    auto* recorder = new R(*timers);
    // Without duration_ms the recorder keeps 5000 ms of history.
    recorder->SetHistoryLength(attributes.GetInt("duration_ms", 5000));
    const bool refresh = SetupRefreshTimeAttribute(*recorder, attributes, "refresh_time_ms");
    recorder->GetWritableInfo().SetDescription(attributes.GetValue("comment"));
    recorder->GetWritableInfo().SetName(attributes.GetValue("name"));
    recorder->SetPaused(attributes.IsTrue("paused"));
    if (!m_model->RegisterWrapper(id, recorder, m_referencedIds, 1))
    {
        return false;
    }
    RegisterPersistentAndExposed(id, attributes);
    // The same member function serves both directions: the command calls it with the input found
    // under the given id, and the lambda calls it with null to let go of that input.
    AddLinkCommand(new TConnectCommand<R, I>(*m_model, m_lookupDictionary, recorder, connect,
                                             attributes.GetValue(inputAttribute),
                                             [connect](R& owner, I&) { (owner.*connect)(nullptr); }));
    return refresh && AddPausedCompanion(attributes, *recorder);
}

bool CSkinModelFactory::OnCurveFromParamOverTime(Containers::INamedAttributes& attributes)
{
    return MakeRecorder(attributes, "Cannot create curve, id field is empty.",
                        &CCurveFromParamOverTime::SetParam, "param_id");
}

// Passes no message, so a blank id returns false silently, unlike the curve variant above.
bool CSkinModelFactory::OnSurfaceFromCurveOverTime(Containers::INamedAttributes& attributes)
{
    return MakeRecorder(attributes, nullptr, &CCaptureSurfaceFromCurveOverTime::SetCurve, "curve_id");
}
} // namespace Orvik::AppEngine
