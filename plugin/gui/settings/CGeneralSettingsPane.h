#pragma once

#include "plugin/gui/settings/CDisableWhileOn.h"

#include "datamodel/CCaptureText.h"
#include "datamodel/CaptureIdentities.h"
#include "datamodel/core/TIValue.h"
#include "gui/CLightWidgetAdapter.h"
#include "gui/CTextLightWidget.h"
#include "gui/CWidgetEventsTarget.h"
#include "gui/ICreatableWidget.h"
#include "gui/controls/CButton.h"
#include "gui/controls/CScrollablePane.h"
#include "gui/controls/CTextEditBoxBase.h"
#include "gui/layout/ILayoutCell.h"
#include "skin/widgets/CGUISysParamCheckBox.h"
#include "skin/widgets/CGUISysParamTextEditBox.h"

#include <memory>

namespace Orvik::Audio::Plugin
{
// The page "General" of the settings dialog: "Use global skin" (when that
// flag is given), the skin file path with "Browse..." (unless the skin
// settings are hidden) and the output data refresh rate (when given). Every
// control writes straight into the caller's working copies, which outlive
// the pane. The path box and "Browse..." are disabled while "Use global
// skin" is on. GUI thread only.
class CGeneralSettingsPane : public GUI::Widgets::CScrollablePane,
                             public virtual GUI::ICreatableWidget,
                             public GUI::CWidgetEventsTarget
{
public:
    CGeneralSettingsPane(DataModel::CCaptureText& skinFile, Core::TIValue<bool>* useGlobalSkin,
                         Core::TIValue<double>* refreshRate);
    ~CGeneralSettingsPane() override;

    // Set before the page is created; later changes do not reach a built page.
    void ShowSkinSettings(bool shown) { m_skinSettingsShown = shown; }
    bool HasRefreshRate() const { return m_refreshRateBox != nullptr; }
    bool AreSkinSettingsShown() const { return m_skinSettingsShown; }

    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(const GUI::IEvent& event) override;

    // The controls, for the dialog's owner and its tests.
    GUI::Widgets::CTextEditBoxBase& GetSkinFileBox() { return m_skinFileBox; }
    GUI::Widgets::CButton& GetBrowseButton() { return m_browseButton; }
    DataModel::GUIWidgets::CGUISysParamCheckBox* GetUseGlobalSkinBox() { return m_useGlobalSkinBox.get(); }
    DataModel::GUIWidgets::CGUISysParamTextEditBox* GetRefreshRateBox() { return m_refreshRateBox.get(); }

private:
    void OnBrowse();
    Layout::ILayoutCell* Label(const char* text);

    Core::ICommand* m_browseConnection = nullptr;
    std::unique_ptr<GUI::CLightWidgetAdapter> m_content;
    GUI::Widgets::CTextEditBoxBase m_skinFileBox;
    GUI::Widgets::CButton m_browseButton;
    std::unique_ptr<DataModel::ICaptureParam> m_useGlobalSkinParam;
    std::unique_ptr<DataModel::ICaptureParam> m_refreshRateParam;
    std::unique_ptr<DataModel::GUIWidgets::CGUISysParamCheckBox> m_useGlobalSkinBox;
    std::unique_ptr<DataModel::GUIWidgets::CGUISysParamTextEditBox> m_refreshRateBox;
    CDisableWhileOn m_enableBindings;
    bool m_skinSettingsShown = true;
};
} // namespace Orvik::Audio::Plugin
