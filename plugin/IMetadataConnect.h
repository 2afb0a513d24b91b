#pragma once

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Runtime
{
class INamedObjectsFactory;
}

namespace Orvik::Audio::Plugin
{
// An object that takes what it needs from the metadata of the description
// it is the value of.
class IMetadataConnect
{
public:
    virtual void ConnectMetadata(const Runtime::INamedObjectsFactory* metadata) = 0;
    virtual void DisconnectMetadata() = 0;
    virtual ~IMetadataConnect() = default;
};
} // namespace Orvik::Audio::Plugin

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::Plugin::IMetadataConnect>
{
    static constexpr const char* Name = "IMetadataConnect";
    static constexpr const char* Id = "{0C7CC0AC-17AF-464C-B487-4463DAC47516}";
};
} // namespace Orvik::Runtime
