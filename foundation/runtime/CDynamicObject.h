#pragma once

#include "foundation/core/CCharString.h"
#include "foundation/core/IVoid.h"
#include "foundation/runtime/IDynamicObject.h"

#include <boost/unordered_map.hpp>

#include <cstddef>

namespace Orvik::Runtime
{
// A dynamic object whose interface views are added one by one at run time,
// each as a holder (in practice a TOwnership of the interface) under the
// interface's type id. Filled by its creator right after construction, then
// only read; concurrent reads are safe.
class CDynamicObject : public virtual IDynamicObject
{
public:
    // An empty map sized for the number of interfaces about to be added.
    explicit CDynamicObject(int bucketCount = 0);
    CDynamicObject(const CDynamicObject&) = delete;
    CDynamicObject& operator=(const CDynamicObject&) = delete;
    // Destroys every holder, and with it every owned interface object.
    ~CDynamicObject() override;

    // Takes the holder and keeps it under a copy of the type id. When the type
    // id is null, empty or present already (or the holder is null) the holder
    // is destroyed at once and the result is false; an entry is never replaced.
    bool AddInterface(Core::IVoid* holder, const char* typeId);

    // The held interface for the type id (exact, case-sensitive), or null.
    const void* GetInterface(const char* typeId) const override;
    void* GetInterface(const char* typeId) override;

private:
    // FNV-1a of the key's bytes, for stored keys and looked-up C strings alike.
    struct CKeyHash
    {
        std::size_t operator()(const Core::CCharString& key) const;
        std::size_t operator()(const char* key) const;
    };

    struct CKeyEquals
    {
        bool operator()(const Core::CCharString& left, const Core::CCharString& right) const;
        bool operator()(const char* left, const Core::CCharString& right) const;
        bool operator()(const Core::CCharString& left, const char* right) const;
    };

    const Core::IVoid* FindHolder(const char* typeId) const;

    boost::unordered_map<Core::CCharString, Core::IVoid*, CKeyHash, CKeyEquals> m_interfaces;
};
} // namespace Orvik::Runtime
