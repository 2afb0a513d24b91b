/*
 * Registers window classes and remembers each success by name with its module instance, so that
 * one call can unregister them all. The single instance is built on first use, and its destructor
 * makes that call.
 */
#include "gui/CWin32WindowClassManager.h"

#include "foundation/core/CScopedLock.h"
#include "windowing/core/WindowClass.h"

namespace Orvik::GUI
{
CWin32WindowClassManager& CWin32WindowClassManager::GetInstance()
{
    static CWin32WindowClassManager instance;
    return instance;
}

CWin32WindowClassManager::~CWin32WindowClassManager()
{
    UnregisterAll();
}

bool CWin32WindowClassManager::RegisterWindowClass(const wl::WNDCLASSEX& windowClass)
{
    // A null name is refused first, because the map key is a string built from it.
    if (windowClass.lpszClassName == nullptr || wl::RegisterClassEx(&windowClass) == 0)
    {
        return false;
    }
    Core::CScopedLock lock(m_lock);
    m_classes[windowClass.lpszClassName] = windowClass.hInstance;
    return true;
}

void CWin32WindowClassManager::UnregisterAll()
{
    Core::CScopedLock lock(m_lock);
    for (const auto& [name, instance] : m_classes)
    {
        wl::UnregisterClass(name.c_str(), instance);
    }
    m_classes.clear();
}
} // namespace Orvik::GUI
