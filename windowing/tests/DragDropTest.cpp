/*
 * Runs whole drags through the drag loop with simulated input and checks what targets and sources
 * are told, in which order, and which effect comes back. A scripted source performs the user's
 * next actions from inside the blocking DoDragDrop call, while recording targets append each
 * callback to a log that the test compares at the end. Drags to and from other programs go through
 * a fake transfer layer. Targets live on the test's stack, so each must be released by revoking it
 * or destroying its window before the test returns.
 */
#include "windowing/core/Focus.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/HitTest.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/MouseInput.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/WindowTree.h"
#include "windowing/dnd/DataObject.h"
#include "windowing/dnd/DragImage.h"
#include "windowing/dnd/DragLoop.h"
#include "windowing/dnd/DropTargetRegistry.h"
#include "windowing/gdi/DibSection.h"
#include "windowing/headless/FakeTransfers.h"
#include "windowing/tests/DragDropTestObjects.h"
#include "windowing/tests/LayerTestFixture.h"

namespace wl::testing
{
namespace
{
// A message of the tests' own, posted during a drag to show that the loop still dispatches
// ordinary messages.
constexpr UINT kPosted = WM_APP + 5;

// Holds the windows, the data object carrying the text "hello", and one log. The window handler,
// the source and in most tests the targets all write to that log, so its order shows how their
// calls interleave.
class DragDrop : public LayerTest
{
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        TestWindows::SetHandler(
            [this](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
            {
                if (message == kPosted)
                {
                    log.push_back("Posted");
                    return 0;
                }
                return std::nullopt;
            });
        top = Create("Top", WS_POPUP | WS_VISIBLE, nullptr, RECT{100, 100, 300, 200});
        // A child's rectangle is relative to its parent, so on the screen this one covers (110,
        // 110) to (160, 140). The drags that start at (115, 115) therefore begin over Child, not
        // directly over Top.
        child = Create("Child", WS_CHILD | WS_VISIBLE, top, RECT{10, 10, 60, 40});
        other = Create("Other", WS_POPUP | WS_VISIBLE, nullptr, RECT{400, 100, 500, 200});
        SetFocus(top);
        data = CreateDataObject();
        Bytes text;
        ASSERT_TRUE(MakeUnicodeText("hello", text));
        ASSERT_TRUE(Put(data, CF_UNICODETEXT, text));
    }

    void TearDown() override
    {
        // Gives back the reference that SetUp obtained from CreateDataObject.
        data->Release();
        LayerTest::TearDown();
    }

    // Presses the left button over the point and runs a drag of the data.
    HRESULT Drag(POINT start, std::vector<std::function<void()>> script, DWORD allowed, DWORD& effect)
    {
        headless::MoveTo(start);
        // The button has to be down before DoDragDrop starts, and the pump lets the press be
        // handled first. DoDragDrop then blocks, so whatever should happen during the drag must
        // come from the script.
        headless::Button(0, true);
        headless::Pump();
        ScriptedSource source(log, std::move(script));
        const HRESULT result = DoDragDrop(data, &source, allowed, &effect);
        // The source is a local variable, so nothing may still hold a reference to it once the
        // drag is over.
        EXPECT_EQ(source.references, 1u);
        return result;
    }

    std::vector<std::string> log;
    HWND top = nullptr;
    HWND child = nullptr;
    HWND other = nullptr;
    IDataObject* data = nullptr;
};

// Covers a complete drag from Top to Other and back, ending in a drop on Top. Child has no target
// of its own, so the events at (115, 115) reach the one registered on its parent.
TEST_F(DragDrop, InProcessDragEntersMovesAndDropsWhileOtherMessagesRun)
{
    RecordingTarget target(log, DROPEFFECT_COPY);
    ASSERT_EQ(RegisterDragDrop(top, &target), S_OK);
    ASSERT_EQ(RegisterDragDrop(top, &target), DRAGDROP_E_ALREADYREGISTERED);
    RecordingTarget otherTarget(log, DROPEFFECT_MOVE);
    ASSERT_EQ(RegisterDragDrop(other, &otherTarget), S_OK);
    // The data is read during the drop itself. A failing ASSERT in here leaves only the lambda,
    // not the test; the missing "text hello" entry then makes the log comparison fail.
    target.onDrop = [this](IDataObject* dropped)
    {
        Bytes bytes;
        std::string text;
        ASSERT_EQ(Get(dropped, CF_UNICODETEXT, bytes), S_OK);
        ASSERT_TRUE(ReadUnicodeText(bytes.data(), bytes.size(), text));
        log.push_back("text " + text);
    };

    // A value no drag returns, so the check below proves that DoDragDrop wrote to it.
    DWORD effect = 99;
    const HRESULT result = Drag(POINT{115, 115},
                                {[&] {
                                     headless::MoveTo(POINT{120, 120});
                                 },
                                 [&]
                                 {
                                     // Posted and moved in a single step: "Posted" has to appear
                                     // in the log before the leave that the move causes.
                                     PostMessage(top, kPosted, 0, 0);
                                     headless::MoveTo(POINT{450, 150});
                                 },
                                 [&] {
                                     // Coming back to a target counts as a new DragEnter at the
                                     // new point, not as a DragOver.
                                     headless::MoveTo(POINT{130, 130});
                                 },
                                 [&] { headless::Button(0, false); }},
                                DROPEFFECT_COPY | DROPEFFECT_MOVE, effect);
    EXPECT_EQ(result, DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    // The final Drop carries no L, because by then the button is up.
    EXPECT_EQ(log, (std::vector<std::string>{"DragEnter(115,115,L)", "DragOver(120,120,L)", "Posted",
                                             "DragLeave", "DragEnter(450,150,L)", "DragLeave",
                                             "DragEnter(130,130,L)", "Drop(130,130)", "text hello"}));
    EXPECT_EQ(GetCapture(), nullptr);

    EXPECT_EQ(RevokeDragDrop(other), S_OK);
    EXPECT_EQ(RevokeDragDrop(other), DRAGDROP_E_NOTREGISTERED);
    EXPECT_EQ(otherTarget.references, 1u);
    // Top is destroyed without revoking its target. That has to release the target, and the next
    // drag, started at the same point, finds none: it ends as cancelled, with no effect and an
    // empty log.
    DestroyWindow(top);
    log.clear();
    EXPECT_EQ(Drag(POINT{115, 115}, {[&] { headless::Button(0, false); }}, DROPEFFECT_COPY, effect),
              DRAGDROP_S_CANCEL);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(target.references, 1u) << "the target of a destroyed window is released";
}

// Two overlapping windows, the one lower in the layer's order raised on the
// screen: the drop lands in the window the system delivers the pointer to,
// whatever the layer's order.
TEST_F(DragDrop, ADropLandsInTheWindowTheSystemShowsAtThePoint)
{
    // Both windows get the same rectangle, so the point alone cannot tell them apart.
    const RECT both{600, 300, 800, 400};
    const HWND lower = Create("Lower", WS_POPUP | WS_VISIBLE, nullptr, both);
    const HWND upper = Create("Upper", WS_POPUP | WS_VISIBLE, nullptr, both);
    std::vector<std::string> lowerLog;
    std::vector<std::string> upperLog;
    RecordingTarget lowerTarget(lowerLog, DROPEFFECT_COPY);
    RecordingTarget upperTarget(upperLog, DROPEFFECT_COPY);
    ASSERT_EQ(RegisterDragDrop(lower, &lowerTarget), S_OK);
    ASSERT_EQ(RegisterDragDrop(upper, &upperTarget), S_OK);
    struct Row
    {
        // The window the screen is made to deliver the pointer to. With null the choice falls to
        // the layer's own order, where the window created last is on top.
        HWND shown;
        const std::vector<std::string>* dropped;
    };
    for (const Row& row : {Row{nullptr, &upperLog}, Row{lower, &lowerLog}, Row{upper, &upperLog}})
    {
        lowerLog.clear();
        upperLog.clear();
        headless::DeliverPointerTo(row.shown);
        DWORD effect = 0;
        EXPECT_EQ(Drag(POINT{650, 350},
                       {[&] {
                            headless::MoveTo(POINT{660, 360});
                        },
                        [&] { headless::Button(0, false); }},
                       DROPEFFECT_COPY, effect),
                  DRAGDROP_S_DROP);
        EXPECT_EQ(*row.dropped,
                  (std::vector<std::string>{"DragEnter(650,350,L)", "DragOver(660,360,L)", "Drop(660,360)"}));
        // The expected log has three entries, so a total of three means the other one stayed
        // empty.
        EXPECT_EQ(lowerLog.size() + upperLog.size(), 3u) << "the other window heard of the drag";
    }
    headless::DeliverPointerTo(nullptr);
    EXPECT_EQ(RevokeDragDrop(lower), S_OK);
    EXPECT_EQ(RevokeDragDrop(upper), S_OK);
}

// Both ways of cancelling must send DragLeave, so that the target can undo what it did on entry,
// and must not send Drop. Only Escape is seen by the source; the quit leaves no entry of its own.
TEST_F(DragDrop, EscapeAndQuitCancelWithDragLeave)
{
    RecordingTarget target(log, DROPEFFECT_COPY);
    ASSERT_EQ(RegisterDragDrop(top, &target), S_OK);
    DWORD effect = 99;
    EXPECT_EQ(Drag(POINT{115, 115},
                   {[&] {
                        headless::MoveTo(POINT{120, 120});
                    },
                    [&] { headless::Key(VK_ESCAPE, true); }},
                   DROPEFFECT_COPY, effect),
              DRAGDROP_S_CANCEL);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_EQ(log, (std::vector<std::string>{"DragEnter(115,115,L)", "DragOver(120,120,L)", "Escape",
                                             "DragLeave"}));
    // The cancelled drag ended with the key and the button still down. Both are released and
    // handled here, so that the next Drag starts with a fresh press.
    headless::Key(VK_ESCAPE, false);
    headless::Button(0, false);
    headless::Pump();

    log.clear();
    EXPECT_EQ(Drag(POINT{115, 115}, {[&] { PostQuitMessage(3); }}, DROPEFFECT_COPY, effect),
              DRAGDROP_S_CANCEL);
    EXPECT_EQ(log, (std::vector<std::string>{"DragEnter(115,115,L)", "DragLeave"}));
    MSG message;
    // GetMessage returns 0 for a quit message. The drag loop has taken it out to notice it, yet
    // the exit code 3 must still reach the caller's loop.
    EXPECT_EQ(GetMessage(&message, nullptr, 0, 0), 0) << "the quit is there for the outer loop";
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_EQ(RevokeDragDrop(top), S_OK);
}

// The top-level window of the thread of the class, if any.
HWND FindTopLevel(HWND any, const char* className)
{
    // Walks the siblings of the given window from the first on, so any top-level window will do as
    // a starting point.
    for (HWND hwnd = GetWindow(any, GW_HWNDFIRST); hwnd != nullptr; hwnd = GetWindow(hwnd, GW_HWNDNEXT))
    {
        char name[64];
        if (GetClassName(hwnd, name, sizeof(name)) > 0 && std::string(name) == className)
        {
            return hwnd;
        }
    }
    return nullptr;
}

TEST_F(DragDrop, TheDragImageFollowsThePointerWithoutTakingIt)
{
    RecordingTarget target(log, DROPEFFECT_COPY);
    ASSERT_EQ(RegisterDragDrop(top, &target), S_OK);
    BITMAPINFO info{};
    info.bmiHeader.biWidth = 20;
    info.bmiHeader.biHeight = -10;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    SHDRAGIMAGE image;
    image.sizeDragImage = SIZE{20, 10};
    // The place inside the image that stays under the pointer: with the pointer at (140, 130), the
    // image's corner is at (135, 127).
    image.ptOffset = POINT{5, 3};
    image.hbmpDragImage = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(image.hbmpDragImage, nullptr);
    IDragImageHelper* const helper = CreateDragImageHelper();
    ASSERT_EQ(helper->InitializeFromBitmap(&image, data), S_OK);

    std::vector<RECT> seen;
    const auto look = [&]
    {
        const HWND popup = FindTopLevel(top, "wl.DragImage");
        ASSERT_NE(popup, nullptr);
        RECT rect;
        GetWindowRect(popup, &rect);
        seen.push_back(rect);
        // The point lies inside the image, which spans 135 to 155 across and 127 to 137 down, and
        // still the window beneath it must be found.
        EXPECT_EQ(WindowFromPoint(POINT{140, 130}), child) << "the image is transparent to hits";
    };
    DWORD effect = 0;
    EXPECT_EQ(Drag(POINT{115, 115},
                   {[&] {
                        headless::MoveTo(POINT{140, 130});
                    },
                    [&] {
                        headless::MoveTo(POINT{141, 131});
                    },
                    [&]
                    {
                        // The second step has already moved the pointer to (141, 131), but the
                        // position expected below is the one for (140, 130): the image has not yet
                        // followed that last move when the third step looks.
                        look();
                        headless::Button(0, false);
                    }},
                   DROPEFFECT_COPY, effect),
              DRAGDROP_S_DROP);
    // Must stop the test here if the popup was not found, as the lines below read the first
    // element.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].left, 140 - 5);
    EXPECT_EQ(seen[0].top, 130 - 3);
    EXPECT_EQ(seen[0].right - seen[0].left, 20);
    EXPECT_EQ(log.back(), "Drop(141,131)") << "the image never hides the target";
    EXPECT_EQ(FindTopLevel(top, "wl.DragImage"), nullptr) << "the image goes with the drag";
    helper->Release();
    EXPECT_EQ(RevokeDragDrop(top), S_OK);
}

TEST_F(DragDrop, OurDragDroppedOnAnotherProgramGivesItAUriList)
{
    headless::FakeTransfers& transfers = headless::UseFakeTransfers();
    // The zone lies outside the fixture's windows. It takes copy or link and the drag allows copy
    // or move, so copy is the only effect left.
    transfers.ExternalDropZone(RECT{600, 0, 800, 100}, DROPEFFECT_COPY | DROPEFFECT_LINK);
    Bytes drop;
    ASSERT_TRUE(MakeFileDrop({"/tmp/my hall.wav", "/tmp/é 100%.wav"}, drop));
    ASSERT_TRUE(Put(data, CF_HDROP, drop));
    DWORD effect = 99;
    EXPECT_EQ(Drag(POINT{115, 115},
                   {[&] {
                        headless::MoveTo(POINT{650, 50});
                    },
                    [&] { headless::Button(0, false); }},
                   DROPEFFECT_COPY | DROPEFFECT_MOVE, effect),
              DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    ASSERT_EQ(transfers.ExternalDrops().size(), 1u);
    const headless::ExternalDropRecord& record = transfers.ExternalDrops().front();
    EXPECT_EQ(transfers.AnnouncedTargets(), record.offered) << "the targets are known before the drop";
    const std::string list(record.data.at("text/uri-list").begin(), record.data.at("text/uri-list").end());
    // Each path becomes a file URI ended by CR LF. A space turns into %20, the percent sign into
    // %25, and é into its two UTF-8 bytes, %C3%A9; slashes stay as they are.
    EXPECT_EQ(list, "file:///tmp/my%20hall.wav\r\nfile:///tmp/%C3%A9%20100%25.wav\r\n");
    const std::string text(record.data.at("UTF8_STRING").begin(), record.data.at("UTF8_STRING").end());
    EXPECT_EQ(text, "hello");
}

// Three drags from another program are played: one with good data, one with a malformed list and
// one that is cancelled.
TEST_F(DragDrop, AnotherProgramsDragReachesOurTargetWithItsData)
{
    headless::FakeTransfers& transfers = headless::UseFakeTransfers();
    RecordingTarget target(log, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    ASSERT_EQ(RegisterDragDrop(top, &target), S_OK);
    std::vector<std::string> paths;
    HRESULT second = S_FALSE;
    target.onDrop = [&](IDataObject* dropped)
    {
        Bytes block;
        ASSERT_EQ(Get(dropped, CF_HDROP, block), S_OK);
        ASSERT_TRUE(ReadFileDrop(block.data(), block.size(), paths));
        second = Get(dropped, CF_HDROP, block);
        // Only a URI list is offered, so text must be refused.
        EXPECT_EQ(dropped->QueryGetData(&static_cast<const FORMATETC&>(Format(CF_UNICODETEXT))),
                  DV_E_FORMATETC);
    };
    // Exercises the reader with a comment line to be skipped, escaped spaces, percent signs and
    // UTF-8 bytes, and a URI that names localhost as its host.
    const std::string list = "# dragged\r\nfile:///home/me/My%20Impulses/h%C3%A4ll%2050%25.wav\r\n"
                             "file://localhost/tmp/x.wav\r\n";
    const DWORD keys = MK_LBUTTON;
    // The drag begins over Other, which has no target, so the answer is no effect and nothing is
    // logged.
    EXPECT_EQ(transfers.BeginExternalDrag({{"text/uri-list", Bytes(list.begin(), list.end())}},
                                          POINT{450, 150}, keys, DROPEFFECT_COPY),
              DROPEFFECT_NONE);
    EXPECT_EQ(transfers.ExternalDragMove(POINT{120, 120}, keys), DROPEFFECT_COPY);
    // Drops at a point never announced by a move; the log shows the Drop directly after the enter.
    // It carries an L here, since the key state passed in still has the left button set.
    EXPECT_EQ(transfers.ExternalDrop(POINT{125, 125}, keys), DROPEFFECT_COPY);
    EXPECT_EQ(paths, (std::vector<std::string>{"/home/me/My Impulses/häll 50%.wav", "/tmp/x.wav"}));
    EXPECT_EQ(second, S_OK);
    EXPECT_EQ(transfers.FetchCount(), 1) << "fetched once, kept for later requests";
    EXPECT_EQ(log, (std::vector<std::string>{"DragEnter(120,120,L)", "Drop(125,125,L)"}));

    log.clear();
    // The letters zz are not hexadecimal digits, so the list cannot be converted. The failure
    // appears when the target asks for the files during the drop.
    std::string malformed = "file:///tmp/a%zz\r\n";
    HRESULT failed = S_OK;
    target.onDrop = [&](IDataObject* dropped)
    {
        Bytes block;
        failed = Get(dropped, CF_HDROP, block);
    };
    transfers.BeginExternalDrag({{"text/uri-list", Bytes(malformed.begin(), malformed.end())}},
                                POINT{120, 120}, keys, DROPEFFECT_COPY);
    transfers.ExternalDrop(POINT{120, 120}, keys);
    EXPECT_EQ(failed, DV_E_FORMATETC);

    log.clear();
    transfers.BeginExternalDrag({{"UTF8_STRING", Bytes{'x'}}}, POINT{120, 120}, keys, DROPEFFECT_COPY);
    transfers.ExternalCancel();
    EXPECT_EQ(log, (std::vector<std::string>{"DragEnter(120,120,L)", "DragLeave"}));
    EXPECT_EQ(RevokeDragDrop(top), S_OK);
    EXPECT_EQ(target.references, 1u);
}
} // namespace
} // namespace wl::testing
