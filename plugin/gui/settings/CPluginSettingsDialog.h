#pragma once

#include "plugin/gui/settings/CGeneralSettingsPane.h"
#include "plugin/gui/settings/CMIDICCSettingsPane.h"

#include "foundation/serialization/ISerializable.h"
#include "gui/CWidgetEventsTarget.h"
#include "gui/CWindow.h"
#include "gui/controls/CButton.h"
#include "gui/controls/CTabWidget.h"

namespace Orvik::Audio::Plugin
{
// The modal window in which the user edits the plug-in's settings: the
// pages "General", "Control Input" and "Control Output" (each only when it
// has something to show) and the buttons "Ok" and "Cancel". Every control
// works on working copies that the caller keeps alive and applies only when
// ShowModal answers true. The dialog remembers its tab through
// Serialize / DeSerialize ("v" 0, "tab" the tab position). GUI thread only.
class CPluginSettingsDialog : public GUI::CWindow,
                              public virtual Serialization::ISerializable,
                              public GUI::CWidgetEventsTarget
{
public:
    // Tab indices of SelectTab.
    static constexpr int kGeneralTab = 0;
    static constexpr int kInputTab = 1;
    static constexpr int kOutputTab = 2;

    using Params = std::vector<const DataModel::IConstCaptureParam*>;

    CPluginSettingsDialog(IConstMIDICCMessage& message, DataModel::CCaptureText& skinFile, Params inputParams,
                          Containers::IVector<IMIDICCSetting>& inputSettings, Params outputParams,
                          Containers::IVector<IMIDICCSetting>& outputSettings,
                          Core::TIValue<double>* refreshRate, Core::TIValue<bool>* useGlobalSkin,
                          Core::TIValue<bool>* useGlobalInput, Core::TIValue<bool>* useGlobalOutput,
                          Core::TIValue<bool>& sendMIDIOnChange);
    ~CPluginSettingsDialog() override;

    // Whether the general page shows the skin controls; before creation.
    void ShowSkinSettings(bool shown) { m_generalPane.ShowSkinSettings(shown); }
    // The controller's learn exclusion, joined by both MIDI pages.
    void SetLearnExclusion(CMIDILearnExclusion* exclusion);
    // By index in the full order ("General" 0, "Control Input" 1, "Control
    // Output" 2); without "General" the index is lowered by one. Negative
    // changes nothing.
    void SelectTab(int index);
    // The modal loop; true only when "Ok" closed the window.
    bool ShowModal();
    // Stops learning and closes the window as "Cancel" does.
    void Cancel() { Close(false); }

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    bool CreateNativeWindow(wl::HWND parent) override;
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(const GUI::IEvent& event) override;

    // The parts, for the opener's tests.
    GUI::Widgets::CTabWidget& GetTabs() { return m_tabs; }
    int GetTabCount() const { return static_cast<int>(m_tabTitles.size()); }
    const char* GetTabTitle(int position) const;
    CGeneralSettingsPane& GetGeneralPane() { return m_generalPane; }
    CMIDICCSettingsPane& GetInputPane() { return m_inputPane; }
    CMIDICCSettingsPane& GetOutputPane() { return m_outputPane; }
    GUI::Widgets::CButton& GetOkButton() { return m_okButton; }
    GUI::Widgets::CButton& GetCancelButton() { return m_cancelButton; }

private:
    void OnOk();
    void OnCancel();
    void Close(bool accepted);
    bool HasGeneralPage() const;

    Core::ICommand* m_okConnection = nullptr;
    Core::ICommand* m_cancelConnection = nullptr;
    mutable GUI::Widgets::CTabWidget m_tabs;
    CGeneralSettingsPane m_generalPane;
    CMIDICCSettingsPane m_inputPane;
    CMIDICCSettingsPane m_outputPane;
    GUI::Widgets::CButton m_okButton;
    GUI::Widgets::CButton m_cancelButton;
    bool m_accepted = false;
    int m_inputCount;
    int m_outputCount;
    std::vector<const char*> m_tabTitles;
};
} // namespace Orvik::Audio::Plugin
