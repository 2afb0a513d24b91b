#pragma once

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::DataModel
{
// A model object that can take its value from a file.
class IFileLoader
{
public:
    // The path is UTF-8; false when the file cannot be loaded.
    virtual bool Load(const char* path) = 0;
    virtual ~IFileLoader() = default;
};
} // namespace Orvik::DataModel

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<DataModel::IFileLoader>
{
    static constexpr const char* Name = "IFileLoader";
    static constexpr const char* Id = "{8F8BF8FC-C260-4D18-9054-A725DBF8F679}";
};
} // namespace Orvik::Runtime
