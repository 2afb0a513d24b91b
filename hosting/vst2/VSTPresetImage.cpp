/*
 * Checks the bytes of a preset file and describes them without copying: the resulting image holds
 * pointers into the caller's data, which must outlive it. ParseVSTPresetImage tells the four kinds
 * apart by their format tag, then passes regular programs to ParseProgramRecord and opaque ones to
 * ParseChunk. Offsets and sizes are added in 64 bits before they are compared with the file's
 * length, so a huge stored count cannot wrap past a check.
 */
#include "hosting/vst2/VSTPresetImage.h"

#include <algorithm>

namespace Orvik::Audio::VSTHost
{
namespace
{
bool IsTag(const std::uint8_t* bytes, std::uint32_t tag)
{
    auto stored = static_cast<std::uint32_t>(ReadBigEndian32(bytes));
    // Swaps all four bytes, so 0x11223344 becomes 0x44332211 and either byte order matches.
    std::uint32_t reversed =
        ((stored & 0xFFu) << 24) | ((stored & 0xFF00u) << 8) | ((stored >> 8) & 0xFF00u) | (stored >> 24);
    return stored == tag || reversed == tag;
}

// A regular program record at the offset: its head and the values its count
// names must lie inside the data.
bool ParseProgramRecord(const std::uint8_t* data, std::uint64_t size, std::uint64_t offset,
                        std::int32_t paramsLimit, CVSTProgramRecord& record, std::uint64_t& recordSize)
{
    if (offset + kVSTProgramHeadSize > size)
        return false;
    const std::uint8_t* head = data + offset;
    if (!IsTag(head, VSTTag("CcnK")) || !IsTag(head + 8, VSTTag("FxCk")))
        return false;
    std::int32_t count = ReadBigEndian32(head + 24);
    if (count < 0)
        return false;
    recordSize = kVSTProgramHeadSize + 4 * std::uint64_t(count);
    // All the values the record claims must be present, including those beyond paramsLimit that
    // will not be applied.
    if (offset + recordSize > size)
        return false;
    record.name = head + kVSTProgramNameOffset;
    record.values = head + kVSTProgramHeadSize;
    // Only the applied values are limited; recordSize keeps the file's own count. A record with 20
    // values for an effect with 10 still spans 136 bytes, and the next one is found after it.
    record.valuesCount = std::min(count, std::max(paramsLimit, 0));
    return true;
}

bool ParseChunk(const std::uint8_t* data, std::uint64_t size, std::uint64_t headSize, CVSTPresetImage& image)
{
    if (size < headSize)
        return false;
    // The size is the last word of either head, at byte 56 for a program and 156 for a bank. Bytes
    // after the chunk are tolerated.
    std::int32_t chunkSize = ReadBigEndian32(data + headSize - 4);
    if (chunkSize < 0 || headSize + std::uint64_t(chunkSize) > size)
        return false;
    image.chunk = data + headSize;
    image.chunkSize = chunkSize;
    return true;
}
} // namespace

std::int32_t ReadBigEndian32(const std::uint8_t* bytes)
{
    // Each byte is widened to unsigned first, since shifting a high byte into the sign bit of an
    // int is to be avoided.
    return static_cast<std::int32_t>((std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
                                     (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]));
}

void WriteBigEndian32(std::uint8_t* bytes, std::uint32_t value)
{
    bytes[0] = std::uint8_t(value >> 24);
    bytes[1] = std::uint8_t(value >> 16);
    bytes[2] = std::uint8_t(value >> 8);
    bytes[3] = std::uint8_t(value);
}

bool ParseVSTPresetImage(const std::uint8_t* data, std::size_t size, std::int32_t programsLimit,
                         std::int32_t paramsLimit, CVSTPresetImage& image)
{
    image = CVSTPresetImage();
    // The 28 bytes required here cover the fixed reads below, up to the count at byte 24.
    if (!data || size < kVSTProgramNameOffset || size > kMaxVSTPresetFileSize)
        return false;
    if (!IsTag(data, VSTTag("CcnK")) || ReadBigEndian32(data + 12) > 1)
        return false;
    const std::uint8_t* format = data + 8;
    if (IsTag(format, VSTTag("FxCk")))
    {
        image.kind = CVSTPresetImage::EKind::Program;
        CVSTProgramRecord record{};
        std::uint64_t recordSize = 0;
        if (!ParseProgramRecord(data, size, 0, paramsLimit, record, recordSize))
            return false;
        image.programs.push_back(record);
        return true;
    }
    if (IsTag(format, VSTTag("FPCh")))
    {
        image.kind = CVSTPresetImage::EKind::ProgramChunk;
        // Usable only if ParseChunk succeeds, because the name's bytes are not known to be present
        // before its head check.
        image.chunkProgramName = data + kVSTProgramNameOffset;
        return ParseChunk(data, size, kVSTProgramChunkHeadSize, image);
    }
    if (IsTag(format, VSTTag("FBCh")))
    {
        image.kind = CVSTPresetImage::EKind::BankChunk;
        return ParseChunk(data, size, kVSTBankChunkHeadSize, image);
    }
    if (!IsTag(format, VSTTag("FxBk")))
        return false;
    image.kind = CVSTPresetImage::EKind::Bank;
    if (size < kVSTBankHeadSize)
        return false;
    std::int32_t count = ReadBigEndian32(data + 24);
    if (count < 0)
        return false;
    // The effect's program count bounds the reservation, so a huge count in the file cannot force
    // a large allocation. Records past this number are not examined.
    std::int32_t applied = std::min(count, std::max(programsLimit, 0));
    image.programs.reserve(std::size_t(applied));
    std::uint64_t offset = kVSTBankHeadSize;
    for (std::int32_t index = 0; index < applied; ++index)
    {
        CVSTProgramRecord record{};
        std::uint64_t recordSize = 0;
        if (!ParseProgramRecord(data, size, offset, paramsLimit, record, recordSize))
            return false;
        image.programs.push_back(record);
        // Records can differ in length, so each start follows from the one before: after a first
        // record with ten values the second begins at 156 + 96 = 252.
        offset += recordSize;
    }
    return true;
}
} // namespace Orvik::Audio::VSTHost
