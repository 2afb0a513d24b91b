/*
 * Turns the table of factory presets into preset files by driving a real plug-in instance for each
 * one. Per preset, control runs from the parameter settings to the impulse responses, then to
 * reading back every parameter, then to saving. Both helpers change the same instance, and the
 * second also fills the record that is returned to the caller. The first failure ends the run with
 * a message, so files and records of earlier presets may already exist by then.
 */
#include "tools/make-presets/FactoryPresetWriter.h"

#include "tools/make-presets/CProductInstance.h"
#include "tools/make-presets/FactoryPresetTable.h"

#include "dsp/CAudioDataPropertyValue.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace Orvik::Tools::Presets
{
namespace
{
// The plug-in creates its user folders and saves its global model: they go
// into a scratch folder, never into the user's own.
class CScratchFolder
{
public:
    CScratchFolder()
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer of its
        // own. When it fails, the path stays empty, and WriteFactoryPresets takes that as the sign
        // to stop.
        std::string pattern = (std::filesystem::temp_directory_path() / "make-presets-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
        {
            m_path = pattern;
        }
    }
    ~CScratchFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
        {
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    // The destructor deletes the folder, so a copy would remove it while the other object still
    // used it.
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Looks up each setting by name and checks it before setting it. Both range ends are allowed. A
// failure leaves the earlier settings applied, which does no harm as the caller then drops the
// instance without saving it.
bool ApplySettings(CProductInstance& instance, const CFactoryPreset& preset, std::string& error)
{
    for (const CPresetSetting& setting : preset.settings)
    {
        const int index = instance.FindParam(setting.name);
        if (index < 0)
        {
            error = "preset \"" + preset.name + "\": no parameter is named \"" + setting.name + "\"";
            return false;
        }
        auto& param = instance.Param(index);
        if (setting.value < param.GetInfo().GetMin() || setting.value > param.GetInfo().GetMax())
        {
            error = "preset \"" + preset.name + "\": \"" + setting.name + "\" is out of its range " +
                    std::to_string(param.GetInfo().GetMin()) + " to " +
                    std::to_string(param.GetInfo().GetMax());
            return false;
        }
        param.SetValue(setting.value);
    }
    return true;
}

// The position in preset.slots is the slot number, counted from 0; messages show it from 1, so
// index 2 reads "slot 3".
bool ApplyImpulseResponses(CProductInstance& instance, const CFactoryPreset& preset, CPresetRecord& record,
                           std::string& error)
{
    auto& properties = instance.Internals().GetInputCustomProperties();
    for (std::size_t slot = 0; slot < preset.slots.size(); ++slot)
    {
        if (static_cast<int>(slot) >= properties.GetCount())
        {
            error = "preset \"" + preset.name + "\": the plug-in has no slot " + std::to_string(slot + 1);
            return false;
        }
        DataModel::ICaptureString* fileName = instance.SlotFileName(static_cast<int>(slot));
        if (fileName == nullptr)
        {
            error = "the plug-in model has no file name for slot " + std::to_string(slot + 1);
            return false;
        }
        fileName->SetValue(preset.slots[slot].fileName);
        auto data = std::make_unique<Audio::CAudioData>(MakeImpulseResponse(preset.slots[slot]));
        // The shape is read here because data gives up its pointer in the Adopt line below. The
        // file name is read back from the model, so the record shows what the model holds, not
        // what the table asked for.
        record.impulseResponses.push_back({static_cast<int>(slot), data->GetSamplesCount(),
                                           data->GetChannelsCount(), data->GetSampleRate(),
                                           fileName->GetValue()});
        properties[static_cast<int>(slot)].Adopt(new Audio::CAudioDataPropertyValue(data.release()));
    }
    return true;
}
} // namespace

bool WriteFactoryPresets(const std::string& moduleFile, const std::string& folder,
                         std::vector<CPresetRecord>& records, std::string& error)
{
    records.clear();
    std::error_code created;
    std::filesystem::create_directories(folder, created);
    // Declared before the instances, so it is destroyed after them and its folder outlives every
    // plug-in that uses it.
    const CScratchFolder scratch;
    if (scratch.Path().empty() || created)
    {
        error = "cannot create the folder \"" + folder + "\" or a scratch folder";
        return false;
    }
    // A preset dropped from the table leaves no file behind.
    for (const auto& entry : std::filesystem::directory_iterator(folder, created))
    {
        // Only files with this extension are deleted; anything else in the folder stays.
        if (entry.path().extension() == ".preset")
        {
            std::filesystem::remove(entry.path(), created);
        }
    }
    const Audio::Plugin::CDataRoots roots{moduleFile, scratch.Path() + "/settings",
                                          scratch.Path() + "/documents"};
    for (const CFactoryPreset& preset : FactoryPresets())
    {
        // A new instance for each preset keeps values and impulse responses of one preset from
        // leaking into the next.
        CProductInstance instance(roots);
        CPresetRecord record;
        record.name = preset.name;
        if (!ApplySettings(instance, preset, error) ||
            !ApplyImpulseResponses(instance, preset, record, error))
        {
            return false;
        }
        // Covers all parameters, also those the preset does not name, in index order. The reader
        // of the record file depends on that order.
        for (int i = 0; i < instance.ParamCount(); ++i)
        {
            record.values.push_back(instance.Param(i).GetValue());
        }
        const std::string path = folder + "/" + preset.name + ".preset";
        if (!instance.Internals().SavePreset(path.c_str(), nullptr))
        {
            error = "cannot write \"" + path + "\"";
            return false;
        }
        records.push_back(std::move(record));
    }
    return true;
}
} // namespace Orvik::Tools::Presets
