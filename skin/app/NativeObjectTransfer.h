#pragma once

#include <cstddef>
#include <string>

namespace Orvik::Runtime
{
class IDynamicObject;
}

namespace Orvik::System
{
class IClipboard;
}

namespace Orvik::AppEngine
{
// Clipboard and drop data above this size is refused before it is read.
constexpr std::size_t kMaxTransferSize = 64 * 1024 * 1024;

// The applicative types exchanged in the native formats: "system::text" (a
// string's text, a parameter's value as text) and "system::filepath" (a
// string as a one-file drop list).
bool IsNativeTransferType(const std::string& applicativeType);
// Puts the object's value in the native format of the type; false when the
// object has no such form.
bool PutNativeTransfer(const std::string& applicativeType, Runtime::IDynamicObject& object,
                       System::IClipboard& target);
// Sets the object from the native format of the type; false, and the object
// unchanged, when the data is missing, too
// large, malformed or does not convert.
bool TakeNativeTransfer(const std::string& applicativeType, Runtime::IDynamicObject& object,
                        System::IClipboard& source);
// Whether the format's data exists and is at most kMaxTransferSize bytes.
bool FitsTransferLimit(System::IClipboard& source, const char* format);
} // namespace Orvik::AppEngine
