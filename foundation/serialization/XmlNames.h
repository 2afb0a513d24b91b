#pragma once

namespace Orvik::Serialization
{
// Whether tinyxml2 reads the text back as an element or attribute name: a
// letter, "_", ":" or a byte above 127 (part of a UTF-8 sequence) first, then
// those, digits, "." and "-". The rule is tinyxml2's, without its dependence
// on the thread's locale. False for null and "".
bool IsXmlName(const char* name);
} // namespace Orvik::Serialization
