// Feeds arbitrary bytes to the reader of a copied slot's parameter list on
// the clipboard (type "PluginParamsMap"): the first byte gives the pasted
// plug-in's parameter count, the rest is the entry's data. An accepted list
// names only parameters of that plug-in and is never longer than its count;
// a refused one is empty. The custom-name entry is read from the same bytes
// and never reaches past them.
#include "dsp/fuzz/FuzzStreams.h"

#include "hosting/actions/PluginSlotClipboard.h"

#include "foundation/serialization/CObjectClipboard.h"
#include "foundation/tests/CMemoryClipboard.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
namespace Fuzz = Orvik::Audio::Fuzz;
namespace Host = Orvik::Audio::PluginHost;
using Orvik::Serialization::Testing::CMemoryClipboard;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    const int paramCount = data[0];
    const CMemoryClipboard::Bytes bytes(data + 1, data + size);

    CMemoryClipboard clipboard;
    Orvik::Core::CCharString format;
    Orvik::Serialization::MakeFormatName(Host::kPluginParamsMapType, nullptr, format);
    clipboard.Put(format.GetCString(), bytes);
    Orvik::Serialization::MakeFormatName(Host::kPluginNameType, Host::kPluginNameKind, format);
    clipboard.Put(format.GetCString(), bytes);

    std::vector<int> indices{-7};
    if (Host::ReadParamsMapFromClipboard(clipboard, paramCount, indices))
    {
        Fuzz::Check(static_cast<int>(indices.size()) <= paramCount);
        for (const int index : indices)
        {
            Fuzz::Check(index >= 0 && index < paramCount);
        }
    }
    else
    {
        Fuzz::Check(indices.empty());
    }
    Fuzz::Check(Host::ReadPluginNameFromClipboard(clipboard).size() <= bytes.size());
    return 0;
}
