/*
 * Forwards editor calls to the GUI held by reference, which must outlive this object.
 */
#include "plugin/gui/editor/CPluginEditor.h"

#include "plugin/IPluginGUI.h"

namespace Orvik::Audio::Plugin
{
bool CPluginEditor::Open(void* parent)
{
    const bool attached = m_owner.AttachToParent(parent);
    // The GUI is made visible even when attaching failed; the result tells the caller about the
    // attachment alone.
    m_owner.SetVisible(true);
    return attached;
}

void CPluginEditor::Close()
{
    m_owner.Detach();
}

bool CPluginEditor::SetScaleFactor(double factor)
{
    return m_owner.SetScaleFactor(factor);
}

Core::C2DSize CPluginEditor::GetSize() const
{
    int width = 0;
    int height = 0;
    m_owner.GetSize(width, height);
    return Core::C2DSize(width, height);
}

Core::IEventProvider& CPluginEditor::GetSizeChangedEvent()
{
    return m_owner.GetSizeChangedEvent();
}
} // namespace Orvik::Audio::Plugin
