#pragma once

#include "foundation/runtime/IConstDynamicObjectsDictionary.h"
#include "foundation/runtime/INamedObjectsFactory.h"
#include "system/IThreadInvoker.h"

namespace Orvik::DataModel::Objects
{
// Hands out cross-thread proxies of the named objects of a dictionary that
// lives on another thread (the source thread, reached through the source
// invoker): asked for a name and an interface identifier, it finds the object
// on the source thread and returns a new proxy of it under that interface,
// owned by the caller and released with DestroyObject. The context of Create
// is the caller's own thread invoker (an IThreadInvoker*), the proxy's target
// invoker; null makes proxies that work in pull mode.
//
// Threads. InvokeSync may only go from a user thread into an object thread;
// object threads only post, so two threads never wait for each other:
// - the GUI thread waits for a worker model's loop thread and for the shared
//   message-loop thread (reads, writes, lookups and proxy construction);
//   those loops post back to the GUI thread and never call it synchronously;
// - proxies are created and destroyed on their target thread, and their
//   destructors wait for one command on the source thread; a proxy's posted
//   work may itself wait for the source thread, so the source thread never
//   destroys a proxy of its own objects for another thread.
//
// The factory owns nothing and may live for one call only: its proxies do
// not refer to it. The dictionary and the invoker outlive it, the objects and
// the invokers outlive the proxies.
class CNamedObjectsMTProxyFactory : public virtual Runtime::INamedObjectsFactory
{
public:
    CNamedObjectsMTProxyFactory(const Runtime::IConstDynamicObjectsDictionary* dictionary,
                                System::IThreadInvoker* sourceInvoker);

    // Null for an unknown name, a null or unknown interface identifier, or an
    // object that does not offer the interface the proxy needs.
    void* Create(const char* name, const char* interfaceId, void* context) const override;
    // True when the factory makes proxies of the interface.
    bool CanCreate(const char* name, const char* interfaceId) const override;
    // Deletes a proxy that a proxy factory created and returns true; anything
    // else (another object, an identifier the factory does not handle) is left
    // alone with false.
    bool DestroyObject(void* object, const char* interfaceId) const override;
    // The dictionary's names, read on the source thread.
    Containers::IConstValueIterator<const char*>* GetNames() const override;

private:
    const Runtime::IConstDynamicObjectsDictionary* const m_dictionary;
    System::IThreadInvoker* const m_sourceInvoker;
};
} // namespace Orvik::DataModel::Objects
