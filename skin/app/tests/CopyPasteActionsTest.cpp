/*
 * Exercises the copy and paste actions through the shared system clipboard, as text, as whole
 * objects and as file paths. A test sets a source parameter or string, runs a copy action, lets
 * the timer tick so that the paste action sees the clipboard, and pastes into a second object.
 * Failed pastes must show one error box and leave the target as it was. The last test drives the
 * data receiver directly with a clipboard in memory.
 */
#include "skin/app/tests/AppActionTestSupport.h"

#include "foundation/core/IConstBuffer.h"
#include "foundation/serialization/CObjectClipboard.h"
#include "foundation/tests/CMemoryClipboard.h"
#include "gui/dragdrop/NativeFormats.h"
#include "skin/app/NativeObjectTransfer.h"
#include "skin/app/gui_actions/CObjectDataReceiver.h"
#include "system/CClipboard.h"

#include <memory>
#include <vector>

namespace Orvik::AppEngine::Testing
{
namespace
{
// Notes the parameter's value each time it is executed as a listener, which keeps values that are
// gone again when the action returns. It holds a reference, so the parameter must outlive it.
class CValueRecorder : public Core::ICommand
{
public:
    explicit CValueRecorder(DataModel::ICaptureParam& param) : m_param(param) {}
    void Execute() override { values.push_back(m_param.GetValue()); }
    std::vector<double> values;

private:
    DataModel::ICaptureParam& m_param;
};

// Parameters "a" and "b" (0 to 100, unit "dB"), strings "s" and "t", the
// skin's "alive", and copy and paste actions over them.
class CopyPasteTest : public AppActionTest
{
protected:
    void SetUp() override
    {
        AppActionTest::SetUp();
        // The clipboard is one instance for the whole process, so data from an earlier test would
        // otherwise decide which paste actions are enabled.
        clipboard().Clear();
    }
    // Further model elements can be passed as text; they are added after the common ones in the
    // same model.
    bool LoadCopyPaste(const std::string& more = "")
    {
        return LoadModel(R"(<PARAM id="a" max="100" unit="dB"/><PARAM id="b" max="100" unit="dB"/>
            <STRING id="s"/><STRING id="t"/>
            <ACTION id="copyText" type="CopyObject" object_id="a" applicative_type="system::text"/>
            <ACTION id="pasteText" type="PasteObject" object_id="b" applicative_type="system::text"/>
            <ACTION id="copyObject" type="CopyObject" object_id="a"/>
            <ACTION id="pasteObject" type="PasteObject" object_id="b"/>
            <ACTION id="copyPath" type="CopyObject" object_id="s" applicative_type="system::filepath"/>
            <ACTION id="pastePath" type="PasteObject" object_id="t" applicative_type="system::filepath"/>
            <ACTION id="copyParamAsPath" type="CopyObject" object_id="a" applicative_type="system::filepath"/>
            <ACTION id="pasteStringAsText" type="PasteObject" object_id="t" applicative_type="system::text"/>)" +
                         more);
    }
    // Lets the paste actions see the clipboard (their enabled state follows
    // it), then runs the action.
    void RunAfterTick(const char* id)
    {
        timers.Tick();
        Run(id);
    }
    static System::IClipboard& clipboard() { return System::CClipboard::GetInstance(); }
    static std::string ClipboardText()
    {
        char* text = nullptr;
        if (!GUI::GetNativeUnicodeText(&clipboard(), text))
            return "<none>";
        // The text is handed over as a new array, which this pointer frees on return.
        const std::unique_ptr<char[]> owned(text);
        return text != nullptr ? text : "";
    }
    static void PutText(const char* text)
    {
        // Cleared first so that formats of an earlier copy do not stay beside the text.
        clipboard().Clear(), GUI::SetNativeUnicodeText(&clipboard(), text);
    }
};

TEST_F(CopyPasteTest, TextGoesWithoutUnitAndComesBackConverted)
{
    ASSERT_TRUE(LoadCopyPaste());
    Param("a")->SetValue(42);
    Run("copyText");
    EXPECT_EQ(ClipboardText().find("dB"), std::string::npos) << ClipboardText();
    // A search backwards from position 0 can match only at the start, so this tests that the text
    // begins with "42" and leaves open what decimals follow.
    EXPECT_EQ(ClipboardText().rfind("42", 0), 0U) << ClipboardText();
    RunAfterTick("pasteText");
    EXPECT_EQ(Param("b")->GetValue(), 42);

    PutText("not a number");
    // The answer has to be queued before the paste runs, because the error box opens during it.
    AnswerNextBox();
    RunAfterTick("pasteText");
    EXPECT_EQ(Boxes("Paste Error"), 1);
    EXPECT_EQ(Param("b")->GetValue(), 42);

    PutText("some text");
    RunAfterTick("pasteStringAsText");
    EXPECT_EQ(Text("t"), "some text");
}

TEST_F(CopyPasteTest, AnObjectTravelsUnderItsDataTypeWithAnEmptyApplicativeType)
{
    ASSERT_TRUE(LoadCopyPaste());
    Param("a")->SetValue(17);
    Run("copyObject");
    std::unique_ptr<Containers::IConstValueIterator<const char*>> formats(clipboard().EnumFormats());
    ASSERT_NE(formats, nullptr);
    std::vector<std::string> names;
    for (formats->Reset(); !formats->IsDone(); formats->Next())
        names.emplace_back(formats->GetValue());
    ASSERT_EQ(names.size(), 1U);
    // Only the start of the format name is fixed; the next check requires that something comes
    // after it.
    EXPECT_EQ(names[0].rfind("_TarnwellAudio_-[]-{A94BDC9F-2AAA-4E3B-B357-9653AF2678CC}", 0), 0U) << names[0];
    EXPECT_GT(names[0].size(),
              std::string("_TarnwellAudio_-[]-{A94BDC9F-2AAA-4E3B-B357-9653AF2678CC}").size())
        << "the data type identifier follows";

    CValueRecorder alive(*Param("alive"));
    Param("alive")->GetValueChangedEvent().AddListener(&alive);
    RunAfterTick("pasteObject");
    // The recorder is a local object, so it has to leave the event before the test ends.
    Param("alive")->GetValueChangedEvent().RemoveAllOf(&alive);
    EXPECT_EQ(Param("b")->GetValue(), 17);
    EXPECT_EQ(alive.values, (std::vector<double>{0.0, 1.0})) << "held at 0 while the paste runs";
}

TEST_F(CopyPasteTest, AFilePathTravelsAsADropList)
{
    ASSERT_TRUE(LoadCopyPaste());
    String("s")->SetValue("/data/impulse.wav");
    Run("copyPath");
    EXPECT_TRUE(GUI::HasNativeFileDrop(&clipboard()));
    RunAfterTick("pastePath");
    EXPECT_EQ(Text("t"), "/data/impulse.wav");
}

TEST_F(CopyPasteTest, AFailedCopyKeepsTheClipboard)
{
    ASSERT_TRUE(LoadCopyPaste());
    PutText("keep me");
    // A parameter cannot be copied as a file path. The earlier text must survive, which means the
    // action may not clear the clipboard before it has data to put there.
    Run("copyParamAsPath");
    EXPECT_EQ(ClipboardText(), "keep me");
}

// One kind of bad clipboard data: the test's name, whether it goes in as text or as object data,
// and its size in bytes.
struct BadDataCase
{
    const char* name;
    bool text;
    std::size_t size;
};

class CopyPasteBadDataTest : public CopyPasteTest, public ::testing::WithParamInterface<BadDataCase>
{
};

TEST_P(CopyPasteBadDataTest, AFailedPasteLeavesTheObjectAsItWas)
{
    ASSERT_TRUE(LoadCopyPaste());
    Param("a")->SetValue(5);
    // Copies a good object only to learn the format name, under which the malformed bytes are put
    // on the clipboard later. The paste action then accepts the format and fails on the content.
    Run("copyObject");
    Param("b")->SetValue(9);
    std::string format;
    {
        std::unique_ptr<Containers::IConstValueIterator<const char*>> formats(clipboard().EnumFormats());
        formats->Reset();
        format = formats->GetValue();
    }
    // Object data is filled with '<' throughout, which starts a tag and never ends it.
    std::vector<char> bytes(GetParam().size, '<');
    if (GetParam().text)
    {
        // UTF-16 "<<<<<<<" with its terminating zero.
        bytes.assign(GetParam().size, 0);
        // Sets the low byte of each UTF-16 unit except the last. With 16 bytes, i runs from 0 to
        // 12, which gives seven characters and leaves bytes 14 and 15 as the terminating zero.
        for (std::size_t i = 0; i + 2 < bytes.size(); i += 2)
            bytes[i] = '<';
        format = GUI::GetNativeUnicodeTextFormatName();
    }
    clipboard().Clear();
    clipboard().SetData(bytes.data(), static_cast<int>(bytes.size()), format.c_str());
    AnswerNextBox();
    RunAfterTick(GetParam().text ? "pasteText" : "pasteObject");
    EXPECT_EQ(Boxes("Paste Error"), 1);
    EXPECT_EQ(Param("b")->GetValue(), 9);
    // A failed paste also has to put "alive" back to 1.
    EXPECT_EQ(Param("alive")->GetValue(), 1);
}

INSTANTIATE_TEST_SUITE_P(Data, CopyPasteBadDataTest,
                         ::testing::Values(BadDataCase{"MalformedObject", false, 64},
                                           BadDataCase{"TextThatIsNoNumber", true, 16}),
                         [](const ::testing::TestParamInfo<BadDataCase>& info)
                         { return std::string(info.param.name); });

TEST_F(CopyPasteTest, TheEnabledParameterFollowsTheClipboard)
{
    // This action has no applicative type, so its enabled state depends on object data being on
    // the clipboard.
    ASSERT_TRUE(LoadCopyPaste(R"(<ACTION id="paste" type="PasteObject" object_id="b"/>)"));
    ASSERT_NE(Param("paste.enabled"), nullptr);
    // The timers were started while the model loaded, so the log already has the calls; entries
    // that are not starts are passed over.
    for (const TestSupport::CManualTimerProvider::CCall& call : timers.Log())
    {
        if (call.start)
            EXPECT_EQ(call.intervalMs, 500);
    }
    EXPECT_EQ(Param("paste.enabled")->GetValue(), 0) << "set at connection: nothing to paste";
    Run("copyObject");
    // The state changes only when the timer ticks, not at the copy itself.
    timers.Tick();
    EXPECT_EQ(Param("paste.enabled")->GetValue(), 1);
    // Text replaces the object data, so there is a clipboard content but none this action can
    // paste.
    PutText("unrelated");
    timers.Tick();
    EXPECT_EQ(Param("paste.enabled")->GetValue(), 0);
}

TEST_F(CopyPasteTest, DataAbove64MiBIsRefusedBeforeItIsRead)
{
    ASSERT_TRUE(LoadCopyPaste());
    Param("b")->SetValue(9);
    Runtime::IDynamicObject& b = *model.GetObjectsDictionary()->Find("b");
    // The empty type stands for object data. Both forms must meet the same size limit.
    for (const char* type : {"", "system::text"})
    {
        // The receiver is used without an action, so a refusal shows as a false result and no box
        // has to be answered.
        GUIActions::CObjectDataReceiver receiver(b, "", type, Param("alive"));
        std::unique_ptr<Containers::IConstValueIterator<const char*>> formats(
            receiver.CreateFormatsIterator());
        formats->Reset();
        // UTF-16 "12" followed by zeros, or "<" for the object data.
        std::vector<unsigned char> bytes(kMaxTransferSize + 2, *type == '\0' ? '<' : 0);
        bytes[0] = '1';
        bytes[2] = '2';
        Serialization::Testing::CMemoryClipboard data;
        data.Put(formats->GetValue(), bytes);
        // The format alone decides here; the size is judged only in Receive.
        EXPECT_TRUE(receiver.CanReceive(&data)) << type;
        EXPECT_FALSE(receiver.Receive(&data)) << type;
        EXPECT_EQ(Param("b")->GetValue(), 9) << type;
    }
}
} // namespace
} // namespace Orvik::AppEngine::Testing
