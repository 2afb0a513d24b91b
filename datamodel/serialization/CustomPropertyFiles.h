#pragma once

#include "foundation/core/CCharString.h"

namespace Orvik::Runtime
{
class INamedObjectsFactory;
}

namespace Orvik::DataModel
{
// The name of the loader or saver of a file: the extension of the path
// without its dot, then the suffix ("_file_loader", "_file_saver"), all in
// lower case ("a.WAV" gives "wav_file_loader"). Empty when the path has no
// extension.
Core::CCharString MakeFileHandlerName(const char* path, const char* suffix);

// The object the factory makes under interface I for the path's handler
// name, else for the fallback name; null when there is neither. The caller
// gives it back with the factory's DestroyObject.
void* CreateFileHandler(const Runtime::INamedObjectsFactory& factory, const char* path, const char* suffix,
                        const char* fallbackName, const char* interfaceId);
} // namespace Orvik::DataModel
