/*
 * Implements a seekable byte stream over one vector and one position that read, write and seek
 * share. Each method keeps the position between 0 and the vector's size, so reads and writes can
 * copy from it directly. Arguments are checked before data or position change, and a partial
 * transfer returns kResultFalse with the count that was moved.
 */
#include "hosting/vst3/CVST3MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace Orvik::Audio::VST3Host
{
using namespace OrvikExt::VST3;

CVST3MemoryStream::CVST3MemoryStream(const void* data, std::int64_t size)
{
    // A null pointer is accepted only with size 0; a refused input leaves the stream empty and at
    // position 0.
    if (size < 0 || size > kMaxSize || (size > 0 && !data))
    {
        m_valid = false;
        return;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    m_data.assign(bytes, bytes + size);
}

tresult CVST3MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    // The count is cleared first, so a caller sees 0 on the error return as well.
    if (numBytesRead)
        *numBytesRead = 0;
    if (numBytes < 0 || (numBytes > 0 && !buffer))
        return kInvalidArgument;
    std::int64_t available = std::max<std::int64_t>(std::int64_t(m_data.size()) - m_position, 0);
    auto count = int32(std::min<std::int64_t>(numBytes, available));
    // Skipping an empty copy keeps memcpy away from a null buffer, which is allowed when numBytes
    // is 0.
    if (count > 0)
        std::memcpy(buffer, m_data.data() + m_position, std::size_t(count));
    m_position += count;
    if (numBytesRead)
        *numBytesRead = count;
    return count == numBytes ? kResultOk : kResultFalse;
}

tresult CVST3MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytesWritten)
        *numBytesWritten = 0;
    if (numBytes < 0 || (numBytes > 0 && !buffer))
        return kInvalidArgument;
    // With the position 2 bytes below kMaxSize, a write of 5 stores 2, reports 2 and returns
    // kResultFalse.
    auto count = int32(std::min<std::int64_t>(numBytes, kMaxSize - m_position));
    if (count <= 0)
        return numBytes == 0 ? kResultOk : kResultFalse;
    std::size_t end = std::size_t(m_position + count);
    // Overwriting in the middle keeps the size; only a write that ends past the last byte grows
    // the vector.
    if (end > m_data.size())
        m_data.resize(end);
    std::memcpy(m_data.data() + m_position, buffer, std::size_t(count));
    m_position += count;
    if (numBytesWritten)
        *numBytesWritten = count;
    return count == numBytes ? kResultOk : kResultFalse;
}

tresult CVST3MemoryStream::seek(int64 pos, int32 mode, int64* result)
{
    std::int64_t base = 0;
    if (mode == IBStream::kIBSeekCur)
        base = m_position;
    else if (mode == IBStream::kIBSeekEnd)
        base = std::int64_t(m_data.size());
    else if (mode != IBStream::kIBSeekSet)
        return kInvalidArgument;
    std::int64_t size = std::int64_t(m_data.size());
    // pos and base are bounded by the size here, so no sum overflows.
    if (pos < -size || pos > size)
        return kInvalidArgument;
    // With size 10 and position 4, kIBSeekCur with -4 gives 0, while kIBSeekEnd with 1 gives 11
    // and is refused.
    std::int64_t target = base + pos;
    if (target < 0 || target > size)
        return kInvalidArgument;
    m_position = target;
    if (result)
        *result = m_position;
    return kResultOk;
}

tresult CVST3MemoryStream::tell(int64* pos)
{
    if (!pos)
        return kInvalidArgument;
    *pos = m_position;
    return kResultOk;
}

tresult CVST3MemoryStream::getStreamSize(int64* size)
{
    if (!size)
        return kInvalidArgument;
    *size = std::int64_t(m_data.size());
    return kResultOk;
}

tresult CVST3MemoryStream::setStreamSize(int64 size)
{
    if (size < 0 || size > kMaxSize)
        return kInvalidArgument;
    // Growing fills the new bytes with zeros; shrinking can strand the position, so it is pulled
    // back to the new end.
    m_data.resize(std::size_t(size));
    m_position = std::min(m_position, size);
    return kResultOk;
}
} // namespace Orvik::Audio::VST3Host
