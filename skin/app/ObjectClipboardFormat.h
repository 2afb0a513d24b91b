#pragma once

#include <string>

namespace Orvik::Runtime
{
class IDynamicObject;
}

namespace Orvik::AppEngine
{
// The type under which a model object travels through clipboards and drags:
// the model-object marker followed by the object's data type identifier.
std::string ObjectClipboardType(Runtime::IDynamicObject& object);
// The clipboard format name of the object for the applicative type ("" for
// none); the native text and file-drop formats for "system::text" and
// "system::filepath".
std::string ObjectClipboardFormat(Runtime::IDynamicObject& object, const std::string& applicativeType);
} // namespace Orvik::AppEngine
