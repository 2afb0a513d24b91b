#pragma once

#include "foundation/runtime/IRTTypeInfo.h"
#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Runtime
{
// The type information of interface T: one instance per T, created on first
// use. Two types are the same exactly when their instances are the same
// object, so identity is decided by address, never by text.
template <class T> class TTypeInfo final : public IRTTypeInfo
{
public:
    static IRTTypeInfo& Instance()
    {
        static TTypeInfo instance;
        return instance;
    }

    const char* GetName() const override { return TTypeIdentity<T>::Name; }
    const char* GetTypeId() const override { return TTypeIdentity<T>::Id; }

private:
    TTypeInfo() = default;
};
} // namespace Orvik::Runtime
