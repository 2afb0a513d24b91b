/*
 * Exercises the clipboard against other X clients: a clipboard manager that saves our text when
 * the layer is released, xclip in both directions with a large text, and an owner that leaves
 * requests unanswered. The helpers turn ASCII text into clipboard blocks and back. Foreign copies
 * arrive asynchronously, so a test reads the sequence number first, lets the other client take the
 * selection, and waits for the number to change before it opens the clipboard.
 */
#include "windowing/x11/tests/X11TestFixture.h"

#include "system/platform/clipboard/ClipboardStore.h"
#include "system/platform/clipboard/GlobalMemory.h"
#include "testsupport/CTempFolder.h"

#include <atomic>
#include <fstream>
#include <poll.h>

namespace wl::testing
{
namespace
{
// About 1 MiB of text, well above the size sent in one piece.
std::string LargeText()
{
    std::string text;
    // Stops after the first whole line that reaches 1 MiB. The running number makes each line
    // different, so a lost or swapped piece of a transfer shows up in the comparison.
    for (int line = 0; text.size() < (std::size_t{1} << 20); ++line)
    {
        text += "line " + std::to_string(line) + " of the clipboard test\n";
    }
    return text;
}

// The text as a CF_UNICODETEXT block (ASCII only: one unit per byte).
HGLOBAL UnicodeBlock(const std::string& text)
{
    std::vector<BYTE> bytes;
    // Each character becomes a little-endian UTF-16 unit, low byte first: "A" gives 41 00. The two
    // zero bytes after the loop are the terminating unit.
    for (const char c : text)
    {
        bytes.push_back(static_cast<BYTE>(c));
        bytes.push_back(0);
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return GlobalFromBytes(bytes.data(), bytes.size());
}

// The ASCII text of a CF_UNICODETEXT block, up to its terminator.
std::string TextOf(HGLOBAL block)
{
    std::string text;
    const auto* units = static_cast<const BYTE*>(GlobalLock(block));
    const std::size_t size = GlobalSize(block);
    // Both bytes must be zero to end the text, as the high byte of an ASCII unit is zero anyway.
    // Testing i + 1 against the size keeps a block without terminator from being read past its
    // end.
    for (std::size_t i = 0; i + 1 < size && (units[i] != 0 || units[i + 1] != 0); i += 2)
    {
        text += static_cast<char>(units[i]);
    }
    GlobalUnlock(block);
    return text;
}

void Copy(const std::string& text)
{
    // A failed assertion returns from this helper and not from the calling test, which goes on.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    EXPECT_NE(SetClipboardData(CF_UNICODETEXT, UnicodeBlock(text)), nullptr);
    CloseClipboard();
}

// Waits for another program's copy to be seen, up to a watchdog far above
// any machine's pace.
bool SequenceChanges(DWORD from)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (GetClipboardSequenceNumber() == from && std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Reads the number once more, so a change that arrives just at the deadline still counts.
    return GetClipboardSequenceNumber() != from;
}
// A clipboard manager on a connection and thread of its own: asked to save
// the targets, it takes the clipboard's text before it answers.
class ClipboardManager
{
public:
    // The members are initialised in the order of their declaration. m_thread comes last, so Run
    // finds the others already set up; a member declared after it could be used before it is
    // initialised.
    ClipboardManager() : m_thread([this] { Run(); }) {}
    // Waits until Run has saved the text or has seen no event for 5 s.
    ~ClipboardManager() { m_thread.join(); }

    std::atomic<bool> ready{false};
    std::string saved;

private:
    Atom Intern(const char* name) { return XInternAtom(m_display, name, False); }

    bool Next(XEvent& event)
    {
        // Xlib may already have read events into its own queue, where poll on the socket cannot
        // see them. XPending looks there first and also flushes waiting requests, so poll runs
        // only when there is really something to wait for.
        if (XPending(m_display) == 0)
        {
            pollfd fd = {ConnectionNumber(m_display), POLLIN, 0};
            if (poll(&fd, 1, 5000) <= 0)
            {
                return false;
            }
        }
        XNextEvent(m_display, &event);
        return true;
    }

    void Save(const XSelectionRequestEvent& request)
    {
        // The text is fetched before the reply to SAVE_TARGETS goes out, because the reply tells
        // the owner that it may go away.
        XConvertSelection(m_display, Intern("CLIPBOARD"), Intern("UTF8_STRING"), Intern("SAVED"), m_window,
                          CurrentTime);
        XEvent event;
        while (Next(event) && event.type != SelectionNotify)
        {
        }
        unsigned char* data = nullptr;
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        // A property of None means that the owner refused the conversion. The length of 1024
        // counts 32-bit units, so up to 4096 bytes are read, plenty for the short text of the
        // test; True deletes the property once it is read in full.
        if (event.type == SelectionNotify && event.xselection.property != None &&
            XGetWindowProperty(m_display, m_window, Intern("SAVED"), 0, 1024, True, AnyPropertyType, &type,
                               &format, &count, &after, &data) == Success &&
            data != nullptr)
        {
            saved.assign(reinterpret_cast<const char*>(data), count);
        }
        XFree(data);
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.property = request.property;
        reply.xselection.time = request.time;
        XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
        XFlush(m_display);
    }

    void Run()
    {
        m_display = XOpenDisplay(nullptr);
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(m_display, Intern("CLIPBOARD_MANAGER"), m_window, CurrentTime);
        // The server has processed the ownership before ready is set, so whoever sees ready also
        // finds a manager running.
        XSync(m_display, False);
        ready = true;
        XEvent event;
        while (Next(event))
        {
            if (event.type == SelectionRequest && event.xselectionrequest.target == Intern("SAVE_TARGETS"))
            {
                Save(event.xselectionrequest);
                break;
            }
        }
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }

    Display* m_display = nullptr;
    Window m_window = None;
    std::thread m_thread;
};
} // namespace

TEST_F(X11Test, TheLastReleaseHandsTheClipboardToAManager)
{
    // The text is copied before the manager starts, and the inner scope joins the manager's thread
    // before the layer is acquired again.
    Copy("kept after we are gone");
    {
        ClipboardManager manager;
        while (!manager.ready)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ReleaseLayer();
        // Nothing joins the manager's thread before this read, so the text must have been saved by
        // the time ReleaseLayer returns.
        EXPECT_EQ(manager.saved, "kept after we are gone");
    }
    // Balanced again for the fixture.
    AcquireLayer();
    ASSERT_TRUE(x11::UseX11Backend());
}

TEST_F(X11Test, AMegabyteOfTextGoesBothWaysThroughTheClipboard)
{
    if (!HasProgram("xclip"))
    {
        GTEST_SKIP() << "xclip is missing";
    }
    const std::string text = LargeText();

    Copy(text);
    EXPECT_EQ(Run("xclip -selection clipboard -o -t UTF8_STRING"), text);

    Orvik::TestSupport::CTempFolder folder;
    // The reversed text has the same size but other content, so our own earlier copy cannot pass
    // for xclip's.
    const std::string reversed(text.rbegin(), text.rend());
    std::ofstream(folder.File("copied.txt"), std::ios::binary) << reversed;
    // Read before xclip starts; read afterwards, the number might already include the change, and
    // the wait would run to its deadline.
    const DWORD before = GetClipboardSequenceNumber();
    // xclip stays in the background to serve the selection. The redirect keeps that process away
    // from the output that Run collects.
    ASSERT_TRUE(Run("xclip -selection clipboard -i " + folder.File("copied.txt") + " >/dev/null"));
    ASSERT_TRUE(SequenceChanges(before));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    const HGLOBAL pasted = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(TextOf(pasted), reversed);
    CloseClipboard();

    // Taking the clipboard back ends the other program's offer.
    Copy("ours again");
    EXPECT_EQ(Run("xclip -selection clipboard -o -t UTF8_STRING"), "ours again");
}
TEST_F(X11Test, AnOwnerThatNeverAnswersIsGivenUpAtTheTimeLimit)
{
    // The host takes the clipboard and never serves it.
    const unsigned long owner = HostWindow({0, 0, 10, 10});
    const DWORD before = GetClipboardSequenceNumber();
    XSetSelectionOwner(host, XInternAtom(host, "CLIPBOARD", False), owner, CurrentTime);
    XSync(host, False);
    // The change of owner must be noticed even though this owner answers no request for its
    // targets or data.
    ASSERT_TRUE(SequenceChanges(before));

    // Each request returns, empty, once the time limit has passed.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    EXPECT_EQ(EnumClipboardFormats(0), 0u);
    CloseClipboard();
}
} // namespace wl::testing
