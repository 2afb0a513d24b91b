#pragma once

#include <string>

namespace Orvik::Serialization
{
class CXmlDataObject;
}

namespace Orvik::Audio::Plugin
{
// Writes the document to a new temporary file beside the file and then
// renames it over the file, so that a failed write leaves the previous file
// whole and concurrent savers never mix their documents. A path that is a
// symbolic link keeps its link: the file it leads to is replaced. The file
// replaced keeps its mode (and its owner where the process may give it). False when
// nothing was replaced, with errno telling why.
bool SaveXmlFileReplacing(const Serialization::CXmlDataObject& document, const char* path);

// The file a path leads to through symbolic links, whether it exists or not
// (the path itself when it is no link); the path when its links go round or
// beyond 40 steps, as the system gives up there too.
std::string FollowLinks(const std::string& path);
} // namespace Orvik::Audio::Plugin
