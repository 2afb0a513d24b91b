/*
 * Builds a settings page in two stages: the constructor wraps the given values as parameters and
 * makes their controls, and OnCreate puts these into a column of rows once the pane has a window.
 * A null flag or rate gets no parameter and no control, and OnCreate then leaves out its row.
 * Edits in those controls pass through the parameters to the caller's values, while "Browse..."
 * hands its result to the text value of the path box. Destruction runs the other way, from the
 * content and the controls back to the parameters.
 */
#include "plugin/gui/settings/CGeneralSettingsPane.h"

#include "plugin/gui/settings/PaneLayout.h"
#include "plugin/gui/settings/SettingsParams.h"
#include "plugin/gui/values/MemberBinding.h"
#include "plugin/gui/values/PluginValueWrappers.h"

#include "datamodel/objects/ParamValueType.h"
#include "gui/controls/CFileOpenDialog.h"
#include "plugin/gui/controller/SkinPaths.h"

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr int kPathBoxWidth = 500;
constexpr int kPathBoxHeight = 20;
constexpr int kRateBoxWidth = 35;
constexpr double kMinRate = 1.0;
constexpr double kMaxRate = 500.0;
constexpr double kDefaultRate = 20.0;
} // namespace

CGeneralSettingsPane::CGeneralSettingsPane(DataModel::CCaptureText& skinFile,
                                           Core::TIValue<bool>* useGlobalSkin,
                                           Core::TIValue<double>* refreshRate)
    : CWidgetEventsTarget(CScrollablePane::GetEventsTarget()), m_content(MakePageContent()),
      m_skinFileBox(&skinFile), m_enableBindings(useGlobalSkin)
{
    m_browseConnection =
        AddMemberListener(m_browseButton.GetClickEvent(), this, &CGeneralSettingsPane::OnBrowse);
    if (useGlobalSkin != nullptr)
    {
        // The parameter comes first because the check box is built on a plain pointer to it and
        // does not own it.
        m_useGlobalSkinParam.reset(CreateFlagParam(*useGlobalSkin));
        m_useGlobalSkinBox =
            std::make_unique<DataModel::GUIWidgets::CGUISysParamCheckBox>(m_useGlobalSkinParam.get());
    }
    if (refreshRate != nullptr)
    {
        DataModel::Objects::CParamInfo info =
            MakeParamInfo(DataModel::Objects::kParamTypeReal, kMinRate, kMaxRate, kDefaultRate);
        m_refreshRateParam.reset(CreateParamValueWrapper(refreshRate, info));
        m_refreshRateBox =
            std::make_unique<DataModel::GUIWidgets::CGUISysParamTextEditBox>(m_refreshRateParam.get());
        // Shows whole numbers although the parameter is real: 29.6 appears as 30, while formatting
        // alone leaves the value at 29.6.
        m_refreshRateBox->GetBinding().GetDataToText().GetNumberConverter().SetFormat("%.0f");
        m_refreshRateBox->GetBinding().GetDataToText().SetTemplate("{value}");
    }
}

CGeneralSettingsPane::~CGeneralSettingsPane()
{
    // The pane lets go of the content first, so it holds no pointer to it when m_content is freed
    // at the end.
    SetContent(nullptr, false);
    // From here a change of the flag reaches no control, which matters while they are being
    // destroyed.
    m_enableBindings.Clear();
    if (m_browseConnection != nullptr)
        m_browseButton.GetClickEvent().RemoveListener(m_browseConnection, true);
    // The controls go before the parameters they show.
    m_refreshRateBox.reset();
    m_useGlobalSkinBox.reset();
    m_refreshRateParam.reset();
    m_useGlobalSkinParam.reset();
    m_content.reset();
}

// Puts the text into the root widget of m_content and returns a cell for it; the text shows up in
// the layout only once the caller adds that cell to a group.
Layout::ILayoutCell* CGeneralSettingsPane::Label(const char* text)
{
    auto* label = new GUI::LightWidgets::CTextLightWidget(true, true);
    label->GetText().SetValue(text);
    m_content->GetRootWidget()->AddChild(label, 1, nullptr);
    return MakeCell(*label);
}

bool CGeneralSettingsPane::OnCreate(const GUI::IEvent& event)
{
    CWidgetEventsTarget::OnCreate(event);
    m_content->CreateInWidget(this);
    auto* root = MakeGroup(Layout::kLayoutColumn, 15, 5, 5);
    // The layout tree is needed only while the page is built. This owner frees the root on return,
    // after FinishPage has used it.
    const std::unique_ptr<Layout::ILayoutCell> owner(root);
    if (m_useGlobalSkinBox != nullptr)
    {
        auto* row = MakeGroup(Layout::kLayoutRow, 0, 0, 5);
        m_useGlobalSkinBox->CreateInWidget(m_content.get());
        AddAligned(*row, MakeCell(*m_useGlobalSkinBox), Core::Align::kLeft, Core::Align::kVCenter);
        AddAligned(*row, Label("Use global skin"), Core::Align::kLeft, Core::Align::kVCenter);
        AddAligned(*root, row);
    }
    if (m_skinSettingsShown)
    {
        AddAligned(*root, MakeGroup(Layout::kLayoutColumn, 0, 0, 0), Core::Align::kHCenter);
        AddAligned(*root, Label("Skin file path:"));
        auto* row = MakeGroup(Layout::kLayoutRow, 0, 0, 10);
        m_skinFileBox.SetSize({kPathBoxWidth, kPathBoxHeight});
        m_skinFileBox.CreateInWidget(m_content.get());
        m_browseButton.SetText("Browse...");
        m_browseButton.CreateInWidget(m_content.get());
        AddAligned(*row, MakeCell(m_skinFileBox), Core::Align::kLeft, Core::Align::kVCenter);
        AddAligned(*row, MakeCell(m_browseButton), Core::Align::kLeft, Core::Align::kVCenter);
        AddAligned(*root, row);
        // Adding a control sets its state at once, so with "Use global skin" already on the page
        // opens with both disabled.
        m_enableBindings.Add(m_skinFileBox);
        m_enableBindings.Add(m_browseButton);
    }
    if (m_refreshRateBox != nullptr)
    {
        auto* row = MakeGroup(Layout::kLayoutRow, 0, 0, 5);
        m_refreshRateBox->SetSize({kRateBoxWidth, m_refreshRateBox->GetSize().height});
        m_refreshRateBox->CreateInWidget(m_content.get());
        AddAligned(*row, Label("Output data refresh rate:"), Core::Align::kLeft, Core::Align::kVCenter);
        AddAligned(*row, MakeCell(*m_refreshRateBox), Core::Align::kLeft, Core::Align::kVCenter);
        AddAligned(*row, Label("Hz"), Core::Align::kLeft, Core::Align::kVCenter);
        AddAligned(*root, row);
    }
    FinishPage(*root, *m_content, *this);
    return true;
}

void CGeneralSettingsPane::OnBrowse()
{
    GUI::Dialogs::CFileOpenDialog dialog;
    dialog.AddFilter("Skin Files (*.xml)", "*.xml");
    const char* current = m_skinFileBox.GetText();
    // A path that is empty or names no existing file is not passed on, and the dialog then opens
    // without a preselected file.
    if (current != nullptr && IsExistingFile(current))
        dialog.SetFileName(current);
    char* path = nullptr;
    if (!dialog.Show(this, path))
        return;
    // Show hands over an array on success, and this frees it on every way out. After a cancel the
    // method has already returned.
    const std::unique_ptr<char[]> owned(path);
    // Goes through the value behind the box, so the caller's working copy can change along with
    // the shown text.
    if (DataModel::TICaptureValue<const char*>* value = m_skinFileBox.GetTextValue())
        value->SetValue(path);
}
} // namespace Orvik::Audio::Plugin
