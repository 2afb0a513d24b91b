/*
 * Swaps one impulse response inside a saved plug-in state by parsing the XML, replacing a single
 * entry and printing the document again. The chunk is assigned only at the very end, so every
 * failure leaves the caller's state untouched. It can be called repeatedly on the same chunk, once
 * per slot.
 */
#include "tools/render/ChunkImpulseResponse.h"

#include "foundation/serialization/CTypeSerializer.h"
#include "foundation/serialization/CXmlBaseDataObject.h"
#include "foundation/serialization/CXmlEscapingPrinter.h"

#include <tinyxml2.h>

#include <algorithm>

namespace Orvik::Tools::Render
{
using namespace Serialization;

bool SetChunkCustomProperty(std::vector<char>& chunk, int index, const ITypeSerializable& value,
                            std::string& error)
{
    // The state is parsed and printed as the plug-in's own data objects do,
    // so every other value reads back byte for byte.
    const std::size_t length =
        chunk.empty() ? 0
                      : static_cast<std::size_t>(std::find(chunk.begin(), chunk.end(), '\0') - chunk.begin());
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (length == 0 || document.Parse(chunk.data(), length) != tinyxml2::XML_SUCCESS ||
        !document.RootElement())
    {
        error = "the plug-in's state is not XML";
        return false;
    }
    tinyxml2::XMLElement* list = document.RootElement()->FirstChildElement("inputCustomProperties");
    int count = 0;
    // With a count of 3 the indexes 0 to 2 pass; the message shows them as slots 1 to 3.
    if (!list || list->QueryIntAttribute("count", &count) != tinyxml2::XML_SUCCESS || index < 0 ||
        index >= count)
    {
        error = "the plug-in's state has no impulse-response slot " + std::to_string(index + 1);
        return false;
    }

    std::string key = "obj" + std::to_string(index);
    CXmlBaseDataObject properties(list, kXmlAttributes);
    // The old record goes first, so that the key ends up naming only the new one.
    properties.RemoveValue(key.c_str());
    if (!properties.WriteObject(key.c_str(), CTypeSerializer(&value)))
    {
        error = "the impulse response of slot " + std::to_string(index + 1) + " could not be stored";
        return false;
    }

    CXmlEscapingPrinter printer(nullptr, true);
    document.Print(&printer);
    // CStrSize counts the terminating zero, so the new chunk ends with one; the length search
    // above cuts it off on a further call.
    chunk.assign(printer.CStr(), printer.CStr() + printer.CStrSize());
    return true;
}
} // namespace Orvik::Tools::Render
