#pragma once

#include <cstddef>
#include <cstdint>

// The binary basics of VST 3 interfaces on x86-64 Linux: the integer types,
// result codes, 16-byte identifiers and the root interface. Interfaces are
// declared as classes of pure virtual methods in table order, with a
// protected non-virtual destructor (a virtual one would add table slots).
namespace OrvikExt::VST3
{
using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using tresult = int32;
using TBool = uint8;
using char16 = char16_t;
using TChar = char16;
using String128 = char16[128];
using FIDString = const char*;
using ParamID = uint32;
using ParamValue = double;
using UnitID = int32;
using ProgramListID = int32;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using CtrlNumber = int16;
using SpeakerArrangement = uint64;
using TSamples = int64;
using TQuarterNotes = double;
using SampleRate = double;
using Sample32 = float;

// Result codes of the non-COM platforms.
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;

// A class or interface identifier: 16 raw bytes, passed as a pointer to
// them. On Linux the bytes are the four defining words written big-endian.
struct TUID
{
    char bytes[16];

    const char* Data() const { return bytes; }
    friend bool operator==(const TUID& a, const TUID& b)
    {
        for (int i = 0; i < 16; ++i)
        {
            if (a.bytes[i] != b.bytes[i])
                return false;
        }
        return true;
    }
};
static_assert(sizeof(TUID) == 16);

constexpr TUID MakeTUID(uint32 l1, uint32 l2, uint32 l3, uint32 l4)
{
    TUID id{};
    const uint32 words[4] = {l1, l2, l3, l4};
    for (int w = 0; w < 4; ++w)
    {
        for (int b = 0; b < 4; ++b)
            id.bytes[w * 4 + b] = char((words[w] >> (24 - 8 * b)) & 0xFFu);
    }
    return id;
}

// The 16 bytes at the pointer, which the caller guarantees.
inline TUID ReadTUID(const char* bytes)
{
    TUID id{};
    for (int i = 0; i < 16; ++i)
        id.bytes[i] = bytes[i];
    return id;
}
} // namespace OrvikExt::VST3
