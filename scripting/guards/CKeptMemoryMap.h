#pragma once

#include <cstddef>

namespace Orvik::AngelScriptEngine
{
// Which memory the engines' quarantines keep, a bit per 16 bytes of the
// address space: whether a script's reference points into kept memory is
// answered in constant time, without a lock, from any thread. Kept ranges are
// marked in whole 16-byte granules (blocks the allocator hands out start on
// one, so no live block shares a granule with a kept one). The bits of each
// gigabyte of addresses that ever held kept memory are mapped on first use
// and stay for the process; only the pages touched take memory. Addresses
// from 2^47 on, which only mappings that ask for them get, are never marked.
class CKeptMemoryMap
{
public:
    static void Mark(const void* begin, std::size_t bytes);
    static void Unmark(const void* begin, std::size_t bytes);
    static bool Contains(const void* address);
};
} // namespace Orvik::AngelScriptEngine
