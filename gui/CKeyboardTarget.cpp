/*
 * Passes each keyboard event on to m_next unchanged, so a derived class overrides just the
 * handlers it needs and the rest go down the chain. With no next target the event is dropped, and
 * WantsKey answers false.
 */
#include "gui/CKeyboardTarget.h"

namespace Orvik::GUI
{
void CKeyboardTarget::OnKeyDown(const IKeyEvent& event)
{
    if (m_next != nullptr)
    {
        m_next->OnKeyDown(event);
    }
}

void CKeyboardTarget::OnKeyUp(const IKeyEvent& event)
{
    if (m_next != nullptr)
    {
        m_next->OnKeyUp(event);
    }
}

void CKeyboardTarget::OnHotKey(const IHotKeyEvent& event)
{
    if (m_next != nullptr)
    {
        m_next->OnHotKey(event);
    }
}

void CKeyboardTarget::OnSetFocus(const IEvent& event)
{
    if (m_next != nullptr)
    {
        m_next->OnSetFocus(event);
    }
}

void CKeyboardTarget::OnKillFocus(const IEvent& event)
{
    if (m_next != nullptr)
    {
        m_next->OnKillFocus(event);
    }
}

bool CKeyboardTarget::WantsKey(const IKeyEvent& event)
{
    return m_next != nullptr && m_next->WantsKey(event);
}
} // namespace Orvik::GUI
