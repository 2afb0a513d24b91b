#pragma once

#include "foundation/core/IEventProvider.h"

namespace Orvik::Runtime
{
// The identity texts of a type, given by an explicit specialisation placed
// beside the type: `Id`, the GUID string under which the registry and the
// dynamic objects know it (class and interface GUIDs alike), and, for the
// interfaces that have a TTypeInfo, `Name`, its readable name. Both are
// static texts. Using a type without a specialisation does not compile.
template <class T> struct TTypeIdentity;

// The core event interface has no runtime header of its own.
template <> struct TTypeIdentity<Core::IEventProvider>
{
    static constexpr const char* Name = "IEventProvider";
    static constexpr const char* Id = "{BC06277B-720E-490E-A863-C52138618F0B}";
};
} // namespace Orvik::Runtime
