/*
 * Moves preset data between disk and one hosted effect. Load reads the file into memory under a
 * size bound before the effect sees any of it; Save builds the complete image in memory before the
 * target is replaced. Both work on the effect passed at construction, which is held by reference
 * and must outlive this object.
 */
#include "hosting/vst2/CVSTPresetFile.h"

#include "foundation/coreutilities/Paths.h"
#include "hosting/modules/PresetFileBytes.h"
#include "hosting/vst2/VSTPresetData.h"
#include "hosting/vst2/VSTPresetImage.h"
#include "system/ReadBoundedFile.h"
#include "system/platform/UserFolders.h"

#include <cstring>
#include <memory>
#include <vector>

namespace Orvik::Audio::VSTHost
{
namespace
{
bool EndsWith(const char* text, const char* suffix)
{
    std::size_t length = std::strlen(text);
    std::size_t suffixLength = std::strlen(suffix);
    // The comparison is case-sensitive, so a path ending in ".FXB" is saved as a program.
    return length >= suffixLength && std::strcmp(text + length - suffixLength, suffix) == 0;
}
} // namespace

CVSTPresetFile::CVSTPresetFile(CVSTEffectCaller& effect) : m_effect(effect)
{
    char* folder = nullptr;
    bool exists = System::GetUserDocumentsFolder(folder);
    // Takes over the returned array on both paths; it has to live until the parent folder has been
    // derived from it.
    std::unique_ptr<char[]> owned(folder);
    if (exists)
        m_defaultFolder = folder;
    else
    {
        std::unique_ptr<char[]> parent(System::GetParentFolder(folder));
        m_defaultFolder = parent.get();
    }
}

bool CVSTPresetFile::Load(const char* path)
{
    std::vector<char> bytes;
    if (System::ReadBoundedFile(path, kMaxVSTPresetFileSize, bytes) != System::EFileRead::kRead ||
        bytes.empty())
        return false;
    return ReadVSTPresetData(m_effect, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

bool CVSTPresetFile::Save(const char* path)
{
    if (!path || !*path)
        return false;
    std::vector<std::uint8_t> bytes;
    // A failure here returns before the disk is touched, so an existing file stays as it was.
    if (!WriteVSTPresetData(m_effect, !EndsWith(path, ".fxb"), bytes))
        return false;
    return PluginHost::ReplaceFile(path, bytes);
}
} // namespace Orvik::Audio::VSTHost
