/*
 * Maps type codes to their stored names through a table indexed by code, and back by searching
 * that table.
 */
#include "foundation/serialization/DataTypeCode.h"

#include <cstring>

namespace Orvik::Serialization
{
namespace
{
// The order must follow EDataTypeCode: kDataInt32 is 3, so kNames[3] is "Int32".
const char* const kNames[kDataTypeCount] = {"None",    "Object", "Bool",  "Int32", "Float32",
                                            "Float64", "String", "Bytes", "Int64"};
}

const char* GetDataTypeName(int code)
{
    return code >= 0 && code < kDataTypeCount ? kNames[code] : nullptr;
}

int FindDataTypeCode(const char* name)
{
    if (name != nullptr)
    {
        for (int code = 0; code < kDataTypeCount; ++code)
        {
            if (std::strcmp(name, kNames[code]) == 0)
            {
                return code;
            }
        }
    }
    return -1;
}
} // namespace Orvik::Serialization
