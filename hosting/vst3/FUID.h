#pragma once

#include "hosting/vst3/abi/VST3Base.h"

#include <string>

namespace Orvik::Audio::VST3Host
{
// A class identifier and its text form: 32 upper-case hexadecimal digits,
// the 16 bytes in order.
class FUID
{
public:
    FUID() = default;
    explicit FUID(const OrvikExt::VST3::TUID& id) : m_id(id) {}
    // The 16 bytes at the pointer.
    static FUID FromBytes(const char* bytes) { return FUID(OrvikExt::VST3::ReadTUID(bytes)); }
    // False (the identifier unchanged) unless the text is exactly 32
    // hexadecimal digits, either case.
    bool FromString(const char* text);
    std::string ToString() const;

    const OrvikExt::VST3::TUID& Get() const { return m_id; }
    const char* Data() const { return m_id.bytes; }
    friend bool operator==(const FUID& a, const FUID& b) { return a.m_id == b.m_id; }

private:
    OrvikExt::VST3::TUID m_id{};
};
} // namespace Orvik::Audio::VST3Host
