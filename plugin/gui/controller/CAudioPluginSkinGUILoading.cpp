// Attachment to the host's window, the skin's choice with its fallbacks,
// reloads and the size notifications.
#include "plugin/gui/controller/CAudioPluginSkinGUI.h"

#include "plugin/gui/controller/CExposureBuild.h"
#include "plugin/gui/controller/CFunctionCommand.h"
#include "plugin/gui/controller/SkinPaths.h"

#include "plugin/CAudioPluginDefaultSettings.h"
#include "plugin/IAudioPluginDataPath.h"

#include "foundation/core/CScopedLock.h"
#include "foundation/serialization/IHistoryManager.h"
#include "gui/DpiScaling.h"
#include "gui/MessageBoxes.h"
#include "gui/WindowFamily.h"
#include "gui/WindowGeometry.h"
#include "gui/controls/CFileOpenDialog.h"
#include "system/CAllowedFolders.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr int kEmptyWidth = 400;
constexpr int kEmptyHeight = 300;

wl::HWND AsWindow(IPluginGUI::NativeWindow window)
{
    return static_cast<wl::HWND>(window);
}
} // namespace

// False means only that the host passed a null parent. A failed LoadSkin still counts as attached,
// since it has told the user itself and left an empty window in place.
bool CAudioPluginSkinGUI::AttachToParent(NativeWindow parent)
{
    {
        Core::CScopedLock lock(m_lock);
        // Stored before the skin is loaded, because ExposeModel and KeepEmptyWindow read
        // m_hostParent to create the native window. A null parent is stored too.
        m_hostParent = parent;
    }
    if (parent == nullptr)
        return false;
    if (m_widget.IsCreated())
    {
        // An existing window only changes its parent; the skin is not loaded again and no undo
        // step is saved.
        GUI::SetParentWindow(m_widget.GetNativeHandle(), AsWindow(parent));
        return true;
    }
    m_widget.SetPosition(Core::C2DPoint(0, 0));
    {
        Core::CScopedLock lock(m_lock);
        // m_sizeListening limits this to one connection, so attaching again after the native
        // window is gone does not connect m_sizeCommand twice.
        if (!m_sizeListening)
        {
            m_widget.GetSizeChangedEvent().Connect(&m_sizeCommand);
            m_sizeListening = true;
        }
    }
    m_widget.SetVisible(true);
    LoadSkin();
    m_widget.BringToFront();
    UpdateCurrentPresetInfo();
    RestoreUndoState();
    return true;
}

// The editor shows the history's current state: the present state is saved
// (the history skips it when nothing changed), so an empty history takes it
// as its first snapshot, so that the first edit can be undone, and what the
// host changed while the editor was closed (automation, a chunk) is kept as
// a step of its own. The history's current state is then the present one:
// nothing is applied again (that would read every impulse response anew).
// What the save changes is no edit of the user's.
void CAudioPluginSkinGUI::RestoreUndoState()
{
    Serialization::IHistoryManager* history = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        history = m_connections.GetUndoHistory();
    }
    if (history == nullptr)
        return;
    const int before = m_widget.GetEditCount();
    history->SaveState();
    // With 3 edits before the save and 4 after it, 1 is forgotten and the user's 3 stay. The max
    // turns a negative difference into 0, in case the count went down during the save.
    m_widget.ForgetEdits(std::max(0, m_widget.GetEditCount() - before));
}

// Reloads only when the factor differs. With a zoom of 1.5, going from 1 to 2 moves the scale
// ExposeModel computes from 1.5 to 3, so the loaded skin no longer matches and is built again. The
// reload is posted, not run inside this call.
bool CAudioPluginSkinGUI::SetScaleFactor(double scale)
{
    bool changed = false;
    {
        Core::CScopedLock lock(m_lock);
        changed = scale != m_hostScale;
        m_hostScale = scale;
    }
    if (changed)
        RequestSkinReload();
    return true;
}

void CAudioPluginSkinGUI::SetVisible(bool visible)
{
    if (m_widget.IsVisible() != visible)
        m_widget.SetVisible(visible);
}

// The edges come in device pixels while the widget takes logical units, so both position and size
// are converted. Edges 10 and 410 give a width of 400 device pixels, which is 200 logical ones on
// a display scaled to 200%.
void CAudioPluginSkinGUI::SetRect(int left, int top, int right, int bottom)
{
    const wl::HWND window = m_widget.IsCreated() ? m_widget.GetNativeHandle() : nullptr;
    m_widget.SetPosition(GUI::DeviceToLogicalPoint(window, Core::C2DPoint(left, top)));
    m_widget.SetSize(GUI::DeviceToLogicalSize(window, Core::C2DSize(right - left, bottom - top)));
}

// Measures the native window rather than asking the widget, and gives 0 by 0 while there is no
// window.
void CAudioPluginSkinGUI::GetSize(int& width, int& height)
{
    const Core::C2DSize size =
        m_widget.IsCreated() ? GUI::GetWindowSize(m_widget.GetNativeHandle()) : Core::C2DSize(0, 0);
    width = size.width;
    height = size.height;
}

IPluginGUI::NativeWindow CAudioPluginSkinGUI::GetNativeHandle()
{
    return m_widget.IsCreated() ? m_widget.GetNativeHandle() : nullptr;
}

// Tries the preset's or the global skin, then a file the user picks, then the global skin if a
// preset's skin had failed, and last the factory default. Before a try, m_chosenSkinPath must hold
// the path, because ExposeModel reads it from there. False is returned only when the factory skin
// failed as well.
bool CAudioPluginSkinGUI::LoadSkin()
{
    bool fromGlobal = false;
    {
        Core::CScopedLock lock(m_lock);
        // A preset skin whose file is gone turns into the global case, so a file picked later in
        // the dialog also counts as a global choice. GetGlobalSkinPath takes m_lock again on the
        // same thread, so the lock has to be reentrant.
        if (m_chosenSkinPath.empty() || m_useDefaultSkin || !IsExistingFile(m_chosenSkinPath))
        {
            m_chosenSkinPath = GetGlobalSkinPath();
            m_useDefaultSkin = true;
        }
    }
    bool loaded = ExposeModel();
    if (!loaded)
    {
        GUI::ShowErrorMessageBox(
            AsWindow(GetNativeHandle()),
            "Could not load skin. Please choose a valid skin file or cancel to load default.", "Error");
        loaded = ChooseSkinFile();
    }
    if (!loaded)
    {
        bool presetSkin = false;
        {
            Core::CScopedLock lock(m_lock);
            // Only a preset's skin still has the global one to fall back on. If the global skin is
            // what failed, this step is skipped and the factory skin comes next.
            presetSkin = !m_useDefaultSkin;
            if (presetSkin)
            {
                m_useDefaultSkin = true;
                m_chosenSkinPath = GetGlobalSkinPath();
            }
        }
        loaded = presetSkin && ExposeModel();
        if (!loaded)
        {
            {
                Core::CScopedLock lock(m_lock);
                m_chosenSkinPath = GetFactoryDefaultSkinPath();
            }
            loaded = ExposeModel();
        }
        if (!loaded)
        {
            KeepEmptyWindow();
            GUI::ShowErrorMessageBox(AsWindow(GetNativeHandle()),
                                     "Could not load factory default skin. Please reinstall the software.",
                                     "Error");
            return false;
        }
    }
    std::string picked;
    {
        Core::CScopedLock lock(m_lock);
        // True when the loaded global skin is not the one the settings lead to: the user picked
        // another, or the configured file would not load and the factory skin took its place.
        // Saving it spares the next load the same failure. If the configured file is missing,
        // GetGlobalSkinPath already answers with the factory path, so the two match and nothing is
        // saved.
        fromGlobal = m_useDefaultSkin && m_chosenSkinPath != GetGlobalSkinPath();
        picked = m_chosenSkinPath;
    }
    // A skin load shows no box for the settings: their save says why on
    // stderr.
    if (fromGlobal)
        SetGlobalSkinFile(picked);
    return true;
}

// Repeats until a skin loads or the user cancels. After a cancel that follows a bad pick,
// m_chosenSkinPath still names the bad file; LoadSkin then replaces it with the next fallback.
bool CAudioPluginSkinGUI::ChooseSkinFile()
{
    std::string initial;
    bool global = true;
    {
        Core::CScopedLock lock(m_lock);
        initial = m_chosenSkinPath;
        global = m_useDefaultSkin;
    }
    for (;;)
    {
        GUI::Dialogs::CFileOpenDialog dialog;
        dialog.SetTitle(global ? "Choose global skin" : "Choose skin for current preset");
        dialog.AddFilter("Skin Files (*.xml)", "*.xml");
        if (IsExistingFile(initial))
            dialog.SetFileName(initial.c_str());
        char* chosen = nullptr;
        if (!dialog.Show(m_widget.IsCreated() ? &m_widget : nullptr, chosen) || chosen == nullptr)
            return false;
        // Frees the dialog's buffer with delete[] on every way out of this pass; m_chosenSkinPath
        // keeps its own copy.
        const std::unique_ptr<char[]> owned(chosen);
        {
            Core::CScopedLock lock(m_lock);
            m_chosenSkinPath = chosen;
        }
        if (ExposeModel())
            return true;
        GUI::ShowErrorMessageBox(AsWindow(GetNativeHandle()),
                                 "Could not load skin. Please choose a valid skin file or cancel.", "Error");
    }
}

// Without settings the current path is the answer, so LoadSkin sees no difference and has nothing
// to save.
std::string CAudioPluginSkinGUI::GetGlobalSkinPath() const
{
    Core::CScopedLock lock(m_lock);
    CAudioPluginDefaultSettings* settings = m_connections.GetGlobalSettings();
    if (settings == nullptr)
        return m_chosenSkinPath;
    const std::string configured = settings->GetSkinFile().GetCString();
    return IsExistingFile(configured) ? configured : GetFactoryDefaultSkinPath();
}

std::string CAudioPluginSkinGUI::GetFactoryDefaultSkinPath() const
{
    Core::CScopedLock lock(m_lock);
    CAudioPluginDefaultSettings* settings = m_connections.GetGlobalSettings();
    return settings != nullptr ? std::string(settings->GetDefaultSkinFile().GetCString()) : m_chosenSkinPath;
}

// Passes on the text of SaveGlobalSettings, which is empty when there is nothing to report. It is
// also empty when there are no settings to write to.
std::string CAudioPluginSkinGUI::SetGlobalSkinFile(const std::string& path)
{
    CAudioPluginDefaultSettings* settings = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        settings = m_connections.GetGlobalSettings();
    }
    if (settings == nullptr)
        return {};
    settings->SetSkinFile(path.c_str());
    return SaveGlobalSettings(*settings);
}

void CAudioPluginSkinGUI::RequestSkinReload()
{
    {
        Core::CScopedLock lock(m_lock);
        // Requests that arrive while one is waiting are dropped, so a burst of scale changes costs
        // one reload. The flag is set before posting because RunPostedReload does nothing without
        // it.
        if (m_flags.reloadPosted)
            return;
        m_flags.reloadPosted = true;
    }
    if (!PostToWindow(new Core::TCommand<CAudioPluginSkinGUI>(this, &CAudioPluginSkinGUI::RunPostedReload)))
    {
        // If the post failed, no command will come to clear the flag, and leaving it set would
        // block later requests.
        Core::CScopedLock lock(m_lock);
        m_flags.reloadPosted = false;
    }
}

void CAudioPluginSkinGUI::RunPostedReload()
{
    {
        Core::CScopedLock lock(m_lock);
        if (!m_flags.reloadPosted)
            return;
        // Cleared before the load, so a request made while LoadSkin runs posts a reload of its own
        // instead of being dropped.
        m_flags.reloadPosted = false;
    }
    LoadSkin();
}

// Brings the widget to m_chosenSkinPath at the zoom times the host's scale. The build is skipped
// when that skin is already loaded at that scale and no reload is forced.
bool CAudioPluginSkinGUI::ExposeModel()
{
    std::string path;
    double scale = 1.0;
    bool build = false;
    NativeWindow parent = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        // While this is false, size changes are only marked as pending. The call at the end then
        // sends one notification for all of them, after a failed load too.
        m_flags.notLoading = false;
        path = m_chosenSkinPath;
        scale = m_skinZoom * m_hostScale;
        build = m_forceReload || !m_widget.IsSkinLoaded(path.c_str(), scale);
        m_forceReload = false;
        parent = m_hostParent;
    }
    bool result = true;
    if (build)
    {
        // Before the widget has a window of its own, the scale factor comes from the host's parent
        // window. It is set before BuildSkin so that the skin is built with it.
        const wl::HWND scaleWindow =
            m_widget.IsCreated() ? GUI::GetParentWindow(m_widget.GetNativeHandle()) : AsWindow(parent);
        m_widget.SetDPIScaleFactor(GUI::GetWindowScaleFactorOrDefault(scaleWindow));
        result = BuildSkin(path, scale);
    }
    // On a first attach the native window is made only after the skin was built; on a reload it
    // already exists and is kept.
    if (result && !m_widget.IsCreated() && parent != nullptr)
        result = m_widget.AttachToParent(AsWindow(parent));
    {
        Core::CScopedLock lock(m_lock);
        m_flags.notLoading = true;
    }
    NotifySizeChangeIfReady();
    return result;
}

bool CAudioPluginSkinGUI::BuildSkin(const std::string& path, double scale)
{
    m_widget.UnloadSkin();
    DeleteSetupCommands();
    // Starts from a copy of m_baseFolders on each build, so the folder of the skin before is not
    // carried over. For /skins/blue/skin.xml the folder added is /skins/blue.
    System::CAllowedFolders folders = m_baseFolders;
    if (!path.empty())
        folders.AddReadFolder(std::filesystem::path(path).parent_path().c_str());
    m_widget.SetAllowedFolders(folders);
    DefineSkinVariables();
    using Clock = std::chrono::steady_clock;
    const auto milliseconds = [](Clock::time_point from, Clock::time_point to)
    { return std::chrono::duration<double, std::milli>(to - from).count(); };
    const Clock::time_point begin = Clock::now();
    // The order is fixed: parsing yields the model, CExposureBuild works on that model, and only
    // then does LoadSkinFile load the skin. A null model returns early and leaves m_loadTimes with
    // the values of an earlier build.
    AppEngine::ISkinModel* model = m_widget.PreParseSkinFile(path.c_str());
    if (model == nullptr)
        return false;
    const Clock::time_point parsed = Clock::now();
    CExposureBuild(*this, *model).Run();
    const Clock::time_point exposed = Clock::now();
    const bool built = m_widget.LoadSkinFile(path.c_str(), scale);
    m_loadTimes = {milliseconds(begin, parsed), milliseconds(parsed, exposed),
                   milliseconds(exposed, Clock::now())};
    return built;
}

// The last resort of LoadSkin: it makes sure the host's parent holds a window of a usable size
// even with no skin to show. Without a parent only the size is set.
void CAudioPluginSkinGUI::KeepEmptyWindow()
{
    NativeWindow parent = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        parent = m_hostParent;
    }
    if (!m_widget.IsCreated() && parent != nullptr)
        m_widget.AttachToParent(AsWindow(parent));
    m_widget.SetSize(Core::C2DSize(kEmptyWidth, kEmptyHeight));
}

void CAudioPluginSkinGUI::OnSkinWindowSized()
{
    {
        Core::CScopedLock lock(m_lock);
        m_flags.sizeChangePending = true;
    }
    NotifySizeChangeIfReady();
}

void CAudioPluginSkinGUI::NotifySizeChangeIfReady()
{
    {
        Core::CScopedLock lock(m_lock);
        // A change that cannot be sent yet stays pending, and a later call that finds the window
        // ready sends it.
        if (!m_flags.sizeChangePending || !m_widget.IsCreated() || !m_flags.notLoading ||
            m_flags.sizeNotificationsHeld)
            return;
        m_flags.sizeNotificationsHeld = false;
        m_flags.sizeChangePending = false;
    }
    // Sent after the lock is released, so that the listeners do not run while m_lock is held.
    m_sizeChanged.Notify();
}

void CAudioPluginSkinGUI::OnSkinWindowCreated()
{
    RefreshModelEnabled();
}

void CAudioPluginSkinGUI::OnSkinWindowDestroyed()
{
    RefreshModelEnabled();
}

void CAudioPluginSkinGUI::OnTopLevelChanged()
{
    NativeWindow parent = m_widget.IsCreated() ? GUI::GetParentWindow(m_widget.GetNativeHandle()) : nullptr;
    Core::CScopedLock lock(m_lock);
    // Follows the window's real parent, so a later ExposeModel or KeepEmptyWindow does not use an
    // old one. It becomes null when there is no native window.
    m_hostParent = parent;
}
} // namespace Orvik::Audio::Plugin
