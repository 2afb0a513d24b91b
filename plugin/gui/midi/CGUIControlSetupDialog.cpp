/*
 * Binds one MIDI CC setting to named objects of the base class's model and lays out the widgets
 * that edit them. The constructor registers the objects once; AddRows runs whenever the window is
 * built and finds them by the same names, so the two lists must agree. The learner and the
 * registered values write to the same setting, whose changed event the values follow, so a learned
 * channel or number reaches the edit boxes. The output flag decides the automation switch, the
 * channel range and the order of the curve labels.
 */
#include "plugin/gui/midi/CGUIControlSetupDialog.h"

#include "plugin/IMIDICCSetting.h"
#include "plugin/gui/midi/CMIDILearner.h"

#include "datamodel/objects/CParamValueToText.h"

namespace Orvik::Audio::Plugin
{
namespace
{
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::kParamTypeBoolean;
using DataModel::Objects::kParamTypeInteger;

constexpr int kCurveCount = 13;
constexpr int kDefaultCurve = 6;
constexpr int kDefaultNumber = 65;

// From the steepest logarithmic curve to the steepest exponential one.
constexpr const char* kCurveNames[kCurveCount] = {"Fast 5", "Fast 4", "Fast 3", "Fast 2", "Fast 1",
                                                  "Fast",   "Linear", "Slow",   "Slow 1", "Slow 2",
                                                  "Slow 3", "Slow 4", "Slow 5"};

// The parameter's description with its values shown with SI prefixes.
CParamInfo RangeInfo(const IConstParamInfo& info, double defaultValue)
{
    CParamInfo copy(info);
    copy.SetDefaultValue(defaultValue);
    // The suffix flag is set on a clone, so the converter in the parameter's own description keeps
    // its format. A converter that is not a CParamValueToText fails the cast and is used as
    // cloned.
    DataModel::Objects::IParamValueToText* converter = info.GetValueToText().Clone();
    if (auto* text = dynamic_cast<DataModel::Objects::CParamValueToText*>(converter))
        text->SetUseSuffix(true);
    copy.SetValueToText(converter, true);
    return copy;
}
} // namespace

const char* CurveItemLabel(int item, bool output)
{
    if (item < 0 || item >= kCurveCount)
        return nullptr;
    // Output mirrors the index: item 0 gives kCurveNames[12], "Slow 5", and item 12 gives "Fast
    // 5". Item 6 maps to itself, so kDefaultCurve reads "Linear" in both directions.
    return kCurveNames[output ? kCurveCount - 1 - item : item];
}

CGUIControlSetupDialog::CGUIControlSetupDialog(IMIDICCSetting& setting, IConstMIDICCMessage& message,
                                               const IConstParamInfo& info, Core::ICapture* capture,
                                               bool output, CMIDILearnExclusion* exclusion)
    : CMIDISetupDialogBase(std::make_unique<CMIDILearner>(message, setting, false), capture, exclusion),
      m_info(info), m_output(output)
{
    using S = IMIDICCSetting;
    if (m_output)
        AddValue("automationEnabled", &setting, &S::IsAutomationEnabled, &S::SetAutomationEnabled,
                 kParamTypeBoolean, 0.0, 1.0, 0.0);
    AddValue("midiEnabled", &setting, &S::IsMIDIEnabled, &S::SetMIDIEnabled, kParamTypeBoolean, 0.0, 1.0,
             0.0);
    const double firstChannel = m_output ? 1.0 : 0.0;
    AddValue("channel", &setting, &S::GetChannel, &S::SetChannel, kParamTypeInteger, firstChannel, 16.0,
             firstChannel);
    AddValue("number", &setting, &S::GetNumber, &S::SetNumber, kParamTypeInteger, 0.0, 127.0, kDefaultNumber);
    AddValue("curve", &setting, &S::GetCurve, &S::SetCurve, kParamTypeInteger, 0.0, kCurveCount - 1.0,
             kDefaultCurve);
    // The defaults are the parameter's own minimum and maximum, so together they cover its whole
    // range.
    AddValue("min", &setting, &S::GetMin, &S::SetMin, RangeInfo(info, info.GetMin()));
    AddValue("max", &setting, &S::GetMax, &S::SetMax, RangeInfo(info, info.GetMax()));
}

std::string CGUIControlSetupDialog::MakeTitle() const
{
    return std::string("\"") + m_info.GetName() + "\" - MIDI & Automation " +
           (m_output ? "Output" : "Input") + " Settings";
}

void CGUIControlSetupDialog::AddRows()
{
    if (m_output)
        AddHeader("Enable", "Autom.", true);
    AddHeader("Enable", "MIDI", true);
    AddHeader("Channel", m_output ? "(1-16)" : "(0-16)", false);
    AddHeader("CC", "(0-127)", false);
    // Both rows need the same number of cells. These three stand above the Learn button and the
    // two empty cells after it, which makes nine columns on input and ten on output.
    AddEmptyCells(3);
    AddHeader("Control", "Response", true);
    AddHeader("Control", "Min", true);
    AddHeader("Control", "Max", true);

    NextRow();
    if (m_output)
        AddCheckBox("automationEnabled", nullptr, {20, 20});
    AddCheckBox("midiEnabled", nullptr, {20, 20});
    AddEditBox("channel", {30, 20});
    AddEditBox("number", {30, 20});
    AddCheckBox("learn", "Learn", {60, 25});
    AddEmptyCells(2);
    std::vector<const char*> curves;
    for (int item = 0; item < kCurveCount; ++item)
        curves.push_back(CurveItemLabel(item, m_output));
    AddDropDownList("curve", curves, {72, 22});
    // An empty unit is left out of the template, so no space trails the value.
    const char* const text = *m_info.GetUnit() != '\0' ? "{text_value} {unit}" : "{text_value}";
    AddTextControl("min", text, {70, 14});
    AddTextControl("max", text, {70, 10});
}
} // namespace Orvik::Audio::Plugin
