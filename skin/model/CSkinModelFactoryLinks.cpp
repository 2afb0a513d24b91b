/*
 * Builds the links that carry values between model objects: simple links with one source and one
 * target, two-way parameter connections, and multi-links with lists at both ends. Each handler
 * creates the link object, adds it to the model and adds commands that look up the ends by
 * identifier; the remaining attributes are then set on the link directly. The ends start out
 * unset, so the objects named by a link need not be at hand when its element is read. Setup steps
 * mostly run to the end even if one fails, and the failures are combined in the return value.
 */
#include "skin/model/CSkinModelFactory.h"

#include "skin/model/TConnectCommand.h"

#include "datamodel/links/CCaptureCurveLink.h"
#include "datamodel/links/CCaptureCustomPropertyLink.h"
#include "datamodel/links/CCaptureParamConnection.h"
#include "datamodel/links/CCaptureParamLink.h"
#include "datamodel/links/CCaptureParamTimeLink.h"
#include "datamodel/links/CCaptureParamToStringLink.h"
#include "datamodel/links/CCaptureStringLink.h"
#include "datamodel/links/CCaptureSurfaceLink.h"
#include "datamodel/links/CMultipleCaptureCurveLink.h"
#include "datamodel/links/CMultipleCaptureParamLink.h"
#include "datamodel/links/CMultipleCaptureStringLink.h"
#include "datamodel/links/MultipleLinkAggregates.h"
#include "datamodel/objects/CEnumToText.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/ResponseCurves.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/core/TextUtilities.h"
#include "math/FormulaBuilders.h"
#include "math/FunctionsLibrary.h"
#include "math/TFunctionsOperation.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/AddOwnedObject.h"
#include "skin/parser/skinmodel/ISkinModel.h"
#include "skin/parser/skinmodel/MakeCaptureValueWrapper.h"

#include <memory>
#include <string>
#include <string_view>

namespace Orvik::AppEngine
{
using namespace DataModel;
using namespace DataModel::Objects;

namespace
{
// Both outputs are written in every case, a missing attribute as an empty string. After a false
// result the caller can thus tell which one is absent by testing for empty.
bool ReadIdPair(const Containers::IConstNamedAttributes& attributes, const char* firstName,
                const char* secondName, std::string& first, std::string& second)
{
    const char* a = attributes.GetValue(firstName);
    const char* b = attributes.GetValue(secondName);
    first = a != nullptr ? a : "";
    second = b != nullptr ? b : "";
    return !first.empty() && !second.empty();
}

// Calls visit once for each piece between semicolons and keeps empty pieces: "a;;b" gives "a", ""
// and "b", and an empty list gives a single empty piece.
template <class Visit> void ForEachPiece(const std::string& list, Visit visit)
{
    std::string_view rest(list);
    while (true)
    {
        const std::size_t end = rest.find(';');
        // For the last piece end is npos, and substr then takes all that remains.
        visit(std::string(rest.substr(0, end)));
        if (end == std::string_view::npos)
        {
            return;
        }
        // Drops the piece together with its semicolon. For "a;" this leaves an empty rest, so the
        // next round visits one empty piece and then returns.
        rest.remove_prefix(end + 1);
    }
}

// The link's difference mode as a value the mode companion wraps.
template <class L> class TModeValue
{
public:
    // Keeps only a reference, so the link must live at least as long as this value.
    explicit TModeValue(L& link) : m_link(link) {}
    bool Get() const { return m_link.GetMode(); }
    void Set(bool difference) { m_link.SetMode(difference); }

private:
    L& m_link;
};
} // namespace

bool CSkinModelFactory::ReadLinkIds(const Containers::IConstNamedAttributes& attributes, std::string& from,
                                    std::string& to)
{
    if (ReadIdPair(attributes, "from", "to", from, to))
    {
        return true;
    }
    // When both attributes are missing, the message names "to".
    Log(Core::IMessageLog::ErrorLevel, std::string(m_parser->GetCurrentElementName()) +
                                           ": invalid link, missing " + (to.empty() ? "to" : "from") +
                                           " attribute.");
    return false;
}

bool CSkinModelFactory::ReadConnectionIds(const Containers::IConstNamedAttributes& attributes,
                                          std::string& first, std::string& second)
{
    if (ReadIdPair(attributes, "id1", "id2", first, second))
    {
        return true;
    }
    // When both attributes are missing, the message names "id2".
    Log(Core::IMessageLog::ErrorLevel, std::string(m_parser->GetCurrentElementName()) +
                                           ": invalid connection, missing " +
                                           (second.empty() ? "id2" : "id1") + " attribute.");
    return false;
}

// Takes over the link, which must have been created with new. After a false result it has been
// deleted, so the caller must not touch it again.
template <class L>
bool CSkinModelFactory::MakeSimpleLink(const Containers::IConstNamedAttributes& attributes, L* link)
{
    std::string from;
    std::string to;
    if (!ReadLinkIds(attributes, from, to))
    {
        // The link has not been given to the model yet, so it has to be deleted here or it would
        // leak.
        delete link;
        return false;
    }
    m_model->AddLink(link, 1);
    using Source = std::remove_pointer_t<decltype(link->GetSource())>;
    using Target = std::remove_pointer_t<decltype(link->GetTarget())>;
    // The types of the two ends are deduced from the link's own getters, which lets one template
    // serve curves, surfaces, strings, properties and parameters. The lambda clears the end again
    // by setting it to null.
    AddLinkCommand(new TConnectCommand<L, Source>(*m_model, m_lookupDictionary, link, &L::SetSource,
                                                  from.c_str(),
                                                  [](L& owner, Source&) { owner.SetSource(nullptr); }));
    AddLinkCommand(new TConnectCommand<L, Target>(*m_model, m_lookupDictionary, link, &L::SetTarget,
                                                  to.c_str(),
                                                  [](L& owner, Target&) { owner.SetTarget(nullptr); }));
    link->SetModifyOnly(attributes.Equals("trigger_condition", "modify"));
    // Forwarding stays on unless capture_enabled is given as false.
    link->SetCaptureForwarding(!attributes.IsFalse("capture_enabled"));
    return true;
}

// Offers the link's mode as a parameter of its own, but only if somebody refers to it: for a link
// with id "gain", the name "gain.mode" must be in m_referencedIds. The link's mode has to be set
// before this call, because the default value is taken from it.
template <class L>
bool CSkinModelFactory::AddModeCompanion(const Containers::IConstNamedAttributes& attributes, L& link)
{
    const char* id = attributes.GetValue("id");
    if (id == nullptr || !m_referencedIds->IsExposed((std::string(id) + ".mode").c_str()))
    {
        return true;
    }
    const std::string name = std::string(id) + ".mode";
    CParamInfo info(kParamTypeReal, 0.0, 0.0, 0.0, name.c_str());
    const bool read = ReadCompanionInfo(info, attributes, "mode");
    // Range, text, default and type are set after the attributes have been read, so these cannot
    // change them. The parameter always runs from 0 to 1, with default 1 in difference mode and 0
    // otherwise.
    info.SetMin(0.0);
    info.SetMax(1.0);
    info.SetValueToText(new CEnumToText("normal;diff", 0), true);
    info.SetDefaultValue(link.GetMode() ? 1.0 : 0.0);
    info.SetType(kParamTypeBoolean);
    auto* mode = new TModeValue<L>(link);
    // The mode value is given to the model because the wrapper registered below works through a
    // pointer to it.
    AddOwnedObject(*m_model, mode);
    // Registration stands first in the condition, so the companion is registered even when its
    // attributes could not be read; the failure still shows in the result.
    return m_model->RegisterObject(name.c_str(),
                                   MakeCaptureValueWrapper(mode, info, &TModeValue<L>::Get,
                                                           &TModeValue<L>::Set, nullptr, nullptr),
                                   m_referencedIds, 1) &&
           read;
}

bool CSkinModelFactory::OnCurveLink(Containers::INamedAttributes& attributes)
{
    auto* link = new CCaptureCurveLink(nullptr, nullptr);
    // The order matters: if MakeSimpleLink fails the link is gone, and the short circuit keeps
    // SetupEnabledAttribute from using it.
    return MakeSimpleLink(attributes, link) && SetupEnabledAttribute(*link, attributes, nullptr);
}

bool CSkinModelFactory::OnSurfaceLink(Containers::INamedAttributes& attributes)
{
    auto* link = new CCaptureSurfaceLink(nullptr, nullptr);
    return MakeSimpleLink(attributes, link) && SetupEnabledAttribute(*link, attributes, nullptr);
}

bool CSkinModelFactory::OnStringLink(Containers::INamedAttributes& attributes)
{
    auto* link = new CCaptureStringLink(nullptr, nullptr);
    return MakeSimpleLink(attributes, link) && SetupEnabledAttribute(*link, attributes, nullptr);
}

bool CSkinModelFactory::OnPropertyLink(Containers::INamedAttributes& attributes)
{
    auto* link = new CCaptureCustomPropertyLink(nullptr, nullptr);
    return MakeSimpleLink(attributes, link) && SetupEnabledAttribute(*link, attributes, nullptr);
}

bool CSkinModelFactory::OnParamToStringLink(Containers::INamedAttributes& attributes)
{
    auto* link = new CCaptureParamToStringLink(nullptr, nullptr);
    if (!MakeSimpleLink(attributes, link))
    {
        return false;
    }
    // Stored first so that the text format is still read when this step fails.
    const bool enabled = SetupEnabledAttribute(*link, attributes, nullptr);
    return ReadDataToText(link->GetDataToText(), attributes, nullptr) && enabled;
}

bool CSkinModelFactory::OnParamAnimatedLink(Containers::INamedAttributes& attributes)
{
    System::ITimerProvider* timers = GetElementTimers();
    // Tested before the link is created, so there is nothing to free on this return.
    if (timers == nullptr)
    {
        return false;
    }
    auto* link = new CCaptureParamTimeLink(*timers, nullptr, nullptr);
    if (!MakeSimpleLink(attributes, link))
    {
        return false;
    }
    const bool refresh = SetupRefreshTimeAttribute(*link, attributes, "refresh_time_ms");
    const int duration = attributes.GetInt("duration_ms", -1);
    // -1 stands for no duration, and the link then keeps the one it was built with. A duration of
    // 0 is passed on.
    if (duration != -1)
    {
        link->SetDuration(duration);
    }
    return SetupEnabledAttribute(*link, attributes, nullptr) && refresh;
}

// The link's response: a "formula" of "variable" (x by default), or the
// named "response_curve"; false for a formula that does not parse.
template <class L>
bool CSkinModelFactory::SetupResponseCurve(const Containers::IConstNamedAttributes& attributes, L& link)
{
    const char* text = attributes.GetValue("formula");
    // A formula takes precedence: "response_curve" is read only when "formula" is missing. An
    // empty formula still counts as present and goes on to the parser.
    if (text == nullptr)
    {
        link.SetResponseCurve(ParseResponseCurveName(attributes, "response_curve"));
        return true;
    }
    if (!m_parser->AdmitFormulaText(text))
    {
        return false;
    }
    const char* variable = attributes.GetValue("variable");
    // Unlike the formulas of model objects, this one is built with a single variable and no list
    // of names to connect.
    Math::IFunction* curve = BuildFunctionFromFormula(text, variable != nullptr ? variable : "x");
    if (curve == nullptr)
    {
        Log(Core::IMessageLog::ErrorLevel, "Cannot create curve for link, invalid formula.");
        return false;
    }
    // The curve is not deleted here; it is handed to the link together with the flag.
    link.SetResponseCurveFunction(curve, true);
    return true;
}

bool CSkinModelFactory::OnParamLink(Containers::INamedAttributes& attributes)
{
    auto* link = new CCaptureParamLink(nullptr, nullptr);
    if (!MakeSimpleLink(attributes, link))
    {
        return false;
    }
    // Must come before AddModeCompanion, which derives the companion's default value from the
    // current mode.
    link->SetMode(attributes.Equals("mode", "diff"));
    // Each step has its own result variable, so a bad formula does not keep the reverse and
    // enabled attributes from being applied. The link is already in the model and stays there.
    const bool formula = SetupResponseCurve(attributes, *link);
    const bool reverse = SetupReverseAttribute(*link, attributes, nullptr);
    const bool enabled = SetupEnabledAttribute(*link, attributes, nullptr);
    link->SetNormalized(attributes.IsTrue("normalized"));
    bool companion = true;
    // The companion is made only for a link that was set up without failure; otherwise the element
    // returns false anyway.
    if (formula && reverse && enabled)
    {
        companion = AddModeCompanion(attributes, *link);
    }
    return formula && reverse && enabled && companion;
}

bool CSkinModelFactory::OnParamConnection(Containers::INamedAttributes& attributes)
{
    std::string first;
    std::string second;
    // The identifiers are read before the connection is created, so a failure here has nothing to
    // delete.
    if (!ReadConnectionIds(attributes, first, second))
    {
        return false;
    }
    auto* connection = new CCaptureParamConnection(nullptr, nullptr);
    m_model->AddLink(connection, 1);
    using Param = CCaptureParamConnection::Param;
    // Both ends have the same type, so the two commands differ only in the setter and the
    // identifier.
    AddLinkCommand(new TConnectCommand<CCaptureParamConnection, Param>(
        *m_model, m_lookupDictionary, connection, &CCaptureParamConnection::SetFirstParam, first.c_str(),
        [](CCaptureParamConnection& owner, Param&) { owner.SetFirstParam(nullptr); }));
    AddLinkCommand(new TConnectCommand<CCaptureParamConnection, Param>(
        *m_model, m_lookupDictionary, connection, &CCaptureParamConnection::SetSecondParam, second.c_str(),
        [](CCaptureParamConnection& owner, Param&) { owner.SetSecondParam(nullptr); }));
    // A connection takes a named curve only; unlike a parameter link, it does not read a "formula"
    // attribute.
    connection->SetResponseCurve(ParseResponseCurveName(attributes, "response_curve"));
    connection->SetMode(attributes.Equals("mode", "diff"));
    // The constraint is on unless the attribute is given as false.
    connection->SetConstraint(!attributes.IsFalse("constraint"));
    const bool reverse = SetupReverseAttribute(*connection, attributes, nullptr);
    const bool enabled = SetupEnabledAttribute(*connection, attributes, nullptr);
    connection->SetNormalized(attributes.IsTrue("normalized"));
    bool companion = true;
    if (reverse && enabled)
    {
        companion = AddModeCompanion(attributes, *connection);
    }
    return reverse && enabled && companion;
}

// The link must already belong to the model. Unlike MakeSimpleLink, a failure here does not delete
// it, so callers may go on setting its other attributes.
template <class L>
bool CSkinModelFactory::ConnectMultiLink(const Containers::IConstNamedAttributes& attributes, L& link)
{
    link.SetModifyOnly(attributes.Equals("trigger_condition", "modify"));
    link.SetCaptureForwarding(!attributes.IsFalse("capture_enabled"));
    std::string from;
    std::string to;
    if (!ReadLinkIds(attributes, from, to))
    {
        return false;
    }
    // Adds one command for each source, so from="a;b" leads to two AddSource commands. The lambda
    // takes out just the source it is given, whereas a simple link clears its single slot.
    ForEachPiece(from,
                 [this, &link](const std::string& id)
                 {
                     AddLinkCommand(new TConnectCommand<L, typename L::Source>(
                         *m_model, m_lookupDictionary, &link, &L::AddSource, id.c_str(),
                         [](L& owner, typename L::Source& source) { owner.RemoveSource(&source); }));
                 });
    // Targets are handled the same way and independently of the sources; the two lists need not be
    // equally long.
    ForEachPiece(to,
                 [this, &link](const std::string& id)
                 {
                     AddLinkCommand(new TConnectCommand<L, typename L::Target>(
                         *m_model, m_lookupDictionary, &link, &L::AddTarget, id.c_str(),
                         [](L& owner, typename L::Target& target) { owner.RemoveTarget(&target); }));
                 });
    return SetupEnabledAttribute(link, attributes, nullptr);
}

bool CSkinModelFactory::OnParamMultiLink(Containers::INamedAttributes& attributes)
{
    auto* link = new CMultipleCaptureParamLink();
    // The model receives the link before the identifiers are read, as ConnectMultiLink requires.
    m_model->AddLink(link, 1);
    const bool connected = ConnectMultiLink(attributes, *link);
    const bool formula = SetupResponseCurve(attributes, *link);
    MultipleLinkAggregate aggregate = FindMultipleLinkAggregate(attributes.GetValue("mux_function"));
    // A missing or unknown mux_function gives a null aggregate, and the mean is used without an
    // error.
    link->SetAggregateFunction(aggregate != nullptr ? aggregate : &AggregateMean);
    link->SetNormalized(attributes.IsTrue("normalized"));
    const bool reverse = SetupReverseAttribute(*link, attributes, nullptr);
    // The presence of the attribute decides, not its value: trigger_min="0" switches the lower
    // limit on at 0, while leaving it out keeps that limit untouched.
    if (attributes.GetValue("trigger_min") != nullptr)
    {
        link->EnableTriggerMin(true);
        link->SetTriggerMin(attributes.GetFloat("trigger_min", 0.0f));
    }
    if (attributes.GetValue("trigger_max") != nullptr)
    {
        link->EnableTriggerMax(true);
        link->SetTriggerMax(attributes.GetFloat("trigger_max", 0.0f));
    }
    return connected && formula && reverse;
}

bool CSkinModelFactory::OnCurveMultiLink(Containers::INamedAttributes& attributes)
{
    auto* link = new CMultipleCaptureCurveLink();
    m_model->AddLink(link, 1);
    const bool connected = ConnectMultiLink(attributes, *link);
    std::unique_ptr<CMultipleCaptureCurveLink::Combination> operation;
    const char* name = attributes.GetValue("mux_function");
    if (CoreUtilities::StringsEqual(name, "+"))
    {
        operation = std::make_unique<Math::TFunctionsOperation<&Math::FunctionsLibrary::Sum>>();
    }
    else if (CoreUtilities::StringsEqual(name, "-"))
    {
        operation = std::make_unique<Math::TFunctionsOperation<&Math::FunctionsLibrary::Difference>>();
    }
    else if (CoreUtilities::StringsEqual(name, "/"))
    {
        operation = std::make_unique<Math::TFunctionsOperation<&Math::FunctionsLibrary::Division>>();
    }
    else if (CoreUtilities::StringsEqual(name, "*"))
    {
        operation = std::make_unique<Math::TFunctionsOperation<&Math::FunctionsLibrary::Product>>();
    }
    // Only "+", "-", "/" and "*" select an operation. With any other name the link keeps the
    // combination it was built with, and no error is reported.
    if (operation != nullptr)
    {
        link->SetCombination(*operation);
    }
    return connected;
}

bool CSkinModelFactory::OnStringMultiLink(Containers::INamedAttributes& attributes)
{
    auto* link = new CMultipleCaptureStringLink();
    m_model->AddLink(link, 1);
    const bool connected = ConnectMultiLink(attributes, *link);
    // An empty separator is still set, since only a missing attribute leaves the link's own one in
    // place.
    if (const char* separator = attributes.GetValue("separator"))
    {
        link->SetSeparator(separator);
    }
    return connected;
}
} // namespace Orvik::AppEngine
