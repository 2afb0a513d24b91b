/*
 * Turns a path's extension into a handler name and asks a factory for that handler, then for the
 * fallback.
 */
#include "datamodel/serialization/CustomPropertyFiles.h"

#include "foundation/coreutilities/Paths.h"
#include "foundation/runtime/INamedObjectsFactory.h"

#include <cstring>
#include <memory>
#include <string>

namespace Orvik::DataModel
{
Core::CCharString MakeFileHandlerName(const char* path, const char* suffix)
{
    const std::unique_ptr<char[]> extension(System::GetFileExtension(path));
    // A lone dot has length 1 and counts as no extension.
    if (extension == nullptr || std::strlen(extension.get()) < 2)
    {
        return Core::CCharString();
    }
    std::string name = std::string(extension.get() + 1) + suffix;
    for (char& c : name)
    {
        if (c >= 'A' && c <= 'Z')
        {
            // Only ASCII letters change: 'W' is 87, and 87 - 65 + 97 gives 119, 'w'.
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return Core::CCharString(name.c_str());
}

void* CreateFileHandler(const Runtime::INamedObjectsFactory& factory, const char* path, const char* suffix,
                        const char* fallbackName, const char* interfaceId)
{
    const Core::CCharString name = MakeFileHandlerName(path, suffix);
    if (name.GetCString()[0] == '\0')
    {
        // Without an extension the fallback is not tried either.
        return nullptr;
    }
    if (void* handler = factory.Create(name.GetCString(), interfaceId, nullptr))
    {
        return handler;
    }
    // The fallback name is used as given, capitals included.
    return factory.Create(fallbackName, interfaceId, nullptr);
}
} // namespace Orvik::DataModel
