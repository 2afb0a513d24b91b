/*
 * Exercises drag sources and targets without a window or drag loop, by making the calls of a drag
 * directly. A source gathers formats from its providers and goes through BeginDrag, GiveFeedback
 * and EndDrag; a target matches offered data against its receivers in DragEnter or DragOver and
 * runs them in Drop. Both sides work with masks of copy, move and link, from which the modifier
 * keys pick one. The receivers and the counter record what reached them.
 */
#include "foundation/containers/TStdConstValueIterator.h"
#include "foundation/core/ICommand.h"
#include "gui/CWin32NativeEvent.h"
#include "gui/IMouseEvent.h"
#include "gui/dragdrop/CDragDropMouseEvent.h"
#include "gui/dragdrop/CDragDropSourceBase.h"
#include "gui/dragdrop/CDragDropTargetBase.h"
#include "foundation/tests/CMemoryClipboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvik::GUI
{
namespace
{
using namespace DragDropOperation;
using Serialization::Testing::CMemoryClipboard;

// A mouse event of a drag with the given modifier keys down.
class CKeysEvent : public IMouseEvent
{
public:
    explicit CKeysEvent(bool ctrl = false, bool alt = false) : m_ctrl(ctrl), m_alt(alt) {}
    INativeEvent& GetNativeEvent() const override { return m_native; }
    Core::C2DPoint GetPosition() const override { return {}; }
    bool IsKeyDown(EModifierKey key) const override
    {
        return (key == kModifierCtrl && m_ctrl) || (key == kModifierAlt && m_alt);
    }
    bool IsButtonDown(EMouseButton button) const override { return button == kMouseLeft; }
    bool IsAnyButtonDown() const override { return true; }

private:
    bool m_ctrl;
    bool m_alt;
    // Mutable because the const getter hands out a reference that callers may write to.
    mutable CWin32NativeEvent m_native{nullptr, 0, 0, 0};
};

// Keeps format names and makes iterators over them. An iterator yields c_str() pointers of the
// strings it walks, valid only as long as those strings, and passes to the caller.
class CFormats
{
public:
    explicit CFormats(std::vector<std::string> names) : m_names(std::move(names)) {}
    Containers::IConstValueIterator<const char*>* Create()
    {
        auto name = [](const std::string& text) { return text.c_str(); };
        return new Containers::TStdConstValueIterator<const char*, std::vector<std::string>, decltype(name)>(
            m_names, name);
    }

private:
    std::vector<std::string> m_names;
};

class CTextProvider : public IClipboardDataProvider
{
public:
    CTextProvider(std::vector<std::string> formats, std::string text)
        : m_formats(std::move(formats)), m_text(text)
    {
    }
    Containers::IConstValueIterator<const char*>* CreateFormatsIterator() override
    {
        return m_formats.Create();
    }
    bool ProvideData(System::IClipboard* target, const char* format) override
    {
        // The size leaves out the terminating zero, so "first" arrives as five bytes.
        return target->SetData(m_text.data(), static_cast<int>(m_text.size()), format);
    }

private:
    CFormats m_formats;
    std::string m_text;
};

// Appends its name to a shared log, which shows the receivers that ran and their order. Format and
// log are plain pointers and have to outlive it.
class CRecordingReceiver : public IClipboardDataReceiver
{
public:
    CRecordingReceiver(const char* format, std::string* log, std::string name)
        : m_format(format), m_formats({format}), m_log(log), m_name(std::move(name))
    {
    }
    Containers::IConstValueIterator<const char*>* CreateFormatsIterator() override
    {
        return m_formats.Create();
    }
    bool CanReceive(System::IClipboard* data) override { return data->HasFormat(m_format); }
    bool Receive(System::IClipboard*) override
    {
        *m_log += m_name + " ";
        return true;
    }

private:
    const char* m_format;
    CFormats m_formats;
    std::string* m_log;
    std::string m_name;
};

class CCounter : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

TEST(DragDropBases, TheKeysChooseOneOperationOfTheMask)
{
    struct Case
    {
        bool ctrl, alt;
        int mask, expected;
    };
    // No key asks for move, Ctrl for copy and Alt for link, but the mask has the last word: Ctrl
    // on move alone gives move, and Alt on copy alone gives copy. With both keys down Ctrl wins.
    const Case cases[] = {
        {false, false, kCopy | kMove | kLink, kMove},
        {true, false, kCopy | kMove, kCopy},
        {true, false, kMove, kMove},
        {false, true, kCopy | kLink, kLink},
        {false, true, kCopy, kCopy},
        {false, false, kLink, kLink},
        {false, false, kNone, kNone},
        {true, true, kCopy | kLink, kCopy},
    };
    for (const Case& test : cases)
    {
        EXPECT_EQ(ChooseDropOperation(CKeysEvent(test.ctrl, test.alt), test.mask), test.expected)
            << test.ctrl << test.alt << " mask " << test.mask;
    }
}

TEST(DragDropBases, DragMouseEventsReadTheKeyStateOfTheDrag)
{
    struct Case
    {
        std::uint32_t keys;
        bool alt, shift, ctrl, left, right, middle, extra, any;
    };
    // Bit 0x20 serves both Alt and the extra button, so its row expects both, while 0x40 is the
    // extra button alone. Ctrl with Shift, 0x0C, leaves any false, as modifiers are not buttons.
    const Case cases[] = {
        {0x00, false, false, false, false, false, false, false, false},
        {0x01, false, false, false, true, false, false, false, true},
        {0x02 | 0x08, false, false, true, false, true, false, false, true},
        {0x10 | 0x04, false, true, false, false, false, true, false, true},
        {0x20, true, false, false, false, false, false, true, true},
        {0x40, false, false, false, false, false, false, true, true},
        {0x08 | 0x04, false, true, true, false, false, false, false, false},
    };
    for (const Case& test : cases)
    {
        const CDragDropMouseEvent event(test.keys, {3, 4});
        EXPECT_EQ(event.IsKeyDown(kModifierAlt), test.alt) << test.keys;
        EXPECT_EQ(event.IsKeyDown(kModifierShift), test.shift) << test.keys;
        EXPECT_EQ(event.IsKeyDown(kModifierCtrl), test.ctrl) << test.keys;
        EXPECT_FALSE(event.IsKeyDown(kModifierCmd));
        EXPECT_EQ(event.IsButtonDown(kMouseLeft), test.left) << test.keys;
        EXPECT_EQ(event.IsButtonDown(kMouseRight), test.right) << test.keys;
        EXPECT_EQ(event.IsButtonDown(kMouseMiddle), test.middle) << test.keys;
        EXPECT_EQ(event.IsButtonDown(kMouseExtra), test.extra) << test.keys;
        EXPECT_EQ(event.IsAnyButtonDown(), test.any) << test.keys;
        EXPECT_EQ(event.GetPosition(), Core::C2DPoint(3, 4));
        INativeEvent& native = event.GetNativeEvent();
        native.SetResult(7);
        EXPECT_EQ(native.GetResult(), 0) << "the placeholder drops results";
        EXPECT_EQ(native.GetMessage(), 0u);
    }
    EXPECT_EQ(ChooseDropOperation(CDragDropMouseEvent(0x08, {}), kCopy | kMove), kCopy);
}

TEST(DragDropBases, SourcesRenderThroughTheFirstProviderOfEachFormatAndEndEveryDrag)
{
    CDragDropSourceBase source;
    CTextProvider first({"text", "name"}, "first");
    CTextProvider second({"name", "other"}, "second");
    CTextProvider nothingNew({"text"}, "third");
    EXPECT_TRUE(source.AddDataProvider(&first));
    EXPECT_TRUE(source.AddDataProvider(&second));
    // Refused, because "text" already belongs to the first provider. The second one was taken for
    // bringing "other", though its "name" is not used.
    EXPECT_FALSE(source.AddDataProvider(&nothingNew));
    CMemoryClipboard clipboard;
    ASSERT_TRUE(source.ProvideData(&clipboard, "name"));
    EXPECT_EQ(*clipboard.Find("name"), (std::vector<unsigned char>{'f', 'i', 'r', 's', 't'}));
    EXPECT_FALSE(source.ProvideData(&clipboard, "missing"));
    EXPECT_TRUE(source.HasFormat("other"));
    EXPECT_FALSE(source.HasFormat("missing"));
    // The caller owns the iterator. Names come out in alphabetical order, not in the order added,
    // and "name" once although two providers list it.
    std::unique_ptr<Containers::IConstValueIterator<const char*>> formats(source.CreateFormatsIterator());
    std::string names;
    for (formats->Reset(); !formats->IsDone(); formats->Next())
    {
        names += std::string(formats->GetValue()) + " ";
    }
    EXPECT_EQ(names, "name other text ");

    CCounter afterMove;
    source.AddPostMoveCommand(&afterMove);
    // A null command must not upset the moves below, which run the list.
    source.AddPostMoveCommand(nullptr);
    const CKeysEvent event;
    EXPECT_EQ(source.BeginDrag({}, event), kCopy | kMove);
    EXPECT_TRUE(source.IsDragging());
    // Stores the operation the target offers; EndDrag resets it to kNone.
    EXPECT_FALSE(source.GiveFeedback(kCopy));
    EXPECT_EQ(source.GetOperation(), kCopy);
    // Post-move commands run for kMove and not for this kCopy.
    source.EndDrag(kCopy);
    EXPECT_EQ(afterMove.count, 0);
    EXPECT_FALSE(source.IsDragging());
    EXPECT_EQ(source.GetOperation(), kNone);
    source.BeginDrag({}, event);
    source.EndDrag(kMove);
    EXPECT_EQ(afterMove.count, 1);
    source.SetAllowedOperations(kCopy);
    source.BeginDrag({}, event);
    // The reported operation is checked against the allowed mask, so this move runs no command.
    source.EndDrag(kMove);
    EXPECT_EQ(afterMove.count, 1) << "move was not allowed";
    source.SetAllowedOperations(kNone);
    EXPECT_EQ(source.BeginDrag({}, event), kNone);

    // Holds although the mask is kNone: the enabled flag decides here, and BeginDrag judges the
    // mask.
    EXPECT_TRUE(source.IsDragSourceAt({1, 1}));
    source.SetEnabled(false);
    EXPECT_FALSE(source.IsDragSourceAt({1, 1}));
}

TEST(DragDropBases, TargetsAnswerWhatTheirReceiversTakeAndRunOnlyThoseOfTheDrop)
{
    CDragDropTargetBase target;
    std::string log;
    CRecordingReceiver copier("text", &log, "copier");
    CRecordingReceiver mover("text", &log, "mover");
    CRecordingReceiver paths("path", &log, "paths");
    target.AddDataReceiver(&copier, kCopy);
    target.AddDataReceiver(&paths, kCopy | kMove);
    int hoveringChanges = 0;
    struct CCount : Core::ICommand
    {
        explicit CCount(int& count) : count(count) {}
        void Execute() override { ++count; }
        int& count;
    } countHovering(hoveringChanges);
    target.GetHoveringChangedEvent().AddListener(&countHovering);

    CMemoryClipboard text;
    text.SetData("a", 1, "text");
    // No key prefers move, but the one receiver that reads "text" takes only copy. The move of the
    // path receiver does not count, as it cannot read this data.
    EXPECT_EQ(target.DragOver(&text, CKeysEvent(), kCopy | kMove), kCopy);
    EXPECT_EQ(target.DragOver(&text, CKeysEvent(false, true), kCopy | kMove | kLink), kCopy)
        << "link is not the receiver's";
    EXPECT_TRUE(target.IsHovering());
    // Two DragOver calls raise one event, since it fires on a change of the hovering state and not
    // on each move.
    EXPECT_EQ(hoveringChanges, 1);
    target.DragLeave();
    EXPECT_FALSE(target.IsHovering());
    EXPECT_EQ(target.GetOperation(), kNone);

    CMemoryClipboard unknown;
    unknown.SetData("a", 1, "other");
    EXPECT_EQ(target.DragEnter(&unknown, CKeysEvent(), kCopy | kMove), kNone);
    EXPECT_FALSE(target.IsHovering()) << "data no receiver reads";
    EXPECT_EQ(target.Drop(&unknown, CKeysEvent(), kCopy | kMove), kNone);
    EXPECT_EQ(log, "");

    // Now the receivers for "text" cover copy and move together, so the key decides: none gives
    // move and runs mover, Ctrl gives copy and runs copier.
    target.AddDataReceiver(&mover, kMove);
    EXPECT_EQ(target.Drop(&text, CKeysEvent(), kCopy | kMove), kMove);
    EXPECT_EQ(log, "mover ") << "only the receivers of the operation performed";
    log.clear();
    EXPECT_EQ(target.Drop(&text, CKeysEvent(true), kCopy | kMove), kCopy);
    EXPECT_EQ(log, "copier ");
    // Drop ends the hover itself, with no DragLeave after it.
    EXPECT_FALSE(target.IsHovering());
    EXPECT_EQ(target.GetOperation(), kNone);

    target.SetEnabled(false);
    EXPECT_FALSE(target.IsDropTargetAt({0, 0}));
}
} // namespace
} // namespace Orvik::GUI
