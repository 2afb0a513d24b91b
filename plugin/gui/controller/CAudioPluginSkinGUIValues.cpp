// The values the controller offers to skins: the current preset, the zoom
// and the skin file, and the skin variables of a build.
#include "plugin/gui/controller/CAudioPluginSkinGUI.h"

#include "plugin/gui/DefinePluginSkinVariables.h"
#include "plugin/gui/controller/SkinPaths.h"

#include "plugin/IAudioPluginDataPath.h"
#include "plugin/IPresetsManager.h"

#include "foundation/core/CScopedLock.h"
#include "foundation/serialization/IHistoryManager.h"

#include <filesystem>
#include <memory>

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr double kPercentPerZoom = 100.0;

// The folder with one trailing '/'.
std::string PresetFolderForm(const char* path)
{
    std::string folder = NormalizeSkinPath(path != nullptr ? path : "");
    // An empty folder stays empty and does not become "/", which RelativeBelow() would take for a
    // prefix of every absolute path.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// A plain prefix test that relies on the trailing '/' from PresetFolderForm(): "/a/Presets/" does
// not match "/a/PresetsOld/x.preset". The output is written only on a match, so a failed first try
// leaves it free for the next folder.
bool RelativeBelow(const std::string& path, const std::string& folder, std::string& relative)
{
    if (folder.empty() || path.compare(0, folder.size(), folder) != 0)
        return false;
    relative = path.substr(folder.size());
    return true;
}
} // namespace

// Takes no lock itself; the methods here that use it, directly or through IsAllowedPresetFile(),
// hold m_lock around the call. False means there are no data paths, and both strings are then left
// untouched.
bool CAudioPluginSkinGUI::PresetsInfo(std::string& factory, std::string& user) const
{
    const IAudioPluginDataPath* paths = m_connections.GetDataPaths();
    if (paths == nullptr)
        return false;
    factory = PresetFolderForm(paths->GetFactoryPresetsFolderPath());
    user = PresetFolderForm(paths->GetUserPresetsFolderPath());
    return true;
}

bool CAudioPluginSkinGUI::IsAllowedPresetFile(const std::string& path) const
{
    std::string factory;
    std::string user;
    return PresetsInfo(factory, user) && IsFileInside(path, ".preset", factory, user);
}

void CAudioPluginSkinGUI::UpdateCurrentPresetInfo()
{
    bool nameChanged = false;
    IPresetsManager* presets = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        presets = m_connections.GetPresetsManager();
    }
    // Without a manager the earlier preset values stay as they are and nobody is notified.
    if (presets == nullptr)
        return;
    // Asked outside this lock: a preset load holds the manager's lock while
    // it reads this controller's state.
    const std::unique_ptr<char[]> file(presets->GetPresetFilePath());
    // Both calls hand over a char array that is released here with delete[]; either may be null,
    // which is treated as an empty string below.
    const std::unique_ptr<char[]> name(presets->GetPresetName());
    {
        Core::CScopedLock lock(m_lock);
        // Cleared first, so that an empty path or missing data paths leave no target from the
        // previous preset and "Save" ends up disabled.
        m_saveTargetPath.clear();
        m_presetRelativePath.clear();
        m_presetPath = file != nullptr ? file.get() : "";
        std::string factory;
        std::string user;
        if (!m_presetPath.empty() && PresetsInfo(factory, user))
        {
            const std::string normal = NormalizeSkinPath(m_presetPath);
            // With the factory folder "/F/" and the user folder "/U/", "/F/Bank/a.preset" becomes
            // "Bank/a.preset" and gets no save target, so "Save" cannot overwrite a factory
            // preset. "/U/My/b.preset" becomes "My/b.preset" and is its own target. A file in
            // neither folder keeps its full path in both members.
            const bool inFactory = RelativeBelow(normal, factory, m_presetRelativePath);
            if (!inFactory && !RelativeBelow(normal, user, m_presetRelativePath))
                m_presetRelativePath = m_presetPath;
            if (!inFactory)
                m_saveTargetPath = m_presetPath;
        }
        m_actions[kSave]->SetEnabled(m_connections.GetOptions().saveState && !m_saveTargetPath.empty());
        const std::string newName = name != nullptr ? name.get() : "";
        nameChanged = newName != m_presetName;
        if (nameChanged)
            m_presetName = newName;
    }
    // From here on the lock is released, because RefreshRevertEnabled() checks the disk and the
    // listeners may call back into the controller. The name event fires only for a different name,
    // the preset event on each update, since two presets can share a name.
    RefreshRevertEnabled();
    if (nameChanged)
        m_presetNameChanged.Notify();
    m_currentPresetChanged.Notify();
}

void CAudioPluginSkinGUI::OnPresetLoaded()
{
    // The step is recorded on the window's thread, at once if this is that thread and otherwise
    // through a posted command. RecordPresetLoad() therefore checks again that the widget still
    // exists.
    if (m_widget.IsCreated() && m_widget.GetThreadInvoker().IsCurrentThread())
        RecordPresetLoad();
    else
        PostToWindow(new Core::TCommand<CAudioPluginSkinGUI>(this, &CAudioPluginSkinGUI::RecordPresetLoad));
}

// A preset load while the editor is open is an undo step of its own,
// whatever made it (a MIDI program change or step, the host), the current
// preset's again included; the editor's own loads save theirs as they load.
void CAudioPluginSkinGUI::RecordPresetLoad()
{
    {
        Core::CScopedLock lock(m_lock);
        if (m_changingPreset)
            return;
    }
    if (m_widget.IsCreated())
        SavePresetStep();
}

// The state a preset load left is one step, saved before anything after it
// can join it; what the load changed, and what was counted before it, is
// no edit left to save.
void CAudioPluginSkinGUI::SavePresetStep()
{
    Serialization::IHistoryManager* history = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        history = m_connections.GetUndoHistory();
    }
    // While the history restores a state, saving would record the restored state as a new step in
    // the middle of an undo or redo.
    if (history != nullptr && m_widget.IsCreated() && !history->IsRestoring())
    {
        // The state is saved before the counters are reset, so the edits counted up to now belong
        // to this step and do not ask for another one.
        history->SaveState();
        m_widget.ForgetEdits(m_widget.GetEditCount());
        m_pluginEdits.store(0);
    }
    Core::CScopedLock lock(m_lock);
    // The baseline is taken even when no step was saved, so edits are counted from this load in
    // either case.
    m_changeCountAtLoad = m_widget.GetEditCount();
}

void CAudioPluginSkinGUI::RefreshRevertEnabled()
{
    std::string path;
    {
        Core::CScopedLock lock(m_lock);
        // The path is copied so that the file check below runs without the lock. Revert needs a
        // known path, a modified preset and a file that still exists.
        path = m_presetPath;
    }
    m_actions[kRevert]->SetEnabled(!path.empty() && m_presetModified.load() && IsExistingFile(path));
}

void CAudioPluginSkinGUI::SetPresetModified(bool modified, bool notify)
{
    // The exchange yields the previous value in one atomic step, so when two threads set the same
    // new value only one of them sees a change and notifies.
    const bool changed = m_presetModified.exchange(modified) != modified;
    if (changed && notify)
        m_presetModifiedChanged.Notify();
    // Refreshed even without a change of the flag, because the path or the file on disk may have
    // changed since the last time.
    RefreshRevertEnabled();
}

const char* CAudioPluginSkinGUI::GetPresetName() const
{
    // This points into the member string and holds only until UpdateCurrentPresetInfo() assigns
    // another name.
    return m_presetName.c_str();
}

const char* CAudioPluginSkinGUI::GetPresetAbsolutePath() const
{
    return m_presetPath.c_str();
}

const char* CAudioPluginSkinGUI::GetPresetRelativePath() const
{
    return m_presetRelativePath.c_str();
}

void CAudioPluginSkinGUI::SetPresetAbsolutePath(const char* path)
{
    const std::string normal = NormalizeSkinPath(path != nullptr ? path : "");
    {
        Core::CScopedLock lock(m_lock);
        // Only an existing preset file of the presets folders becomes the
        // current one: "Save" writes over it.
        if (!IsAllowedPresetFile(normal))
            return;
        m_presetPath = normal;
        if (IPresetsManager* presets = m_connections.GetPresetsManager())
            presets->SetPresetFilePath(normal.c_str());
    }
    // The flag changes without its own event here; listeners hear only of the new current preset.
    SetPresetModified(true, false);
    m_currentPresetChanged.Notify();
}

void CAudioPluginSkinGUI::SetPresetRelativePath(const char* path)
{
    std::string resolved;
    {
        Core::CScopedLock lock(m_lock);
        std::string factory;
        std::string user;
        if (!PresetsInfo(factory, user))
            return;
        resolved = NormalizeSkinPath(path != nullptr ? path : "");
        if (!resolved.empty() && resolved.front() != '/')
        {
            // The factory folder comes first, so "Bank/a.preset" present in both folders resolves
            // to the factory file. A path found in neither goes on unchanged and is left to the
            // check in SetPresetAbsolutePath().
            for (const std::string& root : {factory, user})
            {
                if (!root.empty() && IsExistingFile(root + resolved))
                {
                    resolved = root + resolved;
                    break;
                }
            }
        }
    }
    // Called after the lock is released, since it sends an event that must not run under it.
    SetPresetAbsolutePath(resolved.c_str());
}

double CAudioPluginSkinGUI::GetZoomPercent() const
{
    Core::CScopedLock lock(m_lock);
    return m_skinZoom * kPercentPerZoom;
}

void CAudioPluginSkinGUI::SetZoomPercent(double percent)
{
    // No value comes back for input that cannot be used as a zoom; the current zoom then stays.
    const auto clamped = ClampZoomPercent(percent);
    if (!clamped)
        return;
    {
        Core::CScopedLock lock(m_lock);
        const double zoom = *clamped / kPercentPerZoom;
        // The stored zoom is a factor, so 150 percent is kept as 1.5. An equal value ends here and
        // costs neither a reload nor an undo step.
        if (zoom == m_skinZoom)
            return;
        m_skinZoom = zoom;
    }
    RequestSkinReload();
    PostUndoSnapshot();
}

const char* CAudioPluginSkinGUI::GetSkinFileValue() const
{
    return m_chosenSkinPath.c_str();
}

void CAudioPluginSkinGUI::SetSkinFileValue(const char* path)
{
    {
        Core::CScopedLock lock(m_lock);
        // ConfinedSkinPath() returns an empty string for a file outside the skins folders, so a
        // skin cannot switch to such a file through this value. The result is normalized, which
        // makes the comparison with the current path meaningful.
        const std::string confined = ConfinedSkinPath(path != nullptr ? path : "");
        if (confined.empty() || confined == m_chosenSkinPath)
            return;
        m_chosenSkinPath = confined;
    }
    RequestSkinReload();
    PostUndoSnapshot();
}

void CAudioPluginSkinGUI::SetExposureFlag(bool expose)
{
    Core::CScopedLock lock(m_lock);
    // Only stored: CExposureBuild::Run() reads it, so a change shows at the next build.
    m_expose = expose;
}

void CAudioPluginSkinGUI::SetPresetSkinFile(const char* path)
{
    Serialization::IHistoryManager* history = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        const std::string given = path != nullptr ? path : "";
        if (NormalizeSkinPath(given) == m_chosenSkinPath)
            return;
        m_chosenSkinPath = given;
        m_useDefaultSkin = false;
        history = m_connections.GetUndoHistory();
    }
    // This records the choice in the preset without loading the skin. The event and the undo step
    // follow once the lock is released.
    SetPresetModified(true, true);
    if (history != nullptr)
        history->SaveState();
}

void CAudioPluginSkinGUI::DefineSkinVariables()
{
    AppEngine::CSkinModelFactory& factory = m_widget.GetFactory().GetElementsHandler().GetModelFactory();
    std::vector<std::pair<std::string, std::string>> attributes;
    {
        Core::CScopedLock lock(m_lock);
        DefinePluginSkinVariables(m_connections, [&factory](const char* name, const char* value)
                                  { factory.SetVariable(name, value); });
        // Copied under the lock so that the loop below can run without it. The attributes reach
        // the factory after the plug-in's own variables, so for a shared name the attribute is the
        // last one set.
        attributes = m_attributes;
    }
    for (const auto& [name, value] : attributes)
        factory.SetVariable(name.c_str(), value.c_str());
}

void CAudioPluginSkinGUI::DeleteSetupCommands()
{
    // These actions were handed to the skin model as plain pointers by
    // CExposureBuild::AddSetupAction(), so clear them only once no model uses them any more.
    m_setupActions.clear();
}
} // namespace Orvik::Audio::Plugin
