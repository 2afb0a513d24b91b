#pragma once

#include "foundation/coreutilities/CCharEquals.h"
#include "foundation/coreutilities/Fnv1a.h"
#include "foundation/runtime/IObjectFactory.h"

#include <boost/unordered_map.hpp>

namespace Orvik::Runtime
{
// The class registry: a map from the pair (class GUID, interface GUID) to the
// factory that makes that class under that interface. The key is the class
// GUID, "-" and the interface GUID, compared byte for byte. The registry is
// itself a factory. Registrations happen at load, on one thread; afterwards
// the registry is only read, which is safe from any thread.
class CObjectsFactory final : public virtual IObjectFactory
{
public:
    // The process-wide registry, created empty on first use.
    static CObjectsFactory& Instance();

    CObjectsFactory();
    CObjectsFactory(const CObjectsFactory&) = delete;
    CObjectsFactory& operator=(const CObjectsFactory&) = delete;
    // Frees the keys; the factories are not owned.
    ~CObjectsFactory() override;

    // Keeps the factory (not owned) for the pair and returns true; returns
    // false and changes nothing when the pair is registered already.
    bool Register(const char* classId, const char* interfaceId, IObjectFactory* factory);
    bool IsRegistered(const char* classId, const char* interfaceId) const;
    // The answer of the pair's factory, asked with the caller's texts; null
    // when the pair is not registered.
    void* Create(const char* classId, const char* interfaceId) const override;

private:
    using Map = boost::unordered_map<const char*, IObjectFactory*, CoreUtilities::CCharHash,
                                     CoreUtilities::CCharEquals>;

    // The map owns its key texts, allocated with array new.
    Map m_factories;
};
} // namespace Orvik::Runtime
