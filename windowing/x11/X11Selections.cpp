/*
 * Exchanges clipboard and drag-and-drop data with other X11 programs on a thread of its own, which
 * has a separate display connection. The public functions at the end wrap their work in a
 * function, queue it for that thread and block until the result is back; when no servant runs they
 * return a fallback. The thread alternates between queued work and X events, and work that waits
 * for another program's reply keeps handling unrelated events meanwhile, so we can serve requests
 * while making one. Selection and drag state belongs to the thread and has no lock; the task queue
 * and the process-wide state each have a mutex.
 */
#include "windowing/x11/X11Selections.h"

#include "windowing/x11/X11Atoms.h"
#include "windowing/x11/X11ErrorHandler.h"
#include "windowing/x11/X11Xdnd.h"
#include "system/platform/clipboard/ClipboardStore.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace wl::x11
{
namespace
{
using Clock = std::chrono::steady_clock;

// Data above this size goes out in INCR chunks of this size.
constexpr std::size_t kIncrementalThreshold = std::size_t{256} << 10;
// The longest a transfer with another program may take.
constexpr auto kTransferLimit = std::chrono::seconds(1);
// More targets than this on an offer are ignored.
constexpr unsigned long kMaxTargets = 1024;
// Windows nested deeper than this under the pointer are not searched for
// an XDND target.
constexpr int kMaxDropDepth = 32;

using Render = std::function<bool(const std::string&, std::vector<BYTE>&)>;

// A property read off a window: format-8 bytes, or the values of a format-32
// property.
struct Property
{
    Atom type = None;
    int format = 0;
    std::vector<BYTE> bytes;
    std::vector<unsigned long> values;
};

// Our data going to another program in INCR chunks.
struct Outgoing
{
    Window requestor = None;
    Atom property = None;
    Atom type = None;
    std::vector<BYTE> data;
    // Bytes of data already written to the property; it reaches data.size() one step before the
    // closing empty chunk.
    std::size_t offset = 0;
    // Renewed with each chunk, so the limit applies to the requestor's silence between chunks and
    // not to the transfer as a whole.
    Clock::time_point deadline;
};

// Holds the connection, the hidden window that acts as selection owner and requestor, and the
// thread that uses both. Apart from Call and Stop, the public member functions touch unlocked
// state and belong on that thread, so other threads reach them through Call.
class Servant
{
public:
    // Null when the display cannot be opened.
    static std::unique_ptr<Servant> Open();
    ~Servant();

    // Runs the work on the servant and waits for its result; the fallback
    // when the servant is stopping.
    template <typename Result> Result Call(std::function<Result()> work, Result fallback);
    void Stop();

    void Claim();
    std::vector<std::string> Targets();
    bool Fetch(const std::string& selection, const std::string& target, std::vector<BYTE>& bytes);

    // Our drag as XDND source over other programs' windows.
    DWORD DragOver(int x, int y, DWORD allowed, const std::vector<std::string>& targets);
    void DragLeave();
    DWORD Drop(int x, int y, DWORD allowed, const std::vector<std::string>& targets, const Render& render);

private:
    explicit Servant(Display* display);
    void Main();
    void RunTasks();
    void Handle(const XEvent& event);
    void Serve(const XSelectionRequestEvent& request);
    bool Answer(const XSelectionRequestEvent& request, Atom property, const std::vector<std::string>& targets,
                const Render& render);
    // The XDND-aware window under the screen point and its version.
    Window AwareWindowAt(int x, int y, long& version);
    void SendXdnd(Atom type, long first, long second, long third, long fourth);
    // Waits for the drop target's message of the type; false when it does
    // not come within the transfer limit.
    bool AwaitXdnd(Atom type, XEvent& found);
    void Continue(const XPropertyEvent& event);
    void ExpireOutgoing();
    // Ends an INCR transfer; the requestor's events are no longer wanted
    // when it was the last one to it.
    void EndOutgoing(std::vector<Outgoing>::iterator transfer);
    void HandOver();
    // Reads events until one matches (true) or the deadline passes; the
    // others are handled as usual meanwhile, and with runTasks so are the
    // calls of other threads (a drop target of our own process fetches our
    // drag's data while we wait for it to finish).
    bool WaitFor(const std::function<bool(const XEvent&)>& match, Clock::time_point deadline, XEvent& found,
                 bool runTasks = false);
    bool Convert(Atom selection, Atom target, Clock::time_point deadline, Property& property);
    bool Read(Property& property);
    Time ServerTime();
    Atom Intern(const std::string& name) { return XInternAtom(m_display, name.c_str(), False); }
    std::string NameOf(Atom atom);

    Display* const m_display;
    Window m_window = None;
    // An eventfd that other threads write to so that the poll in Main or WaitFor returns and the
    // new task is seen.
    int m_wakeFd = -1;
    // The number from which XFixes events count, or -1 without the extension; the rest of the
    // class tests it to know whether owner changes are reported.
    int m_fixesEvent = -1;
    std::size_t m_chunk = kIncrementalThreshold;
    Atom m_clipboard = None;
    Atom m_targets = None;
    Atom m_timestamp = None;
    Atom m_incr = None;
    Atom m_manager = None;
    Atom m_saveTargets = None;
    // The property on our own window in which replies to our conversion requests arrive. All
    // conversions share it, so Convert clears it before each request.
    Atom m_transfer = None;

    std::thread m_thread;
    std::mutex m_mutex;
    // The queue and the stopping flag are the members shared between threads; both are accessed
    // under m_mutex.
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;

    // Used on the servant only.
    bool m_owner = false;
    Time m_claimTime = CurrentTime;
    // True while m_externalTargets may be returned without asking the clipboard's owner again; a
    // claim of ours or a new foreign owner resets it.
    bool m_targetsKnown = false;
    std::vector<std::string> m_externalTargets;
    std::vector<Outgoing> m_outgoing;
    // Our outgoing drag: the window it is over, that window's version and
    // last answer; the target that once left a message unanswered gets no
    // more of them; the offered targets and their rendering at the drop.
    XdndAtoms m_xdnd;
    Window m_dropTarget = None;
    long m_dropVersion = 0;
    DWORD m_dropEffect = 0;
    Window m_silentTarget = None;
    Time m_dragTime = CurrentTime;
    std::vector<std::string> m_dragTargets;
    // Set only while Drop waits for the target to finish. Being non-empty is what allows requests
    // for the drag's data to be answered.
    Render m_dragRender;
};

std::unique_ptr<Servant> Servant::Open()
{
    Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        return nullptr;
    }
    std::unique_ptr<Servant> servant(new Servant(display));
    // The thread starts only after the constructor has finished with the connection, so the two do
    // not use it at once. The raw pointer stays valid because the destructor joins the thread.
    servant->m_thread = std::thread([raw = servant.get()] { raw->Main(); });
    return servant;
}

Servant::Servant(Display* display) : m_display(display), m_xdnd(display)
{
    InternInto(m_display, *this,
               std::array<std::pair<Atom Servant::*, const char*>, 7>{{
                   {&Servant::m_clipboard, "CLIPBOARD"},
                   {&Servant::m_targets, "TARGETS"},
                   {&Servant::m_timestamp, "TIMESTAMP"},
                   {&Servant::m_incr, "INCR"},
                   {&Servant::m_manager, "CLIPBOARD_MANAGER"},
                   {&Servant::m_saveTargets, "SAVE_TARGETS"},
                   {&Servant::m_transfer, "WL_SELECTION_TRANSFER"},
               }});
    X11ErrorHandler::Register(m_display);
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    const Window root = DefaultRootWindow(m_display);
    m_window = XCreateSimpleWindow(m_display, root, 0, 0, 1, 1, 0, 0, 0);
    // ServerTime and the INCR loop in Convert both wait for PropertyNotify on this window and
    // would time out without this mask.
    XSelectInput(m_display, m_window, PropertyChangeMask);
    // Requests are limited in size; chunks stay well inside the limit.
    const long limit = XExtendedMaxRequestSize(m_display) > 0 ? XExtendedMaxRequestSize(m_display)
                                                              : XMaxRequestSize(m_display);
    // The limit counts four-byte units, and 1024 bytes are left for the request's own fields. A
    // limit of 65535 units gives 65535 * 4 - 1024 = 261116 bytes, slightly below the threshold of
    // 262144, so the smaller value becomes the chunk size.
    m_chunk = std::min(kIncrementalThreshold, static_cast<std::size_t>(limit) * 4 - 1024);
    int fixesError = 0;
    if (XFixesQueryExtension(m_display, &m_fixesEvent, &fixesError))
    {
        XFixesSelectSelectionInput(m_display, m_window, m_clipboard,
                                   XFixesSetSelectionOwnerNotifyMask |
                                       XFixesSelectionWindowDestroyNotifyMask |
                                       XFixesSelectionClientCloseNotifyMask);
    }
    else
    {
        m_fixesEvent = -1;
    }
    // XFixes reports changes from now on, so an owner that was there before us has to be announced
    // here.
    if (XGetSelectionOwner(m_display, m_clipboard) != None)
    {
        NotifyExternalClipboardChange();
    }
    XFlush(m_display);
}

Servant::~Servant()
{
    // The thread uses the window and the connection until HandOver returns, so it must be joined
    // before either is released.
    Stop();
    X11ErrorHandler::Unregister(m_display);
    XDestroyWindow(m_display, m_window);
    XCloseDisplay(m_display);
    close(m_wakeFd);
}

// The packaged task sits in a shared_ptr because std::function needs a copyable callable. An
// exception thrown by the work reaches the caller through the future. Calling this from the
// servant's thread outside a wait that runs tasks would block for good, since that thread is the
// one to run the task.
template <typename Result> Result Servant::Call(std::function<Result()> work, Result fallback)
{
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
    std::future<Result> result = task->get_future();
    {
        std::lock_guard lock(m_mutex);
        // Tested under the lock that Stop takes to set the flag: a task is either queued before
        // the flag is set, and Main still runs it, or refused here. No caller is left waiting on a
        // task that nobody runs.
        if (m_stopping)
        {
            return fallback;
        }
        m_tasks.emplace_back([task] { (*task)(); });
    }
    const std::uint64_t one = 1;
    (void)!write(m_wakeFd, &one, sizeof one);
    return result.get();
}

// May be called repeatedly, as the destructor does after an explicit stop; the joinable test makes
// later calls pass through. It joins the servant's thread and so must not run on it.
void Servant::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    const std::uint64_t one = 1;
    (void)!write(m_wakeFd, &one, sizeof one);
    if (m_thread.joinable())
    {
        m_thread.join();
    }
}

void Servant::Main()
{
    for (;;)
    {
        RunTasks();
        bool stopping = false;
        {
            std::lock_guard lock(m_mutex);
            // Stopping waits for an empty queue, because the callers of tasks already accepted are
            // blocked on their results.
            stopping = m_stopping && m_tasks.empty();
        }
        if (stopping)
        {
            break;
        }
        while (XPending(m_display) > 0)
        {
            XEvent event;
            XNextEvent(m_display, &event);
            Handle(event);
        }
        ExpireOutgoing();
        // Flushing reads what the server has sent into the queue, where the
        // poll below would not see it: such events are handled first.
        if (XPending(m_display) > 0)
        {
            continue;
        }
        pollfd fds[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        // Without INCR transfers there is nothing to time out and the wait is unlimited. With
        // some, it ends after at most 100 ms, so that ExpireOutgoing also runs when the requestor
        // has gone quiet.
        poll(fds, 2, m_outgoing.empty() ? -1 : 100);
        // Reading resets the eventfd to zero; it is non-blocking, so this returns at once when an
        // X event ended the poll. A task queued after RunTasks leaves the count above zero, so the
        // poll returns and the loop comes round to it.
        std::uint64_t count = 0;
        (void)!read(m_wakeFd, &count, sizeof count);
    }
    HandOver();
}

void Servant::RunTasks()
{
    for (;;)
    {
        std::function<void()> task;
        {
            std::lock_guard lock(m_mutex);
            if (m_tasks.empty())
            {
                return;
            }
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // Run without the lock, so that other threads can queue more meanwhile and the task itself
        // can come back into RunTasks through WaitFor.
        task();
    }
}

// Takes the events that no wait has claimed. Both Main and WaitFor call it, so it can run in the
// middle of a Convert or a drag step and change the ownership state there.
void Servant::Handle(const XEvent& event)
{
    if (m_fixesEvent >= 0 && event.type == m_fixesEvent + XFixesSelectionNotify)
    {
        const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
        // An owner other than our window, None included, makes the cached targets stale. The event
        // for our own claim is skipped, as that is not an external change.
        if (notify.selection == m_clipboard && notify.owner != m_window)
        {
            m_owner = false;
            m_targetsKnown = false;
            NotifyExternalClipboardChange();
        }
        return;
    }
    switch (event.type)
    {
    case SelectionRequest:
        Serve(event.xselectionrequest);
        break;
    case SelectionClear:
        if (event.xselectionclear.selection == m_clipboard && m_owner)
        {
            m_owner = false;
            // With XFixes the branch above reports the new owner, and reporting here too would
            // announce one change twice. Without it, the loss of our own ownership is the one
            // change noticed.
            if (m_fixesEvent < 0)
            {
                NotifyExternalClipboardChange();
            }
        }
        break;
    case PropertyNotify:
        Continue(event.xproperty);
        break;
    default:
        break;
    }
}

// Sends a SelectionNotify for each request, even a refused one, since the requestor waits for it.
// The data must be in the requestor's property before that reply goes out, which is why Answer
// runs first.
void Servant::Serve(const XSelectionRequestEvent& request)
{
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = m_display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    // Obsolete clients name no property: the target is used.
    const Atom property = request.property != None ? request.property : request.target;
    bool answered = false;
    if (request.selection == m_clipboard && m_owner)
    {
        answered = Answer(request, property, OwnClipboardTargets(), &ServeClipboardTarget);
    }
    else if (request.selection == m_xdnd.selection && m_dragRender)
    {
        answered = Answer(request, property, m_dragTargets, m_dragRender);
    }
    // None as the property tells the requestor that the conversion was refused.
    reply.xselection.property = answered ? property : None;
    XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
}

// Writes the answer into the requestor's property and returns false, with nothing written, when
// the rendering fails. A true result for large data means only that the transfer has been
// announced; Continue sends the data itself.
bool Servant::Answer(const XSelectionRequestEvent& request, Atom property,
                     const std::vector<std::string>& targets, const Render& render)
{
    if (request.target == m_targets)
    {
        // These two are answered by this method without the renderer, so they are offered ahead of
        // the caller's targets.
        std::vector<Atom> atoms = {m_targets, m_timestamp};
        for (const std::string& target : targets)
        {
            atoms.push_back(Intern(target));
        }
        XChangeProperty(m_display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
        return true;
    }
    if (request.target == m_timestamp)
    {
        const long time = static_cast<long>(m_claimTime);
        XChangeProperty(m_display, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&time), 1);
        return true;
    }
    std::vector<BYTE> bytes;
    const std::string name = NameOf(request.target);
    if (!render(name, bytes))
    {
        return false;
    }
    if (bytes.size() <= m_chunk)
    {
        XChangeProperty(m_display, request.requestor, property, request.target, 8, PropModeReplace,
                        bytes.data(), static_cast<int>(bytes.size()));
        return true;
    }
    // Large data: the requestor deletes the property for each next chunk.
    XSelectInput(m_display, request.requestor, PropertyChangeMask);
    // An INCR property carries the total size. The requestor reads and deletes it, and that first
    // deletion starts the chunks in Continue. Its property events are selected beforehand so that
    // an early deletion is not missed.
    const long size = static_cast<long>(bytes.size());
    XChangeProperty(m_display, request.requestor, property, m_incr, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    Outgoing outgoing;
    outgoing.requestor = request.requestor;
    outgoing.property = property;
    outgoing.type = request.target;
    outgoing.data = std::move(bytes);
    outgoing.deadline = Clock::now() + kTransferLimit;
    m_outgoing.push_back(std::move(outgoing));
    return true;
}

// Sends one chunk per deletion of the property. With chunks of 262144 bytes, 600000 bytes go out
// as 262144, 262144 and 75712, then a chunk of 0 that marks the end.
void Servant::Continue(const XPropertyEvent& event)
{
    // Our own writes to the property raise events too, with the state PropertyNewValue; answering
    // those would overwrite a chunk before it was read.
    if (event.state != PropertyDelete)
    {
        return;
    }
    const auto found =
        std::find_if(m_outgoing.begin(), m_outgoing.end(),
                     [&event](const Outgoing& outgoing)
                     { return outgoing.requestor == event.window && outgoing.property == event.atom; });
    if (found == m_outgoing.end())
    {
        return;
    }
    // The last chunk is empty; the transfer ends with it.
    const std::size_t size = std::min(m_chunk, found->data.size() - found->offset);
    XChangeProperty(m_display, found->requestor, found->property, found->type, 8, PropModeReplace,
                    found->data.data() + found->offset, static_cast<int>(size));
    found->offset += size;
    found->deadline = Clock::now() + kTransferLimit;
    if (size == 0)
    {
        EndOutgoing(found);
    }
}

void Servant::EndOutgoing(std::vector<Outgoing>::iterator transfer)
{
    // Copied first, because the erase invalidates the iterator and the window is still needed
    // afterwards. One requestor can have several transfers under different properties, hence the
    // check for others.
    const Window requestor = transfer->requestor;
    m_outgoing.erase(transfer);
    if (std::none_of(m_outgoing.begin(), m_outgoing.end(),
                     [requestor](const Outgoing& other) { return other.requestor == requestor; }))
    {
        XSelectInput(m_display, requestor, NoEventMask);
    }
}

void Servant::ExpireOutgoing()
{
    const Clock::time_point now = Clock::now();
    // Each removal invalidates the iterators, so the search starts afresh until no expired
    // transfer is left.
    for (;;)
    {
        const auto expired =
            std::find_if(m_outgoing.begin(), m_outgoing.end(),
                         [now](const Outgoing& outgoing) { return outgoing.deadline <= now; });
        if (expired == m_outgoing.end())
        {
            return;
        }
        EndOutgoing(expired);
    }
}

// Offers our clipboard to the clipboard manager so that the data outlives this connection. It is
// skipped when we do not own the clipboard, have nothing to offer or no manager runs.
void Servant::HandOver()
{
    if (!m_owner || OwnClipboardTargets().empty() || XGetSelectionOwner(m_display, m_manager) == None)
    {
        return;
    }
    // The manager answers SAVE_TARGETS once it has taken our data.
    XConvertSelection(m_display, m_manager, m_saveTargets, m_transfer, m_window, m_claimTime);
    const Atom manager = m_manager;
    const Window window = m_window;
    XEvent found;
    // The manager requests our targets during this wait, and those requests reach Serve through
    // Handle. The result is ignored because the servant ends either way.
    WaitFor(
        [manager, window](const XEvent& event)
        {
            return event.type == SelectionNotify && event.xselection.requestor == window &&
                   event.xselection.selection == manager;
        },
        Clock::now() + kTransferLimit, found);
}

bool Servant::WaitFor(const std::function<bool(const XEvent&)>& match, Clock::time_point deadline,
                      XEvent& found, bool runTasks)
{
    for (;;)
    {
        if (runTasks)
        {
            RunTasks();
        }
        while (XPending(m_display) > 0)
        {
            // The matching event is left in found and does not go through Handle. After a timeout
            // found holds some unrelated event or nothing, so callers must check the result before
            // using it.
            XNextEvent(m_display, &found);
            if (match(found))
            {
                return true;
            }
            Handle(found);
        }
        const Clock::time_point now = Clock::now();
        // Tested only once the queue is empty, so a reply that has already arrived still counts
        // even when the deadline has passed.
        if (now >= deadline)
        {
            return false;
        }
        // The cast drops fractions, so one is added: with 0.4 ms left the wait is 1 ms instead of
        // 0, which would spin until the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
        pollfd fds[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        // Without runTasks the wake descriptor is left out: nothing here would reset its count,
        // and the poll would return at once again and again. The count stays for Main to find.
        poll(fds, runTasks ? 2 : 1, static_cast<int>(left));
        if (runTasks)
        {
            std::uint64_t count = 0;
            (void)!read(m_wakeFd, &count, sizeof count);
        }
    }
}

// Asks the selection's owner for one target and gathers the reply, in one piece or in INCR chunks.
// The deadline covers the whole exchange, unlike the one for outgoing data, which is renewed with
// each chunk.
bool Servant::Convert(Atom selection, Atom target, Clock::time_point deadline, Property& property)
{
    // Removes what an earlier conversion may have left, so that it cannot be read as this one's
    // answer.
    XDeleteProperty(m_display, m_window, m_transfer);
    XConvertSelection(m_display, selection, target, m_transfer, m_window, CurrentTime);
    const Window window = m_window;
    XEvent event;
    const bool answered = WaitFor(
        [window, selection](const XEvent& candidate)
        {
            return candidate.type == SelectionNotify && candidate.xselection.requestor == window &&
                   candidate.xselection.selection == selection;
        },
        deadline, event);
    // A reply that names no property is the owner's refusal.
    if (!answered || event.xselection.property == None || !Read(property))
    {
        XDeleteProperty(m_display, m_window, m_transfer);
        return false;
    }
    if (property.type != m_incr)
    {
        return true;
    }
    // INCR: each new value of the property is the next chunk, the empty one
    // the end; reading deletes it, which asks for the next.
    if (!property.values.empty() && property.values.front() > kMaxTransferBytes)
    {
        return false;
    }
    std::vector<BYTE> data;
    const Atom transfer = m_transfer;
    for (;;)
    {
        // The owner sets the INCR value before it sends SelectionNotify, so the event for that
        // value was consumed by the first wait. New values seen here are therefore chunks. The
        // deletions caused by our own reads have another state and do not match.
        const bool more = WaitFor(
            [window, transfer](const XEvent& candidate)
            {
                return candidate.type == PropertyNotify && candidate.xproperty.window == window &&
                       candidate.xproperty.atom == transfer && candidate.xproperty.state == PropertyNewValue;
            },
            deadline, event);
        Property chunk;
        // The size announced at the start is only a hint, so the cap is applied again to the bytes
        // that really arrive.
        if (!more || !Read(chunk) || chunk.format != 8 ||
            data.size() + chunk.bytes.size() > kMaxTransferBytes)
        {
            XDeleteProperty(m_display, m_window, m_transfer);
            return false;
        }
        if (chunk.bytes.empty())
        {
            // Until now the type was INCR; the real type of the data comes with the chunks.
            property.type = chunk.type;
            property.format = 8;
            property.bytes = std::move(data);
            return true;
        }
        data.insert(data.end(), chunk.bytes.begin(), chunk.bytes.end());
    }
}

// Reads the transfer property and deletes it in the same request. An existing but empty property
// succeeds with no bytes, which Convert relies on to see the end of an INCR transfer; a missing
// one fails.
bool Servant::Read(Property& property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The size first, so that nothing above the cap is read.
    if (XGetWindowProperty(m_display, m_window, m_transfer, 0, 0, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success)
    {
        return false;
    }
    XFree(data);
    // With a requested length of 0, the bytes remaining are the full size of the property. The
    // type None means that there is no such property.
    if (type == None || after > kMaxTransferBytes)
    {
        return false;
    }
    data = nullptr;
    // The length is in four-byte units, rounded up: 10 bytes ask for (10 + 3) / 4 = 3 units. The
    // True asks for deletion, which the server performs only when nothing is left unread.
    if (XGetWindowProperty(m_display, m_window, m_transfer, 0, static_cast<long>((after + 3) / 4), True,
                           AnyPropertyType, &type, &format, &count, &after, &data) != Success)
    {
        return false;
    }
    property.type = type;
    property.format = format;
    if (format == 8)
    {
        property.bytes.assign(data, data + count);
    }
    else if (format == 32)
    {
        // Xlib hands format-32 items as longs.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        property.values.assign(values, values + count);
    }
    XFree(data);
    // A remainder means the property grew between the two requests; it was then not deleted and
    // what was read is incomplete.
    return after == 0;
}

Time Servant::ServerTime()
{
    // A zero-length append gives a PropertyNotify stamped with the server's
    // time.
    XChangeProperty(m_display, m_window, m_timestamp, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
    const Window window = m_window;
    const Atom timestamp = m_timestamp;
    XEvent event;
    const bool stamped = WaitFor(
        [window, timestamp](const XEvent& candidate)
        {
            return candidate.type == PropertyNotify && candidate.xproperty.window == window &&
                   candidate.xproperty.atom == timestamp;
        },
        Clock::now() + kTransferLimit, event);
    // When the stamp does not come in time, CurrentTime lets the server put in its own time.
    return stamped ? event.xproperty.time : CurrentTime;
}

std::string Servant::NameOf(Atom atom)
{
    char* const name = XGetAtomName(m_display, atom);
    std::string result = name != nullptr ? name : "";
    XFree(name);
    return result;
}

void Servant::Claim()
{
    m_claimTime = ServerTime();
    XSetSelectionOwner(m_display, m_clipboard, m_window, m_claimTime);
    // The server can ignore a claim, for instance one older than the last change of owner, so
    // ownership is read back and not assumed.
    m_owner = XGetSelectionOwner(m_display, m_clipboard) == m_window;
    m_targetsKnown = false;
}

// Lists what another program offers on the clipboard. While we are the owner the list is empty,
// since our own data does not count as external.
std::vector<std::string> Servant::Targets()
{
    if (m_owner || XGetSelectionOwner(m_display, m_clipboard) == None)
    {
        return {};
    }
    if (m_targetsKnown)
    {
        return m_externalTargets;
    }
    Property property;
    std::vector<std::string> targets;
    if (Convert(m_clipboard, m_targets, Clock::now() + kTransferLimit, property) && property.format == 32)
    {
        const std::size_t count = std::min<std::size_t>(property.values.size(), kMaxTargets);
        for (std::size_t i = 0; i < count; ++i)
        {
            std::string name = NameOf(property.values[i]);
            if (!name.empty())
            {
                targets.push_back(std::move(name));
            }
        }
    }
    // Without XFixes a change of owner goes unseen: nothing is cached.
    m_targetsKnown = m_fixesEvent >= 0;
    // A failed conversion is kept as an empty list as well, so with XFixes the owner is not asked
    // again until the clipboard changes hands.
    m_externalTargets = targets;
    return targets;
}

bool Servant::Fetch(const std::string& selection, const std::string& target, std::vector<BYTE>& bytes)
{
    const Atom selectionAtom = Intern(selection);
    if (selectionAtom == m_clipboard && m_owner)
    {
        return false;
    }
    // Data of our own drag comes straight from the renderer, without a round trip through the X
    // server.
    if (selectionAtom == m_xdnd.selection && m_dragRender)
    {
        // Our own drag, dropped on a window of another thread of ours.
        return m_dragRender(target, bytes) && bytes.size() <= kMaxTransferBytes;
    }
    Property property;
    if (!Convert(selectionAtom, Intern(target), Clock::now() + kTransferLimit, property) ||
        property.format != 8)
    {
        return false;
    }
    bytes = std::move(property.bytes);
    return true;
}

// Walks down from the root through the child under the point and returns the first window that
// carries the XdndAware property. The version is that property's value, or 0 for a window without
// it.
Window Servant::AwareWindowAt(int x, int y, long& version)
{
    const Window root = DefaultRootWindow(m_display);
    Window window = root;
    for (int depth = 0; depth < kMaxDropDepth; ++depth)
    {
        int childX = 0;
        int childY = 0;
        Window child = None;
        if (!XTranslateCoordinates(m_display, root, window, x, y, &childX, &childY, &child) || child == None)
        {
            return None;
        }
        window = child;
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const bool aware = XGetWindowProperty(m_display, window, m_xdnd.aware, 0, 1, False, XA_ATOM, &type,
                                              &format, &count, &after, &data) == Success &&
                           type == XA_ATOM && format == 32 && count == 1;
        version = aware ? static_cast<long>(*reinterpret_cast<const unsigned long*>(data)) : 0;
        XFree(data);
        if (aware)
        {
            return window;
        }
    }
    return None;
}

// Needs m_dropTarget to be set. The first data word names our window as the source, so that the
// target knows where to send its answers.
void Servant::SendXdnd(Atom type, long first, long second, long third, long fourth)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = m_display;
    event.xclient.window = m_dropTarget;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(m_window);
    event.xclient.data.l[1] = first;
    event.xclient.data.l[2] = second;
    event.xclient.data.l[3] = third;
    event.xclient.data.l[4] = fourth;
    XSendEvent(m_display, m_dropTarget, False, NoEventMask, &event);
    XFlush(m_display);
}

bool Servant::AwaitXdnd(Atom type, XEvent& found)
{
    const Window window = m_window;
    const Window target = m_dropTarget;
    const bool answered = WaitFor(
        [window, target, type](const XEvent& event)
        {
            // The sender is compared as well, so a late answer from a window the drag has already
            // left is not taken for the current target's.
            return event.type == ClientMessage && event.xclient.window == window &&
                   event.xclient.message_type == type && event.xclient.format == 32 &&
                   static_cast<Window>(event.xclient.data.l[0]) == target;
        },
        Clock::now() + kTransferLimit, found, true);
    if (!answered)
    {
        // DragOver treats this window as no target from now on, so each further pointer move does
        // not cost another full timeout.
        m_silentTarget = target;
    }
    return answered;
}

DWORD Servant::DragOver(int x, int y, DWORD allowed, const std::vector<std::string>& targets)
{
    long version = 0;
    Window window = AwareWindowAt(x, y, version);
    // Windows below version 3 count as no target. This also covers the case where no aware window
    // was found, since the version is then 0.
    if (version < 3 || window == m_silentTarget)
    {
        window = None;
    }
    if (window != m_dropTarget)
    {
        // Must come before m_dropTarget changes, because the leave message goes to the window
        // stored there.
        DragLeave();
        if (window == None)
        {
            return 0;
        }
        m_dropTarget = window;
        m_dropVersion = std::min(version, kXdndVersion);
        m_dropEffect = 0;
        m_dragTargets = targets;
        m_dragTime = ServerTime();
        // The target fetches the data through this selection, so we own it before the enter
        // message tells the target about the drag.
        XSetSelectionOwner(m_display, m_xdnd.selection, m_window, m_dragTime);
        std::vector<Atom> atoms;
        for (const std::string& target : targets)
        {
            atoms.push_back(Intern(target));
        }
        XChangeProperty(m_display, m_window, m_xdnd.typeList, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
        // The enter message reads three entries, so a shorter list is padded with None. This
        // follows the property write, which keeps the padding out of the published list.
        atoms.resize(std::max<std::size_t>(atoms.size(), 3), None);
        // The version goes in the top byte and the lowest bit says that there are more types than
        // the message holds. Version 5 with four targets gives 0x05000001, and the target then
        // reads the full list from the property.
        SendXdnd(m_xdnd.enter, (m_dropVersion << 24) | (targets.size() > 3 ? 1 : 0),
                 static_cast<long>(atoms[0]), static_cast<long>(atoms[1]), static_cast<long>(atoms[2]));
    }
    // The position has x in the upper and y in the lower 16 bits: x = 300 and y = 200 give
    // 0x012C00C8.
    const long packed = (static_cast<long>(x & 0xFFFF) << 16) | static_cast<long>(y & 0xFFFF);
    SendXdnd(m_xdnd.position, 0, packed, static_cast<long>(m_dragTime),
             static_cast<long>(ActionOfEffect(m_xdnd, allowed)));
    XEvent status;
    if (!AwaitXdnd(m_xdnd.status, status))
    {
        // A target that does not answer refuses the drag.
        DragLeave();
        return 0;
    }
    // The lowest bit says whether the target accepts, and the last word names its action, which is
    // cut down to the allowed effects. A refusal gives 0 but keeps the target entered, so the next
    // move over it sends just a position.
    m_dropEffect = (status.xclient.data.l[1] & 1) != 0
                       ? EffectOfAction(m_xdnd, static_cast<Atom>(status.xclient.data.l[4])) & allowed
                       : 0;
    return m_dropEffect;
}

void Servant::DragLeave()
{
    if (m_dropTarget != None)
    {
        SendXdnd(m_xdnd.leave, 0, 0, 0, 0);
    }
    m_dropTarget = None;
    m_dropEffect = 0;
}

DWORD Servant::Drop(int x, int y, DWORD allowed, const std::vector<std::string>& targets,
                    const Render& render)
{
    // The last position is sent again so that the answer fits the final point. A result of 0
    // covers both no target and a refusal; in the second case DragLeave tells the target that the
    // drag is over.
    if (DragOver(x, y, allowed, targets) == 0)
    {
        DragLeave();
        return 0;
    }
    // The target fetches the data from XdndSelection before it finishes;
    // its requests are served while we wait.
    m_dragRender = render;
    // The renderer is already set, because the target may request data as soon as it sees this
    // message.
    SendXdnd(m_xdnd.drop, 0, static_cast<long>(m_dragTime), 0, 0);
    XEvent finished;
    DWORD effect = 0;
    if (AwaitXdnd(m_xdnd.finished, finished))
    {
        // Before version 5 a finished drop reports no outcome: the accepted
        // effect stands.
        effect = m_dropVersion < 5 ? m_dropEffect
                 : (finished.xclient.data.l[1] & 1) != 0
                     ? EffectOfAction(m_xdnd, static_cast<Atom>(finished.xclient.data.l[2])) & allowed
                     : 0;
        // A target that has finished expects no leave message, so the field is cleared directly
        // and not through DragLeave.
        m_dropTarget = None;
    }
    else
    {
        DragLeave();
    }
    // Later requests for the drag's data are refused. INCR transfers already under way go on,
    // since they hold their own bytes.
    m_dragRender = nullptr;
    m_dropEffect = 0;
    // The next drag asks every window again.
    m_silentTarget = None;
    return effect;
}

// The mutex guards the servant pointer and the drag targets. The backend is handed out by address
// in Start and so lives here, in state that is not destroyed.
struct SelectionsState
{
    std::mutex mutex;
    std::shared_ptr<Servant> servant;
    X11Selections backend;
    // The targets of the drag another program makes over our windows.
    std::vector<std::string> dragTargets;
};

// Leaky: the clipboard may be used from static destructors.
SelectionsState& SharedSelectionsState()
{
    static SelectionsState* const state = new SelectionsState;
    return *state;
}

// Runs the work on the servant; the fallback when none runs.
template <typename Result> Result OnServant(std::function<Result(Servant&)> work, Result fallback)
{
    SelectionsState& state = SharedSelectionsState();
    std::shared_ptr<Servant> servant;
    {
        std::lock_guard lock(state.mutex);
        // The copied pointer keeps the servant alive if Stop runs meanwhile. The lock is not held
        // during the call, which can last as long as another program takes to answer.
        servant = state.servant;
    }
    if (servant == nullptr)
    {
        return fallback;
    }
    Servant* const raw = servant.get();
    // Capturing the work by reference is sound because Call returns only after the task has run or
    // been refused.
    return servant->Call<Result>([raw, &work] { return work(*raw); }, fallback);
}
} // namespace

bool X11Selections::Start()
{
    SelectionsState& state = SharedSelectionsState();
    {
        std::lock_guard lock(state.mutex);
        // A repeated start leaves the running servant in place and counts as success.
        if (state.servant != nullptr)
        {
            return true;
        }
        state.servant = Servant::Open();
        if (state.servant == nullptr)
        {
            return false;
        }
    }
    SetTransferBackend(&state.backend);
    return true;
}

void X11Selections::Stop()
{
    SelectionsState& state = SharedSelectionsState();
    SetTransferBackend(nullptr);
    std::shared_ptr<Servant> servant;
    {
        std::lock_guard lock(state.mutex);
        servant.swap(state.servant);
    }
    // The servant is stopped outside the lock, as joining can wait for queued calls and the
    // clipboard handover. The explicit stop is needed because a call in progress may still hold
    // its own pointer, which puts off the destructor.
    if (servant != nullptr)
    {
        servant->Stop();
    }
}

void X11Selections::ClaimClipboard()
{
    // The bool carries no meaning; Call needs a result type to return. The caller continues once
    // the claim has been made, or at once without a servant.
    OnServant<bool>(
        [](Servant& servant)
        {
            servant.Claim();
            return true;
        },
        false);
}

std::vector<std::string> X11Selections::ExternalClipboardTargets()
{
    return OnServant<std::vector<std::string>>([](Servant& servant) { return servant.Targets(); }, {});
}

bool X11Selections::FetchClipboardTarget(const std::string& target, std::vector<BYTE>& bytes)
{
    return OnServant<bool>(
        [&target, &bytes](Servant& servant) { return servant.Fetch("CLIPBOARD", target, bytes); }, false);
}

void X11Selections::SetExternalDrag(std::vector<std::string> targets)
{
    SelectionsState& state = SharedSelectionsState();
    std::lock_guard lock(state.mutex);
    state.dragTargets = std::move(targets);
}

std::vector<std::string> X11Selections::ExternalDragTargets()
{
    SelectionsState& state = SharedSelectionsState();
    std::lock_guard lock(state.mutex);
    return state.dragTargets;
}

bool X11Selections::FetchDragTarget(const std::string& target, std::vector<BYTE>& bytes)
{
    {
        // The lock ends with this block: OnServant takes the same mutex, which is not recursive,
        // and would otherwise deadlock.
        SelectionsState& state = SharedSelectionsState();
        std::lock_guard lock(state.mutex);
        if (std::find(state.dragTargets.begin(), state.dragTargets.end(), target) == state.dragTargets.end())
        {
            return false;
        }
    }
    return OnServant<bool>(
        [&target, &bytes](Servant& servant) { return servant.Fetch("XdndSelection", target, bytes); }, false);
}

DWORD X11Selections::OutgoingDragOver(int x, int y, DWORD allowed, const std::vector<std::string>& targets)
{
    return OnServant<DWORD>(
        [x, y, allowed, &targets](Servant& servant) { return servant.DragOver(x, y, allowed, targets); }, 0);
}

void X11Selections::OutgoingDragLeave()
{
    OnServant<bool>(
        [](Servant& servant)
        {
            servant.DragLeave();
            return true;
        },
        false);
}

// The renderer runs on the servant's thread while the caller is blocked here. It must not wait for
// anything the calling thread holds, nor call back into these functions, which would queue work
// for the thread it occupies.
DWORD X11Selections::OutgoingDrop(int x, int y, DWORD allowed, const std::vector<std::string>& targets,
                                  const std::function<bool(const std::string&, std::vector<BYTE>&)>& render)
{
    return OnServant<DWORD>([x, y, allowed, &targets, &render](Servant& servant)
                            { return servant.Drop(x, y, allowed, targets, render); },
                            0);
}
} // namespace wl::x11
