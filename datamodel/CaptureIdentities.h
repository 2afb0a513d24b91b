#pragma once

#include "datamodel/TIConstCaptureObject.h"
#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/IConstStringInfo.h"

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Runtime
{
// The read-only parameter and string captures as metadata items are asked for.
template <> struct TTypeIdentity<DataModel::TIConstCaptureObject<double, DataModel::Objects::IConstParamInfo>>
{
    static constexpr const char* Name = "IConstCaptureParam";
    static constexpr const char* Id = "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}";
};

template <>
struct TTypeIdentity<DataModel::TIConstCaptureObject<const char*, DataModel::Objects::IConstStringInfo>>
{
    static constexpr const char* Name = "IConstCaptureString";
    static constexpr const char* Id = "{30196F3F-B5D5-4571-930A-83D3F0E32D16}";
};
} // namespace Orvik::Runtime
