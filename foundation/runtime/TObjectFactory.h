#pragma once

#include "foundation/runtime/IObjectFactory.h"
#include "foundation/runtime/TTypeIdentity.h"

#include <cstring>
#include <new>

namespace Orvik::Runtime
{
// The factory of class T under interface I, one instance per pair. It makes
// a value-initialised T (zero for a primitive) when asked with exactly T's
// class GUID and I's interface GUID; the comparison is byte for byte, so a
// GUID written in another letter case is a different GUID.
template <class T, class I> class TObjectFactory final : public virtual IObjectFactory
{
public:
    static TObjectFactory* Instance()
    {
        static TObjectFactory instance;
        return &instance;
    }

    void* Create(const char* classId, const char* interfaceId) const override
    {
        if (!SameId(classId, TTypeIdentity<T>::Id) || !SameId(interfaceId, TTypeIdentity<I>::Id))
        {
            return nullptr;
        }
        T* object = new (std::nothrow) T();
        return static_cast<I*>(object);
    }

    // Deletes an object that Create made, given as its I pointer; false, with
    // the object left alone, when interfaceId is not I's GUID.
    virtual bool Destroy(const char* interfaceId, void* object) const
    {
        if (!SameId(interfaceId, TTypeIdentity<I>::Id))
        {
            return false;
        }
        delete static_cast<I*>(object);
        return true;
    }

private:
    TObjectFactory() = default;

    static bool SameId(const char* given, const char* own)
    {
        return given != nullptr && std::strcmp(given, own) == 0;
    }
};
} // namespace Orvik::Runtime
