/*
 * Compares a candidate's name with the missing file's, using a threshold worked out once in the
 * constructor. The comparison is by exact characters, so case matters, and the folder plays no
 * part.
 */
#include "hosting/vst3/CVST3PluginFileChecker.h"

#include "foundation/coreutilities/Paths.h"

#include <algorithm>
#include <memory>

namespace Orvik::Audio::VST3Host
{
namespace
{
// Takes ownership of the array and frees it; null becomes empty text.
std::string TakeFileText(char* text)
{
    std::unique_ptr<char[]> owned(text);
    return owned != nullptr ? std::string(owned.get()) : std::string();
}
} // namespace

CVST3PluginFileChecker::CVST3PluginFileChecker(const char* missingPath, const FUID& classID)
    : m_classID(classID), m_missingName(TakeFileText(System::GetFileName(missingPath))),
      m_extension(TakeFileText(System::GetFileExtension(missingPath)))
{
    const auto base = static_cast<std::int32_t>(m_missingName.size() - m_extension.size());
    // A base of 11 characters gives 5, so 6 must match; a base of 3 gives 2, so all 3 must.
    m_threshold = std::max<std::int32_t>(base / 2, 2);
}

bool CVST3PluginFileChecker::Check(const char*, const char* name)
{
    if (name == nullptr)
    {
        return false;
    }
    const std::string candidate(name);
    // Stops at the end of the shorter name.
    const auto common =
        std::mismatch(candidate.begin(), candidate.end(), m_missingName.begin(), m_missingName.end());
    const auto shared = static_cast<std::int32_t>(common.first - candidate.begin());
    return shared > m_threshold && TakeFileText(System::GetFileExtension(name)) == m_extension;
}
} // namespace Orvik::Audio::VST3Host
