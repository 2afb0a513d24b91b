/*
 * Builds a scrollable table that pairs each parameter with the setting at the same index, below a
 * row of master controls. The constructor just stores what it is given; fonts, controls and layout
 * are made in OnCreate. A value travels from a setting through a parameter wrapper, owned by Keep,
 * to the control that shows it, and edits take the same way back. The master row has to be built
 * before the others, because they attach their parameters to its column links by position.
 */
#include "plugin/gui/settings/CMIDICCSettingsPane.h"

#include "plugin/gui/settings/PaneLayout.h"
#include "plugin/gui/settings/SettingsParams.h"
#include "plugin/gui/values/PluginValueWrappers.h"

#include "datamodel/objects/ParamValueType.h"
#include "graphics/DefaultFont.h"
#include "graphics/IFont.h"
#include "graphics/IFontDescription.h"
#include "gui/CCursor.h"
#include "gui/CTextLightWidget.h"
#include "gui/layout/CTableLayoutCell.h"
#include "skin/widgets/CGUIParamTextControl.h"
#include "skin/widgets/CGUISysParamCheckBox.h"
#include "skin/widgets/CGUISysParamDropDownList.h"
#include "skin/widgets/CGUISysParamTextEditBox.h"

#include <algorithm>
#include <string>

namespace Orvik::Audio::Plugin
{
namespace
{
using DataModel::Objects::kParamTypeBoolean;
using DataModel::Objects::kParamTypeInteger;

constexpr int kMaxChannelValue = 16;
constexpr int kMaxNumberValue = 127;
constexpr int kDefaultCCNumber = 65;
// The index of "Linear" in the names below. It is the middle of the 13 curves, so it stays the
// same when the output page reverses the order: 12 - 6 = 6.
constexpr int kLinearCurve = 6;
constexpr int kHeaderWeight = 700;
constexpr int kTextControlRange = 100;
constexpr int kResizeVerticalCursor = 7;
const Core::C2DSize kNumberBoxSize{30, 20};
const Core::C2DSize kResponseSize{72, 22};
const Core::C2DSize kLearnSize{60, 25};
const Core::C2DSize kMinSize{70, 14};
const Core::C2DSize kMaxSize{70, 10};

constexpr const char* kResponseNames[CMIDICCSettingsPane::kCurveCount] = {
    "Fast 5", "Fast 4", "Fast 3", "Fast 2", "Fast 1", "Fast",  "Linear",
    "Slow",   "Slow 1", "Slow 2", "Slow 3", "Slow 4", "Slow 5"};

const DataModel::Objects::CParamInfo kBoolInfo = MakeParamInfo(kParamTypeBoolean, 0, 1, 0);
} // namespace

// The output page reads the names backwards: curve 0 is "Fast 5" for input but "Slow 5" for
// output, since the index becomes 12 - 0. A curve outside the range gives null.
const char* CMIDICCSettingsPane::GetResponseName(int curve, bool output)
{
    if (curve < 0 || curve >= kCurveCount)
        return nullptr;
    return kResponseNames[output ? kCurveCount - 1 - curve : curve];
}

CMIDICCSettingsPane::CMIDICCSettingsPane(IConstMIDICCMessage& message,
                                         std::vector<const DataModel::IConstCaptureParam*> params,
                                         Containers::IVector<IMIDICCSetting>& settings,
                                         Core::TIValue<bool>* useGlobal)
    : CWidgetEventsTarget(CScrollablePane::GetEventsTarget()), m_settings(settings),
      m_params(std::move(params)), m_message(message), m_useGlobal(useGlobal), m_content(MakePageContent()),
      m_enableBindings(useGlobal)
{
    SetHorizontalLineStep(5);
    SetVerticalLineStep(20);
}

CMIDICCSettingsPane::~CMIDICCSettingsPane()
{
    // Done while the switches and the check boxes showing them still exist, since ending a learner
    // also changes its parameter.
    StopLearning();
    SetContent(nullptr, false);
    m_enableBindings.Clear();
    // The links listen to the master parameters in m_captures and detach in their destructors, so
    // they go while those are alive.
    m_columnLinks.clear();
    m_controls.clear();
    // After the controls, because each "Learn" box shows a parameter that its switch owns.
    m_learnSwitches.clear();
    m_content.reset();
    // Last, as the controls and links removed above pointed into these.
    m_captures.clear();
}

void CMIDICCSettingsPane::StopLearning()
{
    for (const std::unique_ptr<CLearnSwitch>& learn : m_learnSwitches)
        learn->Stop();
}

// Takes ownership and returns the same pointer, so that a parameter can be created and used in one
// expression. The pointer stays valid when the vector grows, because the vector moves the owners
// and not the objects.
DataModel::ICaptureParam* CMIDICCSettingsPane::Keep(DataModel::ICaptureParam* capture)
{
    m_captures.emplace_back(capture);
    return capture;
}

// Needs m_content, and mostly one of the fonts OnCreate prepares, so it is of use only while the
// page is being built.
Layout::ILayoutCell* CMIDICCSettingsPane::Label(const char* text, const Graphics::IFont& font)
{
    auto* label = new GUI::LightWidgets::CTextLightWidget(true, true);
    label->GetDrawer().SetFont(font);
    label->GetText().SetValue(text);
    m_content->GetRootWidget()->AddChild(label, 1, nullptr);
    return MakeCell(*label);
}

Layout::ILayoutCell* CMIDICCSettingsPane::Stack(const char* top, const char* bottom,
                                                const Graphics::IFont& bottomFont)
{
    auto* column = MakeGroup(Layout::kLayoutColumn, 0, 0, 0);
    AddAligned(*column, Label(top, *m_headerFont), Core::Align::kHCenter);
    AddAligned(*column, Label(bottom, bottomFont), Core::Align::kHCenter);
    return column;
}

// Takes ownership of the control and creates it hidden; OnCreate shows the controls together once
// the layout is done. With enableBound it is disabled while the global setting is in use.
Layout::ILayoutCell* CMIDICCSettingsPane::Control(GUI::CWidget* control, bool enableBound)
{
    m_controls.emplace_back(control);
    control->SetVisible(false);
    control->CreateInWidget(m_content.get());
    if (enableBound)
        m_enableBindings.Add(*control);
    return MakeCell(*control);
}

GUI::CWidget* CMIDICCSettingsPane::CheckBox(DataModel::ICaptureParam* param)
{
    return new DataModel::GUIWidgets::CGUISysParamCheckBox(param);
}

GUI::CWidget* CMIDICCSettingsPane::NumberBox(DataModel::ICaptureParam* param)
{
    auto* box = new DataModel::GUIWidgets::CGUISysParamTextEditBox(param);
    box->SetSize(kNumberBoxSize);
    box->GetBinding().GetDataToText().SetTemplate("{value}");
    return box;
}

GUI::CWidget* CMIDICCSettingsPane::ResponseList(DataModel::ICaptureParam* param)
{
    auto* list = new DataModel::GUIWidgets::CGUISysParamDropDownList(param, false);
    list->SetSize(kResponseSize);
    return list;
}

// Accepts only a list made by ResponseList, because of the cast. Control creates the list's window
// before the names are added. The names go in by curve number, so entry 0 to 12 matches the
// parameter's range.
Layout::ILayoutCell* CMIDICCSettingsPane::ResponseCell(GUI::CWidget* list)
{
    Layout::ILayoutCell* cell = Control(list, true);
    auto& items = static_cast<DataModel::GUIWidgets::CGUISysParamDropDownList&>(*list);
    for (int curve = 0; curve < kCurveCount; ++curve)
        items.AddItem(GetResponseName(curve, m_isOutput));
    items.Invalidate();
    return cell;
}

// The result is a light widget: it is drawn inside the content instead of having its own window,
// so it goes to the root widget and not through Control. The cell is returned for the layout, and
// the widget itself comes back in made for the row's record.
Layout::ILayoutCell* CMIDICCSettingsPane::TextControl(DataModel::ICaptureParam* param,
                                                      const DataModel::IConstCaptureParam& row,
                                                      DataModel::GUIWidgets::CGUIParamTextControl*& made)
{
    auto* text = new DataModel::GUIWidgets::CGUIParamTextControl(param, nullptr, true, false);
    made = text;
    const char* unit = row.GetInfo().GetUnit();
    DataModel::Objects::CParamDataToText& format = text->GetViewer().GetDataToText();
    // A unit of "dB" is shown after the value with a space between; a null or empty unit drops the
    // space as well.
    format.SetTemplate(unit != nullptr && *unit != '\0' ? "{text_value} {unit}" : "{text_value}");
    format.GetNumberConverter().SetUseSuffix(true);
    Graphics::CTextDrawer& drawer = text->GetTextGraphics().GetTextDrawer();
    drawer.SetFont(Graphics::GetDefaultFont());
    Graphics::CTextLayoutOptions layout;
    layout.flags = Graphics::CTextLayoutOptions::kSingleLine;
    layout.horizontalAlignment = Graphics::CTextLayoutOptions::kRight;
    layout.verticalAlignment = Graphics::CTextLayoutOptions::kCentre;
    drawer.SetLayoutOptions(layout);
    text->SetPixelRange(kTextControlRange);
    if (m_resizeCursor != nullptr)
        text->SetCursor(m_resizeCursor.get());
    m_content->GetRootWidget()->AddChild(text, 1, nullptr);
    if (m_useGlobal != nullptr)
        m_enableBindings.Add(*text);
    return MakeCell(*text);
}

// Fills columns that have no control in this row, so that the cells after them stay under their
// headings.
void CMIDICCSettingsPane::AddEmpty(Layout::CTableLayoutCell& table, int count)
{
    for (int i = 0; i < count; ++i)
        AddAligned(table, MakeGroup(Layout::kLayoutRow, 0, 0, 0));
}

// Lays down 11 cells for input and 12 for output, where the automation column is added. BuildRow
// must produce the same number in the same order, or headings and controls no longer line up.
void CMIDICCSettingsPane::BuildHeader(Layout::CTableLayoutCell& table)
{
    const Graphics::IFont& normal = Graphics::GetDefaultFont();
    table.AddRow({});
    AddAligned(table, Label("Parameter Name", *m_headerFont));
    AddEmpty(table, 1);
    if (m_isOutput)
        AddAligned(table, Stack("Enable", "Autom.", *m_headerFont));
    AddAligned(table, Stack("Enable", "MIDI", *m_headerFont));
    AddAligned(table, Stack("Channel", m_isOutput ? "(1-16)" : "(0-16)", normal));
    AddAligned(table, Stack("CC", "(0-127)", normal));
    // One blank for the "Learn" column, which has no heading, and two for the gap before the
    // response.
    AddEmpty(table, 3);
    AddAligned(table, Stack("Control", "Response", *m_headerFont));
    AddAligned(table, Stack("Control", "Min", *m_headerFont));
    AddAligned(table, Stack("Control", "Max", *m_headerFont));
}

// Fills the row OnCreate has just added and does not start one itself. The CC number, "Learn", Min
// and Max have no master, since they are set for each parameter on its own.
void CMIDICCSettingsPane::BuildMasterRow(Layout::CTableLayoutCell& table)
{
    const int minChannel = m_isOutput ? 1 : 0;
    AddAligned(table, Label("All Parameters ", *m_masterFont));
    AddEmpty(table, 1);
    // Each master adds its column link in the order of the calls: automation 0, MIDI 1, channel 2
    // and response 3 for output; without automation the input page has MIDI 0, channel 1 and
    // response 2.
    const auto master = [this](const DataModel::Objects::IConstParamInfo& info)
    {
        DataModel::ICaptureParam* param = Keep(CreateFreeParam(info));
        m_columnLinks.push_back(std::make_unique<CColumnLink>(*param));
        return param;
    };
    if (m_isOutput)
    {
        m_masters.automation = master(kBoolInfo);
        AddAligned(table, Control(CheckBox(m_masters.automation), true), Core::Align::kHCenter);
    }
    m_masters.midi = master(kBoolInfo);
    AddAligned(table, Control(CheckBox(m_masters.midi), true), Core::Align::kHCenter);
    m_masters.channel = master(MakeParamInfo(kParamTypeInteger, minChannel, kMaxChannelValue, minChannel));
    AddAligned(table, Control(NumberBox(m_masters.channel), true));
    // Stands for the CC number, "Learn" and the two gap columns, which brings the response list
    // under its heading.
    AddEmpty(table, 4);
    m_masters.response = master(MakeParamInfo(kParamTypeInteger, 0, kCurveCount - 1, kLinearCurve));
    AddAligned(table, ResponseCell(ResponseList(m_masters.response)));
}

// Makes the controls of one setting and records them in m_rows. The wrappers call the setting's
// own getters and setters, so an edit reaches the caller's copy without a separate step to apply
// it.
void CMIDICCSettingsPane::BuildRow(Layout::CTableLayoutCell& table, IMIDICCSetting& setting,
                                   const DataModel::IConstCaptureParam& param)
{
    const DataModel::Objects::IConstParamInfo& info = param.GetInfo();
    const int minChannel = m_isOutput ? 1 : 0;
    CRowControls row;
    std::size_t link = 0;
    table.AddRow({});
    AddAligned(table, Label(info.GetName() != nullptr ? info.GetName() : "", Graphics::GetDefaultFont()),
               Core::Align::kLeft, Core::Align::kVCenter);
    AddEmpty(table, 1);
    // Attaches the parameter to the next column link, so the calls must follow the order of
    // BuildMasterRow. A column without a master must not use it, or every later column of the row
    // would be tied to the wrong master.
    const auto column = [this, &link](DataModel::ICaptureParam* capture)
    {
        m_columnLinks[link++]->AddTarget(*capture);
        return capture;
    };
    if (m_isOutput)
    {
        auto* automation =
            column(Keep(CreateParamValueWrapper(&setting, kBoolInfo, &IMIDICCSetting::IsAutomationEnabled,
                                                &IMIDICCSetting::SetAutomationEnabled, nullptr)));
        row.automation = CheckBox(automation);
        AddAligned(table, Control(row.automation, true), Core::Align::kHCenter);
    }
    auto* midi = column(Keep(CreateParamValueWrapper(&setting, kBoolInfo, &IMIDICCSetting::IsMIDIEnabled,
                                                     &IMIDICCSetting::SetMIDIEnabled, nullptr)));
    row.midi = CheckBox(midi);
    AddAligned(table, Control(row.midi, true), Core::Align::kHCenter);
    auto* channel = column(Keep(CreateParamValueWrapper(
        &setting, MakeParamInfo(kParamTypeInteger, minChannel, kMaxChannelValue, minChannel),
        &IMIDICCSetting::GetChannel, &IMIDICCSetting::SetChannel, nullptr)));
    row.channel = NumberBox(channel);
    AddAligned(table, Control(row.channel, true));
    auto* number = Keep(CreateParamValueWrapper(
        &setting, MakeParamInfo(kParamTypeInteger, 0, kMaxNumberValue, kDefaultCCNumber),
        &IMIDICCSetting::GetNumber, &IMIDICCSetting::SetNumber, nullptr));
    row.number = NumberBox(number);
    AddAligned(table, Control(row.number, true));
    // Without a shared exclusion the pane's own one is used, so the rows of this page still switch
    // each other off. The switches are held by pointer, which keeps the address stored in the row
    // valid as more are added.
    m_learnSwitches.push_back(std::make_unique<CLearnSwitch>(
        m_message, setting, m_exclusion != nullptr ? *m_exclusion : m_ownExclusion));
    row.learnSwitch = m_learnSwitches.back().get();
    auto* learn = new DataModel::GUIWidgets::CGUISysParamCheckBox(&row.learnSwitch->GetParam());
    learn->SetPushLike(true);
    learn->SetText("Learn");
    learn->SetSize(kLearnSize);
    row.learn = learn;
    AddAligned(table, Control(row.learn, true), Core::Align::kLeft, Core::Align::kVCenter);
    AddEmpty(table, 2);
    auto* curve = column(Keep(CreateCurveParam(setting)));
    row.response = ResponseList(curve);
    AddAligned(table, ResponseCell(row.response));
    const std::string name = info.GetName() != nullptr ? info.GetName() : "";
    // Min and Max share the parameter's full range and differ in the default: for a range of 20 to
    // 20000, Min defaults to 20 and Max to 20000.
    DataModel::Objects::CParamInfo range(info);
    range.SetDefaultValue(info.GetMin());
    range.SetName(("Min " + name).c_str());
    auto* min = Keep(
        CreateParamValueWrapper(&setting, range, &IMIDICCSetting::GetMin, &IMIDICCSetting::SetMin, nullptr));
    AddAligned(table, TextControl(min, param, row.min), Core::Align::kLeft, Core::Align::kVCenter);
    range.SetDefaultValue(info.GetMax());
    range.SetName(("Max " + name).c_str());
    auto* max = Keep(
        CreateParamValueWrapper(&setting, range, &IMIDICCSetting::GetMax, &IMIDICCSetting::SetMax, nullptr));
    AddAligned(table, TextControl(max, param, row.max), Core::Align::kLeft, Core::Align::kVCenter);
    m_rows.push_back(row);
}

bool CMIDICCSettingsPane::OnCreate(const GUI::IEvent& event)
{
    CWidgetEventsTarget::OnCreate(event);
    // Cloned because the default font is shared and must not turn bold elsewhere. The master font
    // is cloned after the weight is set, so it is both bold and italic. Both must exist before the
    // first label is made.
    m_headerFont.reset(Graphics::GetDefaultFont().Clone());
    m_headerFont->GetDescription().SetWeight(kHeaderWeight);
    m_masterFont.reset(m_headerFont->Clone());
    m_masterFont->GetDescription().SetItalic(true);
    m_resizeCursor.reset(GUI::CCursor::CreateSystemCursor(kResizeVerticalCursor));
    // Stays hidden until the page is complete, so the user does not see the controls appear one by
    // one at unplaced positions.
    m_content->SetVisible(false);
    m_content->CreateInWidget(this);
    auto* root = MakeGroup(Layout::kLayoutColumn, 15, 5, 15);
    // Frees the layout tree on return. The table belongs to that tree, so its column widths are
    // read before the method ends.
    const std::unique_ptr<Layout::ILayoutCell> owner(root);
    if (m_useGlobal != nullptr)
    {
        auto* line = MakeGroup(Layout::kLayoutRow, 0, 0, 5);
        m_useGlobalBox = CheckBox(Keep(CreateFlagParam(*m_useGlobal)));
        // Not bound to the flag: this box would otherwise disable itself when switched on and
        // could not be switched off again.
        AddAligned(*line, Control(m_useGlobalBox, false), Core::Align::kLeft, Core::Align::kVCenter);
        AddAligned(*line, Label("Use global setting", Graphics::GetDefaultFont()), Core::Align::kLeft,
                   Core::Align::kVCenter);
        AddAligned(*root, line);
    }
    if (m_sendMIDIOnChange != nullptr && !m_isOutput)
    {
        auto* line = MakeGroup(Layout::kLayoutRow, 0, 0, 5);
        m_sendMIDIBox = CheckBox(Keep(CreateFlagParam(*m_sendMIDIOnChange)));
        // Bound, unlike the box above, because this option comes from the global settings too
        // while those are in use.
        AddAligned(*line, Control(m_sendMIDIBox, true), Core::Align::kLeft, Core::Align::kVCenter);
        AddAligned(*line, Label("Send MIDI events when parameters values change", Graphics::GetDefaultFont()),
                   Core::Align::kLeft, Core::Align::kVCenter);
        AddAligned(*root, line);
    }
    auto* table = new Layout::CTableLayoutCell(0, 0, 0, 0, 10, 5);
    table->SetAutoSize(true);
    AddAligned(*root, table);
    BuildHeader(*table);
    // The first of these rows stays empty as a gap under the headings; the second takes the master
    // controls.
    table->AddRow({});
    table->AddRow({});
    BuildMasterRow(*table);
    // Gets no cells either, since BuildRow starts a row of its own.
    table->AddRow({-1.0, 5, 0.0});
    // Stops at the shorter list: 8 settings and 10 parameters give 8 rows. A null on either side
    // skips that index without shifting the pairs after it.
    const int count = std::min(m_settings.GetCount(), static_cast<int>(m_params.size()));
    for (int i = 0; i < count; ++i)
    {
        IMIDICCSetting* setting = m_settings.GetAt(i);
        if (setting != nullptr && m_params[static_cast<std::size_t>(i)] != nullptr)
            BuildRow(*table, *setting, *m_params[static_cast<std::size_t>(i)]);
    }
    FinishPage(*root, *m_content, *this);
    // Read after FinishPage and before the table is freed with its owner.
    m_columnCount = static_cast<int>(table->GetColumnWidths().size());
    ShowHorizontalScrollBar(true);
    ShowVerticalScrollBar(true);
    for (const std::unique_ptr<GUI::CWidget>& control : m_controls)
        control->SetVisible(true);
    m_content->SetVisible(true);
    return true;
}
} // namespace Orvik::Audio::Plugin
