#pragma once

namespace Orvik::Runtime
{
class IDynamicObject;
}

namespace Orvik::System
{
class CAllowedFolders;
}

namespace Orvik::AppEngine::GUIActions
{
// Writes the object to the file (a UTF-8 path): through the object's own
// file saver when it has one and it succeeds, else as an exported object
// file with the applicative type and the context ("" for none). The data
// goes to a new file beside the target, named with the target's extension
// (which picks the saver), that replaces the target only when everything was
// written; a failed save leaves the target and no other file behind. The
// target's folder is opened once and everything is written relative to it;
// with folders given, the folder as opened (links followed) must be one the
// folders let write, so a folder swapped for a link while the save runs
// cannot lead it elsewhere. Without folders (a file the user chose) the
// target may lie anywhere.
bool SaveObjectToFile(Runtime::IDynamicObject& object, const char* path, const char* applicativeType,
                      const char* context, const System::CAllowedFolders* folders);
} // namespace Orvik::AppEngine::GUIActions
