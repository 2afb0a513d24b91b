#pragma once

#include <optional>
#include <string>

namespace Orvik::Runtime
{
class INamedObjectsFactory;
}

namespace Orvik::DataModel
{
// The value of a parameter item of a model object's metadata ("locked",
// "max_slope", ...); none when the metadata does not make it.
std::optional<double> ReadMetaDataParam(const Runtime::INamedObjectsFactory& metadata, const char* name);

// The text of a string item of a model object's metadata
// ("persistence_context", ...); none when the metadata does not make it.
std::optional<std::string> ReadMetaDataString(const Runtime::INamedObjectsFactory& metadata, const char* name);
} // namespace Orvik::DataModel
