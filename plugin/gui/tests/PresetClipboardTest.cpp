/*
 * Tests copying a preset to the clipboard and pasting it back, along with the cases where either
 * must be refused. The clipboard is one object for the whole process, so the fixture empties it
 * before and after each test. Refusals share one check, which compares the plug-in's whole chunk
 * before and after the paste and expects exactly one more error box. Tests that place their own
 * data use the format name derived from the controller's clipboard type, so that the paste accepts
 * it as a preset and has to judge the content.
 */
#include "plugin/gui/tests/PresetTestSupport.h"

#include "datamodel/objects/CEmptyDynamicPropertyValue.h"
#include "foundation/runtime/TTypeIdentity.h"
#include "foundation/serialization/CObjectClipboard.h"
#include "foundation/serialization/ISerializable.h"
#include "math/CConstantFunction.h"
#include "system/CClipboard.h"
#include "windowing/headless/FakeTransfers.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace Orvik::Audio::Plugin::Testing
{
namespace
{
System::IClipboard& Clipboard()
{
    return System::CClipboard::GetInstance();
}

std::string PresetFormat(CAudioPluginSkinGUI& gui)
{
    Core::CCharString format;
    Serialization::MakeFormatName(gui.GetPresetClipboardType().c_str(), nullptr, format);
    return format.GetCString();
}

// Reads up to the first zero byte, so it suits zero-terminated data only. A format that is not on
// the clipboard gives an empty string.
std::string ClipboardText(const std::string& format)
{
    const std::unique_ptr<Core::IConstBuffer> data(Clipboard().GetData(format.c_str()));
    return data != nullptr ? std::string(static_cast<const char*>(data->GetData())) : std::string();
}

// A state whose every write and read fails.
class CRefusingState : public virtual Serialization::ISerializable
{
public:
    bool Serialize(Serialization::IWriteDataStream&) const override { return false; }
    bool DeSerialize(const Serialization::IReadDataStream&) override { return false; }
};

class PresetClipboardTest : public PresetTest
{
protected:
    void SetUp() override
    {
        PresetTest::SetUp();
        Clipboard().Clear();
    }
    void TearDown() override
    {
        Clipboard().Clear();
        PresetTest::TearDown();
    }

    // Pastes expecting a refusal with the paste message and no change.
    void ExpectRefusedPaste()
    {
        const std::string before = plugin->Chunk();
        // Compared as a difference, so the check can run twice in one test: the first refusal
        // takes the count from 0 to 1, the second from 1 to 2.
        const int boxes = Boxes("Paste Preset Error");
        // Comes before the paste because the box is raised during that call.
        AnswerBoxes(1);
        EXPECT_FALSE(gui->PastePresetFromClipboard());
        EXPECT_EQ(boxes + 1, Boxes("Paste Preset Error"));
        EXPECT_EQ(before, plugin->Chunk());
    }
};

TEST_F(PresetClipboardTest, ACopiedPresetPastesBackIntoThePlugin)
{
    EXPECT_EQ("Preset_" + std::string(Paths().GetProductIdentifier()), gui->GetPresetClipboardType());
    EXPECT_FALSE(gui->CanPastePreset());
    SetParam(2.0);
    EXPECT_TRUE(gui->CopyPresetToClipboard());
    EXPECT_TRUE(gui->CanPastePreset());
    // Moves the parameter away from the copied 2, so that reading 2 at the end proves the paste
    // restored it.
    SetParam(8.0);
    EXPECT_TRUE(gui->PastePresetFromClipboard());
    EXPECT_EQ(2.0, Param());
}

TEST_F(PresetClipboardTest, AFailedCopyKeepsTheClipboard)
{
    const char kept[] = "kept";
    // sizeof counts the closing zero, 5 bytes in all, which ClipboardText needs to find the end.
    ASSERT_TRUE(Clipboard().SetData(kept, sizeof(kept), "text/kept"));
    // Read after the test's own write, so that write is not part of the comparison below.
    const unsigned int sequence = Clipboard().GetSequenceNumber();
    CRefusingState refusing;
    CGUIConnections connections = Connections();
    connections.GetFields().state = &refusing;
    gui->Connect(&connections);
    AnswerBoxes(1);
    EXPECT_FALSE(gui->CopyPresetToClipboard());
    EXPECT_EQ(1, Boxes("Copy Preset Error"));
    EXPECT_EQ(sequence, Clipboard().GetSequenceNumber());
    EXPECT_EQ("kept", ClipboardText("text/kept"));
    // The controller outlives this test body, while the connections and the refusing state are
    // locals; disconnecting keeps it from holding pointers to them.
    gui->Connect(nullptr);
}

TEST_F(PresetClipboardTest, APresetOfAnotherPluginIsRefused)
{
    Serialization::CObjectClipboard other(Clipboard());
    // The content is this plug-in's own valid state, so the refusal can rest only on the foreign
    // type name.
    ASSERT_TRUE(other.Copy(*Connections().GetState(), "Preset_Other_Maker_Plugin", nullptr));
    EXPECT_FALSE(gui->CanPastePreset());
    SetParam(5.0);
    ExpectRefusedPaste();
}

// Random data under the preset format: a megabyte from this process, and
// 64 MiB + 1 from another program, which is refused before it is read.
TEST_F(PresetClipboardTest, RandomAndOversizedDataIsRefused)
{
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(76);
    const auto randomBytes = [&random](std::size_t size)
    {
        std::vector<unsigned char> bytes(size);
        for (unsigned char& byte : bytes)
            byte = static_cast<unsigned char>(random());
        return bytes;
    };
    const std::string format = PresetFormat(*gui);
    {
        SCOPED_TRACE("1 MiB");
        const std::vector<unsigned char> bytes = randomBytes(std::size_t{1} << 20);
        ASSERT_TRUE(Clipboard().SetData(bytes.data(), static_cast<int>(bytes.size()), format.c_str()));
        // True even for random bytes: this answer rests on the format being present, and the
        // content is judged when pasting.
        EXPECT_TRUE(gui->CanPastePreset());
        ExpectRefusedPaste();
    }
    {
        SCOPED_TRACE("64 MiB + 1 from another program");
        wl::headless::FakeTransfers& other = wl::headless::UseFakeTransfers();
        // One byte over the limit, the smallest size that must be refused for its length.
        other.SetExternalClipboard({{format, randomBytes(CAudioPluginSkinGUI::kMaxPastedPresetBytes + 1)}});
        EXPECT_TRUE(gui->CanPastePreset());
        ExpectRefusedPaste();
    }
}

// The impulse-response slot claims to hold a curve: the reader refuses it
// and would restore the rest; the paste keeps everything as it was.
TEST_F(PresetClipboardTest, APresetThatIsRefusedInPartChangesNothing)
{
    SetParam(2.0);
    ASSERT_TRUE(gui->CopyPresetToClipboard());
    const std::string format = PresetFormat(*gui);
    std::string text = ClipboardText(format);
    const std::string emptyClass = Runtime::TTypeIdentity<DataModel::Objects::CEmptyDynamicPropertyValue>::Id;
    const std::string curveClass = Runtime::TTypeIdentity<Math::CConstantFunction>::Id;
    const std::size_t slot = text.find(emptyClass);
    // Without a match, the replace below would throw std::out_of_range instead of failing the test
    // clearly.
    ASSERT_NE(std::string::npos, slot);
    text.replace(slot, emptyClass.size(), curveClass);
    Clipboard().Clear();
    // The new class id may differ in length, so the size is taken from the changed text, plus one
    // for the closing zero.
    ASSERT_TRUE(Clipboard().SetData(text.c_str(), static_cast<int>(text.size() + 1), format.c_str()));
    // Differs from the 2 in the copied preset, so a partly restored paste would show.
    SetParam(9.0);
    ExpectRefusedPaste();
    EXPECT_EQ(9.0, Param());
}
} // namespace
} // namespace Orvik::Audio::Plugin::Testing
