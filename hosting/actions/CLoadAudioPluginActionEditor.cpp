/*
 * Keeps one editor window, created on first use, in step with the running plug-in, the show-editor
 * parameter and the stored position. OpenEditorWindow does the full sequence of filling, raising,
 * placing and showing, and the paths here that bring up an editor lead to it. Window and
 * parameters each write to the other, so guards stop an own change from returning as a user's:
 * m_editorSyncEnabled for visibility, m_placingEditor and m_ownPlacement for moves, and cleared
 * pointers while a position is stored. The displayed name follows the same running plug-in.
 */
#include "hosting/actions/CLoadAudioPluginAction.h"

#include "hosting/actions/CPluginEditorWindow.h"
#include "hosting/actions/EditPluginIOMap.h"
#include "hosting/actions/SlotValue.h"

#include "plugin/IAudioPlugin.h"
#include "plugin/gui/editor/CSkinPluginEditor.h"
#include "skin/widgets/CGUISysStringFineEditDialog.h"
#include "skin/widgets/FineEditDialogLayout.h"

#include "gui/CenterWindow.h"
#include "gui/IWidget.h"
#include "gui/WindowGeometry.h"

#include <climits>
#include <cmath>
#include <optional>
#include <string>

// The editor window of the running plug-in: when it opens and closes, where
// it is placed, how it follows the skin's window, which editor it shows, the
// slot's displayed name, renaming and the audio routing window.
namespace Orvik::Audio::PluginHost
{
namespace
{
// Either position parameter at this value means that none is stored.
constexpr int kNoPosition = 9999999;
constexpr int kRenameWidth = 120;

// Half away from zero; a value beyond the int range (or not a number) stands
// for no position.
int RoundedPosition(const DataModel::IConstCaptureParam& param)
{
    const double value = std::round(param.GetValue());
    // The negated form also catches NaN, for which both comparisons are false; converting such a
    // value to int would be undefined. 12.5 gives 13, -12.5 gives -13 and 3e10 gives kNoPosition.
    if (!(value >= static_cast<double>(INT_MIN) && value <= static_cast<double>(INT_MAX)))
    {
        return kNoPosition;
    }
    return static_cast<int>(value);
}

std::string TextOf(const DataModel::ICaptureString* string)
{
    const char* text = string != nullptr ? string->GetValue() : nullptr;
    return text != nullptr ? text : "";
}
} // namespace

// With a parameter this is the wanted state, which can be true while no window is visible;
// OnWidgetTopLevelChanged relies on that difference.
bool CLoadAudioPluginAction::IsEditorShown() const
{
    if (m_showEditorParam != nullptr)
    {
        return m_showEditorParam->GetValue() != 0.0;
    }
    return m_editorWindow != nullptr && m_editorWindow->IsVisible();
}

bool CLoadAudioPluginAction::HasEditorPosition() const
{
    // The vertical parameter may be absent, the horizontal one may not. Horizontal 200 alone
    // counts as a position; with a vertical of 9999999 beside it, it does not.
    return m_editorHPositionParam != nullptr && RoundedPosition(*m_editorHPositionParam) != kNoPosition &&
           (m_editorVPositionParam == nullptr || RoundedPosition(*m_editorVPositionParam) != kNoPosition);
}

// Without a running plug-in no window is touched, but with updateParam the parameter is still set
// to 0, even when show is true.
void CLoadAudioPluginAction::ShowPluginEditor(bool show, bool updateParam)
{
    const bool running = GetRunningPlugin() != nullptr;
    if (running)
    {
        if (!show || m_skinWidget == nullptr)
        {
            if (m_editorWindow != nullptr)
            {
                m_editorWindow->SetVisible(false);
            }
        }
        else
        {
            OpenEditorWindow();
        }
    }
    if (m_showEditorParam != nullptr && updateParam)
    {
        // Switched off so that OnShowEditorParamChanged ignores this write. The former value is
        // put back, not true, so an outer call that switched it off stays in control.
        const bool sync = m_editorSyncEnabled;
        m_editorSyncEnabled = false;
        SetParam(m_showEditorParam, show && running ? 1.0 : 0.0);
        m_editorSyncEnabled = sync;
    }
}

void CLoadAudioPluginAction::ToggleEditor()
{
    ReportLoadError(!IsEditorShown(), true);
}

void CLoadAudioPluginAction::OnShowEditorParamChanged()
{
    if (m_showEditorParam == nullptr || !m_editorSyncEnabled || GetRunningPlugin() == nullptr)
    {
        return;
    }
    // The window is driven directly, since the parameter already has its new value. A non-zero
    // value without a skin widget falls to the other branch and hides the window.
    if (m_showEditorParam->GetValue() != 0.0 && m_skinWidget != nullptr)
    {
        OpenEditorWindow();
    }
    else if (m_editorWindow != nullptr)
    {
        m_editorWindow->SetVisible(false);
    }
}

void CLoadAudioPluginAction::OpenEditorWindow()
{
    Plugin::IAudioPlugin* plugin = GetRunningPlugin();
    if (plugin == nullptr)
    {
        return;
    }
    if (m_editorWindow == nullptr)
    {
        m_editorWindow = new CPluginEditorWindow(m_skinWidget);
        m_editorWindow->GetUserClosedEvent().AddListener(&m_editorClosedCommand);
        m_editorWindow->GetMoveEvent().AddListener(&m_editorMovedCommand);
        m_editorWindow->GetSizeChangedEvent().AddListener(&m_editorResizedCommand);
        m_editorWindow->SetTitlePrefix(m_config.displayPrefix.c_str());
    }
    m_editorWindow->SetVisible(false);
    const IAudioPluginPropertyValue* value = PluginValueOf(m_pluginPropertyView);
    const auto* scaling = value != nullptr ? static_cast<const IPluginEditorScaling*>(value->GetInterface(
                                                 Runtime::TTypeIdentity<IPluginEditorScaling>::Id))
                                           : nullptr;
    const bool autoScale = scaling != nullptr && scaling->GetAutoScaleEditor();
    // Filling and raising the window can move it. With the listener attached, OnEditorMoved would
    // store such a move as the user's position.
    m_editorWindow->GetMoveEvent().RemoveAllOf(&m_editorMovedCommand);
    m_editorWindow->SetMessageLog(GetMessageLog());
    m_editorWindow->ShowEditor(GetEditor(*plugin), &plugin->GetInfo(), m_skinWidget, autoScale);
    RaiseEditorWindow();
    m_editorWindow->GetMoveEvent().AddListener(&m_editorMovedCommand);
    ApplyEditorPosition();
    if (const std::string custom = TextOf(m_pluginCustomNameString); !custom.empty())
    {
        m_editorWindow->SetTitlePrefix((m_config.displayPrefix + custom + " / ").c_str());
    }
    m_editorWindow->SetVisible(IsAlive());
}

void CLoadAudioPluginAction::ReplaceWithEditorClosed(const std::function<void()>& replace)
{
    const bool closed = m_editorWindow != nullptr && m_editorWindow->IsEditorOpen();
    if (closed)
    {
        // The window shows an editor of the plug-in about to be replaced, so it lets go of it
        // first.
        m_editorWindow->OpenEditor(nullptr, nullptr, nullptr, false);
    }
    replace();
    // Unless the reload handler opened it on a new instance, it opens again on
    // the plug-in that stayed.
    if (closed && m_editorWindow != nullptr && m_editorWindow->GetEditor() == nullptr && IsEditorShown() &&
        m_skinWidget != nullptr)
    {
        OpenEditorWindow();
    }
}

void CLoadAudioPluginAction::RaiseEditorWindow()
{
    if (m_alwaysOnTopParam != nullptr && m_alwaysOnTopParam->GetValue() != 0.0)
    {
        m_editorWindow->SetTopMost();
    }
    else
    {
        m_editorWindow->BringToFront();
    }
}

// The move this makes is the action's own: the move event, which may come
// later, does not take it for the user's.
void CLoadAudioPluginAction::PlaceEditorWindow(const std::optional<Core::C2DPoint>& position)
{
    // The flag covers move events sent during the call; m_ownPlacement covers those that arrive
    // after it.
    m_placingEditor = true;
    if (position.has_value())
    {
        m_editorWindow->SetPosition(*position);
    }
    else
    {
        GUI::CenterWindow(*m_editorWindow);
    }
    m_placingEditor = false;
    m_editorCentred = !position.has_value();
    m_ownPlacement = m_editorWindow->GetPosition();
}

// Both parameters are forgotten while they are written, so that their change
// does not move the window back.
void CLoadAudioPluginAction::WriteEditorPosition(const Core::C2DPoint& position)
{
    DataModel::ICaptureParam* horizontal = m_editorHPositionParam;
    DataModel::ICaptureParam* vertical = m_editorVPositionParam;
    m_editorHPositionParam = nullptr;
    m_editorVPositionParam = nullptr;
    // The axes are written one after the other. A reaction to the first write would pair the new x
    // with the old y.
    SetParam(horizontal, position.x);
    SetParam(vertical, position.y);
    m_editorHPositionParam = horizontal;
    m_editorVPositionParam = vertical;
}

// A window opens at a first size until its editor told its own, so where it
// was placed is placed again with the editor's size.
void CLoadAudioPluginAction::OnEditorResized()
{
    if (m_editorWindow == nullptr || !IsAlive())
    {
        return;
    }
    if (!m_editorCentred)
    {
        ApplyEditorPosition();
        return;
    }
    // Centring depends on the size: a window grown from 400 to 600 wide has to move 100 to the
    // left.
    PlaceEditorWindow(std::nullopt);
    // A centring that stored no position stores none now either.
    if (HasEditorPosition())
    {
        WriteEditorPosition(m_editorWindow->GetPosition());
    }
}

void CLoadAudioPluginAction::ApplyEditorPosition()
{
    if (m_editorWindow == nullptr || !IsAlive())
    {
        return;
    }
    const Core::C2DPoint current = m_editorWindow->GetPosition();
    Core::C2DPoint target = current;
    if (m_editorHPositionParam != nullptr)
    {
        target.x = RoundedPosition(*m_editorHPositionParam);
    }
    if (m_editorVPositionParam != nullptr)
    {
        target.y = RoundedPosition(*m_editorVPositionParam);
    }
    // Only a stored position is clamped. Clamping the marker 9999999 would turn it into a real
    // place at the edge of the screen, and the test for centring below would miss it.
    if (HasEditorPosition())
    {
        target = GUI::ClampPositionToVirtualScreen(Core::C2DRectangle(target, m_editorWindow->GetSize()));
    }
    if (target == current)
    {
        return;
    }
    if (target.x == kNoPosition || target.y == kNoPosition)
    {
        PlaceEditorWindow(std::nullopt);
    }
    else
    {
        PlaceEditorWindow(target);
    }
}

void CLoadAudioPluginAction::OnEditorMoved()
{
    if (m_editorWindow == nullptr)
    {
        return;
    }
    const Core::C2DPoint position = m_editorWindow->GetPosition();
    // A position equal to the last own placement is taken as a late event of that placement, not
    // as a move by the user.
    if (m_placingEditor || m_ownPlacement == position)
    {
        return;
    }
    // Forgotten after a user's move, so that moving back to exactly that spot is stored too. The
    // window no longer counts as centred, so a later resize keeps the user's place.
    m_ownPlacement.reset();
    m_editorCentred = false;
    WriteEditorPosition(position);
}

void CLoadAudioPluginAction::CenterEditorWindow()
{
    if (m_editorWindow == nullptr || !m_editorWindow->IsVisible())
    {
        ShowPluginEditor(true, true);
    }
    if (m_editorWindow != nullptr)
    {
        PlaceEditorWindow(std::nullopt);
        // The position is stored even if there was none before, unlike after a resize.
        WriteEditorPosition(m_editorWindow->GetPosition());
        RaiseEditorWindow();
    }
}

void CLoadAudioPluginAction::OnWidgetShown()
{
    if (m_editorWindow != nullptr && m_skinWidget != nullptr && IsEditorShown())
    {
        OpenEditorWindow();
    }
}

void CLoadAudioPluginAction::OnWidgetHidden()
{
    // The show-editor parameter stays as it is, and by it OnWidgetShown knows that the window has
    // to return.
    if (m_editorWindow != nullptr)
    {
        m_editorWindow->SetVisible(false);
    }
}

void CLoadAudioPluginAction::OnWidgetTopLevelChanged()
{
    const bool visible = m_editorWindow != nullptr && m_editorWindow->IsVisible();
    // This happens only with a show-editor parameter, because without one both tests read the same
    // window.
    if (IsEditorShown() && !visible)
    {
        ShowPluginEditor(true, true);
        return;
    }
    if (!visible || m_skinWidget == nullptr)
    {
        return;
    }
    const wl::HWND owner = m_skinWidget->GetOwnerWindowHandle();
    if (owner == nullptr)
    {
        return;
    }
    m_editorWindow->GetMoveEvent().RemoveAllOf(&m_editorMovedCommand);
    m_editorWindow->SetOwner(owner);
    RaiseEditorWindow();
    m_editorWindow->GetMoveEvent().AddListener(&m_editorMovedCommand);
    ApplyEditorPosition();
    m_editorWindow->SetVisible(IsAlive());
}

// The plug-in's own editor comes first. The result is null when it has none and no generic skin is
// configured.
Plugin::IPluginEditor* CLoadAudioPluginAction::GetEditor(Plugin::IAudioPlugin& plugin)
{
    Plugin::IPluginEditor* editor = plugin.GetEditor();
    if (editor != nullptr || m_config.genericEditorSkinPath.empty())
    {
        return editor;
    }
    // The generic editor is bound to the plug-in it was created for, so ReleaseGenericEditor has
    // to run before an editor is asked for another plug-in.
    if (m_genericEditor == nullptr)
    {
        // The zoom parameter is in percent: 150 gives 1.5.
        const double zoom = m_zoomParam != nullptr ? m_zoomParam->GetValue() * 0.01 : 1.0;
        m_genericEditor = new Plugin::CSkinPluginEditor(&plugin, zoom);
        m_genericEditor->SetSkinFile(m_config.genericEditorSkinPath.c_str());
    }
    return &m_genericEditor->GetEditor();
}

void CLoadAudioPluginAction::ReleaseGenericEditor()
{
    delete m_genericEditor;
    m_genericEditor = nullptr;
}

// The window goes with the slot's plug-in: its position is forgotten and the
// show-editor parameter goes to 0.
void CLoadAudioPluginAction::ReleaseEditorWindow()
{
    if (m_editorWindow == nullptr)
    {
        return;
    }
    m_editorWindow->GetUserClosedEvent().RemoveAllOf(&m_editorClosedCommand);
    m_editorWindow->GetMoveEvent().RemoveAllOf(&m_editorMovedCommand);
    m_editorWindow->GetSizeChangedEvent().RemoveAllOf(&m_editorResizedCommand);
    m_editorWindow->SetVisible(false);
    delete m_editorWindow;
    m_editorCentred = false;
    m_ownPlacement.reset();
    m_editorWindow = nullptr;
    // Written after the window pointer is cleared, so ApplyEditorPosition finds no window if the
    // change leads there.
    SetParam(m_editorHPositionParam, kNoPosition);
    SetParam(m_editorVPositionParam, kNoPosition);
    OnEditorClosed();
}

void CLoadAudioPluginAction::UpdatePluginName()
{
    if (m_pluginNameString == nullptr)
    {
        return;
    }
    if (Plugin::IAudioPlugin* plugin = GetRunningPlugin())
    {
        const char* product = plugin->GetInfo().GetName();
        std::string name = product != nullptr ? product : "";
        std::string prefix = m_config.displayPrefix;
        // For the product "Synth" named "Lead" the slot shows "Lead" and the title prefix ends in
        // "Lead / ". Without a custom name the bare prefix is written, which also clears an older
        // name from the title.
        if (const std::string custom = TextOf(m_pluginCustomNameString); !custom.empty())
        {
            prefix += custom + " / ";
            name = custom;
        }
        m_pluginNameString->SetValue(name.c_str());
        if (m_editorWindow != nullptr)
        {
            m_editorWindow->SetTitlePrefix(prefix.c_str());
        }
        return;
    }
    if (m_pluginPropertyView == nullptr)
    {
        return;
    }
    const DataModel::Objects::IDynamicPropertyValue& value = m_pluginPropertyView->GetValue();
    const char* text = m_config.noPluginText.c_str();
    // Without a running plug-in there are three cases: no plug-in value in the slot, a value still
    // loading, and a value that is no longer loading but has nothing running.
    if (PluginValueOf(value) != nullptr)
    {
        text = IsStillLoading(value) ? "Loading..." : "Plug-In Missing!";
    }
    m_pluginNameString->SetValue(text);
}

void CLoadAudioPluginAction::RenamePlugin()
{
    if (m_pluginCustomNameString == nullptr || m_skinWidget == nullptr)
    {
        return;
    }
    ReleaseNameEditDialog();
    m_nameEditDialog = new DataModel::GUIWidgets::CGUISysStringFineEditDialog(m_pluginCustomNameString);
    m_nameEditDialog->SetEditWidth(kRenameWidth);
    DataModel::GUIWidgets::ShowFineEditDialog(*m_nameEditDialog, m_skinWidget->GetOwnerWindowHandle(),
                                              m_menuPosition);
    m_nameEditDialog->RunModal(false);
}

void CLoadAudioPluginAction::ReleaseNameEditDialog()
{
    delete m_nameEditDialog;
    m_nameEditDialog = nullptr;
}

void CLoadAudioPluginAction::ShowAudioIOWindow()
{
    const IAudioPluginPropertyValue* value = PluginValueOf(m_pluginProperty);
    Plugin::IAudioProcessor* processor = GetRunningProcessor();
    if (value == nullptr || processor == nullptr)
    {
        return;
    }
    const int channels = AudioIOHostChannels(m_connectedInputsParam, m_connectedOutputsParam, *processor);
    const std::string custom = TextOf(m_pluginCustomNameString);
    const Core::CCharString title = AudioIOWindowTitle(custom.c_str(), *value);
    DSP::CProcessorIOMap edited;
    if (!EditPluginIOMap(*value, *processor, channels, title.GetCString(), m_skinWidget, edited))
    {
        return;
    }
    // The map goes into a rebuilt value, not into the one in the slot. The lambda holds edited by
    // reference and so has to run before this function returns. False tells that the rebuilt value
    // is no plug-in value.
    RebuildPluginValue(
        [&edited](DataModel::Objects::IDynamicPropertyValue& rebuilt)
        {
            auto* hosted = static_cast<IAudioPluginPropertyValue*>(
                rebuilt.GetInterface(Runtime::TTypeIdentity<IAudioPluginPropertyValue>::Id));
            if (hosted == nullptr)
            {
                return false;
            }
            hosted->SetIOMap(edited);
            return true;
        });
}
} // namespace Orvik::Audio::PluginHost
