/*
 * Translates between clipboard formats and the target names other programs use, and converts the
 * data to match. FormatsOfTargets and TargetsOfFormat settle what is on offer; BlockFromTarget and
 * TargetFromBlock then convert incoming and outgoing bytes, going by the format alone. Text and
 * file lists pass through the readers and writers of FormatConversions.h, while other formats are
 * copied unchanged. The only lasting state is the format registry, which grows when an unfamiliar
 * target is met.
 */
#include "system/platform/clipboard/TargetMapping.h"

#include "system/platform/clipboard/FormatConversions.h"
#include "system/platform/clipboard/FormatRegistry.h"

#include <algorithm>

namespace wl
{
namespace
{
const char kUtf8String[] = "UTF8_STRING";
const char kPlainText[] = "text/plain;charset=utf-8";
const char kUriList[] = "text/uri-list";

// These names belong to the X selection protocol and not to the data on offer, so they must not
// become formats.
bool IsProtocolTarget(const std::string& target)
{
    return target == "TARGETS" || target == "TIMESTAMP" || target == "MULTIPLE" || target == "SAVE_TARGETS";
}

// Registers a name met for the first time. The answer is 0 for a protocol target, an empty name,
// or a new name when the registry is full; FormatsOfTargets drops those.
UINT FormatOfTarget(const std::string& target)
{
    if (target == kUtf8String || target == kPlainText)
    {
        return CF_UNICODETEXT;
    }
    if (target == kUriList)
    {
        return CF_HDROP;
    }
    return IsProtocolTarget(target) ? 0 : RegisterClipboardFormat(target.c_str());
}
} // namespace

std::vector<std::string> TargetsOfFormat(UINT format)
{
    if (format == CF_UNICODETEXT)
    {
        return {kUtf8String, kPlainText};
    }
    if (format == CF_HDROP)
    {
        return {kUriList};
    }
    // A format without a registered name gets an empty list, so it is not offered to other
    // programs.
    const std::string name = ClipboardFormatName(format);
    return name.empty() ? std::vector<std::string>() : std::vector<std::string>{name};
}

std::vector<UINT> FormatsOfTargets(const std::vector<std::string>& targets)
{
    std::vector<UINT> formats;
    for (const std::string& target : targets)
    {
        const UINT format = FormatOfTarget(target);
        // Several targets can mean one format: "UTF8_STRING", "text/plain;charset=utf-8",
        // "text/uri-list" gives CF_UNICODETEXT, then CF_HDROP.
        if (format != 0 && std::find(formats.begin(), formats.end(), format) == formats.end())
        {
            formats.push_back(format);
        }
    }
    return formats;
}

bool BlockFromTarget(UINT format, const std::string&, const std::vector<BYTE>& bytes,
                     std::vector<BYTE>& block)
{
    if (bytes.size() > kMaxTransferBytes)
    {
        return false;
    }
    // A view into bytes without a terminator of its own, so its length must be respected.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (format == CF_UNICODETEXT)
    {
        // Text from outside may carry a terminating zero of its own.
        return MakeUnicodeText(text.substr(0, text.find('\0')), block);
    }
    if (format == CF_HDROP)
    {
        // The URIs become paths first, and a list without any local path fails before MakeFileDrop
        // is reached.
        std::vector<std::string> paths;
        return ReadUriList(text, paths) && MakeFileDrop(paths, block);
    }
    block = bytes;
    return true;
}

bool TargetFromBlock(UINT format, const std::string&, const void* block, std::size_t size,
                     std::vector<BYTE>& bytes)
{
    if (format == CF_UNICODETEXT)
    {
        std::string text;
        if (!ReadUnicodeText(block, size, text))
        {
            return false;
        }
        // Assigned only once the conversion has succeeded, so a failure leaves bytes untouched.
        bytes.assign(text.begin(), text.end());
        return true;
    }
    if (format == CF_HDROP)
    {
        std::vector<std::string> paths;
        std::string list;
        if (!ReadFileDrop(block, size, paths) || !MakeUriList(paths, list))
        {
            return false;
        }
        bytes.assign(list.begin(), list.end());
        return true;
    }
    const auto* begin = static_cast<const BYTE*>(block);
    bytes.assign(begin, begin + size);
    return true;
}
} // namespace wl
