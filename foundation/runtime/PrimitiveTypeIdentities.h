#pragma once

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Runtime
{
// The class GUIDs of the primitives, each registered under its own GUID as
// interface GUID. They are part of the stored formats.
template <> struct TTypeIdentity<char>
{
    static constexpr const char* Id = "{48317915-FFB3-43b3-BE98-21A9441D79C3}";
};

template <> struct TTypeIdentity<float>
{
    static constexpr const char* Id = "{D7393EC0-18C1-4733-B0B0-26C5E5CBFBE9}";
};

template <> struct TTypeIdentity<double>
{
    static constexpr const char* Id = "{78341601-E4A6-4c98-88F4-79B2619C9AE1}";
};
} // namespace Orvik::Runtime
