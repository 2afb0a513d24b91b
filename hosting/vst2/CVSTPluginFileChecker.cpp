/*
 * Compares file names only: the constructor derives a length limit and an extension from the
 * missing path, and Check measures each candidate against both.
 */
#include "hosting/vst2/CVSTPluginFileChecker.h"

#include "foundation/coreutilities/Paths.h"

#include <algorithm>
#include <memory>

namespace Orvik::Audio::VSTHost
{
namespace
{
std::string TakeFileText(char* text)
{
    std::unique_ptr<char[]> owned(text);
    return owned != nullptr ? std::string(owned.get()) : std::string();
}
} // namespace

CVSTPluginFileChecker::CVSTPluginFileChecker(const char* missingPath, std::int32_t pluginID)
    : m_pluginID(pluginID), m_missingName(TakeFileText(System::GetFileName(missingPath))),
      m_extension(TakeFileText(System::GetFileExtension(missingPath)))
{
    // A base of 10 characters gives 5, so 6 must agree; a base of 3 gives 2, so 3 must.
    const int base = static_cast<int>(m_missingName.size() - m_extension.size());
    m_threshold = std::max(base / 2, 2);
}

bool CVSTPluginFileChecker::Check(const char*, const char* name)
{
    // Building a std::string from null is undefined, so null is refused first.
    if (name == nullptr)
    {
        return false;
    }
    const std::string candidate(name);
    // Case counts, and the shorter name ends the comparison.
    const auto common =
        std::mismatch(candidate.begin(), candidate.end(), m_missingName.begin(), m_missingName.end());
    const auto shared = static_cast<int>(common.first - candidate.begin());
    return shared > m_threshold && TakeFileText(System::GetFileExtension(name)) == m_extension;
}
} // namespace Orvik::Audio::VSTHost
