#pragma once

#include <string>
#include <vector>

namespace Orvik::Serialization
{
class ITypeSerializable;
}

namespace Orvik::Tools::Render
{
// Puts the value into the plug-in state chunk (the XML text effGetChunk
// gives) as the value of input custom property `index`: its "obj<index>"
// record inside "inputCustomProperties" is replaced by the value's typed
// record; every other entry, the ".meta" records included, stays as it is.
// False with a message in error when the chunk is not such a state or has no
// custom property of that index.
bool SetChunkCustomProperty(std::vector<char>& chunk, int index,
                            const Serialization::ITypeSerializable& value, std::string& error);
} // namespace Orvik::Tools::Render
