#pragma once

namespace Orvik::Runtime
{
class IDynamicObject;
}

namespace Orvik::AppEngine::GUIActions
{
// Writes the object to the file (a UTF-8 path): through the object's own
// file saver when it has one and it succeeds, else as an exported object
// file with the applicative type and the context ("" for none). The data
// goes to a new file beside the target, named with the target's extension
// (which picks the saver), that replaces the target only when everything was
// written; a failed save leaves the target and no other file behind.
bool SaveObjectToFile(Runtime::IDynamicObject& object, const char* path, const char* applicativeType,
                      const char* context);
} // namespace Orvik::AppEngine::GUIActions
