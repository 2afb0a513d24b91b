#pragma once

#include "datamodel/objects/IDynamicPropertyValueSaver.h"

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Audio
{
// Writes the audio data of a custom-property value as a 32-bit float WAV file.
class CAudioFilePropertySaver : public DataModel::Objects::IDynamicPropertyValueSaver
{
public:
    // False when the value offers no audio data or the file cannot be written.
    bool Save(const DataModel::Objects::IDynamicPropertyValue& value, const char* path) override;
};
} // namespace Orvik::Audio

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::CAudioFilePropertySaver>
{
    static constexpr const char* Id = "{92C3824B-E589-4F40-9ED3-DA4CBBBCD695}";
};
} // namespace Orvik::Runtime
