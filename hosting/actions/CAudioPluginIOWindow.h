#pragma once

#include "plugin/IAudioProcessor.h"

#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/IConstParamInfo.h"
#include "dsp/CProcessorIOMap.h"
#include "foundation/core/TArgCommand.h"
#include "foundation/core/TArgCommandWrapper.h"
#include "foundation/core/TCommand.h"
#include "gui/CWidgetEventsTarget.h"
#include "gui/CWindow.h"
#include "gui/controls/CButton.h"
#include "gui/controls/CDropDownList.h"
#include "gui/layout/CWidgetLayoutCell.h"
#include "skin/parser/skinmodel/TCaptureValueWrapper.h"
#include "system/TAsyncCommand.h"

#include <memory>
#include <vector>

namespace Orvik::Audio::PluginHost
{
// The modal window that edits a hosted plug-in's channel routing: how many
// input and output channels it uses ("Automatic" or a number), the host
// channel that feeds each input and takes each output, and whether unused
// channels are muted. It edits the map it is given (the caller's copy) and
// tells whether the user accepted it with "Ok". One channel list exists per
// channel of the processor's process description; the host channel lists
// offer "None" and the host channels given. GUI thread only.
class CAudioPluginIOWindow : public GUI::CWindow, public GUI::CWidgetEventsTarget
{
public:
    CAudioPluginIOWindow(DSP::CProcessorIOMap* map, Plugin::IAudioProcessor* processor, int hostInputChannels,
                         int hostOutputChannels);
    ~CAudioPluginIOWindow() override;

    // Creates the window owned by the parent widget's window (unowned for
    // null), centres it, runs it modally until it is closed; true when it was
    // closed with "Ok".
    bool ShowModal(GUI::IWidget* parent);

    bool CreateNativeWindow(wl::HWND parent) override;
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(const GUI::IEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;

private:
    using CCountParam =
        DataModel::TCaptureValueWrapper<DSP::CProcessorIOMap, DataModel::Objects::IConstParamInfo,
                                        DataModel::Objects::CParamInfo, int, int>;
    using CSwitchParam =
        DataModel::TCaptureValueWrapper<DSP::CProcessorIOMap, DataModel::Objects::IConstParamInfo,
                                        DataModel::Objects::CParamInfo, bool, bool>;
    using CListCommand = Core::TArgCommandWrapper<Core::TArgCommand<CAudioPluginIOWindow, int>>;

    // The lists and rows of one side.
    struct CSide
    {
        std::vector<std::unique_ptr<GUI::Widgets::CDropDownList>> lists;
        std::vector<std::unique_ptr<CListCommand>> commands;
        std::vector<Layout::ILayoutCell*> rows;
        Layout::ILayoutCell* heading = nullptr;
    };

    void BuildLayout(GUI::IWidget& content);
    GUI::CWidgetLayoutCell* AddLabel(const char* text);
    Layout::ILayoutCell* AddCountRow(const char* label, CCountParam& param, bool inputs);
    Layout::ILayoutCell* AddChannelColumn(const char* heading, CSide& side);
    void ClearLayout();
    void UpdateChannelRows();
    void FillChannelLists();
    void OnChannelCountChanged();
    void OnInputChannelChosen(int index);
    void OnOutputChannelChosen(int index);
    void OnOk();
    void OnCancel();

    DSP::CProcessorIOMap* m_ioMap;
    Plugin::IAudioProcessor* m_processor;
    int m_hostInputChannels;
    int m_hostOutputChannels;
    std::unique_ptr<GUI::CWidgetLayoutCell> m_rootCell;
    std::vector<std::unique_ptr<GUI::CWidget>> m_ownedWidgets;
    CCountParam m_inputsCountParam;
    CCountParam m_outputsCountParam;
    CSwitchParam m_muteUnusedParam;
    Core::TCommand<CAudioPluginIOWindow> m_inputsCountChangedCommand;
    Core::TCommand<CAudioPluginIOWindow> m_outputsCountChangedCommand;
    System::TAsyncCommand<CAudioPluginIOWindow> m_okCommand;
    System::TAsyncCommand<CAudioPluginIOWindow> m_cancelCommand;
    GUI::Widgets::CButton m_okButton;
    GUI::Widgets::CButton m_cancelButton;
    bool m_accepted = false;
    bool m_filling = false;
    CSide m_inputs;
    CSide m_outputs;
};
} // namespace Orvik::Audio::PluginHost
