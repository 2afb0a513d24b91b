#pragma once

namespace Orvik::Serialization
{
// The kind of value a data buffer holds. The codes and their names are part
// of the stored formats.
enum EDataTypeCode : int
{
    kDataNone = 0,
    kDataObject = 1,
    kDataBool = 2,
    kDataInt32 = 3,
    kDataFloat32 = 4,
    kDataFloat64 = 5,
    kDataString = 6,
    kDataBytes = 7,
    kDataInt64 = 8,
    kDataTypeCount = 9
};

// "None", "Object", "Bool", "Int32", "Float32", "Float64", "String", "Bytes",
// "Int64"; null for a code outside the table.
const char* GetDataTypeName(int code);
// The code whose name is exactly the text, or -1 (also for null).
int FindDataTypeCode(const char* name);
} // namespace Orvik::Serialization
