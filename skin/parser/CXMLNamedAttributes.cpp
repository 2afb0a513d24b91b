#include "skin/parser/CXMLNamedAttributes.h"

#include "system/platform/CUTF8Converter.h"

#include <string>

namespace Orvik::AppEngine
{
void CXMLNamedAttributes::AddXMLAttribute(const char16_t* name, const char16_t* value)
{
    // One converter per thread keeps its buffers, so attributes of element
    // after element are converted without allocating.
    thread_local System::CUTF8Converter converter;
    const char* converted = converter.ToUTF8(name);
    const std::string utf8Name = converted != nullptr ? converted : "";
    SetAttribute(utf8Name.c_str(), converter.ToUTF8(value));
}
} // namespace Orvik::AppEngine
