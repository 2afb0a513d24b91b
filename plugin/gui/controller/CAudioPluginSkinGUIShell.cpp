// The maker's web pages, the manual and the legal folder, opened with the
// desktop's default application.
#include "plugin/gui/controller/CAudioPluginSkinGUI.h"

#include "plugin/IAudioPluginDataPath.h"
#include "plugin/PluginProductInfo.h"

#include "foundation/core/CScopedLock.h"
#include "system/ShellOpen.h"

namespace Orvik::Audio::Plugin
{
void CAudioPluginSkinGUI::SetWebAddress(const char* address)
{
    Core::CScopedLock lock(m_lock);
    m_webAddress = address != nullptr ? address : "";
}

std::string CAudioPluginSkinGUI::WebAddress() const
{
    Core::CScopedLock lock(m_lock);
    return m_webAddress.value_or(GetPluginWebAddress());
}

void CAudioPluginSkinGUI::OpenWebPage(const char* path)
{
    std::string address = WebAddress();
    if (address.empty())
        return;
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    System::ShellOpen((address + path + "?plugin").c_str(), nullptr);
}

void CAudioPluginSkinGUI::OpenWebsite()
{
    OpenWebPage("/");
}

void CAudioPluginSkinGUI::OpenSkinsWebPage()
{
    OpenWebPage("/Skins/");
}

void CAudioPluginSkinGUI::OpenManual()
{
    const IAudioPluginDataPath* paths = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        paths = m_connections.GetDataPaths();
    }
    if (paths != nullptr && *paths->GetManualFilePath() != '\0')
        System::ShellOpen(paths->GetManualFilePath(), nullptr);
}

void CAudioPluginSkinGUI::OpenLegalInformation()
{
    const IAudioPluginDataPath* paths = nullptr;
    {
        Core::CScopedLock lock(m_lock);
        paths = m_connections.GetDataPaths();
    }
    if (paths != nullptr && *paths->GetLegalFolderPath() != '\0')
        System::ShellOpen(paths->GetLegalFolderPath(), nullptr);
}
} // namespace Orvik::Audio::Plugin
