/*
 * Loads an XML file in two steps, a size-limited read into memory and then a parse, and turns a
 * failure of either into words; the shorter overload discards those words.
 */
#include "plugin/LoadXmlFile.h"

#include "foundation/serialization/CXmlDataObject.h"
#include "system/ReadBoundedFile.h"

#include <vector>

namespace Orvik::Audio::Plugin
{
bool LoadXmlFile(Serialization::CXmlDataObject& document, const char* path)
{
    std::string reason;
    return LoadXmlFile(document, path, reason);
}

bool LoadXmlFile(Serialization::CXmlDataObject& document, const char* path, std::string& reason)
{
    std::vector<char> bytes;
    const System::EFileRead read = System::ReadBoundedFile(path, kMaxXmlFileBytes, bytes);
    if (read != System::EFileRead::kRead)
    {
        // Clears what an earlier load left, since the parse below is never reached.
        document.Parse(nullptr);
        reason = System::DescribeFileRead(read, kMaxXmlFileBytes);
        return false;
    }
    if (!document.Parse(bytes.data(), bytes.size()))
    {
        reason = "not an XML document";
        return false;
    }
    // The reason keeps whatever text the caller passed in.
    return true;
}
} // namespace Orvik::Audio::Plugin
