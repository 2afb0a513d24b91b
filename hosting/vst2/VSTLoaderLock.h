#pragma once

#include "system/CCriticalSection.h"

#include <atomic>
#include <cstdint>

namespace Orvik::Audio::VSTHost
{
// The process-wide recursive lock held around every call of a VST 2 entry.
System::CCriticalSection& GetVSTLoaderLock();
// The shell sub-plug-in an entry call asks for (audioMasterCurrentId); set
// only while the loader lock is held, 0 outside entry calls.
std::atomic<std::int32_t>& GetRequestedShellID();
} // namespace Orvik::Audio::VSTHost
