#pragma once

#include "hosting/vst3/TVST3Object.h"
#include "hosting/vst3/abi/IBStream.h"

#include <cstdint>
#include <vector>

namespace Orvik::Audio::VST3Host
{
// A stream over bytes in memory, for plug-in states. It never grows beyond
// kMaxSize (a write past it is short), a read past the end is short, and a
// seek stays within 0 and the size.
class CVST3MemoryStream : public TVST3Object<OrvikExt::VST3::IBStream, OrvikExt::VST3::ISizeableStream>
{
public:
    static constexpr std::int64_t kMaxSize = std::int64_t(64) << 20;

    CVST3MemoryStream() = default;
    // A stream over a copy of the bytes; false from IsValid when there are
    // more than kMaxSize of them (the stream is then empty).
    CVST3MemoryStream(const void* data, std::int64_t size);

    OrvikExt::VST3::tresult read(void* buffer, OrvikExt::VST3::int32 numBytes,
                                 OrvikExt::VST3::int32* numBytesRead) override;
    OrvikExt::VST3::tresult write(void* buffer, OrvikExt::VST3::int32 numBytes,
                                  OrvikExt::VST3::int32* numBytesWritten) override;
    OrvikExt::VST3::tresult seek(OrvikExt::VST3::int64 pos, OrvikExt::VST3::int32 mode,
                                 OrvikExt::VST3::int64* result) override;
    OrvikExt::VST3::tresult tell(OrvikExt::VST3::int64* pos) override;
    OrvikExt::VST3::tresult getStreamSize(OrvikExt::VST3::int64* size) override;
    OrvikExt::VST3::tresult setStreamSize(OrvikExt::VST3::int64 size) override;

    bool IsValid() const { return m_valid; }
    const std::vector<unsigned char>& GetData() const { return m_data; }

private:
    std::vector<unsigned char> m_data;
    std::int64_t m_position = 0;
    bool m_valid = true;
};
} // namespace Orvik::Audio::VST3Host
