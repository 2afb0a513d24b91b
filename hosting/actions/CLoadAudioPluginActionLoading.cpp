/*
 * Changes what the slot's plug-in property holds and tells the user when the result does not run.
 * Loading, relocating, removing and rebuilding each prepare a complete value first and then store
 * it through SetPluginValue, so an abandoned attempt leaves the property as it was. Loading and
 * rebuilding create their new instance inside ReplaceWithEditorClosed and attach the delay-load
 * handler before storing. Preset files take another path: they go to the running plug-in's own
 * loader or saver, and the property is not written here.
 */
#include "hosting/actions/CLoadAudioPluginAction.h"

#include "hosting/CModulePluginPropertyValue.h"
#include "hosting/ConnectAudioObject.h"
#include "hosting/IPresetFileFormat.h"
#include "hosting/ModuleTrust.h"
#include "hosting/PluginModuleFormats.h"
#include "hosting/actions/CPluginEditorWindow.h"
#include "hosting/actions/SlotValue.h"

#include "datamodel/IFileLoader.h"
#include "datamodel/IFileSaver.h"
#include "datamodel/objects/CCustomPropertyDelayLoadHandler.h"
#include "datamodel/objects/CEmptyDynamicPropertyValue.h"
#include "datamodel/objects/IDynamicPropertyValueLoader.h"
#include "datamodel/serialization/CustomPropertyFiles.h"
#include "foundation/runtime/ClassRegistry.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"
#include "foundation/serialization/CMemDataObject.h"
#include "gui/IWidget.h"
#include "gui/MessageBoxes.h"
#include "gui/controls/CFileOpenDialog.h"
#include "gui/controls/CFileSaveDialog.h"
#include "plugin/IAudioPlugin.h"
#include "skin/app/gui_actions/CLoadObjectAction.h"
#include "system/CStringList.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

// Putting plug-ins into the slot and taking them out: the module dialogs,
// relocation, removal, the plug-in's preset files, rebuilding the value with
// a change and the report of a plug-in that does not run.
namespace Orvik::Audio::PluginHost
{
namespace
{
constexpr const char* kBitness = " (64-bit)";

// A dialog's chosen path, or "" when it was cancelled.
std::string ShowDialog(GUI::Dialogs::CFileDialog& dialog, GUI::IWidget* owner)
{
    char* chosen = nullptr;
    // The path is an array that this function must free, also when the dialog reports a cancel but
    // has set it; delete[] on null does nothing.
    if (!dialog.Show(owner, chosen) || chosen == nullptr)
    {
        delete[] chosen;
        return std::string();
    }
    std::string path(chosen);
    delete[] chosen;
    return path;
}

// The first of the ";"-separated folders, "" when there is none.
std::string FirstFolder(const std::string& folders)
{
    System::CStringList list;
    list.AddSplit(folders.c_str(), ';');
    const char* first = list.GetAt(0);
    return first != nullptr ? first : "";
}

// The error_code overload makes a path that cannot be examined count as no file instead of
// throwing.
bool IsExistingFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// Rounded to the nearest integer; a value that is no finite number within the
// int range counts as missing.
int CountOf(const DataModel::IConstCaptureParam* param, int missing)
{
    if (param == nullptr)
    {
        return missing;
    }
    // The range is checked before the cast, since converting a double outside the int range is
    // undefined. 511.6 becomes 512; NaN fails both comparisons and so gives the missing value.
    const double value = std::round(param->GetValue());
    return value >= static_cast<double>(INT_MIN) && value <= static_cast<double>(INT_MAX)
               ? static_cast<int>(value)
               : missing;
}

double DefaultOf(const DataModel::ICaptureParam& param)
{
    return param.GetInfo().GetDefaultValue();
}
} // namespace

// Absent parameters give a sample rate, block size and bus counts of 0. The connected channel
// counts use -1 instead, which keeps "not known" apart from a real count of 0.
DSP::CAudioInitSetup CLoadAudioPluginAction::FillAudioInitInfo() const
{
    DSP::CAudioInitSetup setup;
    setup.sampleRate = m_sampleRateParam != nullptr ? m_sampleRateParam->GetValue() : 0.0;
    setup.maxBlockSize = CountOf(m_maxBlockSizeParam, 0);
    setup.inputsCount = CountOf(m_connectedInputsParam, -1);
    setup.outputsCount = CountOf(m_connectedOutputsParam, -1);
    setup.inputBussesCount = CountOf(m_inputBussesParam, 0);
    setup.outputBussesCount = CountOf(m_outputBussesParam, 0);
    return setup;
}

// The capture makes the write one complete gesture on the property. The property is not checked
// for null here, so callers must have done that.
void CLoadAudioPluginAction::SetPluginValue(const DataModel::Objects::IDynamicPropertyValue& value)
{
    m_pluginProperty->BeginCapture();
    m_pluginProperty->SetValue(value);
    m_pluginProperty->EndCapture();
}

// Drops the custom name and colour that belonged to the previous plug-in. Each colour component
// may be missing on its own and is then skipped.
void CLoadAudioPluginAction::ResetSlotLook()
{
    SetString(m_pluginCustomNameString, "");
    for (DataModel::ICaptureParam* component : {m_colorRedParam, m_colorGreenParam, m_colorBlueParam})
    {
        if (component != nullptr)
        {
            SetParam(component, DefaultOf(*component));
        }
    }
}

void CLoadAudioPluginAction::LoadVSTPlugin()
{
    const CPluginModuleFormat* format = FindPluginModuleFormat("VST");
    std::string folders;
    // A path string that is set wins over the format's default folders, even when it is empty; the
    // dialog then opens without a starting folder.
    if (m_vstPathString != nullptr && m_vstPathString->GetValue() != nullptr)
    {
        folders = m_vstPathString->GetValue();
    }
    else if (format != nullptr && format->defaultFolders != nullptr)
    {
        folders = format->defaultFolders();
    }
    ChoosePluginFile(FirstFolder(folders).c_str(), "VST");
}

void CLoadAudioPluginAction::LoadVST3Plugin()
{
    const CPluginModuleFormat* format = FindPluginModuleFormat("VST3");
    // An unknown format only yields an empty folder here; ChoosePluginFile looks the format up
    // again and returns without a dialog.
    const std::string folders =
        format != nullptr && format->defaultFolders != nullptr ? format->defaultFolders() : std::string();
    ChoosePluginFile(FirstFolder(folders).c_str(), "VST3");
}

// Asks for a file, finds the loader registered for it and swaps the loaded value into the slot.
// Until the swap, each early return leaves the slot untouched.
void CLoadAudioPluginAction::ChoosePluginFile(const char* folder, const char* kind)
{
    const CPluginModuleFormat* format = FindPluginModuleFormat(kind);
    if (m_pluginProperty == nullptr || format == nullptr)
    {
        return;
    }
    GUI::Dialogs::CFileOpenDialog dialog;
    dialog.SetTitle((std::string("Open ") + kind + kBitness).c_str());
    dialog.SetFileMustExist(true);
    dialog.SetInitialDirectory(folder != nullptr && folder[0] != '\0' ? folder : nullptr);
    dialog.AddFilter((std::string(kind) + " Plug-In").c_str(), format->filePatterns);
    const std::string chosen = ShowDialog(dialog, m_skinWidget);
    if (chosen.empty())
    {
        return;
    }
    // The module can differ from the file that was picked, so the loader's name, the record of
    // chosen modules and the load itself all use this path and not the chosen one.
    const std::string module = ModuleOfChosenFile(*format, chosen);
    // The property's metadata doubles as the factory for file loaders, so the property itself
    // determines which kinds of module it can take.
    const Runtime::INamedObjectsFactory* loaders = m_pluginProperty->GetInfo().GetMetaData();
    const Core::CCharString name = DataModel::MakeFileHandlerName(module.c_str(), "_file_loader");
    if (loaders == nullptr || name.GetLength() == 0)
    {
        return;
    }
    using Loader = DataModel::Objects::IDynamicPropertyValueLoader;
    const char* loaderId = Runtime::TTypeIdentity<Loader>::Id;
    auto* loader = static_cast<Loader*>(
        DataModel::CreateFileHandler(*loaders, module.c_str(), "_file_loader", "ANY_file_loader", loaderId));
    if (loader == nullptr)
    {
        return;
    }
    // The user chose this module: restoring it later may load it.
    AddUserChosenModule(module.c_str());
    // Loading makes a new instance, perhaps of the module already in the slot.
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> value;
    // The value is declared outside the callback so that the code after it can tell the outcome:
    // null means that nothing new was stored.
    ReplaceWithEditorClosed(
        [&]
        {
            value.reset(loader->Load(module.c_str()));
            // The loader goes back to the factory that made it, under the same interface id, and
            // before the result is examined, so the early return below does not leak it.
            loaders->DestroyObject(loader, loaderId);
            // A value equal to the current one is discarded, which keeps the slot's mapping, name
            // and colour. The reset also suppresses the error report after the callback.
            if (value == nullptr || value->IsEqual(m_pluginProperty->GetValue()))
            {
                value.reset();
                return;
            }
            // Attached before the value is stored, so that it is already tied to the handler when
            // it reaches the property.
            if (m_pluginPropertyLoadHandler != nullptr)
            {
                m_pluginPropertyLoadHandler->Attach(value.get());
            }
            // The mapping and the look are handled while the old plug-in is still in the slot;
            // only then does the new value replace it.
            MapParameter(-1);
            ResetSlotLook();
            SetPluginValue(*value);
        });
    // A value that is still loading has no outcome to report yet. With the editor window already
    // visible the call is skipped too, as ReportLoadError begins by showing the editor.
    if (value != nullptr && !IsStillLoading(*value) &&
        (m_editorWindow == nullptr || !m_editorWindow->IsVisible()))
    {
        ReportLoadError(true, true);
    }
}

void CLoadAudioPluginAction::RelocateVSTPlugin()
{
    RelocatePlugin("VST");
}

void CLoadAudioPluginAction::RelocateVST3Plugin()
{
    RelocatePlugin("VST3");
}

// Points the plug-in in the slot at another module file. The slot must already hold a value of the
// given kind, so asking to relocate a "VST" plug-in does nothing when the value lacks that
// format's type.
void CLoadAudioPluginAction::RelocatePlugin(const char* kind)
{
    const CPluginModuleFormat* format = FindPluginModuleFormat(kind);
    if (m_pluginProperty == nullptr || format == nullptr ||
        m_pluginProperty->GetValue().GetInterface(format->valueTypeId) == nullptr)
    {
        return;
    }
    // All attempts work on a clone, so a cancel or a file that does not load leaves the slot's own
    // value unchanged.
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> copy(m_pluginProperty->GetValue().Clone());
    // The module pointer leads into the clone and is valid only as long as the clone lives.
    auto* module = copy != nullptr ? static_cast<CModulePluginPropertyValue*>(copy->GetInterface(
                                         Runtime::TTypeIdentity<CModulePluginPropertyValue>::Id))
                                   : nullptr;
    if (module == nullptr)
    {
        return;
    }
    const std::string name = std::string(module->GetPluginName().GetCString()) + kBitness;
    std::string folders;
    // The skin's path string applies to "VST" alone; "VST3", and "VST" without such a string,
    // start in the format's default folders.
    if (std::string(kind) == "VST" && m_vstPathString != nullptr && m_vstPathString->GetValue() != nullptr)
    {
        folders = m_vstPathString->GetValue();
    }
    else if (format->defaultFolders != nullptr)
    {
        folders = format->defaultFolders();
    }
    const std::string folder = FirstFolder(folders);
    GUI::Dialogs::CFileOpenDialog dialog;
    dialog.SetTitle(("Locate " + name).c_str());
    dialog.SetFileMustExist(true);
    dialog.SetInitialDirectory(folder.empty() ? nullptr : folder.c_str());
    dialog.AddFilter((std::string(kind) + " Plug-In" + kBitness).c_str(), format->filePatterns);
    const wl::HWND owner = m_skinWidget != nullptr ? m_skinWidget->GetOwnerWindowHandle() : nullptr;
    // Repeats with the same dialog until a file loads or the user cancels. A failed file brings an
    // error box and then another choice.
    for (;;)
    {
        const std::string chosen = ShowDialog(dialog, m_skinWidget);
        if (chosen.empty())
        {
            return;
        }
        const std::string path = ModuleOfChosenFile(*format, chosen);
        AddUserChosenModule(path.c_str());
        if (module->LoadFile(path.c_str()))
        {
            // Unlike loading, this leaves the mapping, custom name and colour alone, because the
            // slot keeps its plug-in and only the module file changes.
            SetPluginValue(*copy);
            return;
        }
        GUI::ShowErrorMessageBox(
            owner,
            ("Could not reload \"" + name + "\" from this file.\n\nPlease select a compatible plug-in.")
                .c_str(),
            "Error Relocating the Plug-In");
    }
}

void CLoadAudioPluginAction::RemovePlugin()
{
    if (m_pluginProperty == nullptr)
    {
        return;
    }
    MapParameter(-1);
    ResetSlotLook();
    // An empty slot is a value of its own kind, not a null, so readers of the property still find
    // a value there.
    SetPluginValue(DataModel::Objects::CEmptyDynamicPropertyValue());
}

void CLoadAudioPluginAction::OpenPresetFile()
{
    Plugin::IAudioPlugin* plugin = GetRunningPlugin();
    // The loader comes from the running plug-in, so without one, or with one that offers no preset
    // loader, no dialog appears.
    DataModel::IFileLoader* loader = plugin != nullptr ? plugin->GetPresetFileLoader() : nullptr;
    if (loader == nullptr)
    {
        return;
    }
    // The format description is an optional second interface of the loader. Without it the dialog
    // has neither a filter nor a default folder.
    const auto* format = dynamic_cast<const IPresetFileFormat*>(loader);
    GUI::Dialogs::CFileOpenDialog dialog;
    dialog.SetTitle("Open Preset File");
    dialog.SetFileMustExist(true);
    // Despite its name the member holds the full path of the last preset file, shared by opening
    // and saving. If that file no longer exists, the format's default folder is used.
    if (IsExistingFile(m_presetFileFolder))
    {
        dialog.SetFileName(m_presetFileFolder.c_str());
    }
    else if (format != nullptr)
    {
        dialog.SetInitialDirectory(format->GetDefaultFolder());
    }
    if (format != nullptr && format->GetFileFilter()[0] != '\0')
    {
        // The filter text serves both as the label that the user sees and as the pattern.
        dialog.AddFilter(format->GetFileFilter(), format->GetFileFilter());
    }
    const std::string chosen = ShowDialog(dialog, m_skinWidget);
    if (chosen.empty())
    {
        return;
    }
    loader->Load(chosen.c_str());
    // Stored only after a real choice, so a cancelled dialog keeps the earlier path.
    m_presetFileFolder = chosen;
}

void CLoadAudioPluginAction::SavePresetFile()
{
    Plugin::IAudioPlugin* plugin = GetRunningPlugin();
    DataModel::IFileSaver* saver = plugin != nullptr ? plugin->GetPresetFileSaver() : nullptr;
    if (saver == nullptr)
    {
        return;
    }
    // As with opening, the saver may describe its format; if it does not, the user has to type the
    // extension.
    const auto* format = dynamic_cast<const IPresetFileFormat*>(saver);
    GUI::Dialogs::CFileSaveDialog dialog;
    dialog.SetTitle("Save Preset File");
    if (format != nullptr && format->GetFileFilter()[0] != '\0')
    {
        // The default extension is the first pattern without its "*.": "*.abc;*.xyz" is cut to
        // "*.abc" and becomes "abc". Without a ";" find returns npos, and substr then keeps the
        // whole text.
        std::string extension = format->GetFileFilter();
        extension = extension.substr(0, extension.find(';'));
        for (std::size_t star = extension.find("*."); star != std::string::npos; star = extension.find("*."))
        {
            extension.erase(star, 2);
        }
        dialog.SetDefaultExtension(extension.c_str());
        dialog.AddFilter(format->GetFileFilter(), format->GetFileFilter());
    }
    if (IsExistingFile(m_presetFileFolder))
    {
        dialog.SetFileName(m_presetFileFolder.c_str());
    }
    else if (format != nullptr)
    {
        dialog.SetInitialDirectory(format->GetDefaultFolder());
    }
    const std::string chosen = ShowDialog(dialog, m_skinWidget);
    if (chosen.empty())
    {
        return;
    }
    saver->Save(chosen.c_str());
    m_presetFileFolder = chosen;
}

// Replaces the slot's value with a fresh copy of itself that the callback has altered. When the
// callback returns false the copy is thrown away and the slot stays as it was.
void CLoadAudioPluginAction::RebuildPluginValue(
    const std::function<bool(DataModel::Objects::IDynamicPropertyValue&)>& change)
{
    using DataModel::Objects::IDynamicPropertyValue;
    if (m_pluginProperty == nullptr)
    {
        return;
    }
    const IDynamicPropertyValue& current = m_pluginProperty->GetValue();
    Serialization::CMemDataObject stored;
    // The state is taken while the current plug-in is still in place; if it cannot be written,
    // nothing is replaced.
    if (!current.Serialize(stored))
    {
        return;
    }
    // Created by the current value's type id, so that the stored form is read back by the same
    // kind of value that wrote it.
    const std::unique_ptr<IDynamicPropertyValue> rebuilt(
        static_cast<IDynamicPropertyValue*>(Runtime::CreateRegisteredObject(
            current.GetTypeId(), Runtime::TTypeIdentity<IDynamicPropertyValue>::Id)));
    if (rebuilt == nullptr)
    {
        return;
    }
    // Reading the stored form loads a new instance.
    ReplaceWithEditorClosed(
        [&]
        {
            // The audio setup and the connections must be in place before DeSerialize, because the
            // instance is loaded there and would otherwise have to start without them.
            const DSP::CAudioInitSetup setup = FillAudioInitInfo();
            ConnectAudioObject(*rebuilt, m_pluginProperty->GetInfo().GetMetaData(), m_globalObjectsFactory,
                               &setup);
            rebuilt->DeSerialize(stored);
            // The change comes after DeSerialize, so it sees the restored state, and reading that
            // state cannot overwrite it.
            if (!change(*rebuilt))
            {
                return;
            }
            if (m_pluginPropertyLoadHandler != nullptr)
            {
                m_pluginPropertyLoadHandler->Attach(rebuilt.get());
            }
            SetPluginValue(*rebuilt);
        });
}

void CLoadAudioPluginAction::OnLoadSaveFileChosen()
{
    const char* path = m_loadSaveFileString.GetValue();
    // The load action is held through a general interface, and LoadChosenFile exists only on this
    // type. When the cast fails, nothing is loaded, but the steps below still run.
    if (auto* load = dynamic_cast<AppEngine::GUIActions::CLoadObjectAction*>(m_loadObjectAction))
    {
        load->LoadChosenFile(path != nullptr ? path : "");
    }
    MapParameter(-1);
    if (m_editorWindow == nullptr || !m_editorWindow->IsVisible())
    {
        ReportLoadError(true, true);
    }
}

// Shows or hides the editor first and then looks for an error, so the box appears only if the
// plug-in is still not running after that.
void CLoadAudioPluginAction::ReportLoadError(bool show, bool updateParam)
{
    ShowPluginEditor(show, updateParam);
    // While loading goes on, a missing plug-in is no failure yet, so no box is shown.
    if (m_pluginPropertyView == nullptr || IsStillLoading(m_pluginPropertyView->GetValue()))
    {
        return;
    }
    // No box either when the plug-in runs, when the slot holds no plug-in value or when no widget
    // can supply the owner window. ShowLoadErrorBox relies on the last two.
    if (GetRunningPlugin() != nullptr || PluginValueOf(m_pluginPropertyView) == nullptr ||
        m_skinWidget == nullptr)
    {
        return;
    }
    ShowLoadErrorBox();
}

// Uses the property view, its plug-in value and the skin widget without checks, so call it only
// after the tests in ReportLoadError.
void CLoadAudioPluginAction::ShowLoadErrorBox()
{
    const DataModel::Objects::IDynamicPropertyValue& value = m_pluginPropertyView->GetValue();
    const IAudioPluginPropertyValue& hosted = *PluginValueOf(value);
    const std::string name = hosted.GetPluginName().GetCString();
    const wl::HWND owner = m_skinWidget->GetOwnerWindowHandle();
    const std::string title = "Error Loading " + name;
    const CPluginModuleFormat* vst = FindPluginModuleFormat("VST");
    const auto* module = static_cast<const CModulePluginPropertyValue*>(
        value.GetInterface(Runtime::TTypeIdentity<CModulePluginPropertyValue>::Id));
    // A "VST" value gets a text with the module's path, which lets the user see which file was
    // tried.
    if (vst != nullptr && module != nullptr && value.GetInterface(vst->valueTypeId) != nullptr)
    {
        GUI::ShowInfoMessageBox(
            owner,
            ("Could not load the following plug-in:\n" + module->GetPath() +
             "\n\nPlease check that your VST plug-in is properly installed and 64-bit Intel "
             "compatible.\n\nYou may also want to verify your VST plug-ins directory in the "
             "preferences.")
                .c_str(),
            title.c_str());
        // Returning here ensures at most one box, even for a value that would also pass the test
        // below.
        return;
    }
    // This kind of value is reported by its name, without a path. Values that match neither test
    // bring no box.
    if (value.GetInterface(Runtime::TTypeIdentity<CAudioPluginPropertyValue>::Id) != nullptr)
    {
        GUI::ShowInfoMessageBox(owner,
                                ("Could not load the following plug-in:\n" + name +
                                 "\n\nPlease check that your plug-in is properly installed and 64-bit Intel "
                                 "compatible.\n")
                                    .c_str(),
                                title.c_str());
    }
}
} // namespace Orvik::Audio::PluginHost
