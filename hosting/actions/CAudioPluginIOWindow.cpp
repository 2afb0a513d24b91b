/*
 * Builds a dialog around a channel map and writes each choice straight into that map. The
 * constructor makes the channel lists and connects all commands, OnCreate lays the widgets out,
 * and OnDestroy drops the layout cells. A changed channel count shows or hides rows, refills the
 * lists from the map and lays the window out again. The m_filling flag keeps that refill from
 * being taken for user choices. Ok and Cancel differ just in the result they leave for ShowModal
 * to return.
 */
#include "hosting/actions/CAudioPluginIOWindow.h"

#include "hosting/actions/AudioIOListItems.h"

#include "datamodel/objects/ParamValueType.h"
#include "dsp/IIOConfiguration.h"
#include "dsp/IProcessInfo.h"
#include "graphics/CTextLayoutOptions.h"
#include "gui/CLightWidgetAdapter.h"
#include "gui/CTextLightWidget.h"
#include "gui/CenterWindow.h"
#include "gui/WindowCreation.h"
#include "gui/layout/CGroupLayoutCell.h"
#include "gui/layout/CLayoutOptions.h"
#include "skin/widgets/CGUISysParamCheckBox.h"
#include "skin/widgets/CGUISysParamDropDownList.h"

#include <cstdio>
#include <string>

namespace Orvik::Audio::PluginHost
{
namespace
{
constexpr int kLabelWidth = 120;
constexpr int kCountListWidth = 140;
constexpr int kChannelRowWidth = 140;
constexpr int kChannelColumnMaxHeight = 420;

// Serves both the processor's full process description, which sets how many lists exist, and its
// current configuration, which gives the count shown for the automatic setting.
int InputCount(const DSP::IIOConfiguration& configuration)
{
    return configuration.GetInputs().GetCount();
}

int OutputCount(const DSP::IIOConfiguration& configuration)
{
    return configuration.GetOutputs().GetCount();
}

// The range starts at -1, the value that stands for an automatic count, so a processor with 8
// channels gives a parameter running from -1 to 8.
DataModel::Objects::CParamInfo CountInfo(int maximum)
{
    return DataModel::Objects::CParamInfo(DataModel::Objects::kParamTypeInteger, -1.0, maximum, -1.0);
}

// "01.", "02." and so on.
std::string ChannelRowLabel(int index)
{
    // The width of two is a minimum, so index 99 gives "100.". Even the largest int needs fewer
    // than 16 characters with its dot and terminator.
    char text[16] = {};
    std::snprintf(text, sizeof(text), "%02d.", index + 1);
    return text;
}

// The defaults centre a cell both ways with no flex, so callers name just what differs, such as
// left alignment for labels or a flex of 1 for the channel lists.
Layout::CLayoutOptions Options(Core::Align::EHAlign hAlign = Core::Align::kHCenter,
                               Core::Align::EVAlign vAlign = Core::Align::kVCenter, float flex = 0.0f)
{
    Layout::CLayoutOptions options;
    options.SetHAlign(hAlign);
    options.SetVAlign(vAlign);
    options.SetFlex(flex);
    return options;
}

GUI::CWidgetLayoutCell* NewWidgetCell(GUI::IWidget* widget)
{
    return new GUI::CWidgetLayoutCell(widget, 0, 0, 0, Layout::kLayoutColumn);
}
} // namespace

// The map is used without a null check once the window is laid out, so it must be valid and
// outlive the window. A null processor is allowed: both count parameters then have a maximum of 0
// and no channel lists are made.
CAudioPluginIOWindow::CAudioPluginIOWindow(DSP::CProcessorIOMap* map, Plugin::IAudioProcessor* processor,
                                           int hostInputChannels, int hostOutputChannels)
    : GUI::CWidgetEventsTarget(GUI::CWindow::GetEventsTarget()), m_ioMap(map), m_processor(processor),
      m_hostInputChannels(hostInputChannels), m_hostOutputChannels(hostOutputChannels),
      m_inputsCountParam(map, &DSP::CProcessorIOMap::GetInputsCount, &DSP::CProcessorIOMap::SetInputsCount,
                         nullptr, nullptr,
                         CountInfo(processor != nullptr ? InputCount(processor->GetProcessInfo()) : 0)),
      m_outputsCountParam(map, &DSP::CProcessorIOMap::GetOutputsCount, &DSP::CProcessorIOMap::SetOutputsCount,
                          nullptr, nullptr,
                          CountInfo(processor != nullptr ? OutputCount(processor->GetProcessInfo()) : 0)),
      m_muteUnusedParam(map, &DSP::CProcessorIOMap::GetMuteUnusedChannels,
                        &DSP::CProcessorIOMap::SetMuteUnusedChannels, nullptr, nullptr,
                        DataModel::Objects::CParamInfo(DataModel::Objects::kParamTypeBoolean, 0.0, 1.0, 0.0)),
      m_inputsCountChangedCommand(this, &CAudioPluginIOWindow::OnChannelCountChanged),
      m_outputsCountChangedCommand(this, &CAudioPluginIOWindow::OnChannelCountChanged),
      m_okCommand(this, &CAudioPluginIOWindow::OnOk, &GetThreadInvoker()),
      m_cancelCommand(this, &CAudioPluginIOWindow::OnCancel, &GetThreadInvoker())
{
    // Each command carries its list's index, so one handler serves a whole side. The lists and
    // commands stay paired by position, which the destructor relies on. Both are held by pointer,
    // so the addresses given to the events stay valid while the vectors grow.
    const auto makeLists = [this](CSide& side, int count, void (CAudioPluginIOWindow::*chosen)(int))
    {
        for (int i = 0; i < count; ++i)
        {
            side.lists.push_back(std::make_unique<GUI::Widgets::CDropDownList>());
            side.commands.push_back(std::make_unique<CListCommand>(this, chosen, i));
            side.lists.back()->GetSelectionChangedEvent().AddListener(side.commands.back().get());
        }
    };
    if (processor != nullptr)
    {
        makeLists(m_inputs, InputCount(processor->GetProcessInfo()),
                  &CAudioPluginIOWindow::OnInputChannelChosen);
        makeLists(m_outputs, OutputCount(processor->GetProcessInfo()),
                  &CAudioPluginIOWindow::OnOutputChannelChosen);
    }
    m_inputsCountParam.GetValueChangedEvent().AddListener(&m_inputsCountChangedCommand);
    m_outputsCountParam.GetValueChangedEvent().AddListener(&m_outputsCountChangedCommand);
    m_okButton.GetClickEvent().AddListener(&m_okCommand);
    m_cancelButton.GetClickEvent().AddListener(&m_cancelCommand);
    GetDefaultButtonManager().AddButton(&m_okButton);
    GetDefaultButtonManager().AddButton(&m_cancelButton);
}

CAudioPluginIOWindow::~CAudioPluginIOWindow()
{
    // Everything is detached before the members are destroyed. They go in reverse order of
    // declaration, so the commands would otherwise be gone while the buttons, parameters and lists
    // still referred to them.
    GetDefaultButtonManager().RemoveAllButtons();
    m_okButton.GetClickEvent().RemoveAllOf(&m_okCommand);
    m_cancelButton.GetClickEvent().RemoveAllOf(&m_cancelCommand);
    m_inputsCountParam.GetValueChangedEvent().RemoveAllOf(&m_inputsCountChangedCommand);
    m_outputsCountParam.GetValueChangedEvent().RemoveAllOf(&m_outputsCountChangedCommand);
    for (CSide* side : {&m_inputs, &m_outputs})
    {
        for (std::size_t i = 0; i < side->lists.size(); ++i)
        {
            side->lists[i]->GetSelectionChangedEvent().RemoveAllOf(side->commands[i].get());
        }
    }
    // Needed although the members clean up after themselves: m_ownedWidgets is declared before the
    // parameters and would outlive them, while its count lists and check box hold pointers to
    // them.
    ClearLayout();
}

bool CAudioPluginIOWindow::ShowModal(GUI::IWidget* parent)
{
    // Cleared on each run, so that closing the window by any way other than Ok returns false, even
    // if an earlier run was accepted.
    m_accepted = false;
    if (!CreateInWidget(parent))
    {
        return false;
    }
    GUI::CenterWindow(*this);
    BringToFront();
    // Returns when the modal run is over, by which time OnOk or OnCancel has set the result.
    RunModal(true);
    return m_accepted;
}

bool CAudioPluginIOWindow::CreateNativeWindow(wl::HWND parent)
{
    return GUI::CreateDialogWindow(*this, parent, 0);
}

bool CAudioPluginIOWindow::OnCreate(const GUI::IEvent& event)
{
    // The base class handles the event first, and its refusal stops the creation before any child
    // widget is made.
    if (!GUI::CWidgetEventsTarget::OnCreate(event))
    {
        return false;
    }
    if (GUI::IWidget* const content = GetContentWidget())
    {
        BuildLayout(*content);
    }
    return true;
}

void CAudioPluginIOWindow::OnDestroy(const GUI::IEvent& event)
{
    GUI::CWidgetEventsTarget::OnDestroy(event);
    // The widgets go with the window's children; their objects stay until
    // the next layout or the destructor.
    m_rootCell.reset();
    // The rows and headings are plain pointers to cells of the tree just freed. Clearing them lets
    // UpdateChannelRows run without a layout, since it then finds nothing to show or hide.
    for (CSide* side : {&m_inputs, &m_outputs})
    {
        side->rows.clear();
        side->heading = nullptr;
    }
}

// The returned cell points to the adapter, which m_ownedWidgets keeps alive. Moving the owning
// pointer into the vector does not move the adapter, so the cell's pointer stays valid.
GUI::CWidgetLayoutCell* CAudioPluginIOWindow::AddLabel(const char* text)
{
    auto* const label = new GUI::LightWidgets::CTextLightWidget(true, true);
    label->GetText().SetValue(text);
    Graphics::CTextLayoutOptions layout;
    layout.horizontalAlignment = Graphics::CTextLayoutOptions::kLeft;
    label->GetDrawer().SetLayoutOptions(layout);
    auto adapter = std::make_unique<GUI::CLightWidgetAdapter>(label, true);
    adapter->CreateInWidget(GetContentWidget());
    GUI::CWidgetLayoutCell* const cell = NewWidgetCell(adapter.get());
    m_ownedWidgets.push_back(std::move(adapter));
    return cell;
}

Layout::ILayoutCell* CAudioPluginIOWindow::AddCountRow(const char* label, CCountParam& param, bool inputs)
{
    auto* const row = new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutRow);
    GUI::CWidgetLayoutCell* const labelCell = AddLabel(label);
    labelCell->SetBaseWidth(kLabelWidth);
    row->AddCell(labelCell, Options(Core::Align::kLeft), 1);

    auto list = std::make_unique<DataModel::GUIWidgets::CGUISysParamDropDownList>(&param, false);
    list->CreateInWidget(GetContentWidget());
    // Stays -1 when a fixed count is chosen. With an automatic count and a processor now running 2
    // inputs, it becomes 2 and is handed to the item builder along with the largest count allowed.
    int current = -1;
    if ((inputs ? m_ioMap->GetInputsCount() : m_ioMap->GetOutputsCount()) == -1 && m_processor != nullptr)
    {
        const DSP::IIOConfiguration& configuration = m_processor->GetCurrentIOConfiguration();
        current = inputs ? InputCount(configuration) : OutputCount(configuration);
    }
    const std::vector<std::string> items =
        CountListItems(inputs, current, static_cast<int>(param.GetInfo().GetMax()));
    list->ReserveItems(static_cast<int>(items.size()), 16);
    for (const std::string& item : items)
    {
        list->AddItem(item.c_str());
    }
    list->Invalidate();
    GUI::CWidgetLayoutCell* const listCell = NewWidgetCell(list.get());
    listCell->SetBaseWidth(kCountListWidth);
    row->AddCell(listCell, Options(), 1);
    // The list is handed over last, after the cell has taken its plain pointer, and must live as
    // long as that cell.
    m_ownedWidgets.push_back(std::move(list));
    return row;
}

// The heading and rows are recorded in the side as they are made, because UpdateChannelRows later
// switches them by position: rows[i] must belong to lists[i].
Layout::ILayoutCell* CAudioPluginIOWindow::AddChannelColumn(const char* heading, CSide& side)
{
    auto* const column = new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutColumn);
    side.heading = AddLabel(heading);
    column->AddCell(side.heading, Options(), 1);
    auto* const rows = new Layout::CGroupLayoutCell(0, 0, 4, 4, 0, Layout::kLayoutColumn);
    // The height limit and reflow apply to this inner group alone, which leaves the heading
    // outside them.
    rows->SetMaxSize({-1, kChannelColumnMaxHeight});
    rows->SetReflow(true);
    for (std::size_t i = 0; i < side.lists.size(); ++i)
    {
        auto* const row = new Layout::CGroupLayoutCell(kChannelRowWidth, 0, 0, 0, 1, Layout::kLayoutRow);
        row->AddCell(AddLabel(ChannelRowLabel(static_cast<int>(i)).c_str()), Options(Core::Align::kLeft), 1);
        // The list object belongs to the side and is not added to m_ownedWidgets, so it keeps its
        // listener when the layout is rebuilt. Here it just gets its native widget.
        GUI::Widgets::CDropDownList& list = *side.lists[i];
        list.CreateInWidget(GetContentWidget());
        row->AddCell(NewWidgetCell(&list), Options(Core::Align::kHCenter, Core::Align::kVCenter, 1.0f), 1);
        side.rows.push_back(row);
        rows->AddCell(row, Options(), 1);
    }
    column->AddCell(rows, Options(), 1);
    return column;
}

void CAudioPluginIOWindow::BuildLayout(GUI::IWidget& content)
{
    // An earlier run may have left widget objects behind, as OnDestroy frees the cells but not
    // m_ownedWidgets.
    ClearLayout();
    m_rootCell = std::make_unique<GUI::CWidgetLayoutCell>(&content, 15, 10, 4, Layout::kLayoutColumn);
    m_rootCell->SetAutoSize(true);
    GUI::CWidgetLayoutCell& root = *m_rootCell;
    root.AddCell(AddCountRow("Audio Inputs:", m_inputsCountParam, true), Options(), 1);
    root.AddCell(AddCountRow("Audio Outputs:", m_outputsCountParam, false), Options(), 1);
    root.AddCell(new Layout::CGroupLayoutCell(0, 8, 0, 0, 0, Layout::kLayoutColumn), Options(), 1);

    auto* const channels = new Layout::CGroupLayoutCell(0, 0, 0, 0, 4, Layout::kLayoutRow);
    channels->AddCell(AddChannelColumn("Input Channels", m_inputs),
                      Options(Core::Align::kHCenter, Core::Align::kTop), 1);
    channels->AddCell(AddChannelColumn("Output Channels", m_outputs),
                      Options(Core::Align::kHCenter, Core::Align::kTop), 1);
    root.AddCell(channels, Options(), 1);

    auto* const mute = new Layout::CGroupLayoutCell(0, 0, 0, 0, 5, Layout::kLayoutRow);
    auto box = std::make_unique<DataModel::GUIWidgets::CGUISysParamCheckBox>(&m_muteUnusedParam);
    box->CreateInWidget(&content);
    box->Invalidate();
    mute->AddCell(NewWidgetCell(box.get()), Options(), 1);
    m_ownedWidgets.push_back(std::move(box));
    mute->AddCell(AddLabel("Mute unused channels"), Options(), 1);
    root.AddCell(mute, Options(), 1);
    root.AddCell(new Layout::CGroupLayoutCell(0, 4, 0, 0, 0, Layout::kLayoutColumn), Options(), 1);

    // The buttons are members, so they are created again for each layout but are neither owned by
    // it nor registered again with the button manager.
    m_okButton.CreateInWidget(&content);
    m_cancelButton.CreateInWidget(&content);
    m_okButton.SetText("Ok");
    m_cancelButton.SetText("Cancel");
    GetDefaultButtonManager().SetDefaultButton(&m_okButton);
    auto* const buttons = new Layout::CGroupLayoutCell(0, 0, 0, 0, 10, Layout::kLayoutRow);
    buttons->AddCell(NewWidgetCell(&m_okButton), Options(), 1);
    buttons->AddCell(NewWidgetCell(&m_cancelButton), Options(), 1);
    root.AddCell(buttons, Options(Core::Align::kRight), 1);

    // Visibility and list contents are settled before the first layout pass, so that the pass
    // works on the rows really shown.
    UpdateChannelRows();
    FillChannelLists();
    root.LayoutAt({0.0, 0.0});
}

void CAudioPluginIOWindow::ClearLayout()
{
    // The cells go first because they point to the widgets freed below. The channel lists and
    // buttons are not among those and survive.
    m_rootCell.reset();
    for (CSide* side : {&m_inputs, &m_outputs})
    {
        side->rows.clear();
        side->heading = nullptr;
    }
    m_ownedWidgets.clear();
}

void CAudioPluginIOWindow::UpdateChannelRows()
{
    const auto update = [](CSide& side, int count)
    {
        if (side.heading != nullptr)
        {
            // An automatic count is -1, which hides the heading and all rows just as 0 does. A
            // count of 2 shows the heading and rows 0 and 1, and hides the rest.
            side.heading->SetDisplayed(count > 0);
        }
        for (std::size_t i = 0; i < side.rows.size(); ++i)
        {
            side.rows[i]->SetDisplayed(static_cast<int>(i) < count);
        }
    };
    update(m_inputs, m_ioMap->GetInputsCount());
    update(m_outputs, m_ioMap->GetOutputsCount());
}

void CAudioPluginIOWindow::FillChannelLists()
{
    // Changing items and selection can raise the same event as a user's choice. While this is set
    // the two handlers ignore it, so that half-filled lists cannot overwrite the map.
    m_filling = true;
    const auto fill = [](CSide& side, int hostChannels, auto mapping)
    {
        const std::vector<std::string> items = ChannelListItems(hostChannels);
        for (std::size_t i = 0; i < side.lists.size(); ++i)
        {
            GUI::Widgets::CDropDownList& list = *side.lists[i];
            list.RemoveAllItems();
            list.ReserveItems(static_cast<int>(items.size()), 16);
            for (const std::string& item : items)
            {
                list.AddItem(item.c_str());
            }
            // Item 0 is "None", so host channel n sits at item n + 1 and a mapping of -1 selects
            // "None". With 2 host channels there are 3 items: mapping 1 selects item 2, while
            // mapping 5 would need item 6 and shows "None" instead, leaving the map unchanged.
            const int item = mapping(static_cast<int>(i)) + 1;
            list.SetSelectedIndex(item < list.GetItemCount() ? item : 0);
        }
    };
    fill(m_inputs, m_hostInputChannels, [this](int i) { return m_ioMap->GetInputMapping(i); });
    fill(m_outputs, m_hostOutputChannels, [this](int i) { return m_ioMap->GetOutputMapping(i); });
    m_filling = false;
}

void CAudioPluginIOWindow::OnChannelCountChanged()
{
    UpdateChannelRows();
    FillChannelLists();
    // There is no root cell before the window is created or after it is destroyed, and then there
    // is nothing to lay out.
    if (m_rootCell)
    {
        m_rootCell->LayoutAt({0.0, 0.0});
    }
}

void CAudioPluginIOWindow::OnInputChannelChosen(int index)
{
    if (!m_filling)
    {
        // Undoes the shift made when filling: item 0, "None", stores -1 and item 3 stores host
        // channel 2.
        m_ioMap->SetInputMapping(index,
                                 m_inputs.lists[static_cast<std::size_t>(index)]->GetSelectedIndex() - 1);
    }
}

void CAudioPluginIOWindow::OnOutputChannelChosen(int index)
{
    if (!m_filling)
    {
        m_ioMap->SetOutputMapping(index,
                                  m_outputs.lists[static_cast<std::size_t>(index)]->GetSelectedIndex() - 1);
    }
}

void CAudioPluginIOWindow::OnOk()
{
    // Set before the window is destroyed, because ShowModal reads it once the modal run ends. The
    // map already holds the choices, so nothing is copied here.
    m_accepted = true;
    DestroySystemObject();
}

void CAudioPluginIOWindow::OnCancel()
{
    // The edits stay in the map. Cancelling works because the caller, told false, can discard its
    // copy.
    m_accepted = false;
    DestroySystemObject();
}
} // namespace Orvik::Audio::PluginHost
