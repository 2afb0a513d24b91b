#include "system/CMTEventProvider.h"

#include "foundation/core/CScopedLock.h"

namespace Orvik::System
{
void CMTEventProvider::Connect(Core::ICommand* listener)
{
    Core::CScopedLock lock(m_lock);
    CEventProvider::Connect(listener);
}

void CMTEventProvider::AddListener(Core::ICommand* listener)
{
    Core::CScopedLock lock(m_lock);
    CEventProvider::AddListener(listener);
}

void CMTEventProvider::RemoveAllOf(Core::ICommand* listener)
{
    Core::CScopedLock lock(m_lock);
    CEventProvider::RemoveAllOf(listener);
}

void CMTEventProvider::RemoveListener(Core::ICommand*& listener, bool deleteIt)
{
    Core::CScopedLock lock(m_lock);
    CEventProvider::RemoveListener(listener, deleteIt);
}

void CMTEventProvider::Notify()
{
    Core::CScopedLock lock(m_lock);
    CEventProvider::Notify();
}

void CMTEventProvider::SetEnabled(bool enabled)
{
    Core::CScopedLock lock(m_lock);
    CEventProvider::SetEnabled(enabled);
}
} // namespace Orvik::System
