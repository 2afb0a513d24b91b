/*
 * Moves a plug-in's state to and from preset files by way of a byte buffer, which keeps file
 * access and calls into the plug-in apart. Load has the complete file before the plug-in is
 * involved, and Save has the complete data before the target is touched.
 */
#include "hosting/vst3/CVST3PresetFile.h"

#include "foundation/coreutilities/Paths.h"
#include "hosting/modules/PresetFileBytes.h"
#include "hosting/vst3/VST3PresetData.h"
#include "system/Folders.h"
#include "system/ReadBoundedFile.h"
#include "system/platform/UserFolders.h"

#include <memory>
#include <vector>

namespace Orvik::Audio::VST3Host
{
CVST3PresetFile::CVST3PresetFile(CVST3Guard& guard, const FUID& classID,
                                 OrvikExt::VST3::IComponent* component,
                                 OrvikExt::VST3::IEditController* controller)
    : m_guard(guard), m_component(component), m_controller(controller), m_classID(classID)
{
    char* folder = nullptr;
    System::GetUserDocumentsFolder(folder);
    // Takes over the array and frees it with delete[] when the constructor ends, after the last
    // use of folder below.
    std::unique_ptr<char[]> owned(folder);
    Core::CCharString presets(folder ? folder : "");
    System::AppendPathComponent(presets, "VST3 Presets");
    m_defaultFolder =
        System::FolderExists(presets.GetCString()) ? presets.GetCString() : (folder ? folder : "");
}

bool CVST3PresetFile::Load(const char* path)
{
    std::vector<char> bytes;
    // An empty file is a failure too, so ApplyVST3PresetData gets at least one byte.
    if (System::ReadBoundedFile(path, kMaxVST3PresetFileSize, bytes) != System::EFileRead::kRead ||
        bytes.empty())
        return false;
    return ApplyVST3PresetData(m_guard, m_component, m_controller, m_classID,
                               reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

bool CVST3PresetFile::Save(const char* path)
{
    std::vector<std::uint8_t> bytes;
    if (!path || !*path || !WriteVST3PresetData(m_guard, m_component, m_controller, m_classID, bytes))
        return false;
    return PluginHost::ReplaceFile(path, bytes);
}
} // namespace Orvik::Audio::VST3Host
