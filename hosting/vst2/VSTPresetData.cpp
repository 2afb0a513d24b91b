/*
 * Moves programs and banks between a hosted effect and the bytes of a preset file. Reading lets
 * ParseVSTPresetImage check the data first, then sends either an opaque chunk or names and
 * parameter values to the effect. Writing chooses between the same two forms by the effect's chunk
 * flag and builds the file piece by piece in a byte vector. Regular banks are handled by switching
 * the effect through its programs, so both directions finish by returning it to the program it was
 * on. The effect's counts are read once per operation and used throughout.
 */
#include "hosting/vst2/VSTPresetData.h"

#include "hosting/vst2/CVSTEffectCaller.h"
#include "hosting/vst2/VSTEffectCheck.h"
#include "hosting/vst2/VSTPresetImage.h"
#include "hosting/vst2/VSTStoredValues.h"
#include "plugin/vst2/abi/Opcodes.h"

#include <cstring>

namespace Orvik::Audio::VSTHost
{
using namespace OrvikExt::VSTPlugin;

namespace
{
float ReadBigEndianFloat(const std::uint8_t* bytes)
{
    // The bits are copied, not converted: the bytes 3F 00 00 00 become 0.5.
    auto bits = static_cast<std::uint32_t>(ReadBigEndian32(bytes));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void AppendBigEndian32(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    std::uint8_t word[4];
    WriteBigEndian32(word, value);
    bytes.insert(bytes.end(), word, word + 4);
}

void AppendBigEndianFloat(std::vector<std::uint8_t>& bytes, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    AppendBigEndian32(bytes, bits);
}

void SetProgramName(CVSTEffectCaller& effect, const std::uint8_t* stored)
{
    // The stored field is 28 bytes and need not end in a zero, so the effect gets a terminated
    // copy of at most 24 bytes instead of a pointer into the file.
    char name[kVSTNameBufferSize];
    CopyVSTName(reinterpret_cast<const char*>(stored), kVSTProgramNameSize, name);
    effect.Dispatch(effSetProgramName, 0, 0, name);
}

void ApplyProgram(CVSTEffectCaller& effect, const CVSTProgramRecord& record)
{
    SetProgramName(effect, record.name);
    for (std::int32_t index = 0; index < record.valuesCount; ++index)
    {
        float value;
        // A stored value that is not finite is skipped and the parameter keeps what it had; a
        // stored 1.5 is sent as 1.
        if (ToVSTParameterValue(ReadBigEndianFloat(record.values + 4 * index), value))
            effect.SetParameter(index, value);
    }
}

// The effect's identifier and version, read once per save for every head.
struct CHeadIdentity
{
    std::int32_t uniqueID;
    std::int32_t version;
};

// The head shared by program records and program chunks: tags, version,
// identifier, effect version and a count.
void AppendHead(std::vector<std::uint8_t>& bytes, std::uint32_t format, const CHeadIdentity& identity,
                std::int32_t count)
{
    AppendBigEndian32(bytes, VSTTag("CcnK"));
    // This word stays 0 in what is written here, and ParseVSTPresetImage does not read it. The
    // seven words of the head take 28 bytes, which is where the program name begins.
    AppendBigEndian32(bytes, 0);
    AppendBigEndian32(bytes, format);
    AppendBigEndian32(bytes, 1);
    AppendBigEndian32(bytes, static_cast<std::uint32_t>(identity.uniqueID));
    AppendBigEndian32(bytes, static_cast<std::uint32_t>(identity.version));
    AppendBigEndian32(bytes, static_cast<std::uint32_t>(count));
}

void AppendCurrentProgramName(CVSTEffectCaller& effect, std::vector<std::uint8_t>& bytes)
{
    // Effects may write past the 24 bytes they are allowed; the buffer is roomy.
    char name[256] = {};
    effect.Dispatch(effGetProgramName, 0, 0, name);
    // Ends the text within the field even if the effect wrote no zero, so strlen gives at most 27
    // and the field keeps a terminating zero.
    name[kVSTProgramNameSize - 1] = '\0';
    std::uint8_t field[kVSTProgramNameSize] = {};
    std::memcpy(field, name, std::strlen(name));
    bytes.insert(bytes.end(), field, field + kVSTProgramNameSize);
}

std::uint64_t ProgramRecordSize(std::int32_t params)
{
    // Computed in 64 bits so that a large count cannot wrap. Ten parameters give 56 + 40 = 96
    // bytes.
    return kVSTProgramHeadSize + 4 * std::uint64_t(params);
}

// The current program's record with the parameter count the save read.
void AppendCurrentProgram(CVSTEffectCaller& effect, const CHeadIdentity& identity, std::int32_t params,
                          std::vector<std::uint8_t>& bytes)
{
    // Head and name fill 28 + 28 = 56 bytes, so the values start exactly where ParseProgramRecord
    // expects them.
    AppendHead(bytes, VSTTag("FxCk"), identity, params);
    AppendCurrentProgramName(effect, bytes);
    for (std::int32_t index = 0; index < params; ++index)
        AppendBigEndianFloat(bytes, effect.GetParameter(index));
}

bool AppendChunk(CVSTEffectCaller& effect, const CHeadIdentity& identity, bool isProgram,
                 const CVSTEffectCounts& counts, std::vector<std::uint8_t>& bytes)
{
    void* chunk = nullptr;
    std::intptr_t size = effect.Dispatch(effGetChunk, isProgram ? 1 : 0, 0, &chunk);
    // A missing chunk or a negative size is stored as an empty chunk, not treated as an error.
    if (!chunk || size < 0)
        size = 0;
    // The larger bank head is subtracted for both kinds, so a program chunk too may have at most
    // 67108864 - 160 = 67108704 bytes.
    if (std::uint64_t(size) > kMaxVSTPresetFileSize - kVSTBankChunkHeadSize)
        return false;
    if (isProgram)
    {
        AppendHead(bytes, VSTTag("FPCh"), identity, counts.params);
        AppendCurrentProgramName(effect, bytes);
    }
    else
    {
        AppendHead(bytes, VSTTag("FBCh"), identity, counts.programs);
        // The 28 bytes of the head are padded with zeros to 156; the size word that follows
        // completes the 160 bytes. In a program chunk the name takes this place, giving 56 + 4 =
        // 60.
        bytes.resize(kVSTBankChunkHeadSize - 4, 0);
    }
    AppendBigEndian32(bytes, static_cast<std::uint32_t>(size));
    if (size > 0)
    {
        auto* first = static_cast<const std::uint8_t*>(chunk);
        // The chunk memory belongs to the effect, so its bytes are copied out before any later
        // call.
        bytes.insert(bytes.end(), first, first + size);
    }
    return true;
}

// The programs the save read, each with the parameter count it read, whatever
// the effect reports meanwhile; no record goes past the file bound.
bool AppendBank(CVSTEffectCaller& effect, const CHeadIdentity& identity, const CVSTEffectCounts& counts,
                std::vector<std::uint8_t>& bytes)
{
    AppendHead(bytes, VSTTag("FxBk"), identity, counts.programs);
    bytes.resize(kVSTBankHeadSize, 0);

    std::vector<std::uint8_t> current;
    // The current program is captured before the first switch, because an effect may drop unsaved
    // edits when another program is selected. This copy goes into the bank and also serves to
    // restore the effect below.
    AppendCurrentProgram(effect, identity, counts.params, current);
    auto currentIndex = static_cast<std::int32_t>(effect.Dispatch(effGetProgram));
    bool bounded = true;
    for (std::int32_t index = 0; index < counts.programs; ++index)
    {
        if (bytes.size() + ProgramRecordSize(counts.params) > kMaxVSTPresetFileSize)
        {
            bounded = false;
            // Leaves the loop instead of returning, so that the effect is still put back on its
            // program.
            break;
        }
        if (index == currentIndex)
        {
            bytes.insert(bytes.end(), current.begin(), current.end());
            continue;
        }
        effect.Dispatch(effSetProgram, 0, index);
        AppendCurrentProgram(effect, identity, counts.params, bytes);
    }
    // With a negative index there is no program to go back to, so nothing is restored.
    if (currentIndex >= 0)
    {
        effect.Dispatch(effSetProgram, 0, currentIndex);
        CVSTPresetImage image;
        // The bytes were built just above as a single program, so the programs limit of 0 has no
        // effect. The parsed record points into current, which must stay unchanged until it has
        // been applied.
        if (ParseVSTPresetImage(current.data(), current.size(), 0, counts.params, image))
            ApplyProgram(effect, image.programs.front());
    }
    return bounded;
}
} // namespace

bool ReadVSTPresetData(CVSTEffectCaller& effect, const std::uint8_t* data, std::size_t size)
{
    const AEffect* record = effect.GetEffect();
    if (!record || effect.IsFailed())
        return false;
    // The counts limit what the parser hands over, so the loops below cannot address a program or
    // parameter beyond them.
    const CVSTEffectCounts counts = ReadVSTEffectCounts(*record);
    CVSTPresetImage image;
    if (!ParseVSTPresetImage(data, size, counts.programs, counts.params, image))
        return false;
    switch (image.kind)
    {
    case CVSTPresetImage::EKind::Program:
        ApplyProgram(effect, image.programs.front());
        break;
    case CVSTPresetImage::EKind::ProgramChunk:
        // The cast only fits the dispatcher's untyped pointer argument; the bytes remain the
        // caller's and must outlive the call.
        effect.Dispatch(effSetChunk, 1, image.chunkSize, const_cast<std::uint8_t*>(image.chunk));
        // Set after the chunk, so that the name in the file wins over one the chunk may bring
        // along.
        SetProgramName(effect, image.chunkProgramName);
        break;
    case CVSTPresetImage::EKind::BankChunk:
        effect.Dispatch(effSetChunk, 0, image.chunkSize, const_cast<std::uint8_t*>(image.chunk));
        break;
    case CVSTPresetImage::EKind::Bank:
    {
        auto count = static_cast<std::int32_t>(image.programs.size());
        if (count == 0)
            break;
        auto current = static_cast<std::int32_t>(effect.Dispatch(effGetProgram));
        bool switched = false;
        for (std::int32_t index = 0; index < count; ++index)
        {
            // The current program is left for the end, so no later switch can disturb its values.
            // With three records and program 1 current, the order is 0, 2, then 1.
            if (index == current)
                continue;
            effect.Dispatch(effSetProgram, 0, index);
            ApplyProgram(effect, image.programs[std::size_t(index)]);
            switched = true;
        }
        // The program the effect was on is selected again, and its record
        // applied last.
        bool currentExists = current >= 0 && current < counts.programs;
        // Nothing is reselected if no switch took place, as with a single record for the current
        // program 0, or if the effect reported a number outside its programs.
        if (switched && currentExists)
            effect.Dispatch(effSetProgram, 0, current);
        // A bank shorter than the current number has no record for it: with two records and
        // program 5 current, 5 is selected again but gets no new values.
        if (current >= 0 && current < count)
            ApplyProgram(effect, image.programs[std::size_t(current)]);
        break;
    }
    }
    // An effect that fails partway gives false, but what had already been applied is not undone.
    return !effect.IsFailed();
}

bool WriteVSTPresetData(CVSTEffectCaller& effect, bool isProgram, std::vector<std::uint8_t>& bytes)
{
    // Cleared first so that an early refusal leaves no old bytes behind. After a later failure the
    // vector may hold a partial file, so it is meaningful only when the result is true.
    bytes.clear();
    const AEffect* record = effect.GetEffect();
    if (!record || effect.IsFailed())
        return false;
    const CVSTEffectCounts counts = ReadVSTEffectCounts(*record);
    if (!AreVSTEffectCountsValid(counts))
        return false;
    std::uint64_t programSize = ProgramRecordSize(counts.params);
    // With 100 parameters and 128 programs a record takes 456 bytes and the bank 156 + 58368 =
    // 58524.
    std::uint64_t bankSize = kVSTBankHeadSize + programSize * std::uint64_t(counts.programs);
    if ((isProgram ? programSize : bankSize) > kMaxVSTPresetFileSize)
        return false;
    const CHeadIdentity identity{ReadVSTEffectField(record->uniqueID), ReadVSTEffectField(record->version)};
    bool written = true;
    if (ReadVSTEffectField(record->flags) & effFlagsProgramChunks)
        written = AppendChunk(effect, identity, isProgram, counts, bytes);
    else if (isProgram)
        AppendCurrentProgram(effect, identity, counts.params, bytes);
    else
        written = AppendBank(effect, identity, counts, bytes);
    return written && !effect.IsFailed();
}
} // namespace Orvik::Audio::VSTHost
