#pragma once

#include "foundation/runtime/ClassRegistry.h"
#include "foundation/runtime/TObjectFactory.h"

namespace Orvik::Runtime
{
// The load-time registration of class T under interface I. A subsystem's
// registration function calls Register once for each of its pairs; the
// registry's answer stays in `registered`.
template <class T, class I> class TStaticFactory
{
public:
    static bool Register()
    {
        registered = RegisterStaticFactory(TTypeIdentity<T>::Id, TTypeIdentity<I>::Id,
                                           TObjectFactory<T, I>::Instance());
        return registered;
    }

    static inline bool registered = false;
};
} // namespace Orvik::Runtime
