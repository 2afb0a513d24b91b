/*
 * Runs our own drags through DoDragDrop onto two kinds of targets: a window of a separate X
 * connection that speaks XDND by hand, and a registered drop target on another thread of this
 * process. The pointer is first moved over the target, then a scripted drop source lets the drag
 * go on for one step and drops. DropWindow records the messages it gets and is ended before its
 * plain fields are read; FileTarget keeps the bytes it was given. The tests compare the result,
 * the effect and the file data at both ends.
 */
#include "windowing/x11/tests/X11TestFixture.h"

#include "windowing/core/InputMessages.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/NativeBacked.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/dnd/DataObject.h"
#include "windowing/dnd/DragLoop.h"
#include "windowing/dnd/DropTargetRegistry.h"
#include "windowing/dnd/IDropSource.h"
#include "windowing/dnd/IDropTarget.h"
#include "windowing/dnd/Ole.h"
#include "system/platform/clipboard/FormatConversions.h"
#include "system/platform/clipboard/GlobalMemory.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <atomic>
#include <poll.h>

namespace wl::testing
{
namespace
{
// Another program's window on a thread and connection of its own, XDND
// aware: records what our drag announces, and either takes the drop (a
// copy, fetching the uri-list from XdndSelection) or never answers.
class DropWindow
{
public:
    // m_thread is declared last, so the rectangle and the answer mode are set before Run reads
    // them.
    DropWindow(RECT rect, bool answers) : m_rect(rect), m_answers(answers), m_thread([this] { Run(); }) {}
    ~DropWindow() { End(); }

    // Closes the window; what it recorded can be read then.
    void End()
    {
        stop = true;
        // The test ends the window itself to read the records, and the destructor calls this
        // again; joinable makes the second call do nothing.
        if (m_thread.joinable())
        {
            m_thread.join();
        }
    }

    // Set once the window is mapped and announced as XDND aware. The test must not start its drag
    // earlier.
    std::atomic<bool> ready{false};
    std::atomic<bool> stop{false};
    // Read after the thread ended.
    long version = 0;
    std::vector<std::string> types;
    int positions = 0;
    bool left = false;
    bool dropped = false;
    std::string uriList;

private:
    Atom Intern(const char* name) { return XInternAtom(m_display, name, False); }

    std::string NameOf(Atom atom)
    {
        char* const name = atom != None ? XGetAtomName(m_display, atom) : nullptr;
        std::string result = name != nullptr ? name : "";
        XFree(name);
        return result;
    }

    void Send(Window source, const char* type, long l1, long l2, long l4)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = source;
        event.xclient.message_type = Intern(type);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(m_window);
        // The order matches status and finished alike: the meaning of l1 and l2 depends on the
        // message, and l[3] stays 0.
        event.xclient.data.l[1] = l1;
        event.xclient.data.l[2] = l2;
        event.xclient.data.l[4] = l4;
        XSendEvent(m_display, source, False, NoEventMask, &event);
        XFlush(m_display);
    }

    // The next event, or false after stop or 5 s of nothing.
    bool Next(XEvent& event)
    {
        // Waits in slices of 50 ms so that stop is noticed soon. It is looked at only while no
        // event is pending, so messages that have already arrived are still recorded after End was
        // called.
        for (int waited = 0; XPending(m_display) == 0; waited += 50)
        {
            if (stop || waited > 5000)
            {
                return false;
            }
            pollfd fd = {ConnectionNumber(m_display), POLLIN, 0};
            poll(&fd, 1, 50);
        }
        XNextEvent(m_display, &event);
        return true;
    }

    void Enter(const XClientMessageEvent& event)
    {
        // The version is in the top byte: 0x05000001 gives 5, and its set bit 0 says that the full
        // list of types is in a property of the source window.
        version = event.data.l[1] >> 24;
        std::vector<Atom> atoms;
        if ((event.data.l[1] & 1) != 0)
        {
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            // The length of 64 counts 32-bit units, so up to 64 types are read. The property is
            // not deleted, since it belongs to the source.
            XGetWindowProperty(m_display, static_cast<Window>(event.data.l[0]), Intern("XdndTypeList"), 0, 64,
                               False, XA_ATOM, &type, &format, &count, &after, &data);
            // Xlib hands out 32-bit property items as an array of longs, also where a long has 64
            // bits, so the data must be read as unsigned long. Without data the range is empty.
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            atoms.assign(values, values + (data != nullptr ? count : 0));
            XFree(data);
        }
        else
        {
            // A source with three types or fewer puts them into the message and fills the free
            // places with None, which the loop below skips.
            atoms = {static_cast<Atom>(event.data.l[2]), static_cast<Atom>(event.data.l[3]),
                     static_cast<Atom>(event.data.l[4])};
        }
        for (const Atom atom : atoms)
        {
            if (atom != None)
            {
                types.push_back(NameOf(atom));
            }
        }
    }

    // Fetches the uri-list at the drop; true when it came.
    bool Fetch(Time time)
    {
        const Atom property = Intern("DROPPED");
        // Uses the time that came with the drop, so that the request refers to the selection as it
        // was owned at that moment.
        XConvertSelection(m_display, Intern("XdndSelection"), Intern("text/uri-list"), property, m_window,
                          time);
        XEvent event;
        while (Next(event))
        {
            // Other events that arrive during the wait are dropped, so a message sent by the
            // source before the data comes is not recorded.
            if (event.type != SelectionNotify)
            {
                continue;
            }
            // The source refused the conversion; Run then reports an unsuccessful finish.
            if (event.xselection.property == None)
            {
                return false;
            }
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            // Reads up to 4096 units of 32 bits, that is 16 KiB, and deletes the property once it
            // has been read in full.
            XGetWindowProperty(m_display, m_window, property, 0, 4096, True, AnyPropertyType, &type, &format,
                               &count, &after, &data);
            if (data != nullptr && format == 8)
            {
                uriList.assign(reinterpret_cast<const char*>(data), count);
            }
            XFree(data);
            // Text comes in 8-bit items. A missing property leaves the format at 0 and the
            // announcement of an incremental transfer has 32-bit items, so both count as not
            // fetched.
            return format == 8;
        }
        return false;
    }

    void Run()
    {
        m_display = XOpenDisplay(nullptr);
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), m_rect.left, m_rect.top,
                                       static_cast<unsigned>(m_rect.right - m_rect.left),
                                       static_cast<unsigned>(m_rect.bottom - m_rect.top), 0, 0, 0xFFFFFF);
        // A long and not an int, because Xlib expects the items of a 32-bit property as longs
        // whatever their size in memory.
        const long aware = 5;
        XChangeProperty(m_display, m_window, Intern("XdndAware"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&aware), 1);
        XMapWindow(m_display, m_window);
        // Makes the server process the property and the mapping before ready is set; otherwise the
        // drag could begin before the window can be found under the pointer.
        XSync(m_display, False);
        ready = true;
        XEvent event;
        while (Next(event))
        {
            if (event.type != ClientMessage)
            {
                continue;
            }
            const XClientMessageEvent& message = event.xclient;
            const auto source = static_cast<Window>(message.data.l[0]);
            if (message.message_type == Intern("XdndEnter"))
            {
                Enter(message);
            }
            else if (message.message_type == Intern("XdndPosition"))
            {
                // Counted in the silent mode too, so the test can tell that the window was asked
                // and did not answer.
                ++positions;
                if (m_answers)
                {
                    // The 1 accepts the drop at this position. The rectangle in the next two
                    // values stays empty, so the source may go on sending positions for each
                    // movement.
                    Send(source, "XdndStatus", 1, 0, static_cast<long>(Intern("XdndActionCopy")));
                }
            }
            else if (message.message_type == Intern("XdndLeave"))
            {
                left = true;
            }
            else if (message.message_type == Intern("XdndDrop"))
            {
                dropped = true;
                if (m_answers)
                {
                    // The data is fetched before the finished message, since the source may give
                    // up the selection once it has that message. Success and the copy action are
                    // reported together, or 0 for both.
                    const bool fetched = Fetch(static_cast<Time>(message.data.l[2]));
                    Send(source, "XdndFinished", fetched ? 1 : 0,
                         fetched ? static_cast<long>(Intern("XdndActionCopy")) : 0, 0);
                }
            }
        }
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }

    Display* m_display = nullptr;
    Window m_window = None;
    const RECT m_rect;
    const bool m_answers;
    std::thread m_thread;
};

// A drop target of ours taking copies, on a window of another thread
// context of this process: at the drop it reads the files as CF_HDROP.
class FileTarget : public IDropTarget
{
public:
    // The counts are fixed because the object lives on the test's stack: releasing it must not
    // delete it. DroppingSource does the same.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT DragEnter(IDataObject*, DWORD, POINT, DWORD* effect) override
    {
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT DragOver(DWORD, POINT, DWORD* effect) override
    {
        *effect &= DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT DragLeave() override { return S_OK; }
    HRESULT Drop(IDataObject* data, DWORD, POINT, DWORD* effect) override
    {
        FORMATETC format;
        format.cfFormat = CF_HDROP;
        STGMEDIUM medium;
        if (data->GetData(&format, &medium) == S_OK)
        {
            // The bytes are copied while the block is locked, because releasing the medium ends
            // our access to it.
            const auto* begin = static_cast<const BYTE*>(GlobalLock(medium.hGlobal));
            files.assign(begin, begin + GlobalSize(medium.hGlobal));
            GlobalUnlock(medium.hGlobal);
            ReleaseStgMedium(&medium);
        }
        *effect &= files.empty() ? DROPEFFECT_NONE : DROPEFFECT_COPY;
        // Set after the files are stored. It tells that the drop arrived, even when no data could
        // be read and the effect became none.
        dropped = true;
        return S_OK;
    }

    std::atomic<bool> dropped{false};
    std::vector<BYTE> files;
};

// Goes on once, posting a key release that brings the next step at the
// same pointer position, then drops.
class DroppingSource : public IDropSource
{
public:
    explicit DroppingSource(HWND window) : m_window(window) {}
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT QueryContinueDrag(BOOL, DWORD) override
    {
        // The first query lets the drag go on, so the target is offered a position before any
        // drop; each later one drops. The posted key release keeps the drag loop from waiting for
        // input that the test does not produce.
        if (m_steps++ == 0)
        {
            PostMessage(m_window, WM_KEYUP, VK_SHIFT, 0);
            return S_OK;
        }
        return DRAGDROP_S_DROP;
    }
    HRESULT GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

private:
    HWND m_window;
    int m_steps = 0;
};
} // namespace

// A new data object holding the files as CF_HDROP.
IDataObject* FilesObject(const std::vector<BYTE>& files)
{
    IDataObject* const data = CreateDataObject();
    FORMATETC format;
    format.cfFormat = CF_HDROP;
    STGMEDIUM medium;
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = GlobalFromBytes(files.data(), files.size());
    // The last argument hands the memory block over to the data object, so it is not freed here.
    // The caller gets a reference to the object and has to release it.
    EXPECT_EQ(data->SetData(&format, &medium, 1), S_OK);
    return data;
}

TEST_F(X11Test, OurDragDropsFilesOnAnotherConnectionsWindowOrIsRefusedByOneThatNeverAnswers)
{
    const HWND window = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{40, 40, 240, 140}, "Source");
    std::vector<BYTE> files;
    ASSERT_TRUE(MakeFileDrop({"/tmp/my hall.wav"}, files));
    IDataObject* const data = FilesObject(files);
    // The same data object serves both rounds, so the second also shows that a finished drag
    // leaves it usable.
    for (const bool answers : {true, false})
    {
        SCOPED_TRACE(answers ? "answering target" : "silent target");
        // Lies apart from the source window, which ends at x = 240 and y = 140, so the pointer at
        // (350, 350) is over the target alone.
        DropWindow target(RECT{300, 300, 400, 400}, answers);
        ASSERT_TRUE(PumpUntil([&] { return target.ready.load(); }));
        XWarpPointer(host, None, DefaultRootWindow(host), 0, 0, 0, 0, 350, 350);
        // The pointer must have moved before the drag starts, as the source reports no movement of
        // its own.
        XSync(host, False);
        DroppingSource source(window);
        // Neither expected effect is 99, so the check fails if DoDragDrop leaves the value
        // untouched.
        DWORD effect = 99;
        const HRESULT result = DoDragDrop(data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
        // Joins the window's thread first, because version, types and the other plain fields are
        // written there without a lock.
        target.End();
        // The source asks for a drop in both rounds; it is the missing status reply that turns the
        // second into a cancelled drag.
        EXPECT_EQ(result, answers ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL);
        EXPECT_EQ(effect, answers ? DROPEFFECT_COPY : DROPEFFECT_NONE);
        EXPECT_EQ(target.version, 5);
        // The drag is set up with CF_HDROP alone, so finding this type shows that the format was
        // translated for other programs. The escaped space in the list fetched below shows the
        // same for the data.
        EXPECT_NE(std::find(target.types.begin(), target.types.end(), "text/uri-list"), target.types.end());
        EXPECT_GE(target.positions, 1);
        // The silent window is left after its first unanswered position
        // and never sees the drop.
        EXPECT_EQ(target.left, !answers);
        EXPECT_EQ(target.dropped, answers);
        EXPECT_EQ(target.uriList, answers ? "file:///tmp/my%20hall.wav\r\n" : "");
    }
    data->Release();
}

TEST_F(X11Test, OurDragDropsFilesOnAWindowOfAnotherThreadContext)
{
    const HWND window = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{40, 40, 240, 140}, "Source");
    std::vector<BYTE> files;
    ASSERT_TRUE(MakeFileDrop({"/tmp/my hall.wav", "/tmp/b.wav"}, files));
    IDataObject* const data = FilesObject(files);
    // Declared before the thread and read after the join, so it outlives the registration that
    // points to it.
    FileTarget target;
    std::atomic<bool> ready{false};
    std::atomic<bool> done{false};
    std::thread other(
        [&]
        {
            // The window is created, registered, pumped and destroyed on this one thread, as a
            // window belongs to the thread that made it.
            const HWND drop = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT{300, 300, 400, 400}, "Drop");
            RegisterDragDrop(drop, &target);
            // Publishes the outcome of the wait, so ready stays false if no native window
            // appeared.
            ready = PumpUntil([&] { return GetNativeWindowId(drop) != 0; });
            // Keeps handling messages during the drag, so that the calls to the target can be
            // carried out on this thread. The registration is revoked before the window goes away.
            PumpUntil([&] { return done.load(); });
            RevokeDragDrop(drop);
            DestroyWindow(drop);
        });
    ASSERT_TRUE(PumpUntil([&] { return ready.load(); }));
    XWarpPointer(host, None, DefaultRootWindow(host), 0, 0, 0, 0, 350, 350);
    XSync(host, False);
    DroppingSource source(window);
    DWORD effect = 99;
    const HRESULT result = DoDragDrop(data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    // Lets the other thread leave its message loop; without it the join would wait on that loop.
    done = true;
    other.join();
    EXPECT_EQ(result, DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    EXPECT_TRUE(target.dropped);
    // The block arrives byte for byte with both paths, without the detour through a uri-list
    // showing in its content.
    EXPECT_EQ(target.files, files);
    data->Release();
}
} // namespace wl::testing
