/*
 * Loads a preset through the internals with the path and index that SetIndexAndPath stored;
 * without internals, Load returns false.
 */
#include "plugin/CXMLPresetFile.h"

#include "foundation/core/CCharString.h"
#include "foundation/coreutilities/Paths.h"
#include "plugin/CAudioPluginInternals.h"

namespace Orvik::Audio::Plugin
{
bool CXMLPresetFile::Load(const char* context)
{
    return m_internals != nullptr && m_internals->LoadPresetFile(m_path.c_str(), context, m_index);
}

void CXMLPresetFile::SetIndexAndPath(int index, const std::string& path)
{
    m_index = index;
    m_path = path;
    Core::CCharString name;
    // For the path a/Bass.xml the name becomes Bass.
    name.Attach(System::GetFileNameWithoutExtension(path.c_str()));
    m_name = name.GetCString();
}
} // namespace Orvik::Audio::Plugin
