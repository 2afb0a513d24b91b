#pragma once

#include "windowing/core/Types.h"
#include "system/CCriticalSection.h"

#include <string>
#include <unordered_map>

namespace Orvik::GUI
{
// Every window class this module registers: classes are registered on first
// use and unregistered together when the module unloads.
class CWin32WindowClassManager
{
public:
    static CWin32WindowClassManager& GetInstance();

    CWin32WindowClassManager(const CWin32WindowClassManager&) = delete;
    CWin32WindowClassManager& operator=(const CWin32WindowClassManager&) = delete;
    virtual ~CWin32WindowClassManager();

    // False, recording nothing, when the class exists already (it stays
    // usable) or cannot be registered.
    bool RegisterWindowClass(const wl::WNDCLASSEX& windowClass);
    // Failures (windows of a class still exist) are ignored.
    void UnregisterAll();

private:
    CWin32WindowClassManager() = default;

    System::CCriticalSection m_lock;
    std::unordered_map<std::string, wl::HINSTANCE> m_classes;
};
} // namespace Orvik::GUI
