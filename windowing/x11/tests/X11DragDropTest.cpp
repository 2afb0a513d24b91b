/*
 * Plays another program that drags a uri-list over one of our windows, and checks what the
 * window's side receives and reports back. DragSource speaks the source half of XDND from its own
 * thread, while the test thread pumps messages, which lets the RecordingSink be called and fetch
 * the data through the transfer back-end. The source sends its drop after the status reply, serves
 * the list on request and ends at the finished message; the test then compares the records of both
 * ends.
 */
#include "windowing/x11/tests/X11TestFixture.h"

#include "windowing/core/NativeBacked.h"
#include "system/platform/clipboard/ClipboardStore.h"
#include "system/platform/clipboard/IExternalDragSink.h"
#include "system/platform/clipboard/ITransferBackend.h"
#include "system/platform/clipboard/TargetMapping.h"

#include <X11/Xatom.h>

#include <atomic>
#include <poll.h>

namespace wl::testing
{
namespace
{
// Takes every drag with a copy and, at the drop, fetches the offered
// uri-list as the CF_HDROP block.
class RecordingSink : public IExternalDragSink
{
public:
    DWORD ExternalDragOver(int x, int y, DWORD, DWORD allowed) override
    {
        // Overwritten at each step of the drag, so the test sees the last point and the targets
        // offered then.
        point = POINT{x, y};
        targets = TransferBackend()->ExternalDragTargets();
        // Bit 0 is the copy effect: allowed 3 (copy and move) gives 1, while 2 (move alone) gives
        // 0, a refusal.
        return allowed & 1;
    }
    void ExternalDragLeave() override {}
    DWORD ExternalDrop(int, int, DWORD, DWORD allowed) override
    {
        std::vector<BYTE> bytes;
        // Fetching and converting are recorded apart, because a malformed list still transfers
        // well and fails only in the conversion. The 0 returned then is what the source should see
        // as an unsuccessful finish.
        fetched = TransferBackend()->FetchDragTarget("text/uri-list", bytes);
        converted = fetched && BlockFromTarget(CF_HDROP, "text/uri-list", bytes, block);
        dropped = true;
        return converted ? allowed & 1 : 0;
    }

    POINT point{0, 0};
    std::vector<std::string> targets;
    bool fetched = false;
    bool converted = false;
    bool dropped = false;
    std::vector<BYTE> block;
};

// Another program's drag on a thread and connection of its own: enters our
// window, moves to the point, drops, serves the uri-list and reports the
// action our side finished with.
class DragSource
{
public:
    // m_thread is the last member, so the target, point and list that Run uses are set before the
    // thread starts.
    DragSource(unsigned long target, POINT point, std::string uriList)
        : m_target(target), m_point(point), m_uriList(std::move(uriList)), m_thread([this] { Run(); })
    {
    }
    ~DragSource() { m_thread.join(); }

    std::atomic<bool> done{false};
    std::atomic<bool> accepted{false};
    std::atomic<bool> finishedWithSuccess{false};

private:
    Atom Intern(const char* name) { return XInternAtom(m_display, name, False); }

    void Send(const char* type, long l1, long l2, long l3, long l4)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = m_target;
        event.xclient.message_type = Intern(type);
        event.xclient.format = 32;
        // The first value of each XDND message from a source names the source window, which is
        // where the target sends its replies.
        event.xclient.data.l[0] = static_cast<long>(m_window);
        event.xclient.data.l[1] = l1;
        event.xclient.data.l[2] = l2;
        event.xclient.data.l[3] = l3;
        event.xclient.data.l[4] = l4;
        XSendEvent(m_display, m_target, False, NoEventMask, &event);
        XFlush(m_display);
    }

    // The next event within 5 s.
    bool Next(XEvent& event)
    {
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

    void Serve(const XSelectionRequestEvent& request)
    {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        // For any other target the reply keeps a property of None, which tells the requestor that
        // the conversion was refused. The data must be in the property before the notification is
        // sent, as the requestor reads it on that signal.
        if (request.target == Intern("text/uri-list"))
        {
            XChangeProperty(m_display, request.requestor, request.property, request.target, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(m_uriList.data()),
                            static_cast<int>(m_uriList.size()));
            reply.xselection.property = request.property;
        }
        XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
        XFlush(m_display);
    }

    void Run()
    {
        m_display = XOpenDisplay(nullptr);
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        // The selection is owned before the drag is announced, so the target can ask for data from
        // the first message on.
        XSetSelectionOwner(m_display, Intern("XdndSelection"), m_window, CurrentTime);
        // The top byte carries the protocol version, here 5. Bit 0 is clear, meaning that at most
        // three types are offered and they stand in the message itself, not in an XdndTypeList
        // property.
        Send("XdndEnter", 5L << 24, static_cast<long>(Intern("text/uri-list")), 0, 0);
        // The root position is packed with x in the upper and y in the lower 16 bits: (100, 90)
        // becomes 100 * 65536 + 90 = 6553690.
        Send("XdndPosition", 0, (m_point.x << 16) | m_point.y, CurrentTime,
             static_cast<long>(Intern("XdndActionCopy")));
        XEvent event;
        while (Next(event))
        {
            if (event.type == SelectionRequest)
            {
                Serve(event.xselectionrequest);
            }
            else if (event.type == ClientMessage && event.xclient.message_type == Intern("XdndStatus"))
            {
                // Bit 0 of the status says whether the target would take a drop. The drop is sent
                // whatever it says, and the test checks accepted on its own.
                accepted = (event.xclient.data.l[1] & 1) != 0;
                Send("XdndDrop", 0, CurrentTime, 0, 0);
            }
            else if (event.type == ClientMessage && event.xclient.message_type == Intern("XdndFinished"))
            {
                // In version 5 of the protocol, bit 0 of the finished message says whether the
                // target carried out the drop.
                finishedWithSuccess = (event.xclient.data.l[1] & 1) != 0;
                break;
            }
        }
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
        // Set last, so that the test thread finds the other two flags final once it sees done. It
        // is also set when the loop gave up after 5 s without an event.
        done = true;
    }

    Display* m_display = nullptr;
    Window m_window = None;
    const unsigned long m_target;
    const POINT m_point;
    const std::string m_uriList;
    std::thread m_thread;
};

// The paths of a CF_HDROP block (ASCII paths only).
std::string FirstPath(const std::vector<BYTE>& block)
{
    std::string path;
    // Reads two-byte units from byte 20 of the block and keeps their low bytes, up to the first
    // zero unit. Paths after the first are ignored, and an empty block gives an empty string.
    for (std::size_t i = 20; i + 1 < block.size() && (block[i] != 0 || block[i + 1] != 0); i += 2)
    {
        path += static_cast<char>(block[i]);
    }
    return path;
}
} // namespace

TEST_F(X11Test, AnotherThreadsXdndDragDropsAUriListAsFilesOrFailsCleanly)
{
    struct Case
    {
        const char* uriList;
        bool converts;
        const char* path;
    };
    // The first list has an escaped space to decode, the second ends in an incomplete escape, and
    // the third names something other than a local file. The last two must fail in the conversion
    // and leave the block empty.
    const Case cases[] = {
        {"file:///tmp/a%20b.wav\r\n", true, "/tmp/a b.wav"},
        {"file:///tmp/broken%2\r\n", false, ""},
        {"http://elsewhere/x.wav\r\n", false, ""},
    };
    const HWND window = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{40, 40, 240, 140}, "Drop");
    unsigned long native = 0;
    // The native window may appear only after messages were handled, and the source needs its id
    // to address its messages.
    ASSERT_TRUE(PumpUntil([&] { return (native = GetNativeWindowId(window)) != 0; }));
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.uriList);
        RecordingSink sink;
        // The sink is installed before the source starts and removed after the inner scope has
        // joined the source's thread, so no drag can reach it once it goes out of scope.
        SetExternalDragSink(&sink);
        {
            DragSource source(native, POINT{100, 90}, test.uriList);
            // Waiting has to pump messages, because the window being dragged over belongs to this
            // thread and the source waits for its answers.
            EXPECT_TRUE(PumpUntil([&] { return source.done.load(); }));
            EXPECT_TRUE(source.accepted);
            EXPECT_EQ(source.finishedWithSuccess, test.converts);
        }
        SetExternalDragSink(nullptr);
        EXPECT_EQ(sink.point.x, 100);
        EXPECT_EQ(sink.point.y, 90);
        EXPECT_EQ(sink.targets, std::vector<std::string>{"text/uri-list"});
        EXPECT_TRUE(sink.dropped);
        // True for the failing lists as well: the bytes arrive, and only their conversion is
        // refused.
        EXPECT_TRUE(sink.fetched);
        EXPECT_EQ(sink.converted, test.converts);
        EXPECT_EQ(FirstPath(sink.block), test.path);
    }
}
} // namespace wl::testing
