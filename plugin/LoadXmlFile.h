#pragma once

#include <cstddef>
#include <string>

namespace Orvik::Serialization
{
class CXmlDataObject;
}

namespace Orvik::Audio::Plugin
{
// The largest preset or settings file read, the bound that preset pastes use.
inline constexpr std::size_t kMaxXmlFileBytes = std::size_t{64} * 1024 * 1024;

// Reads the regular file of at most kMaxXmlFileBytes bytes and parses it into
// the document; false, with the document empty, when the file cannot be read
// or does not parse. A larger file, or one that is not a regular file (a
// named pipe), is not read at all.
bool LoadXmlFile(Serialization::CXmlDataObject& document, const char* path);
// The same; on false, why in words ("cannot be opened", "not an XML
// document", ...).
bool LoadXmlFile(Serialization::CXmlDataObject& document, const char* path, std::string& reason);
} // namespace Orvik::Audio::Plugin
