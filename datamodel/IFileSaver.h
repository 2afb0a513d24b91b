#pragma once

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::DataModel
{
// A model object that can write its value to a file.
class IFileSaver
{
public:
    // The path is UTF-8; false when the file cannot be written.
    virtual bool Save(const char* path) = 0;
    virtual ~IFileSaver() = default;
};
} // namespace Orvik::DataModel

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<DataModel::IFileSaver>
{
    static constexpr const char* Name = "IFileSaver";
    static constexpr const char* Id = "{E706244D-E092-4670-BF22-3556D6B36683}";
};
} // namespace Orvik::Runtime
