#pragma once

#include "datamodel/objects/CParamInfo.h"
#include "foundation/coreutilities/TDynamicCollection.h"
#include "foundation/serialization/ISerializable.h"
#include "plugin/CMIDICCSetting.h"
#include "plugin/IAudioPluginDefaultSettings.h"
#include "system/CCriticalSection.h"
#include "system/CMTEventProvider.h"

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace Orvik::Audio::Plugin
{
class IAudioPluginDataPath;

using CMIDICCSettings =
    CoreUtilities::TDynamicCollection<CMIDICCSetting, IMIDICCSetting, Containers::IVector<IMIDICCSetting>>;

// The global settings of the process, stored in "global.pref" (root
// "GlobalSettings", version 4: "skinFile" relative to the module data folder
// when inside it, "inputCCSettings" and "outputCCSettings" as counted lists
// of "item" records, "outputRefreshRate", "programChangeChannel",
// "midiOutForInputParamsEnabled"). Older files are read too: version 2 and
// below carry no refresh rate, version 3 and below no program change channel.
// Each CC list and the skin file have their own lock; the refresh rate, the
// program change channel and the MIDI-out flag are atomics read by other
// threads. The file is read and written under a lock file beside it
// ("global.pref.lock"), so processes sharing it take turns; a save keeps the
// file's current value of every entry this process has not changed since it
// last read or wrote the file, in the CC lists of every setting. A file that does not parse is renamed to
// "<name>.corrupt-YYYYMMDD-HHMMSS", with one line on stderr, and the defaults
// are used; a load renames it only while the path still names the file it
// read, and reads again under the lock a file that took its place.
class CAudioPluginDefaultSettings : public virtual IAudioPluginDefaultSettings,
                                    public virtual Serialization::ISerializable
{
public:
    // The paths are not owned and outlive the settings.
    explicit CAudioPluginDefaultSettings(const IAudioPluginDataPath& paths);

    void SetDefaultOutputRefreshRate(double rate);
    // Keeps copies of the parameter descriptions and sizes the CC lists to
    // them, filled with their defaults.
    void Initialize(const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& inputs,
                    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& outputs);

    void Load() override;
    bool Save() override;
    // Saves as Save does; when nothing was saved, says why in reason.
    bool Save(std::string& reason);
    void SetSkinFile(const char* path) override;
    void SetInputCCSettings(const Containers::IConstVector<IMIDICCSetting>& settings) override;
    void SetOutputCCSettings(const Containers::IConstVector<IMIDICCSetting>& settings) override;
    void SetOutputRefreshRate(double rate) override;
    void SetProgramChangeChannel(int channel) override;
    void SetMIDIOutForInputParamsEnabled(bool enabled) override;
    Core::CCharString GetSkinFile() const override;
    void GetInputCCSettings(Containers::IVector<IMIDICCSetting>& destination) const override;
    void GetOutputCCSettings(Containers::IVector<IMIDICCSetting>& destination) const override;
    double GetOutputRefreshRate() const override { return m_outputRefreshRate.load(); }
    int GetProgramChangeChannel() const override { return m_programChangeChannel.load(); }
    bool GetMIDIOutForInputParamsEnabled() const override { return m_midiOutForInputParams.load(); }
    Core::CCharString GetDefaultSkinFile() const override;
    void GetDefaultInputCCSettings(Containers::IVector<IMIDICCSetting>& destination) const override;
    void GetDefaultOutputCCSettings(Containers::IVector<IMIDICCSetting>& destination) const override;
    double GetDefaultOutputRefreshRate() const override { return m_defaultOutputRefreshRate.load(); }
    Core::IEventProvider& GetInputCCSettingsChangedEvent() override { return m_inputCCChanged; }
    Core::IEventProvider& GetOutputCCSettingsChangedEvent() override { return m_outputCCChanged; }
    Core::IEventProvider& GetExtraEvent() override { return m_extraEvent; }
    Core::IEventProvider& GetOutputRefreshRateChangedEvent() override { return m_outputRefreshRateChanged; }
    Core::IEventProvider& GetMIDIOutChangedEvent() override { return m_midiOutChanged; }

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // True when every key of the stored version was found, or the stream is
    // partial.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    // The top-level entries of the file after "version", in their order.
    enum EKey
    {
        kSkinFileKey,
        kInputCCKey,
        kOutputCCKey,
        kOutputRefreshRateKey,
        kProgramChangeChannelKey,
        kMIDIOutKey,
        kKeyCount
    };
    using KeyTexts = std::array<std::string, kKeyCount>;

    bool WriteKey(int key, Serialization::IWriteDataStream& stream) const;
    // Takes the entry's value when the stream holds an acceptable one; false
    // when the entry is missing.
    bool ReadKey(int key, const Serialization::IReadDataStream& stream);
    // Each entry as written alone, to tell which ones changed.
    KeyTexts GetKeyTexts() const;
    // Each setting of the input and of the output CC list as written alone.
    using ItemTexts = std::array<std::vector<std::string>, 2>;
    ItemTexts GetItemTexts() const;
    // A CC list this process changed in part takes the stream's settings
    // where it left them as the file held them.
    void MergeUnchangedItems(int key, const Serialization::IReadDataStream& stream);

    CMIDICCSettings m_inputCCSettings;
    CMIDICCSettings m_outputCCSettings;
    Core::CCharString m_skinFile;
    const IAudioPluginDataPath& m_paths;
    std::atomic<int> m_programChangeChannel{-1};
    std::atomic<bool> m_midiOutForInputParams{false};
    System::CMTEventProvider m_inputCCChanged;
    System::CMTEventProvider m_outputCCChanged;
    System::CMTEventProvider m_extraEvent;
    System::CMTEventProvider m_outputRefreshRateChanged;
    System::CMTEventProvider m_midiOutChanged;
    std::vector<DataModel::Objects::CParamInfo> m_inputInfos;
    std::vector<DataModel::Objects::CParamInfo> m_outputInfos;
    mutable System::CCriticalSection m_inputCCLock;
    mutable System::CCriticalSection m_outputCCLock;
    mutable System::CCriticalSection m_skinFileLock;
    Core::CCharString m_moduleDataFolder;
    std::atomic<double> m_outputRefreshRate{50.0};
    std::atomic<double> m_defaultOutputRefreshRate{50.0};
    // Serialises this process's loads and saves; guards m_fileKeys.
    std::mutex m_fileMutex;
    // The entries as the file held them when this process last read or
    // wrote it.
    KeyTexts m_fileKeys;
    // The CC lists' settings as the file held them then.
    ItemTexts m_fileItems;
    // Whether a load or save ended with the values of a file or of the
    // defaults: a file that cannot be read then leaves them as they are.
    bool m_valuesHeld = false;
};
} // namespace Orvik::Audio::Plugin
