#pragma once

#include "foundation/core/CCharString.h"
#include "foundation/core/MTRefCountItem.h"
#include "foundation/core/OwnedPtr.h"
#include "foundation/core/TextUtilities.h"

namespace Orvik::Audio::Plugin
{
// How the input factories hold a value of kind V in a shared item: the item
// to make for a copy (and, for objects, for an adopted object), the held
// value as the kind's equality rule takes it, and a caller-owned copy.
template <class V> struct TInputValueTraits;

template <> struct TInputValueTraits<const char*>
{
    using Item = Core::IRefCountItem<const char*>;
    using Copy = char*;

    static Item* MakeCopy(const char* value)
    {
        return new Core::MTRefCountItem<const char*, Core::CCharString>(value);
    }
    static const char* Held(const Item& item) { return item.Get(); }
    static Copy Duplicate(const char* value) { return CoreUtilities::DuplicateString(value); }
};

template <class X> struct TInputValueTraits<const X&>
{
    using Item = Core::IRefCountItem<const X&>;
    using Copy = X*;

    static Item* Adopt(X* object) { return new Core::MTRefCountItem<const X&, Core::OwnedPtr<X>>(object); }
    static Item* MakeCopy(const X& value) { return Adopt(value.Clone()); }
    static const X* Held(const Item& item) { return &item.Get(); }
    static Copy Duplicate(const X& value) { return value.Clone(); }
};
} // namespace Orvik::Audio::Plugin
