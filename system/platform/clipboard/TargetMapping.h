#pragma once

#include "system/platform/clipboard/ClipboardTypes.h"

#include <string>
#include <vector>

// How formats meet the targets of other programs: CF_UNICODETEXT is
// "UTF8_STRING" and "text/plain;charset=utf-8", CF_HDROP is "text/uri-list",
// a registered format is the target of its name, and every other target is
// the registered format of its name.
namespace wl
{
// The targets a format is offered under, preferred first.
std::vector<std::string> TargetsOfFormat(UINT format);
// The formats a list of targets offers, each once, in their order; the
// protocol targets (TARGETS, TIMESTAMP, MULTIPLE, SAVE_TARGETS) are skipped.
std::vector<UINT> FormatsOfTargets(const std::vector<std::string>& targets);
// A format's block made from the bytes of a target; false when they do not
// convert (malformed data from outside).
bool BlockFromTarget(UINT format, const std::string& target, const std::vector<BYTE>& bytes,
                     std::vector<BYTE>& block);
// A target's bytes made from a format's block; false when it does not convert.
bool TargetFromBlock(UINT format, const std::string& target, const void* block, std::size_t size,
                     std::vector<BYTE>& bytes);
} // namespace wl
