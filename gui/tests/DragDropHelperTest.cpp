/*
 * Runs whole drags through the drag and drop helper on a headless window system. Input is queued
 * first; then OnMouseDrag leaves the drag rectangle, and the drag loop consumes the queue before
 * that call returns. On the way the helper asks the source for its mask and data, lets the target
 * choose an operation, and reports the end to a source that still exists, also after a cancelled
 * or refused drag. The last tests feed in drags from another program through FakeTransfers
 * instead.
 */
#include "foundation/containers/TStdConstValueIterator.h"
#include "foundation/core/ICommand.h"
#include "foundation/serialization/IClipboard.h"
#include "graphics/CColorDrawer.h"
#include "gui/dragdrop/CDragDropMouseEvent.h"
#include "gui/dragdrop/CDragDropSourceBase.h"
#include "gui/dragdrop/CDragDropTargetBase.h"
#include "gui/dragdrop/CWin32DragDropHelper.h"
#include "gui/dragdrop/NativeFormats.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/WindowClass.h"
#include "windowing/core/WindowTree.h"
#include "windowing/dnd/OleTypes.h"
#include "windowing/headless/FakeTransfers.h"
#include "gui/tests/GuiTestFixture.h"
#include "gui/tests/WindowTestObjects.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvik::GUI
{
namespace
{
using namespace DragDropOperation;
using Testing::CFunctionCommand;
using Testing::GuiTest;

class CNames
{
public:
    explicit CNames(std::vector<std::string> names) : m_names(std::move(names)) {}
    Containers::IConstValueIterator<const char*>* Create()
    {
        auto name = [](const std::string& text) { return text.c_str(); };
        return new Containers::TStdConstValueIterator<const char*, std::vector<std::string>, decltype(name)>(
            m_names, name);
    }

private:
    std::vector<std::string> m_names;
};

// Provides "hello" as native text.
class CHelperTextProvider : public IClipboardDataProvider
{
public:
    Containers::IConstValueIterator<const char*>* CreateFormatsIterator() override
    {
        return m_names.Create();
    }
    bool ProvideData(System::IClipboard* target, const char*) override
    {
        // The format is ignored because just one is listed. The count shows how often the data is
        // produced: one drop costs one rendering.
        ++rendered;
        return SetNativeUnicodeText(target, "hello");
    }
    int rendered = 0;

private:
    CNames m_names{{GetNativeUnicodeTextFormatName()}};
};

// Records the text or the path it receives.
class CRecorder : public IClipboardDataReceiver
{
public:
    explicit CRecorder(const char* format) : m_format(format), m_names({format}) {}
    Containers::IConstValueIterator<const char*>* CreateFormatsIterator() override
    {
        return m_names.Create();
    }
    bool CanReceive(System::IClipboard* data) override { return data->HasFormat(m_format); }
    bool Receive(System::IClipboard* data) override
    {
        // Null to begin with, so that a failed read leaves nothing for the unique_ptr to free.
        char* text = nullptr;
        // Compares the names as strings, since equal names need not share an address.
        const bool read = m_format == std::string(GetNativeFileDropFormatName())
                              ? GetDroppedFilePath(data, text)
                              : GetNativeUnicodeText(data, text);
        const std::unique_ptr<char[]> owned(text);
        received.push_back(read && owned != nullptr ? owned.get() : "(unreadable)");
        return read;
    }
    std::vector<std::string> received;

private:
    const char* m_format;
    CNames m_names;
};

// A source that logs how its drags end.
class CSource : public CDragDropSourceBase
{
public:
    // Logs first, so the entry exists before the base class ends the drag and runs post-move
    // commands.
    void EndDrag(int operation) override
    {
        ends.push_back(operation);
        CDragDropSourceBase::EndDrag(operation);
    }
    std::vector<int> ends;
};

// One window covering screen x 100 to 300 and y 100 to 200, with a source and a target registered
// by address.
class DragDropHelper : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        window = CreateTopLevel(100, 100, 200, 100);
        helper = std::make_unique<CWin32DragDropHelper>();
        helper->SetWindow(window);
        source.AddDataProvider(&provider);
        helper->AddDragSource(&source);
        target.AddDataReceiver(&text, kCopy | kMove);
        helper->AddDropTarget(&target);
    }

    void TearDown() override
    {
        // The helper is declared before source and target, so member destruction alone would end
        // it last, after the objects registered with it.
        helper.reset();
        GuiTest::TearDown();
    }

    // Presses at the window's (10, 10), queues the script's input and drags
    // past the drag rectangle: the drag loop then runs on the queued input.
    bool Drag(const std::function<void()>& script, wl::DWORD keys = wl::MK_LBUTTON)
    {
        // Screen (110, 110) is (10, 10) in the window. Pump delivers the press now, so that only
        // the script's input awaits the drag loop.
        wl::headless::MoveTo(wl::POINT{110, 110});
        wl::headless::Button(0, true);
        wl::headless::Pump();
        EXPECT_TRUE(helper->OnMouseDown(CDragDropMouseEvent(keys, {10, 10})));
        EXPECT_FALSE(helper->OnMouseDrag(CDragDropMouseEvent(keys, {12, 12}))) << "inside the drag rectangle";
        // Input has to be queued before the last call, which returns only when the drag is over.
        // The point (13, 10) is three pixels from the press and starts it; two pixels did not.
        script();
        return helper->OnMouseDrag(CDragDropMouseEvent(keys, {13, 10}));
    }

    // The target sees motion before the release: a drop at x 150 approaches from 145.
    static void Drop(wl::POINT at)
    {
        wl::headless::MoveTo(wl::POINT{at.x - 5, at.y});
        wl::headless::MoveTo(at);
        wl::headless::Button(0, false);
    }

    wl::HWND window = nullptr;
    std::unique_ptr<CWin32DragDropHelper> helper;
    CHelperTextProvider provider;
    CSource source;
    CDragDropTargetBase target;
    CRecorder text{GetNativeUnicodeTextFormatName()};
};

TEST_F(DragDropHelper, ADropInTheSameWindowMovesOrWithCtrlCopiesTheText)
{
    ASSERT_TRUE(Drag([] { Drop(wl::POINT{150, 150}); }));
    EXPECT_EQ(text.received, (std::vector<std::string>{"hello"}));
    EXPECT_EQ(source.ends, (std::vector<int>{kMove}));
    EXPECT_FALSE(source.IsDragging());
    EXPECT_EQ(provider.rendered, 1);

    ASSERT_TRUE(Drag(
        []
        {
            // Ctrl goes down after the press, and the events passed to the helper carry the left
            // button alone, so the copy shows that the keys are read during the loop.
            wl::headless::Key(wl::VK_CONTROL, true);
            Drop(wl::POINT{150, 150});
        }));
    // Key state outlasts the drag, so Ctrl has to come up again.
    wl::headless::Key(wl::VK_CONTROL, false);
    wl::headless::Pump();
    EXPECT_EQ(source.ends, (std::vector<int>{kMove, kCopy}));
    EXPECT_EQ(text.received.size(), 2u);
}

TEST_F(DragDropHelper, ARefusedDropLeavesTheTargetAndRunsNoReceiver)
{
    // The source offers link and the receiver takes copy or move, so they share no operation. The
    // loop still runs, which is why Drag returns true, and ends in kNone.
    source.SetAllowedOperations(kLink);
    int hoverings = 0;
    CFunctionCommand countHovering([&] { hoverings += target.IsHovering() ? 1 : 0; });
    target.GetHoveringChangedEvent().AddListener(&countHovering);
    ASSERT_TRUE(Drag([] { Drop(wl::POINT{150, 150}); }));
    EXPECT_TRUE(text.received.empty());
    EXPECT_EQ(source.ends, (std::vector<int>{kNone}));
    EXPECT_FALSE(target.IsHovering());
    EXPECT_EQ(hoverings, 0);
}

TEST_F(DragDropHelper, EscapeCancelsAndTheSourceStillHearsTheEnd)
{
    ASSERT_TRUE(Drag(
        []
        {
            wl::headless::MoveTo(wl::POINT{140, 150});
            wl::headless::Key(wl::VK_ESCAPE, true);
        }));
    // Escape ended the loop with the button still down, so both are released here.
    wl::headless::Key(wl::VK_ESCAPE, false);
    wl::headless::Button(0, false);
    wl::headless::Pump();
    EXPECT_TRUE(text.received.empty());
    EXPECT_EQ(source.ends, (std::vector<int>{kNone}));
    EXPECT_FALSE(target.IsHovering());
}

TEST_F(DragDropHelper, ASourceThatRefusesTheDragStillEndsIt)
{
    // An empty mask keeps the loop from starting, hence the empty script and the false from
    // OnMouseDrag. EndDrag(kNone) still follows.
    source.SetAllowedOperations(kNone);
    EXPECT_FALSE(Drag([] {}));
    EXPECT_EQ(source.ends, (std::vector<int>{kNone}));
    EXPECT_FALSE(source.IsDragging());
    wl::headless::Button(0, false);
    wl::headless::Pump();
}

TEST_F(DragDropHelper, TheDropMayDestroyTheSourceAndTheWidget)
{
    auto doomed = std::make_unique<CSource>();
    doomed->AddDataProvider(&provider);
    helper->RemoveDragSource(&source);
    helper->AddDragSource(doomed.get());
    CRecorder destroying{GetNativeUnicodeTextFormatName()};
    class CDestroyingTarget : public CDragDropTargetBase
    {
    public:
        std::function<void()> onDrop;
        int Drop(System::IClipboard* data, const IMouseEvent& event, int allowed) override
        {
            // The base class has to finish and the result be saved before the callback destroys
            // the source and the helper.
            const int operation = CDragDropTargetBase::Drop(data, event, allowed);
            onDrop();
            return operation;
        }
    } killer;
    killer.AddDataReceiver(&destroying, kCopy | kMove);
    helper->RemoveDropTarget(&target);
    helper->AddDropTarget(&killer);
    // The source is unregistered while the helper still lives, then deleted, and the helper goes
    // last, all while its OnMouseDrag is on the stack.
    killer.onDrop = [&]
    {
        helper->RemoveDragSource(doomed.get());
        doomed.reset();
        helper.reset();
    };
    wl::headless::MoveTo(wl::POINT{110, 110});
    wl::headless::Button(0, true);
    wl::headless::Pump();
    // An address that remains once helper is emptied. After the drag loop, OnMouseDrag must return
    // without touching members of the deleted helper.
    CWin32DragDropHelper* const running = helper.get();
    ASSERT_TRUE(running->OnMouseDown(CDragDropMouseEvent(wl::MK_LBUTTON, {10, 10})));
    Drop(wl::POINT{150, 150});
    EXPECT_TRUE(running->OnMouseDrag(CDragDropMouseEvent(wl::MK_LBUTTON, {20, 10})));
    EXPECT_EQ(destroying.received, (std::vector<std::string>{"hello"}));
    EXPECT_EQ(helper, nullptr);
}

TEST_F(DragDropHelper, TheSourcesImageFollowsThePointerDuringTheDrag)
{
    Graphics::CColorDrawer image(Core::CColor(200, 0, 0), true);
    image.SetSize({30, 20});
    source.SetDragImage(&image);
    class CImageWatcher : public CDragDropTargetBase
    {
    public:
        int DragOver(System::IClipboard* data, const IMouseEvent& event, int allowed) override
        {
            // Searches during the drag, since the image window can be measured only while it
            // exists. If none is found, shown stays empty and the size checks fail.
            for (wl::HWND hwnd = wl::GetWindow(window, wl::GW_HWNDFIRST); hwnd != nullptr;
                 hwnd = wl::GetWindow(hwnd, wl::GW_HWNDNEXT))
            {
                char name[64];
                if (wl::GetClassName(hwnd, name, sizeof name) > 0 && std::string(name) == "wl.DragImage")
                {
                    wl::GetWindowRect(hwnd, &shown);
                }
            }
            return CDragDropTargetBase::DragOver(data, event, allowed);
        }
        wl::HWND window = nullptr;
        wl::RECT shown{};
    } watcher;
    watcher.window = window;
    watcher.AddDataReceiver(&text, kCopy | kMove);
    helper->RemoveDropTarget(&target);
    helper->AddDropTarget(&watcher);
    ASSERT_TRUE(Drag([] { Drop(wl::POINT{150, 150}); }));
    EXPECT_EQ(watcher.shown.right - watcher.shown.left, 30);
    EXPECT_EQ(watcher.shown.bottom - watcher.shown.top, 20);
    EXPECT_EQ(text.received, (std::vector<std::string>{"hello"}));
}

TEST_F(DragDropHelper, AFileDraggedInFromAnotherProgramArrivesAsAPath)
{
    CRecorder paths{GetNativeFileDropFormatName()};
    target.AddDataReceiver(&paths, kCopy);
    wl::headless::FakeTransfers& transfers = wl::headless::UseFakeTransfers();
    // A URI list percent-encodes the path and ends lines with CR LF. %C3%A4 are the two UTF-8
    // bytes expected in the path below.
    const std::string list = "file:///home/me/Impulses/h%C3%A4ll.wav\r\n";
    // Starts at x 450, right of the window's edge at 300, so the next move is what enters it.
    transfers.BeginExternalDrag({{"text/uri-list", std::vector<unsigned char>(list.begin(), list.end())}},
                                wl::POINT{450, 150}, wl::MK_LBUTTON, wl::DROPEFFECT_COPY);
    EXPECT_EQ(transfers.ExternalDragMove(wl::POINT{150, 150}, wl::MK_LBUTTON), wl::DROPEFFECT_COPY);
    EXPECT_TRUE(target.IsHovering());
    EXPECT_EQ(transfers.ExternalDrop(wl::POINT{155, 150}, wl::MK_LBUTTON), wl::DROPEFFECT_COPY);
    EXPECT_EQ(paths.received, (std::vector<std::string>{"/home/me/Impulses/h\xC3\xA4ll.wav"}));
    EXPECT_TRUE(text.received.empty());
}

TEST_F(DragDropHelper, TheLastDropTargetRevokesTheRegistrationAndTheFirstRegistersAgain)
{
    // With no target left, a drag right over the window is refused.
    helper->RemoveDropTarget(&target);
    wl::headless::FakeTransfers& transfers = wl::headless::UseFakeTransfers();
    const std::string list = "file:///tmp/a.wav\r\n";
    transfers.BeginExternalDrag({{"text/uri-list", std::vector<unsigned char>(list.begin(), list.end())}},
                                wl::POINT{150, 150}, wl::MK_LBUTTON, wl::DROPEFFECT_COPY);
    EXPECT_EQ(transfers.ExternalDragMove(wl::POINT{151, 150}, wl::MK_LBUTTON), wl::DROPEFFECT_NONE);
    // Ends the refused drag before the second one begins.
    transfers.ExternalCancel();
    CRecorder paths{GetNativeFileDropFormatName()};
    target.AddDataReceiver(&paths, kCopy);
    helper->AddDropTarget(&target);
    transfers.BeginExternalDrag({{"text/uri-list", std::vector<unsigned char>(list.begin(), list.end())}},
                                wl::POINT{150, 150}, wl::MK_LBUTTON, wl::DROPEFFECT_COPY);
    EXPECT_EQ(transfers.ExternalDrop(wl::POINT{151, 150}, wl::MK_LBUTTON), wl::DROPEFFECT_COPY);
    EXPECT_EQ(paths.received, (std::vector<std::string>{"/tmp/a.wav"}));
}
} // namespace
} // namespace Orvik::GUI
