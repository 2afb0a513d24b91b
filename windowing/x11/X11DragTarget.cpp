/*
 * Answers the XDND messages that another program sends while dragging over this thread's windows.
 * An enter message records the source and publishes its offered types through X11Selections.
 * Position messages then ask the external drag sink for an effect and report it back, and a leave
 * or drop ends the drag. The state between messages is thread-local, and later messages count only
 * if they come from the recorded source on the same display.
 */
#include "windowing/x11/X11DragTarget.h"

#include "windowing/x11/X11Connection.h"
#include "windowing/x11/X11Selections.h"
#include "windowing/x11/X11Xdnd.h"
#include "system/platform/clipboard/IExternalDragSink.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace wl::x11
{
namespace
{
// More offered types than this are ignored.
constexpr long kMaxOfferedTypes = 1024;
// The pointer button held while another program drags (MK_LBUTTON).
constexpr DWORD kDragKeys = 0x0001;

// The drag another program makes over this thread's windows.
struct DragState
{
    // Source and display together identify the drag. The last position and allowed effects are
    // kept because the drop handling takes them from here, not from its own message.
    Display* display = nullptr;
    Window source = None;
    bool active = false;
    POINT last{0, 0};
    DWORD allowed = 0;
};

thread_local DragState t_drag;

// Atoms are the server's: interned once per thread.
const XdndAtoms& AtomsOf(Display* display)
{
    thread_local std::optional<XdndAtoms> atoms;
    if (!atoms)
    {
        atoms.emplace(display);
    }
    return *atoms;
}

// Gives an empty string for None or an atom without a name, which OfferedTypes uses to drop unused
// slots.
std::string NameOf(Display* display, Atom atom)
{
    char* const name = atom != None ? XGetAtomName(display, atom) : nullptr;
    std::string result = name != nullptr ? name : "";
    XFree(name);
    return result;
}

// The offered types: the three of the message, or the source's type list.
std::vector<std::string> OfferedTypes(Display* display, const XdndAtoms& atoms,
                                      const XClientMessageEvent& event)
{
    std::vector<Atom> types;
    const auto source = static_cast<Window>(event.data.l[0]);
    unsigned char* data = nullptr;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    // Bit 0 of the second word says that the source offers more than three types and lists them in
    // a property. If that property cannot be read as atoms, the three in the message are used
    // instead.
    if ((event.data.l[1] & 1) != 0 &&
        XGetWindowProperty(display, source, atoms.typeList, 0, kMaxOfferedTypes, False, XA_ATOM, &type,
                           &format, &count, &after, &data) == Success &&
        type == XA_ATOM && format == 32)
    {
        // Xlib returns format 32 data as an array of longs, which are 8 bytes on 64-bit Linux, so
        // reading it as 32-bit integers would split the atoms.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        types.assign(values, values + count);
    }
    else
    {
        for (int i = 2; i < 5; ++i)
        {
            types.push_back(static_cast<Atom>(event.data.l[i]));
        }
    }
    XFree(data);
    std::vector<std::string> names;
    for (const Atom atom : types)
    {
        std::string name = NameOf(display, atom);
        if (!name.empty())
        {
            names.push_back(std::move(name));
        }
    }
    return names;
}

// Sends an XDND message with the data words after the target window.
void Send(Display* display, Window source, Window target, Atom type, long first, long second, long fourth)
{
    // The event is addressed to the source, while the first data word names our window. Word 3
    // stays zero, and the flush keeps the reply from waiting in the output buffer while the source
    // expects it.
    XEvent reply{};
    reply.xclient.type = ClientMessage;
    reply.xclient.display = display;
    reply.xclient.window = source;
    reply.xclient.message_type = type;
    reply.xclient.format = 32;
    reply.xclient.data.l[0] = static_cast<long>(target);
    reply.xclient.data.l[1] = first;
    reply.xclient.data.l[2] = second;
    reply.xclient.data.l[4] = fourth;
    XSendEvent(display, source, False, NoEventMask, &reply);
    XFlush(display);
}

// Clears the offer along with the state, so the types of a finished drag are no longer published.
void Forget()
{
    t_drag = DragState{};
    X11Selections::SetExternalDrag({});
}
} // namespace

void X11DragTarget::Advertise(X11Connection& connection, unsigned long window)
{
    // A long, not a 32-bit integer, because Xlib reads format 32 property data as longs.
    const long version = kXdndVersion;
    XChangeProperty(connection.display, window, AtomsOf(connection.display).aware, XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&version), 1);
}

bool X11DragTarget::Handle(X11Connection& connection, const void* clientMessage)
{
    const auto& event = *static_cast<const XClientMessageEvent*>(clientMessage);
    Display* const display = connection.display;
    const XdndAtoms& atoms = AtomsOf(display);
    const auto source = static_cast<Window>(event.data.l[0]);
    IExternalDragSink* const sink = ExternalDragSink();
    if (event.format != 32)
    {
        return false;
    }
    if (event.message_type == atoms.enter)
    {
        // A new enter can arrive without a leave for the previous drag, so the sink is told that
        // one has ended first.
        if (t_drag.active && sink != nullptr)
        {
            sink->ExternalDragLeave();
        }
        Forget();
        t_drag.display = display;
        t_drag.source = source;
        // The top byte carries the protocol version: 0x05000001 means version 5 with the type list
        // bit set. A version above ours leaves the drag inactive, and its later messages are
        // swallowed without a reply.
        t_drag.active = (event.data.l[1] >> 24) <= kXdndVersion;
        if (t_drag.active)
        {
            X11Selections::SetExternalDrag(OfferedTypes(display, atoms, event));
        }
        return true;
    }
    if (event.message_type != atoms.position && event.message_type != atoms.leave &&
        event.message_type != atoms.drop)
    {
        return false;
    }
    // Still reported as handled: the message is XDND's, but it does not belong to the current
    // drag.
    if (!t_drag.active || t_drag.display != display || t_drag.source != source)
    {
        return true;
    }
    if (event.message_type == atoms.position)
    {
        // Root coordinates are packed as x in the high 16 bits and y in the low: 0x03200258 is x =
        // 800, y = 600.
        t_drag.last = POINT{static_cast<LONG>((event.data.l[2] >> 16) & 0xFFFF),
                            static_cast<LONG>(event.data.l[2] & 0xFFFF)};
        t_drag.allowed = EffectOfAction(atoms, static_cast<Atom>(event.data.l[4]));
        const DWORD effect =
            sink != nullptr ? sink->ExternalDragOver(t_drag.last.x, t_drag.last.y, kDragKeys, t_drag.allowed)
                            : 0;
        // Bit 1: positions are wanted on every move.
        Send(display, source, event.window, atoms.status, (effect != 0 ? 1 : 0) | 2, 0,
             static_cast<long>(ActionOfEffect(atoms, effect)));
        return true;
    }
    if (event.message_type == atoms.leave)
    {
        if (sink != nullptr)
        {
            sink->ExternalDragLeave();
        }
        Forget();
        return true;
    }
    // Without a sink the effect is 0, and the source is told that the drop failed.
    const DWORD effect =
        sink != nullptr ? sink->ExternalDrop(t_drag.last.x, t_drag.last.y, kDragKeys, t_drag.allowed) : 0;
    // Must follow ExternalDrop, so that the offer is still published while the sink takes the
    // data. The finished message comes last, since the source may discard its data once it
    // arrives.
    Forget();
    Send(display, source, event.window, atoms.finished, effect != 0 ? 1 : 0,
         static_cast<long>(ActionOfEffect(atoms, effect)), 0);
    return true;
}
} // namespace wl::x11
