// The about box.
#include "plugin/gui/controller/CAudioPluginSkinGUI.h"

#include "plugin/gui/controller/AboutText.h"

#include "plugin/PluginProductInfo.h"

#include "foundation/core/CScopedLock.h"
#include "gui/MessageBoxes.h"

namespace Orvik::Audio::Plugin
{
void CAudioPluginSkinGUI::DisplayAbout()
{
    const DataModel::Objects::IConstProductInfo* product = nullptr;
    bool skins = true;
    {
        Core::CScopedLock lock(m_lock);
        product = m_connections.GetProductInfo();
        skins = m_connections.GetOptions().guiOption1;
    }
    const CAboutSkinInfo skin{m_widget.GetSkinName(), m_widget.GetAuthor(), m_widget.GetComment(),
                              m_widget.GetEngineVersion()};
    const CAboutText text = ComposeAboutText(product, skins, skin, GetPluginWebAddress());
    GUI::ShowInfoMessageBox(m_widget.IsCreated() ? m_widget.GetNativeHandle() : nullptr, text.body.c_str(),
                            text.caption.c_str());
}
} // namespace Orvik::Audio::Plugin
