// The about box: the product's about skin when it ships one, else a message
// box.
#include "plugin/gui/controller/CAudioPluginSkinGUI.h"

#include "plugin/gui/controller/AboutText.h"
#include "plugin/gui/controller/SkinPaths.h"

#include "plugin/IAudioPluginDataPath.h"
#include "plugin/PluginProductInfo.h"

#include "foundation/core/CScopedLock.h"
#include "gui/CenterWindow.h"
#include "gui/MessageBoxes.h"
#include "skin/app/gui_actions/CGUISkinAboutDialog.h"

#include <string>

namespace Orvik::Audio::Plugin
{
namespace
{
// Hands back the caller's own pointer, not a copy, so the result lives only as long as the text
// behind it. The null test must come first, because *text reads that memory; an empty string takes
// the fallback just as null does.
const char* OrDefault(const char* text, const char* fallback)
{
    return text != nullptr && *text != '\0' ? text : fallback;
}
} // namespace

bool CAudioPluginSkinGUI::ShowAboutSkin(const std::string& path,
                                        const DataModel::Objects::IConstProductInfo* product, double scale)
{
    AppEngine::CGUISkinAboutDialog dialog(path.c_str(), scale);
    // Stays hidden until the window is created and centred, so it does not appear in one place and
    // then jump to another.
    dialog.SetVisible(false);
    // Without product info the skin still opens, but with none of these variables set.
    if (product != nullptr)
    {
        dialog.SetProductInfo(*product);
        dialog.SetVariable("SKIN_NAME", OrDefault(m_widget.GetSkinName(), "No Name"));
        dialog.SetVariable("SKIN_AUTHOR", OrDefault(m_widget.GetAuthor(), "Unknown"));
        dialog.SetVariable("SKIN_ENGINE_VERSION", m_widget.GetEngineVersion());
    }
    const wl::HWND owner = m_widget.IsCreated() ? m_widget.GetNativeHandle() : nullptr;
    // A false result sends DisplayAbout on to its message box, so nothing may have been shown by
    // this point.
    if (!dialog.CreateNativeWindow(owner))
        return false;
    GUI::CenterWindow(dialog);
    dialog.SetVisible(true);
    dialog.RunModal(true);
    return true;
}

void CAudioPluginSkinGUI::DisplayAbout()
{
    const DataModel::Objects::IConstProductInfo* product = nullptr;
    bool skins = true;
    std::string aboutSkin;
    double scale = 1.0;
    {
        // The values are taken in one short lock, because the about skin and the message box both
        // wait for the user and m_lock must not be held that long.
        Core::CScopedLock lock(m_lock);
        product = m_connections.GetProductInfo();
        skins = m_connections.GetOptions().guiOption1;
        if (const IAudioPluginDataPath* paths = m_connections.GetDataPaths())
            aboutSkin = paths->GetAboutFilePath();
        scale = m_skinZoom * m_hostScale;
    }
    if (IsExistingFile(aboutSkin) && ShowAboutSkin(aboutSkin, product, scale))
        return;
    const CAboutSkinInfo skin{m_widget.GetSkinName(), m_widget.GetAuthor(), m_widget.GetComment(),
                              m_widget.GetEngineVersion()};
    const CAboutText text = ComposeAboutText(product, skins, skin, GetPluginWebAddress());
    GUI::ShowInfoMessageBox(m_widget.IsCreated() ? m_widget.GetNativeHandle() : nullptr, text.body.c_str(),
                            text.caption.c_str());
}
} // namespace Orvik::Audio::Plugin
