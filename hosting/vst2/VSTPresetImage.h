#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvik::Audio::VSTHost
{
// Files above this size are refused unread.
inline constexpr std::uint64_t kMaxVSTPresetFileSize = 64u * 1024u * 1024u;

// Layout of program (".fxp") and bank (".fxb") files. Integers and floats are
// big-endian; the tags may also be stored with their bytes reversed.
inline constexpr std::size_t kVSTProgramHeadSize = 56;
inline constexpr std::size_t kVSTProgramChunkHeadSize = 60;
inline constexpr std::size_t kVSTBankHeadSize = 156;
inline constexpr std::size_t kVSTBankChunkHeadSize = 160;
inline constexpr std::size_t kVSTProgramNameOffset = 28;
inline constexpr std::size_t kVSTProgramNameSize = 28;

// One program record of a file, pointing into the file's bytes.
struct CVSTProgramRecord
{
    const std::uint8_t* name;
    const std::uint8_t* values;
    std::int32_t valuesCount;
};

// A program or bank file checked whole: every part below lies inside the
// data, so applying it reads nothing else.
struct CVSTPresetImage
{
    enum class EKind
    {
        Program,
        ProgramChunk,
        Bank,
        BankChunk,
    };

    EKind kind = EKind::Program;
    // The chunk kinds: the chunk's bytes; a program chunk also names its program.
    const std::uint8_t* chunk = nullptr;
    std::int32_t chunkSize = 0;
    const std::uint8_t* chunkProgramName = nullptr;
    // The regular kinds: one record for a program, the applied records of a bank.
    std::vector<CVSTProgramRecord> programs;
};

// Checks the data and describes it in image; false for a malformed image. Of
// a bank only the first programsLimit records count, of a record only the
// first paramsLimit values.
bool ParseVSTPresetImage(const std::uint8_t* data, std::size_t size, std::int32_t programsLimit,
                         std::int32_t paramsLimit, CVSTPresetImage& image);

std::int32_t ReadBigEndian32(const std::uint8_t* bytes);
void WriteBigEndian32(std::uint8_t* bytes, std::uint32_t value);
// The tag of four characters as read from the file in order.
constexpr std::uint32_t VSTTag(const char (&text)[5])
{
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
           (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}
} // namespace Orvik::Audio::VSTHost
