#pragma once

#include "datamodel/objects/IDynamicPropertyValueLoader.h"

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Audio
{
// Decodes an audio file (at its own rate) into a new CAudioDataPropertyValue
// that follows the processing rate (autoResample set).
class CAudioFilePropertyLoader : public DataModel::Objects::IDynamicPropertyValueLoader
{
public:
    // Null when the file cannot be decoded.
    DataModel::Objects::IDynamicPropertyValue* Load(const char* path) override;
};

// The same, but the value keeps the data as loaded (autoResample off).
class CAudioFilePropertyLoaderNoResample : public DataModel::Objects::IDynamicPropertyValueLoader
{
public:
    DataModel::Objects::IDynamicPropertyValue* Load(const char* path) override;
};
} // namespace Orvik::Audio

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::CAudioFilePropertyLoader>
{
    static constexpr const char* Id = "{1BADA300-3E8C-4F71-8686-DB89C1B49F7F}";
};

template <> struct TTypeIdentity<Audio::CAudioFilePropertyLoaderNoResample>
{
    static constexpr const char* Id = "{83EAD553-D0D2-4993-A0CC-CA6DC941E65F}";
};
} // namespace Orvik::Runtime
