#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Orvik::System
{
class IClipboard;
}

namespace Orvik::Audio::PluginHost
{
// The clipboard entries of a copied slot besides its plug-in value: the
// custom name as raw text with its terminating zero, and the hosted
// parameters it had assigned (no kind, type "PluginParamsMap", the indices
// under "itemCount" and "item0", "item1", ...).
inline constexpr const char* kPluginNameKind = "{A4DF3AE3-ED5B-4804-9290-FDBC9350A708}";
inline constexpr const char* kPluginNameType = "PluginName";
inline constexpr const char* kPluginParamsMapType = "PluginParamsMap";
// Clipboard data is outside data: an entry above this size is refused
// without being parsed.
inline constexpr std::size_t kMaxPluginClipSize = std::size_t{64} << 20;

// The size of the first framework entry of the kind and type (null: any);
// 0 when there is none. The entry's bytes are not touched; the system
// clipboard fetches another program's entry (at most 64 MiB) to know it.
std::size_t ClipEntrySize(System::IClipboard& clipboard, const char* kind, const char* type);

// Adds the entry beside what the clipboard holds.
bool CopyPluginNameToClipboard(System::IClipboard& clipboard, const char* name);
// The custom name, "" when there is none or it is too large.
std::string ReadPluginNameFromClipboard(System::IClipboard& clipboard);

// Adds the entry beside what the clipboard holds.
bool CopyParamsMapToClipboard(System::IClipboard& clipboard, const std::vector<int>& indices);

// Reads the entry for a plug-in of paramCount parameters. The clipboard is
// outside data: the read is refused (false, indices empty) when there is no
// entry, it is larger than kMaxPluginClipSize, it does not parse or its
// "itemCount" is missing, negative or above paramCount; items that are
// missing or name no parameter are skipped.
bool ReadParamsMapFromClipboard(System::IClipboard& clipboard, int paramCount, std::vector<int>& indices);
} // namespace Orvik::Audio::PluginHost
