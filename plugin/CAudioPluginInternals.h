#pragma once

#include "datamodel/CObjectInfo.h"
#include "foundation/core/CCharString.h"
#include "foundation/core/TCommand.h"
#include "foundation/serialization/CIncrementalHistoryManager.h"
#include "foundation/serialization/ISerializable.h"
#include "plugin/CAudioPluginInternalsBase.h"
#include "plugin/CMIDIController.h"
#include "plugin/CPresetFolder.h"
#include "plugin/CXMLPresetFile.h"
#include "plugin/IMIDIParameterHost.h"
#include "plugin/IObjectValuesKeeper.h"
#include "plugin/IPresetsManager.h"
#include "plugin/IStaticSettings.h"
#include "plugin/TAtomicValue.h"
#include "system/CCriticalSection.h"
#include "system/CMTEventProvider.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::Audio::Plugin
{
// The plug-in internals with their state chunk, presets and MIDI control:
// the MIDI controller and its global defaults, the state written to and read
// from chunks and preset files (root "Preset", version 4), and the factory
// and user presets with the current one.
//
// The state reader refuses what it cannot use without losing the rest: a
// value of a class that its input does not take, a number that is not
// finite (the default) or out of range (clamped), and it reads objects into
// private copies that replace the installed values only when they were read
// whole. While a host chunk is restored the parameters get no capture
// bracket, so the host sees no begin and end edits.
class CAudioPluginInternals : public CAudioPluginInternalsBase,
                              public virtual Serialization::ISerializable,
                              public virtual IPresetsManager,
                              public virtual IMIDIParameterHost,
                              public virtual IObjectValuesKeeper
{
public:
    // Over the process-wide configuration of the description's package.
    CAudioPluginInternals(const CPluginDescription& description, const char* formatName);
    // Over the given configuration, which outlives the internals.
    CAudioPluginInternals(const CPluginDescription& description, const char* formatName,
                          IStaticSettings& settings);
    ~CAudioPluginInternals() override;

    CMIDIController& GetMIDIController() { return m_midi; }
    DataModel::CObjectInfo& GetMIDIControllerInfo() { return m_midiInfo; }
    IStaticSettings& GetStaticSettings() { return m_settings; }
    bool IsMIDIInputDefault() const { return m_midiInputDefault.GetValue(); }
    void SetMIDIInputDefault(bool useDefaults) { m_midiInputDefault.SetValue(useDefaults); }
    bool IsMIDIOutputDefault() const { return m_midiOutputDefault.GetValue(); }
    void SetMIDIOutputDefault(bool useDefaults) { m_midiOutputDefault.SetValue(useDefaults); }
    // The undo history of the whole state ("Undo" steps, restored by
    // differences), at most the options' undoHistorySize steps. The GUI
    // records the steps and runs undo and redo, on its thread.
    Serialization::CIncrementalHistoryManager& GetUndoHistory() { return m_undoHistory; }

    // The state chunk (ISerializable): the stream's "ApplicativeContext"
    // tells a host chunk (none), a preset ("Preset"), the default preset
    // ("Init") or an undo step ("Undo"). DeSerialize is false when a value
    // was refused; everything else is restored.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;
    // The input curves, surfaces and custom properties.
    std::unique_ptr<IKeptObjectValues> KeepObjectValues() override;
    // The host chunk as text, its terminating zero included, in the caller's
    // buffer (kept from one call to the next, it keeps its memory); and
    // back, false when something was refused (the rest is restored).
    bool GetChunk(std::vector<char>& chunk) const;
    bool SetChunk(const char* text, std::size_t size);
    // A host's state restore is complete (SetChunk's, or a wrapper's own
    // read of the chunk): it is told as a preset load, an undo step of its
    // own on the editor's thread, whatever thread the host restored from.
    void AnnounceRestore() { m_presetLoaded.Notify(); }

    // IPresetsManager.
    const Containers::IVector<IPreset>& GetFactoryPresets() override { return m_factoryList; }
    const CPresetFolder& GetFactoryFolders() override { return m_factoryFolders; }
    const Containers::IVector<IPreset>& GetUserPresets() override { return m_userList; }
    const CPresetFolder& GetUserFolders() override { return m_userFolders; }
    void RescanPresets() override;
    Core::ILock& GetPresetsLock() override { return m_presetsLock; }
    char* GetPresetName() override;
    char* GetPresetFilePath() override;
    int GetCurrentPresetIndex() override;
    bool LoadPreviousPreset() override;
    bool LoadNextPreset() override;
    Core::IEventProvider& GetPresetChangedEvent() override { return m_presetChanged; }
    Core::IEventProvider* GetPresetLoadedEvent() override { return &m_presetLoaded; }
    void SetPresetFilePath(const char* path) override;
    bool SavePreset(const char* path, const char* context) override;
    bool LoadPresetFile(const char* path, const char* context) override;
    bool SaveAsUserDefault() override;
    bool LoadDefault() override;
    void ClearUserDefault() override;

    bool SelectPreset(int index);
    bool LoadPresetFile(const char* path, const char* context, int index);
    // Applies the program change and the preset steps that MIDI requested.
    void ProcessPresetRequests();
    // Every 50 ms on the shared thread: applies the requests there, or posts
    // them to the main thread when the options ask for it.
    void ApplyPresetRequests();
    bool SelectPresetByBankAndProgram(int bank, int program);

    // IMIDIParameterHost (audio thread).
    bool HasParameterTargets() const override { return GetInputAdapters() != nullptr; }
    const DataModel::Objects::IConstParamInfo& GetInputParamInfo(int index) const override;
    double GetInputParamValue(int index) const override;
    void SetInputParamFromMIDI(int index, double value) override { RaiseParameterEdit(index, value); }
    const DataModel::Objects::IConstParamInfo& GetOutputParamInfo(int index) const override;
    double GetOutputParamValue(int index) const override;

    static constexpr int kPresetRequestsMs = 50;
    // Depth of preset sub-folders scanned below a presets folder.
    static constexpr int kMaxPresetFolderDepth = 16;
    // Entries (folders and presets) one scan of a presets folder lists at
    // most: four times what the presets menu shows.
    static constexpr int kMaxPresetScanEntries = 4 * 4096;

protected:
    // A setup that asks for the initial state loads the default preset; a
    // preparation forgets the MIDI values sent, so the next ones all go out.
    void ResetToInit() override { LoadDefault(); }
    void ResetSentMIDIValues() override { m_midi.ResetValueCaches(); }

private:
    class CPresetList : public virtual Containers::IVector<IPreset>
    {
    public:
        int GetCount() const override { return static_cast<int>(presets.size()); }
        const IPreset* GetAt(int index) const override { return presets[index].get(); }
        IPreset* GetAt(int index) override { return presets[index].get(); }
        std::vector<std::unique_ptr<CXMLPresetFile>> presets;
    };

    // The factory presets, scanned once, and the first user scan.
    void ScanFactoryPresets();
    void OnGlobalInputCCSettingsChanged();
    void OnGlobalOutputCCSettingsChanged();
    void OnGlobalMIDIOutChanged();
    void OnGlobalOutputRefreshRateChanged();

    // One scan of a presets folder tree: the folders seen, so that link
    // loops end, and the entries it may still list.
    struct CPresetScan
    {
        std::vector<std::pair<unsigned long, unsigned long>> visited;
        int entriesLeft = kMaxPresetScanEntries;
        bool cut = false;
    };
    int ScanPresetFolder(const std::string& folder, CPresetFolder& node, CPresetList& list, int baseIndex,
                         std::vector<int>* bankStarts, CPresetScan& scan, int depth);
    // Scans the presets folder from its top; one line on stderr when the
    // scan stopped at its bound.
    void ScanPresetTree(const std::string& folder, CPresetFolder& node, CPresetList& list, int baseIndex,
                        std::vector<int>* bankStarts);
    void UpdateCurrentPresetIndexFromPath();
    void SetCurrentPresetIndex(int index);
    int GetPresetStepIndex() const;
    CXMLPresetFile* FindDefaultPreset() const;
    std::string UserDefaultPath() const;
    void ResetInputsToDefaults();
    // The roots of preset paths: the factory and the user presets folders.
    std::vector<std::string> PresetRoots() const;

    IStaticSettings& m_settings;
    CMIDIController m_midi;
    DataModel::CObjectInfo m_midiInfo;
    TAtomicValue<bool> m_midiInputDefault{true};
    TAtomicValue<bool> m_midiOutputDefault{true};

    mutable System::CCriticalSection m_presetsLock;
    std::string m_programName = "Default Settings";
    std::string m_presetPath;
    int m_presetIndex = -1;
    // Where next and previous step from: the current index, or the preset
    // a step last reached that did not load.
    int m_presetStepIndex = -1;
    int m_currentBank = 0;
    int m_defaultPresetSource;
    CPresetList m_factoryList;
    CPresetFolder m_factoryFolders;
    CPresetList m_userList;
    CPresetFolder m_userFolders;
    std::vector<int> m_userBankStarts;
    System::CMTEventProvider m_presetChanged;
    System::CMTEventProvider m_presetLoaded;
    Serialization::CIncrementalHistoryManager m_undoHistory;

    Core::TCommand<CAudioPluginInternals> m_inputCCListener;
    Core::TCommand<CAudioPluginInternals> m_outputCCListener;
    Core::TCommand<CAudioPluginInternals> m_midiOutListener;
    Core::TCommand<CAudioPluginInternals> m_refreshRateListener;
    Core::TCommand<CAudioPluginInternals> m_applyPresetRequestsCommand;
    Core::TCommand<CAudioPluginInternals> m_processPresetRequestsCommand;
};
} // namespace Orvik::Audio::Plugin
