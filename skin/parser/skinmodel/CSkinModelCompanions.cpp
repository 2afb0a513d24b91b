/*
 * Publishes the parts of an object's description as entries of their own, named by a suffix on the
 * object's name, such as gain.min or gain.unit. The parameter methods wrap a getter, and for
 * editable descriptions also a setter, fill in the wrapper's description and hand it to
 * RegisterValueCompanion, which enters it and takes it over. Text values, string parts and capture
 * states follow the same order: filter, create, enter, own, then publish the change event. A
 * companion that fails does not stop the ones after it; its failure shows in the returned result.
 */
#include "skin/parser/skinmodel/CSkinModel.h"

#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CEnumToText.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/CStringInfo.h"
#include "datamodel/objects/IConstAction.h"
#include "datamodel/objects/IConstActionInfo.h"
#include "datamodel/objects/ParamValueType.h"
#include "foundation/runtime/CDynamicObject.h"
#include "skin/parser/skinmodel/CCapturingCompanion.h"
#include "skin/parser/skinmodel/CCompanionName.h"
#include "skin/parser/skinmodel/CParamTextValue.h"
#include "skin/parser/skinmodel/CParamTextValueLink.h"
#include "skin/parser/skinmodel/CStringDefaultCompanion.h"
#include "skin/parser/skinmodel/CStringLengthCompanion.h"
#include "skin/parser/skinmodel/TCaptureValueWrapper.h"
#include "skin/parser/skinmodel/TLazyDynamicObject.h"
#include "skin/parser/skinmodel/TValueCompanion.h"

#include <limits>

namespace Orvik::AppEngine
{
using namespace DataModel;
using Objects::CParamInfo;
using Objects::CStringInfo;
using Objects::IConstParamInfo;
using Objects::IConstStringInfo;
using Objects::IParamInfo;

namespace
{
// numeric_limits<double>::min() is the smallest positive normal value, so the lowest finite double
// has to be written as -max().
constexpr double kWideMin = -std::numeric_limits<double>::max();
constexpr double kWideMax = std::numeric_limits<double>::max();

using ConstParamOfInfo = TConstCaptureValueWrapper<IConstParamInfo, IConstParamInfo, CParamInfo, double>;
using ConstUnitOfInfo =
    TConstCaptureValueWrapper<IConstParamInfo, IConstStringInfo, CStringInfo, const char*>;
using ConstNameOfInfo =
    TConstCaptureValueWrapper<IConstObjectInfo, IConstStringInfo, CStringInfo, const char*>;
using ParamOfInfo = TCaptureValueWrapper<IParamInfo, IConstParamInfo, CParamInfo, double, double>;
using UnitOfInfo = TCaptureValueWrapper<IParamInfo, IConstStringInfo, CStringInfo, const char*, const char*>;
using NameOfInfo = TCaptureValueWrapper<IObjectInfo, IConstStringInfo, CStringInfo, const char*, const char*>;

// The description name "<Name> <word>"; spacedWord starts with the space.
CCompanionName Titled(const IConstObjectInfo& info, const char* spacedWord)
{
    // With the name Gain and the word " Min" this gives "Gain Min". The calls below use the result
    // as a temporary, so its c_str() is valid until the end of the calling statement.
    return CCompanionName(info.GetName(), spacedWord);
}

// A boolean description from 0 to 1, default 0.
void MakeBoolean(CParamInfo& info, const char* name)
{
    info.SetType(DataModel::Objects::kParamTypeBoolean);
    info.SetMin(0.0);
    info.SetMax(1.0);
    info.SetDefaultValue(0.0);
    info.SetName(name);
}

// Callers pass the text the companion has at registration as its default, so the default does not
// follow later changes of that text.
void NameString(CStringInfo& info, const char* name, const char* defaultText)
{
    info.SetName(name);
    info.SetDefaultValue(defaultText);
}
} // namespace

// Takes over the companion in either outcome, so callers complete its description first and must
// not use the pointer afterwards. The result speaks for the entry alone: a filtered or refused
// change event does not alter it.
template <class W>
bool CSkinModel::RegisterValueCompanion(const char* fullName, TValueCompanion<W>* companion, Ids ids)
{
    // The writable wrappers are entered as writable objects, the others as
    // read-only ones: the builder's overloads pick the most derived view.
    if (!m_objects.Add(fullName, companion->GetEntry(), false))
    {
        delete companion;
        return false;
    }
    Own(companion);
    ExposeValueChangedEvent(fullName, *companion, ids);
    return true;
}

// Publishes the read-only view of a parameter's description. The companions share the event of the
// description, so a change to it is signalled through each of them that is exposed.
bool CSkinModel::ExposeParamDescription(const char* name, IConstCaptureParam& param, Ids ids)
{
    const IConstParamInfo& info = param.GetInfo();
    // The wrappers take a non-const source; the ones made here are given getters and no setter.
    auto* source = const_cast<IConstParamInfo*>(&info);
    Core::IEventProvider* changed = &info.GetEventProvider();
    bool result = true;
    // Builds one numeric companion. The adjust step works on the wrapper's description and has to
    // come before registration, which may delete the wrapper.
    const auto bound = [&](const char* suffix, double (IConstParamInfo::*getter)() const,
                           const char* spacedWord, auto adjust)
    {
        const CCompanionName fullName(name, suffix);
        if (IsFiltered(ids, fullName.c_str()))
        {
            return;
        }
        auto* wrapper =
            new TValueCompanion<ConstParamOfInfo>(&m_objectBuilder, source, getter, changed, nullptr, info, Titled(info, spacedWord).c_str());
        CParamInfo& copy = wrapper->GetWritableInfo();
        adjust(copy);
        // Registration stands to the left of && so that it runs even when an earlier companion has
        // failed.
        result = RegisterValueCompanion(fullName.c_str(), wrapper, ids) && result;
    };
    bound(".default", &IConstParamInfo::GetDefaultValue, " Default", [](CParamInfo&) {});
    // The upper limit and the default are pulled to the minimum itself: for a parameter from -60
    // to 12 both become -60. In the same way .max below gets 12 as its lower limit and default.
    bound(".min", &IConstParamInfo::GetMin, " Min",
          [&](CParamInfo& copy)
          {
              copy.SetMax(info.GetMin());
              copy.SetDefaultValue(info.GetMin());
          });
    bound(".max", &IConstParamInfo::GetMax, " Max",
          [&](CParamInfo& copy)
          {
              copy.SetMin(info.GetMax());
              copy.SetDefaultValue(info.GetMax());
          });
    const CCompanionName unitName(name, ".unit");
    if (!IsFiltered(ids, unitName.c_str()))
    {
        auto* wrapper = new TValueCompanion<ConstUnitOfInfo>(&m_objectBuilder, source, &IConstParamInfo::GetUnit, changed, nullptr);
        NameString(wrapper->GetWritableInfo(), Titled(info, " Unit").c_str(), info.GetUnit());
        result = RegisterValueCompanion(unitName.c_str(), wrapper, ids) && result;
    }
    const CCompanionName nameName(name, ".name");
    if (!IsFiltered(ids, nameName.c_str()))
    {
        auto* wrapper = new TValueCompanion<ConstNameOfInfo>(&m_objectBuilder, source, &IConstObjectInfo::GetName, changed, nullptr);
        NameString(wrapper->GetWritableInfo(), Titled(info, " Name").c_str(), info.GetName());
        result = RegisterValueCompanion(nameName.c_str(), wrapper, ids) && result;
    }
    // The remaining groups make their own filter checks, so they are called unconditionally.
    result = ExposeTextValue(name, param, ids) && result;
    result = ExposeCapturing(name, param, ids) && result;
    return ExposeMetadata(name, info.GetMetaData(), ids) && result;
}

// Counterpart of ExposeParamDescription for a parameter whose description can be edited. The
// wrappers get setters on the parameter's own CParamInfo, so writing gain.max addresses the limit
// of gain itself. The capture actions and the reset are added here too, because this kind does not
// pass through ExposeWritableCapture.
bool CSkinModel::ExposeEditableParamDescription(const char* name, Objects::CCaptureParam& param, Ids ids)
{
    CParamInfo& info = param.GetWritableInfo();
    IParamInfo* source = &info;
    Core::IEventProvider* changed = &info.GetEventProvider();
    bool result = true;
    const auto bound = [&](const char* suffix, double (IConstParamInfo::*getter)() const,
                           void (IParamInfo::*setter)(double), const char* spacedWord, auto adjust)
    {
        const CCompanionName fullName(name, suffix);
        if (IsFiltered(ids, fullName.c_str()))
        {
            return;
        }
        auto* wrapper =
            new TValueCompanion<ParamOfInfo>(&m_objectBuilder, source, getter, setter, changed, nullptr, info, Titled(info, spacedWord).c_str());
        CParamInfo& copy = wrapper->GetWritableInfo();
        adjust(copy);
        // The limits span the finite doubles so that a bound can move beyond its present range: a
        // minimum of -60 can be given as -100. The adjust steps used here touch nothing but the
        // default, so they do not compete with these two calls.
        copy.SetMin(kWideMin);
        copy.SetMax(kWideMax);
        result = RegisterValueCompanion(fullName.c_str(), wrapper, ids) && result;
    };
    bound(".default", &IConstParamInfo::GetDefaultValue, &IParamInfo::SetDefaultValue, " Default",
          [](CParamInfo&) {});
    bound(".min", &IConstParamInfo::GetMin, &IParamInfo::SetMin, " Min",
          [&](CParamInfo& copy) { copy.SetDefaultValue(info.GetMin()); });
    bound(".max", &IConstParamInfo::GetMax, &IParamInfo::SetMax, " Max",
          [&](CParamInfo& copy) { copy.SetDefaultValue(info.GetMax()); });
    const CCompanionName unitName(name, ".unit");
    if (!IsFiltered(ids, unitName.c_str()))
    {
        auto* wrapper =
            new TValueCompanion<UnitOfInfo>(&m_objectBuilder, source, &IConstParamInfo::GetUnit, &IParamInfo::SetUnit, changed, nullptr);
        NameString(wrapper->GetWritableInfo(), Titled(info, " Unit").c_str(), info.GetUnit());
        result = RegisterValueCompanion(unitName.c_str(), wrapper, ids) && result;
    }
    const CCompanionName nameName(name, ".name");
    if (!IsFiltered(ids, nameName.c_str()))
    {
        auto* wrapper =
            new TValueCompanion<NameOfInfo>(&m_objectBuilder, source, &IConstObjectInfo::GetName, &IObjectInfo::SetName, changed, nullptr);
        NameString(wrapper->GetWritableInfo(), Titled(info, " Name").c_str(), info.GetName());
        result = RegisterValueCompanion(nameName.c_str(), wrapper, ids) && result;
    }
    result = ExposeTextValue(name, param, ids) && result;
    result = ExposeCapturing(name, param, ids) && result;
    result = ExposeCaptureActions(name, param, ids) && result;
    // The type argument is spelled out because deduction would pick CCaptureParam, while the
    // template is defined in CSkinModelRegistrations.cpp and instantiated there for ICaptureParam.
    result = ExposeResetCommand<ICaptureParam>(name, param, ids) && result;
    return ExposeMetadata(name, info.GetMetaData(), ids) && result;
}

// Publishes a parameter's value as a string object. The link between parameter and text is added
// last, once the entry has been accepted, so a refused text is deleted without a link that points
// to it.
bool CSkinModel::ExposeTextValue(const char* name, IConstCaptureParam& param, Ids ids)
{
    const CCompanionName fullName(name, ".text_value");
    if (IsFiltered(ids, fullName.c_str()))
    {
        return true;
    }
    auto* text = new CParamTextValue(&param);
    text->GetWritableInfo().SetName(Titled(param.GetInfo(), " Value").c_str());
    if (!AddEntry(fullName.c_str(), new TLazyDynamicObject<IConstCaptureString>(text, &m_objectBuilder)))
    {
        delete text;
        return false;
    }
    // Owned before the companions that refer to it are made, so that they are released first, the
    // same order ExposeMetadata keeps.
    Own(text);
    // The results of the event and of the string companions are dropped: with its entry in place
    // the text value counts as published.
    ExposeValueChangedEvent(fullName.c_str(), *text, ids);
    // Gives the text its own companions, for example gain.text_value.length.
    ExposeStringDescription(fullName.c_str(), *text, ids);
    AddLink(new CParamTextValueLink(&param, text), 1);
    return true;
}

// Serves registered strings as well as the text value of a parameter. The length follows the
// string's value event, while the default follows the event of the description, since the two
// change independently.
bool CSkinModel::ExposeStringDescription(const char* name, IConstCaptureString& string, Ids ids)
{
    const IConstStringInfo& info = string.GetInfo();
    bool result = true;
    const CCompanionName lengthName(name, ".length");
    if (!IsFiltered(ids, lengthName.c_str()))
    {
        Core::IEventProvider* changed = &string.GetValueChangedEvent();
        auto* length =
            new CStringLengthCompanion(&string, changed, Titled(info, " Length").c_str(), &m_objectBuilder);
        result = RegisterLazyCompanion(lengthName.c_str(), length, changed, ids) && result;
    }
    const CCompanionName defaultName(name, ".default");
    if (!IsFiltered(ids, defaultName.c_str()))
    {
        auto* defaultText =
            new CStringDefaultCompanion(&info, Titled(info, " Default").c_str(), &m_objectBuilder);
        result =
            RegisterLazyCompanion(defaultName.c_str(), defaultText, &info.GetEventProvider(), ids) && result;
    }
    return ExposeCaptureState(name, string, info, ids) && result;
}

// Publishes whether an action is executing, its name and its metadata.
bool CSkinModel::ExposeActionState(const char* name, Objects::IConstAction& action, Ids ids)
{
    const IConstObjectInfo& info = action.GetInfo();
    bool result = true;
    const CCompanionName runningName(name, ".running");
    if (!IsFiltered(ids, runningName.c_str()))
    {
        // Tied to the action's executing event and not to that of the description, because the
        // running state can change while the description stays the same.
        auto* wrapper =
            new TValueCompanion<TConstCaptureValueWrapper<Objects::IConstAction, IConstParamInfo, CParamInfo, bool>>(
                &m_objectBuilder, &action, &Objects::IConstAction::IsExecuting, &action.GetExecutingChangedEvent(), nullptr);
        CParamInfo& description = wrapper->GetWritableInfo();
        MakeBoolean(description, Titled(info, " Running").c_str());
        description.SetValueToText(new Objects::CEnumToText("stopped;running", 0), true);
        result = RegisterValueCompanion(runningName.c_str(), wrapper, ids) && result;
    }
    const CCompanionName nameName(name, ".name");
    if (!IsFiltered(ids, nameName.c_str()))
    {
        // The name, unlike the running state, follows the event of the description.
        auto* wrapper = new TValueCompanion<ConstNameOfInfo>(&m_objectBuilder, const_cast<IConstObjectInfo*>(&info), &IConstObjectInfo::GetName,
                                            &info.GetEventProvider(), nullptr);
        NameString(wrapper->GetWritableInfo(), Titled(info, " Name").c_str(), info.GetName());
        result = RegisterValueCompanion(nameName.c_str(), wrapper, ids) && result;
    }
    return ExposeMetadata(name, info.GetMetaData(), ids) && result;
}

bool CSkinModel::ExposeCaptureState(const char* name, Core::IConstCapture& capture,
                                    const IConstObjectInfo& info, Ids ids)
{
    // Two separate statements, so the metadata is published even when the capturing entry fails.
    const bool capturing = ExposeCapturing(name, capture, ids);
    const bool metadata = ExposeMetadata(name, info.GetMetaData(), ids);
    return capturing && metadata;
}

// Titles the companion with the registered name and not the descriptive one, because no
// description is passed in: gain gives "gain Capturing".
bool CSkinModel::ExposeCapturing(const char* name, Core::IConstCapture& capture, Ids ids)
{
    const CCompanionName fullName(name, ".capturing");
    if (IsFiltered(ids, fullName.c_str()))
    {
        return true;
    }
    auto* companion =
        new CCapturingCompanion(capture, CCompanionName(name, " Capturing").c_str(), &m_objectBuilder);
    if (!AddLazyCompanionEntry(fullName.c_str(), companion))
    {
        delete companion;
        return false;
    }
    Own(companion);
    ExposeValueChangedEvent(fullName.c_str(), &companion->GetChangedEvent(), ids);
    return true;
}

// The counterpart of RegisterValueCompanion for lazily built companions, with the same transfer of
// ownership. The event is passed separately because it belongs to the observed object or its
// description, not to the companion.
bool CSkinModel::RegisterLazyCompanion(const char* fullName, CLazyCompanion* companion,
                                       Core::IEventProvider* changed, Ids ids)
{
    if (!AddLazyCompanionEntry(fullName, companion))
    {
        delete companion;
        return false;
    }
    Own(companion);
    ExposeValueChangedEvent(fullName, changed, ids);
    return true;
}
} // namespace Orvik::AppEngine
