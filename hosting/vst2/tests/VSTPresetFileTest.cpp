/*
 * Tests reading and writing VST 2 preset images, in memory and on disk. The small helpers build
 * images field by field in a byte vector, so a test can spoil one field or let a declared size
 * disagree with the bytes present. In memory, a CVSTEffectCaller wraps a recording effect,
 * ReadVSTPresetData or WriteVSTPresetData runs through it, and the test then looks at the effect's
 * names, values, chunks and recorded calls. One test drives a probe module through the real loader
 * instead. The disk tests share a fixture with a temporary folder and go through Save and Load of
 * CVSTPresetFile.
 */
#include "hosting/vst2/CVSTEffectCaller.h"
#include "hosting/vst2/CVSTPluginAdapter.h"
#include "hosting/vst2/CVSTPresetFile.h"
#include "hosting/vst2/VSTPluginLoader.h"
#include "hosting/vst2/VSTPresetData.h"
#include "hosting/vst2/VSTPresetImage.h"
#include "hosting/vst2/tests/CProbeModule.h"
#include "hosting/vst2/tests/CRecordingVSTEffect.h"
#include "testsupport/CTempFolder.h"
#include "testsupport/CWatchedFifo.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

using namespace Orvik::Audio::VSTHost;
using namespace OrvikExt::VSTPlugin;
using Orvik::Audio::VSTHost::Testing::CRecordingVSTEffect;
using Bytes = std::vector<std::uint8_t>;

namespace
{
// Grows the vector just far enough to hold the field and zero-fills the gap, so fields a builder
// skips read as zero. Writing at offset 8 of a 4-byte vector leaves 12 bytes with 4 to 7 zero.
// Inside the present size it overwrites in place, which is how the malformed cases alter a
// finished image.
void Put32(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    if (bytes.size() < offset + 4)
        bytes.resize(offset + 4, 0);
    WriteBigEndian32(bytes.data() + offset, value);
}

// Stores the float's bit pattern, copied with memcpy because reading a float through an integer
// pointer is undefined. NaN and infinity therefore go into an image like other values.
void PutFloat(Bytes& bytes, std::size_t offset, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    Put32(bytes, offset, bits);
}

// A program record of the values, at the end of the bytes.
void AppendProgram(Bytes& bytes, const std::string& name, const std::vector<float>& values)
{
    // The start must be taken before the first Put32 grows the vector. Offsets below count from
    // it, so the same code makes a lone program and a record inside a bank.
    std::size_t at = bytes.size();
    Put32(bytes, at, VSTTag("CcnK"));
    Put32(bytes, at + 8, VSTTag("FxCk"));
    Put32(bytes, at + 12, 1);
    Put32(bytes, at + 24, std::uint32_t(values.size()));
    // The head has to exist at its full size before the name is copied, since memcpy does not grow
    // the vector.
    bytes.resize(at + kVSTProgramHeadSize, 0);
    // A shorter name is followed by the zeros of the resize; one of 28 bytes or more fills the
    // field and has no terminating zero.
    std::memcpy(bytes.data() + at + 28, name.data(), std::min<std::size_t>(name.size(), 28));
    // Value i goes to 56 + 4 * i from the record's start, so two values sit at 56 and 60.
    for (std::size_t i = 0; i < values.size(); ++i)
        PutFloat(bytes, at + 56 + 4 * i, values[i]);
}

// Program p holds 0.25 * p in each of its parameters, which makes a record recognisable after it
// is applied: program 1 gives 0.25, program 3 gives 0.75.
Bytes Bank(int programs, int params)
{
    Bytes bytes;
    Put32(bytes, 0, VSTTag("CcnK"));
    Put32(bytes, 8, VSTTag("FxBk"));
    Put32(bytes, 12, 1);
    Put32(bytes, 24, std::uint32_t(programs));
    // Pads the head to its full size first, because AppendProgram starts its record wherever the
    // vector ends.
    bytes.resize(kVSTBankHeadSize, 0);
    for (int p = 0; p < programs; ++p)
        AppendProgram(bytes, "Bank " + std::to_string(p), std::vector<float>(std::size_t(params), 0.25f * p));
    return bytes;
}

// The size field fills the last four bytes of the head and is independent of the payload, which is
// `present` bytes of 7. A size of 10 with 9 present makes an image that claims one byte more than
// it has.
Bytes Chunk(const char (&format)[5], std::size_t head, std::int32_t size, std::size_t present)
{
    Bytes bytes;
    Put32(bytes, 0, VSTTag("CcnK"));
    Put32(bytes, 8, VSTTag(format));
    Put32(bytes, 12, 1);
    bytes.resize(head - 4, 0);
    Put32(bytes, head - 4, std::uint32_t(size));
    bytes.resize(head + present, 7);
    return bytes;
}

// Turns round only the two tags of the outer head, at 0 and 8. Numbers stay big-endian, and the
// records inside a bank keep their tags as written. The image must have at least 12 bytes.
void ReverseTags(Bytes& bytes)
{
    std::reverse(bytes.begin(), bytes.begin() + 4);
    std::reverse(bytes.begin() + 8, bytes.begin() + 12);
}

// Opening truncates an existing file, so an empty vector leaves an empty file.
bool WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// A file that cannot be opened gives an empty vector, so callers check the size or compare the
// whole content before they index into it.
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
} // namespace

// Every kind of file written from one effect and read into a fresh one gives
// the same programs, names, values and chunks, with standard tags and with
// byte-reversed ones.
TEST(VSTPresetFileTest, EveryKindRoundTripsWithEitherTagOrder)
{
    struct Case
    {
        const char* name;
        bool chunks;
        bool isProgram;
    };
    const Case cases[] = {
        {"program of values", false, true},
        {"bank of values", false, false},
        {"program chunk", true, true},
        {"bank chunk", true, false},
    };
    for (const Case& c : cases)
    {
        for (bool reversed : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (reversed ? ", reversed tags" : ""));
            CRecordingVSTEffect source(3, 2, c.chunks);
            for (int p = 0; p < 3; ++p)
            {
                source.names[std::size_t(p)] = "Name " + std::to_string(p);
                // Each program gets its own pair, for example 0.2 and 0.6 for program 1, so a
                // record applied to the wrong program shows up.
                source.values[std::size_t(p)] = {0.1f * float(p + 1), 0.5f + 0.1f * float(p)};
            }
            // The current program is not the first, so a program save that always took program 0
            // would be noticed.
            source.program = 1;
            // The two chunks differ in length and content; mixing up the bank chunk and the
            // program chunk cannot pass.
            source.bankChunk = {9, 8, 7, 6};
            source.programChunk = {5, 4};
            CVSTEffectCaller sourceCaller(&source.effect);
            Bytes bytes;
            ASSERT_TRUE(WriteVSTPresetData(sourceCaller, c.isProgram, bytes));
            if (reversed)
                ReverseTags(bytes);

            // The target starts with its own names and values and shares only the shape and the
            // current program with the source. A program preset is expected in slot 1, the current
            // one.
            CRecordingVSTEffect target(3, 2, c.chunks);
            target.program = 1;
            CVSTEffectCaller targetCaller(&target.effect);
            ASSERT_TRUE(ReadVSTPresetData(targetCaller, bytes.data(), bytes.size()));
            if (c.chunks)
            {
                EXPECT_EQ(c.isProgram ? target.programChunk : target.bankChunk,
                          c.isProgram ? source.programChunk : source.bankChunk);
                if (c.isProgram)
                {
                    EXPECT_EQ(target.names[1], "Name 1");
                }
            }
            else if (c.isProgram)
            {
                EXPECT_EQ(target.values[1], source.values[1]);
                EXPECT_EQ(target.names[1], "Name 1");
            }
            else
            {
                EXPECT_EQ(target.values, source.values);
                EXPECT_EQ(target.names, source.names);
                // Applying a bank passes through the other programs, and has to end on the one
                // that was current before.
                EXPECT_EQ(target.program, 1);
            }
        }
    }
}

// Malformed images are refused whole: false, and not a single call reaches
// the effect.
TEST(VSTPresetFileTest, MalformedImagesApplyNothing)
{
    // Starts from a well-formed bank shaped like the effect and alters one thing, so a refusal has
    // a single cause. programWith does the same on a copy of one program record.
    auto bankWith = [](const std::function<void(Bytes&)>& change)
    {
        Bytes bytes = Bank(3, 2);
        change(bytes);
        return bytes;
    };
    Bytes program;
    AppendProgram(program, "P", {0.5f, 0.5f});
    auto programWith = [&](const std::function<void(Bytes&)>& change)
    {
        Bytes bytes = program;
        change(bytes);
        return bytes;
    };
    // Length of a bank record with two 4-byte values. kVSTBankHeadSize + record is thus where the
    // second record starts; damage placed there follows an intact first record, and the reader
    // must find it before applying anything.
    const std::size_t record = kVSTProgramHeadSize + 8;
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    // The large counts aim at sign and overflow errors. 0xFFFFFFFF is -1 as a signed number, and
    // 0x40000000 values of four bytes make 2^32, which wraps to 0 in 32-bit arithmetic and would
    // seem to fit.
    const Case cases[] = {
        {"empty", {}},
        {"shorter than the name offset", Bytes(27, 0)},
        {"no CcnK tag", programWith([](Bytes& b) { Put32(b, 0, VSTTag("CcnX")); })},
        {"format version 2", bankWith([](Bytes& b) { Put32(b, 12, 2); })},
        {"unknown format", programWith([](Bytes& b) { Put32(b, 8, VSTTag("FxZz")); })},
        {"program head cut", programWith([](Bytes& b) { b.resize(40); })},
        {"program values past the end", programWith([](Bytes& b) { b.pop_back(); })},
        {"negative parameter count", programWith([](Bytes& b) { Put32(b, 24, 0xFFFFFFFFu); })},
        {"huge parameter count", programWith([](Bytes& b) { Put32(b, 24, 0x7FFFFFFFu); })},
        {"bank head cut", bankWith([](Bytes& b) { b.resize(100); })},
        {"negative program count", bankWith([](Bytes& b) { Put32(b, 24, 0x80000000u); })},
        {"bank record tag wrong", bankWith([&](Bytes& b) { Put32(b, kVSTBankHeadSize + record + 8, 1); })},
        {"bank last record cut", bankWith([](Bytes& b) { b.pop_back(); })},
        {"bank record count past the end",
         bankWith([&](Bytes& b) { Put32(b, kVSTBankHeadSize + record + 24, 0x40000000u); })},
        {"bank chunk head cut",
         []
         {
             // A head with no payload, less one byte, so the cut goes through the size field
             // itself.
             Bytes b = Chunk("FBCh", kVSTBankChunkHeadSize, 0, 0);
             b.pop_back();
             return b;
         }()},
        {"bank chunk past the end", Chunk("FBCh", kVSTBankChunkHeadSize, 10, 9)},
        {"bank chunk size 2^31-1", Chunk("FBCh", kVSTBankChunkHeadSize, 0x7FFFFFFF, 4)},
        {"bank chunk negative size", Chunk("FBCh", kVSTBankChunkHeadSize, -1, 4)},
        {"program chunk past the end", Chunk("FPCh", kVSTProgramChunkHeadSize, 5, 4)},
        {"program chunk negative size", Chunk("FPCh", kVSTProgramChunkHeadSize, -4, 4)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Bytes& bytes = c.bytes;
        // Runs with and without chunk support, since the refusal must not depend on whether the
        // effect could take that kind of image.
        for (bool chunks : {false, true})
        {
            CRecordingVSTEffect effect(3, 2, chunks);
            CVSTEffectCaller caller(&effect.effect);
            EXPECT_FALSE(ReadVSTPresetData(caller, bytes.data(), bytes.size()));
            EXPECT_TRUE(effect.calls.empty()) << effect.calls.size() << " calls reached the effect";
        }
    }
}

// Only the records and values the effect has are applied; names are cut to
// 24 bytes at a character boundary and terminated; values that are not
// finite are skipped and the others clamped.
TEST(VSTPresetFileTest, AppliedValuesKeepTheEffectsBounds)
{
    // The image is well formed but larger than the effect: records 2 and 3 and the third value of
    // each record have no place in it. This is accepted and trimmed, not refused.
    Bytes bytes = Bank(4, 3);
    CRecordingVSTEffect effect(2, 2);
    CVSTEffectCaller caller(&effect.effect);
    ASSERT_TRUE(ReadVSTPresetData(caller, bytes.data(), bytes.size()));
    int setPrograms = 0;
    for (const auto& call : effect.calls)
    {
        EXPECT_LT(call.index, 2) << "opcode " << call.opcode;
        if (call.opcode == effSetProgram)
        {
            EXPECT_LT(call.value, 2);
            ++setPrograms;
        }
    }
    // One selection for the other program and one to come back. The current program's record waits
    // until then, so the effect ends on it with its values just set.
    EXPECT_EQ(setPrograms, 2);
    EXPECT_EQ(effect.calls.back().opcode, CRecordingVSTEffect::kSetParameter)
        << "the current program's record is applied last";
    EXPECT_EQ(effect.values[1], (std::vector<float>{0.25f, 0.25f}));

    Bytes program;
    // 22 ASCII bytes, then a 3-byte character across the 24-byte cut, and no
    // terminating zero in the 28-byte field.
    std::string name = std::string(22, 'a') + "\xE2\x82\xAC" + "bbb";
    AppendProgram(program, name,
                  {std::numeric_limits<float>::quiet_NaN(), 7.0f, -std::numeric_limits<float>::infinity()});
    CRecordingVSTEffect single(1, 3);
    // Starting from 0.5 tells a skipped value from one clamped to either end of the range.
    single.values[0] = {0.5f, 0.5f, 0.5f};
    CVSTEffectCaller singleCaller(&single.effect);
    ASSERT_TRUE(ReadVSTPresetData(singleCaller, program.data(), program.size()));
    // The three-byte character covers bytes 22 to 24, so a plain cut at 24 would keep two thirds
    // of it. The whole character goes and 22 bytes remain.
    EXPECT_EQ(single.names[0], std::string(22, 'a'));
    // NaN and minus infinity leave the old 0.5 in place, while 7.0 is finite and becomes 1.0.
    EXPECT_EQ(single.values[0], (std::vector<float>{0.5f, 1.0f, 0.5f}));
}

// A bank saved from an effect without chunks leaves it on its program, with
// its name and values.
TEST(VSTPresetFileTest, SavingABankRestoresTheCurrentProgram)
{
    CRecordingVSTEffect effect(3, 2);
    effect.values = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}};
    effect.program = 2;
    effect.names[2] = "Mine";
    CVSTEffectCaller caller(&effect.effect);
    Bytes bytes;
    ASSERT_TRUE(WriteVSTPresetData(caller, false, bytes));
    // The size shows that the three programs were each written with both values, not just the
    // current one.
    EXPECT_EQ(bytes.size(), kVSTBankHeadSize + 3 * (kVSTProgramHeadSize + 8));
    EXPECT_EQ(effect.program, 2);
    EXPECT_EQ(effect.names[2], "Mine");
    EXPECT_EQ(effect.values[2], (std::vector<float>{0.5f, 0.6f}));
}

// A plug-in that raises its program and parameter counts to 1000 in every
// effSetProgram: the bank save keeps to the counts it read before its first
// call, in the programs it selects, the values it asks and the file's size.
TEST(VSTPresetFileTest, ABankSaveKeepsToTheCountsItReadFirst)
{
    Orvik::Audio::VSTHost::Testing::CProbeModule probe("probe_effect");
    // Set before the module is loaded, so the counts jump at the first effSetProgram, in the
    // middle of the save.
    probe.Config().countsOnSetProgram = 1000;
    std::unique_ptr<CVSTPluginAdapter> adapter = LoadVSTPlugin(probe.path.c_str(), 0);
    ASSERT_NE(adapter, nullptr);
    Orvik::TestSupport::CTempFolder folder;
    // Taken after loading, so the counts below cover only the calls made by the save.
    const std::size_t mark = probe.Mark();
    ASSERT_TRUE(adapter->GetPresetFileSaver()->Save(folder.File("raised.fxb").c_str()));
    const Bytes bytes = ReadFile(folder.File("raised.fxb"));
    // Two programs of three parameters are the counts before they rise; a save that asked again
    // would write far more.
    ASSERT_EQ(bytes.size(), kVSTBankHeadSize + 2 * (kVSTProgramHeadSize + 4 * 3));
    EXPECT_EQ(ReadBigEndian32(bytes.data() + 24), 2);
    // The parameter count of the second record: bank head, then one record of head plus 12 bytes,
    // then offset 24. Program 1 is read after its effSetProgram has raised the counts, so this is
    // where a fresh count would leak in.
    EXPECT_EQ(ReadBigEndian32(bytes.data() + kVSTBankHeadSize + kVSTProgramHeadSize + 12 + 24), 3);
    const std::vector<std::int32_t> calls = probe.CallsSince(mark);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), effSetProgram), 2) << "program 1, then back to 0";
    // Two programs times three parameters.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), Orvik::Audio::VSTHost::Probes::kCallGetParameter), 6);
}

// The file object: the extension picks the kind, files above 64 MiB and
// malformed files are refused unapplied, failed writes keep the old file.
class VSTPresetFileOnDiskTest : public ::testing::Test
{
protected:
    // The order of these members matters: the caller takes the address of the effect and the file
    // is built on the caller, so each must be constructed before the next and destroyed after it.
    Orvik::TestSupport::CTempFolder folder;
    CRecordingVSTEffect effect{2, 2};
    CVSTEffectCaller caller{&effect.effect};
    CVSTPresetFile file{caller};
};

TEST_F(VSTPresetFileOnDiskTest, TheExactBankExtensionWritesABank)
{
    // The match is case-sensitive. Only "fxb" in small letters gives a bank; "FXB", "fxp" and no
    // extension give a program.
    const std::pair<const char*, std::uint32_t> cases[] = {{"a.fxb", VSTTag("FxBk")},
                                                           {"b.FXB", VSTTag("FxCk")},
                                                           {"c.fxp", VSTTag("FxCk")},
                                                           {"d", VSTTag("FxCk")}};
    for (const auto& [name, format] : cases)
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(file.Save(folder.File(name).c_str()));
        Bytes bytes = ReadFile(folder.File(name));
        // Guards the read of the format tag, which covers bytes 8 to 11.
        ASSERT_GE(bytes.size(), 12u);
        EXPECT_EQ(std::uint32_t(ReadBigEndian32(bytes.data() + 8)), format);
        EXPECT_TRUE(file.Load(folder.File(name).c_str()));
    }
    EXPECT_STREQ(file.GetFileFilter(), "*.fxp;*.fxb");
}

TEST_F(VSTPresetFileOnDiskTest, OversizedMissingMalformedAndPipeFilesApplyNothing)
{
    std::string huge = folder.File("huge.fxb");
    Bytes bank = Bank(2, 2);
    ASSERT_TRUE(WriteFile(huge, bank));
    // Lengthens the file with zeros to one byte above the limit. It still begins with a complete
    // bank.
    ASSERT_EQ(truncate(huge.c_str(), off_t(kMaxVSTPresetFileSize) + 1), 0);
    std::string broken = folder.File("broken.fxb");
    bank.pop_back();
    ASSERT_TRUE(WriteFile(broken, bank));
    std::string empty = folder.File("empty.fxp");
    ASSERT_TRUE(WriteFile(empty, {}));
    // Opening a pipe for reading normally waits until someone opens it for writing, so a Load that
    // opened it carelessly would hang the test. The watcher tells whether that happened.
    const Orvik::TestSupport::CWatchedFifo pipe(folder.File("pipe.fxp"));
    // The folder itself is in the list because on Linux a directory can be opened for reading, and
    // only the read fails.
    for (const std::string& path :
         {huge, broken, empty, folder.File("missing.fxp"), folder.Path(), pipe.Path()})
    {
        SCOPED_TRACE(path);
        EXPECT_FALSE(file.Load(path.c_str()));
    }
    // The paths share one effect, so a call made by any of them is seen here.
    EXPECT_TRUE(effect.calls.empty());
    EXPECT_FALSE(pipe.Blocked());
}

TEST_F(VSTPresetFileOnDiskTest, AShortWriteAnswersFalseAndKeepsThePreviousFile)
{
    std::string path = folder.File("kept.fxb");
    const Bytes previous = {1, 2, 3};
    ASSERT_TRUE(WriteFile(path, previous));
    struct rlimit saved
    {
    };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error that Save can report.
    auto handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Less than a bank head, so the save must stop partway. Only the soft limit is lowered,
    // because an ordinary user could not raise the hard limit again.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit and handler are back, since the limit applies
    // to the whole process, including test output that goes to a file.
    bool saved64 = file.Save(path.c_str());
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(saved64);
    EXPECT_EQ(ReadFile(path), previous);
    // The single entry is kept.fxb itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1)
        << "the temporary file is removed";
}

TEST_F(VSTPresetFileOnDiskTest, ASaveIntoAReadOnlyFolderAnswersFalseAndKeepsTheOldFile)
{
    std::string sub = folder.File("locked");
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    std::string path = sub + "/old.fxp";
    const Bytes previous = {4, 5};
    ASSERT_TRUE(WriteFile(path, previous));
    // Takes away the right to create or rename entries in the folder. The old file itself stays
    // writable, so the save must fail for want of a new file beside it.
    ASSERT_EQ(chmod(sub.c_str(), 0555), 0);
    // A superuser is not bound by the mode bits, so the save would succeed and the test would mean
    // nothing. The mode is put back before skipping, as below, so the temporary folder can be
    // emptied.
    if (access(sub.c_str(), W_OK) == 0)
    {
        chmod(sub.c_str(), 0755);
        GTEST_SKIP() << "this user writes into read-only folders";
    }
    EXPECT_FALSE(file.Save(path.c_str()));
    chmod(sub.c_str(), 0755);
    EXPECT_EQ(ReadFile(path), previous);
}
