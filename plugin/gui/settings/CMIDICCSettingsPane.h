#pragma once

#include "plugin/gui/midi/CMIDILearnExclusion.h"
#include "plugin/gui/settings/CColumnLink.h"
#include "plugin/gui/settings/CDisableWhileOn.h"
#include "plugin/gui/settings/CLearnSwitch.h"

#include "plugin/IConstMIDICCMessage.h"
#include "plugin/IMIDICCSetting.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/core/TIValue.h"
#include "foundation/containers/IVector.h"
#include "gui/CLightWidgetAdapter.h"
#include "gui/CWidgetEventsTarget.h"
#include "gui/ICreatableWidget.h"
#include "gui/controls/CScrollablePane.h"
#include "gui/layout/ILayoutCell.h"

#include <memory>
#include <vector>

namespace Orvik::GUI
{
class CCursor;
class CWidget;
} // namespace Orvik::GUI

namespace Orvik::Graphics
{
class IFont;
}

namespace Orvik::DataModel::GUIWidgets
{
class CGUIParamTextControl;
}

namespace Orvik::Layout
{
class CTableLayoutCell;
}

namespace Orvik::Audio::Plugin
{
// The page "Control Input" or "Control Output" of the settings dialog: one
// row per parameter (as many as there are both settings and parameters)
// editing that parameter's MIDI assignment in the caller's working copy,
// a master row setting a column for every row, and, when a use-global flag
// is given, "Use global setting", which disables everything else of the
// page while it is on. The input page also has "Send MIDI events when
// parameters values change". Built once when the page is first shown; the
// message, parameters, settings and flags outlive the pane. GUI thread only.
class CMIDICCSettingsPane : public GUI::Widgets::CScrollablePane,
                            public virtual GUI::ICreatableWidget,
                            public GUI::CWidgetEventsTarget
{
public:
    static constexpr int kCurveCount = 13;

    CMIDICCSettingsPane(IConstMIDICCMessage& message,
                        std::vector<const DataModel::IConstCaptureParam*> params,
                        Containers::IVector<IMIDICCSetting>& settings, Core::TIValue<bool>* useGlobal);
    ~CMIDICCSettingsPane() override;

    // Set by the dialog before the page is created.
    void SetOutput(bool output) { m_isOutput = output; }
    void SetSendMIDIOnChange(Core::TIValue<bool>* flag) { m_sendMIDIOnChange = flag; }
    // The controller's exclusion that the rows' learn switches join; without
    // one they are exclusive among themselves only.
    void SetLearnExclusion(CMIDILearnExclusion* exclusion) { m_exclusion = exclusion; }
    // Turns off the learning of every row.
    void StopLearning();
    bool IsOutput() const { return m_isOutput; }

    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(const GUI::IEvent& event) override;

    // The response name that the drop-down item of the curve value shows.
    static const char* GetResponseName(int curve, bool output);

    // What the page built, for its owner and its tests.
    struct CRowControls
    {
        GUI::CWidget* automation = nullptr;
        GUI::CWidget* midi = nullptr;
        GUI::CWidget* channel = nullptr;
        GUI::CWidget* number = nullptr;
        GUI::CWidget* learn = nullptr;
        CLearnSwitch* learnSwitch = nullptr;
        GUI::CWidget* response = nullptr;
        DataModel::GUIWidgets::CGUIParamTextControl* min = nullptr;
        DataModel::GUIWidgets::CGUIParamTextControl* max = nullptr;
    };
    struct CMasterControls
    {
        DataModel::ICaptureParam* automation = nullptr;
        DataModel::ICaptureParam* midi = nullptr;
        DataModel::ICaptureParam* channel = nullptr;
        DataModel::ICaptureParam* response = nullptr;
    };
    int GetColumnCount() const { return m_columnCount; }
    const std::vector<CRowControls>& GetRows() const { return m_rows; }
    const CMasterControls& GetMasters() const { return m_masters; }
    GUI::CWidget* GetUseGlobalBox() const { return m_useGlobalBox; }
    GUI::CWidget* GetSendMIDIBox() const { return m_sendMIDIBox; }

private:
    using Cell = Layout::ILayoutCell*;

    Cell Label(const char* text, const Graphics::IFont& font);
    Cell Stack(const char* top, const char* bottom, const Graphics::IFont& bottomFont);
    // The control, created hidden in the content and owned by the pane; the
    // enable-bound ones follow "Use global setting".
    Cell Control(GUI::CWidget* control, bool enableBound);
    DataModel::ICaptureParam* Keep(DataModel::ICaptureParam* capture);
    GUI::CWidget* CheckBox(DataModel::ICaptureParam* param);
    GUI::CWidget* NumberBox(DataModel::ICaptureParam* param);
    GUI::CWidget* ResponseList(DataModel::ICaptureParam* param);
    // The list as a control, with the response names in the page's order.
    Cell ResponseCell(GUI::CWidget* list);
    Cell TextControl(DataModel::ICaptureParam* param, const DataModel::IConstCaptureParam& row,
                     DataModel::GUIWidgets::CGUIParamTextControl*& made);
    void BuildHeader(Layout::CTableLayoutCell& table);
    void BuildMasterRow(Layout::CTableLayoutCell& table);
    void BuildRow(Layout::CTableLayoutCell& table, IMIDICCSetting& setting,
                  const DataModel::IConstCaptureParam& param);
    void AddEmpty(Layout::CTableLayoutCell& table, int count);

    Containers::IVector<IMIDICCSetting>& m_settings;
    std::vector<const DataModel::IConstCaptureParam*> m_params;
    IConstMIDICCMessage& m_message;
    bool m_isOutput = false;
    Core::TIValue<bool>* m_useGlobal;
    Core::TIValue<bool>* m_sendMIDIOnChange = nullptr;
    std::unique_ptr<GUI::CLightWidgetAdapter> m_content;
    std::vector<std::unique_ptr<GUI::CWidget>> m_controls;
    std::vector<std::unique_ptr<DataModel::IConstCaptureParam>> m_captures;
    std::vector<std::unique_ptr<CColumnLink>> m_columnLinks;
    CMIDILearnExclusion m_ownExclusion;
    CMIDILearnExclusion* m_exclusion = nullptr;
    std::vector<std::unique_ptr<CLearnSwitch>> m_learnSwitches;
    CDisableWhileOn m_enableBindings;
    std::unique_ptr<Graphics::IFont> m_headerFont;
    std::unique_ptr<Graphics::IFont> m_masterFont;
    std::unique_ptr<GUI::CCursor> m_resizeCursor;
    std::vector<CRowControls> m_rows;
    CMasterControls m_masters;
    GUI::CWidget* m_useGlobalBox = nullptr;
    GUI::CWidget* m_sendMIDIBox = nullptr;
    int m_columnCount = 0;
};
} // namespace Orvik::Audio::Plugin
