#pragma once

#include "plugin/IPluginEditor.h"

namespace Orvik::Audio::Plugin
{
class IPluginGUI;

// A GUI controller seen as an editor by the host side: opening attaches it to
// the window and shows it, closing detaches it. Idle does nothing: the GUI
// has its own timers.
class CPluginEditor : public virtual IPluginEditor, public virtual Graphics::IConst2DSize
{
public:
    explicit CPluginEditor(IPluginGUI& owner) : m_owner(owner) {}

    bool Open(void* parent) override;
    void Close() override;
    bool SetScaleFactor(double factor) override;
    void Idle() override {}
    Core::C2DSize GetSize() const override;
    Core::IEventProvider& GetSizeChangedEvent() override;

private:
    IPluginGUI& m_owner;
};
} // namespace Orvik::Audio::Plugin
