#pragma once

namespace Orvik::Serialization
{
class CXmlDataObject;
}

namespace Orvik::Audio::Plugin
{
// Writes the document to a new temporary file beside the file and then
// renames it over the file, so that a failed write leaves the previous file
// whole and concurrent savers never mix their documents. False when nothing
// was replaced, with errno telling why.
bool SaveXmlFileReplacing(const Serialization::CXmlDataObject& document, const char* path);
} // namespace Orvik::Audio::Plugin
