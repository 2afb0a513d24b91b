#pragma once

#include "system/IThreadInvoker.h"

namespace Orvik::DataModel::Objects
{
// How the proxy factory makes the cross-thread proxy of one interface.
struct ProxyMaker
{
    // The interface asked of the found object.
    const char* sourceInterfaceId;
    // A new proxy over that interface, returned as the requested interface;
    // the target invoker may be null.
    void* (*create)(void* sourceInterface, System::IThreadInvoker* target,
                    System::IThreadInvoker* sourceInvoker);
    // Deletes a proxy that create returned.
    void (*destroy)(void* proxy);
};

// The maker for a requested interface identifier, or null (also for null).
// The table is built on first use, safely from any thread, and never changes.
const ProxyMaker* FindProxyMaker(const char* interfaceId);
} // namespace Orvik::DataModel::Objects
