/*
 * Builds the modal settings window and carries the user's answer back to the caller. The
 * constructor hands the caller's working copies to the three pages, OnCreate turns the pages that
 * have something to show into tabs above the two buttons, and ShowModal runs the loop. Both
 * buttons and Cancel end in Close, which records the answer that ShowModal returns. Nothing here
 * copies settings back, so applying them is left to the caller.
 */
#include "plugin/gui/settings/CPluginSettingsDialog.h"

#include "plugin/gui/settings/PaneLayout.h"
#include "plugin/gui/values/MemberBinding.h"

#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "gui/CCursor.h"
#include "gui/WindowCreation.h"
#include "gui/layout/CWidgetLayoutCell.h"

#include <memory>

namespace Orvik::Audio::Plugin
{
namespace
{
// A page has to fit inside the tab control: 5 + 695 = 700 of 710 across, and 24 + 510 = 534 of 540
// down.
const Core::C2DSize kPageSize{695, 510};
const Core::C2DPoint kPagePosition{5, 24};
const Core::C2DSize kTabsSize{710, 540};
constexpr int kWorkingCursor = 11;

// Shows the system's busy cursor while the window builds its content.
class CBusyCursor
{
public:
    // The cursor in use is remembered here and put back however the scope is left. If the system
    // cursor can't be created, m_busy stays null and both ends leave the widget alone.
    explicit CBusyCursor(GUI::IWidget& widget) : m_widget(widget), m_previous(widget.GetCursor())
    {
        m_busy.reset(GUI::CCursor::CreateSystemCursor(kWorkingCursor));
        if (m_busy != nullptr)
            m_widget.SetCursor(m_busy.get());
    }
    ~CBusyCursor()
    {
        if (m_busy != nullptr)
            m_widget.SetCursor(m_previous);
    }
    CBusyCursor(const CBusyCursor&) = delete;
    CBusyCursor& operator=(const CBusyCursor&) = delete;

private:
    GUI::IWidget& m_widget;
    GUI::ICursor* m_previous;
    std::unique_ptr<GUI::CCursor> m_busy;
};
} // namespace

CPluginSettingsDialog::CPluginSettingsDialog(
    IConstMIDICCMessage& message, DataModel::CCaptureText& skinFile, Params inputParams,
    Containers::IVector<IMIDICCSetting>& inputSettings, Params outputParams,
    Containers::IVector<IMIDICCSetting>& outputSettings, Core::TIValue<double>* refreshRate,
    Core::TIValue<bool>* useGlobalSkin, Core::TIValue<bool>* useGlobalInput,
    Core::TIValue<bool>* useGlobalOutput, Core::TIValue<bool>& sendMIDIOnChange)
    : CWidgetEventsTarget(CWindow::GetEventsTarget()), m_generalPane(skinFile, useGlobalSkin, refreshRate),
      m_inputPane(message, std::move(inputParams), inputSettings, useGlobalInput),
      m_outputPane(message, std::move(outputParams), outputSettings, useGlobalOutput),
      m_inputCount(inputSettings.GetCount()), m_outputCount(outputSettings.GetCount())
{
    m_outputPane.SetOutput(true);
    m_inputPane.SetSendMIDIOnChange(&sendMIDIOnChange);
}

CPluginSettingsDialog::~CPluginSettingsDialog()
{
    m_inputPane.StopLearning();
    m_outputPane.StopLearning();
    if (m_okConnection != nullptr)
        m_okButton.GetClickEvent().RemoveListener(m_okConnection, true);
    if (m_cancelConnection != nullptr)
        m_cancelButton.GetClickEvent().RemoveListener(m_cancelConnection, true);
    // The window goes first, while the pages it shows still exist.
    if (IsCreated())
        DestroySystemObject();
    // The pages are declared after m_tabs and so are destroyed before it; emptying it here keeps
    // it from holding pointers to dead pages.
    m_tabs.RemoveAllTabs();
}

bool CPluginSettingsDialog::CreateNativeWindow(wl::HWND parent)
{
    SetCloseOnEscape(true);
    return GUI::CreateDialogWindow(*this, parent, 0);
}

bool CPluginSettingsDialog::HasGeneralPage() const
{
    return m_generalPane.HasRefreshRate() || m_generalPane.AreSkinSettingsShown();
}

// Titles are pushed together with their tabs, so a position counts shown pages only: without
// "General", position 0 is "Control Input" if that page is shown. A position out of range gives
// null.
const char* CPluginSettingsDialog::GetTabTitle(int position) const
{
    return position >= 0 && position < GetTabCount() ? m_tabTitles[static_cast<std::size_t>(position)]
                                                     : nullptr;
}

bool CPluginSettingsDialog::OnCreate(const GUI::IEvent& event)
{
    CWidgetEventsTarget::OnCreate(event);
    GUI::IWidget* client = GetContentWidget();
    if (client == nullptr)
        return false;
    const CBusyCursor busy(*client);
    GUI::CWidgetLayoutCell root(client, 4, 4, 4, Layout::kLayoutColumn);
    root.SetAutoSize(true);
    m_tabs.SetSize(kTabsSize);
    m_tabs.CreateInWidget(client);
    AddAligned(root, MakeCell(m_tabs));
    const auto addPage = [this](GUI::Widgets::CScrollablePane& pane, const char* title)
    {
        pane.SetSize(kPageSize);
        pane.SetPosition(kPagePosition);
        m_tabTitles.push_back(title);
        m_tabs.AddTab(&pane, title, 0, nullptr);
    };
    if (HasGeneralPage())
        addPage(m_generalPane, "General");
    if (m_inputCount > 0)
        addPage(m_inputPane, "Control Input");
    if (m_outputCount > 0)
        addPage(m_outputPane, "Control Output");
    m_okButton.SetText("Ok");
    m_cancelButton.SetText("Cancel");
    m_okButton.CreateInWidget(client);
    m_cancelButton.CreateInWidget(client);
    auto* buttons = MakeGroup(Layout::kLayoutRow, 2, 2, 5);
    AddAligned(*buttons, MakeCell(m_okButton));
    AddAligned(*buttons, MakeCell(m_cancelButton));
    AddAligned(root, buttons, Core::Align::kRight);
    root.LayoutAt({0.0, 0.0});
    // The null checks keep a repeated OnCreate from attaching a second listener, of which the
    // destructor could remove only one.
    if (m_okConnection == nullptr)
        m_okConnection = AddMemberListener(m_okButton.GetClickEvent(), this, &CPluginSettingsDialog::OnOk);
    if (m_cancelConnection == nullptr)
        m_cancelConnection =
            AddMemberListener(m_cancelButton.GetClickEvent(), this, &CPluginSettingsDialog::OnCancel);
    return true;
}

void CPluginSettingsDialog::SetLearnExclusion(CMIDILearnExclusion* exclusion)
{
    m_inputPane.SetLearnExclusion(exclusion);
    m_outputPane.SetLearnExclusion(exclusion);
}

void CPluginSettingsDialog::OnOk()
{
    Close(true);
}

void CPluginSettingsDialog::OnCancel()
{
    Close(false);
}

void CPluginSettingsDialog::Close(bool accepted)
{
    // Stored before the window is destroyed, so the answer is in place when ShowModal reads it. A
    // closing that doesn't pass through here leaves the initial false.
    m_accepted = accepted;
    m_inputPane.StopLearning();
    m_outputPane.StopLearning();
    if (IsCreated())
        DestroySystemObject();
}

void CPluginSettingsDialog::SelectTab(int index)
{
    if (index < 0)
        return;
    // Without "General", kOutputTab (2) becomes 1, the second tab when the input page is shown,
    // while 0 stays 0 and picks the first tab.
    if (!HasGeneralPage() && index > 0)
        --index;
    m_tabs.SetSelectedIndex(index);
}

bool CPluginSettingsDialog::ShowModal()
{
    RunModal(true);
    return m_accepted;
}

bool CPluginSettingsDialog::Serialize(Serialization::IWriteDataStream& stream) const
{
    const bool version = stream.WriteInt("v", 0);
    // This is the position among the shown tabs, not an index for SelectTab, so DeSerialize passes
    // it on without lowering it. It is written even if "v" failed.
    const int tab = m_tabs.GetSelectedIndex();
    return stream.WriteInt("tab", tab) && version;
}

bool CPluginSettingsDialog::DeSerialize(const Serialization::IReadDataStream& stream)
{
    int version = 0;
    int tab = 0;
    // Both values must be read before the selection is touched, so a failed read keeps the current
    // tab.
    if (!stream.ReadInt("v", version) || !stream.ReadInt("tab", tab))
        return false;
    m_tabs.SetSelectedIndex(tab);
    return true;
}
} // namespace Orvik::Audio::Plugin
