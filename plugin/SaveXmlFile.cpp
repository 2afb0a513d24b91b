#include "plugin/SaveXmlFile.h"

#include "foundation/serialization/CXmlDataObject.h"

#include <cstdio>
#include <string>

namespace Orvik::Audio::Plugin
{
bool SaveXmlFileReplacing(const Serialization::CXmlDataObject& document, const char* path)
{
    if (path == nullptr || *path == 0)
    {
        return false;
    }
    const std::string temporary = std::string(path) + ".saving";
    if (!document.SaveFile(temporary.c_str()))
    {
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
} // namespace Orvik::Audio::Plugin
