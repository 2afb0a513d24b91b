/*
 * Listens to an optional flag and sets the added controls to its opposite, once when each is added
 * and again whenever the flag changes.
 */
#include "plugin/gui/settings/CDisableWhileOn.h"

namespace Orvik::Audio::Plugin
{
CDisableWhileOn::CDisableWhileOn(Core::TIValue<bool>* flag)
    : m_flag(flag), m_listener(this, &CDisableWhileOn::Apply)
{
    if (m_flag != nullptr)
        m_flag->GetValueChangedEvent().AddListener(&m_listener);
}

CDisableWhileOn::~CDisableWhileOn()
{
    if (m_flag != nullptr)
        m_flag->GetValueChangedEvent().RemoveAllOf(&m_listener);
}

void CDisableWhileOn::Add(Core::IEnable& control)
{
    if (m_flag == nullptr)
        return;
    m_controls.push_back(&control);
    control.SetEnabled(!m_flag->GetValue());
}

void CDisableWhileOn::Apply()
{
    // The flag cannot be null here, as the listener is attached only when there is one.
    const bool enabled = !m_flag->GetValue();
    for (Core::IEnable* control : m_controls)
        control->SetEnabled(enabled);
}
} // namespace Orvik::Audio::Plugin
