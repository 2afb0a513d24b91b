#include "plugin/LoadXmlFile.h"

#include "foundation/serialization/CXmlDataObject.h"
#include "system/ReadBoundedFile.h"

#include <vector>

namespace Orvik::Audio::Plugin
{
bool LoadXmlFile(Serialization::CXmlDataObject& document, const char* path)
{
    std::vector<char> bytes;
    if (System::ReadBoundedFile(path, kMaxXmlFileBytes, bytes) != System::EFileRead::kRead)
    {
        document.Parse(nullptr);
        return false;
    }
    return document.Parse(bytes.data(), bytes.size());
}
} // namespace Orvik::Audio::Plugin
