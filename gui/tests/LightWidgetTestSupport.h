/*
 * Test doubles for exercising light widgets: a widget with its own fill graphics, an input
 * manager, a drag source, a drop target and two commands that note event notifications. Input
 * handlers turn events into short strings in a trace vector owned by the test, so several objects
 * can share one trace and show the order of calls between them. The other doubles keep counters,
 * pointers or rectangles in public fields that a test reads or sets directly. The trace is held by
 * raw pointer, so it must outlive the objects writing to it.
 */
#pragma once

#include "foundation/containers/TStdConstValueIterator.h"
#include "foundation/core/ICommand.h"
#include "foundation/core/TIArgCommand.h"
#include "graphics/C2DGraphicsBase.h"
#include "graphics/DrawSurfaceHelpers.h"
#include "graphics/IDrawPatternSelect.h"
#include "graphics/IDrawSurface.h"
#include "gui/CKeyboardTarget.h"
#include "gui/CLightWidget.h"
#include "gui/CMouseTarget.h"
#include "gui/IInputManager.h"
#include "gui/IMouseEvent.h"
#include "gui/dragdrop/IDragDropSource.h"
#include "gui/dragdrop/IDragDropTarget.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Orvik::GUI::Testing
{
// Fills its area with one colour, counts its draws and can take the opacity
// itself.
class CFillGraphics : public Graphics::C2DGraphicsBase
{
public:
    void Draw(Graphics::IDrawSurface& surface) override
    {
        ++draws;
        // The stored opacity scales alpha: alpha 0.8 with an accepted opacity of 0.5 draws at 0.4.
        // Without an accepted opacity the factor is 1.
        surface.GetSource().SetRGBA(red, green, blue, alpha * m_opacity);
        Graphics::FillRect(surface, Core::C2DRectangle(Core::C2DPoint(), GetSize()));
    }
    // The point is ignored because one colour covers the whole area. Alpha 1.0 is the border
    // shared with IsTransparent, which answers the opposite.
    bool IsOpaque(const Core::C2DPoint&) const override { return alpha >= 1.0; }
    bool IsTransparent() const override { return alpha < 1.0; }
    // The result tells the caller whether the opacity was taken. A refusal also resets the factor,
    // so with takesOpacity false a call with 0.5 stores 1 and returns false. Changing takesOpacity
    // later has no effect on drawing until the next call.
    bool SetOpacity(double opacity) override
    {
        m_opacity = takesOpacity ? opacity : 1.0;
        return takesOpacity;
    }
    void ExcludeFromClip(Graphics::IDrawSurface& surface, const Core::C2DPoint& offset,
                         const Core::C2DRectangle& clip) override
    {
        // A translucent fill leaves the clip alone, since whatever lies beneath must still be
        // painted to show through.
        if (alpha >= 1.0)
        {
            C2DGraphicsBase::ExcludeFromClip(surface, offset, clip);
        }
    }
    // Asks the widget above it to redraw the rectangle.
    void AskRedraw(const Core::C2DRectangle& rect)
    {
        // The cast is to a reference, so an event object of another type throws std::bad_cast
        // instead of silently dropping the request.
        dynamic_cast<Core::TArgEventProvider<const Core::C2DRectangle&>&>(GetRedrawRequestEvent())
            .Notify(rect);
    }

    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    bool takesOpacity = false;
    int draws = 0;

private:
    double m_opacity = 1;
};

// A light widget over its own fill graphics that writes every call its
// mouse and keyboard handlers get into a trace, as "name: call".
class CTestLightWidget : public CLightWidget
{
public:
    CTestLightWidget(std::string widgetName, std::vector<std::string>* widgetTrace = nullptr)
        : name(std::move(widgetName)), trace(widgetTrace), m_mouse(*this), m_keyboard(*this)
    {
        // Called in the body because graphics is a member and exists only once the base
        // constructor has finished.
        ConnectGraphics();
    }
    // Disconnecting has to happen here: graphics is destroyed before the base destructor runs,
    // which would be too late.
    ~CTestLightWidget() override { DisconnectGraphics(); }

    Graphics::I2DGraphics& GetGraphics() override { return graphics; }
    IMouseTarget& GetMouseHandler() override { return m_mouse; }
    IKeyboardTarget& GetKeyboardHandler() override { return m_keyboard; }

    void Place(int x, int y, int width, int height)
    {
        SetPosition({x, y});
        SetSize({width, height});
    }
    // The trace gets the prefixed text and the hook the bare call: for a widget named "a", "leave"
    // is stored as "a: leave" and passed on as "leave". The trace is written first, so a hook
    // already finds the entry there. The hook runs even when there is no trace.
    void Record(const std::string& call)
    {
        if (trace != nullptr)
        {
            trace->push_back(name + ": " + call);
        }
        if (hook)
        {
            hook(call);
        }
    }

    CFillGraphics graphics;
    std::string name;
    std::vector<std::string>* trace;
    // Runs after each recorded call; it must not destroy this widget.
    std::function<void(const std::string&)> hook;
    // Whether mouse drags are consumed.
    bool consumeDrags = true;
    // Positions of the last event per call name.
    std::map<std::string, Core::C2DPoint> positions;

private:
    class CMouse : public CMouseTarget
    {
    public:
        explicit CMouse(CTestLightWidget& owner) : CMouseTarget(nullptr), m_owner(owner) {}
        void OnLeftButtonDown(const IMouseEvent& e) override { Note("left down", e); }
        void OnLeftButtonUp(const IMouseEvent& e) override { Note("left up", e); }
        void OnLeftClick(const IMouseEvent& e) override { Note("left click", e); }
        void OnLeftDoubleClick(const IMouseEvent& e) override { Note("left double", e); }
        void OnRightButtonDown(const IMouseEvent& e) override { Note("right down", e); }
        void OnRightButtonUp(const IMouseEvent& e) override { Note("right up", e); }
        void OnRightClick(const IMouseEvent& e) override { Note("right click", e); }
        void OnRightDoubleClick(const IMouseEvent& e) override { Note("right double", e); }
        void OnMouseEnter(const IMouseEvent& e) override { Note("enter", e); }
        void OnMouseMove(const IMouseEvent& e) override { Note("move", e); }
        // This event type carries no position here, so the call skips Note and positions gets no
        // "leave" entry.
        void OnMouseLeave(const IEvent&) override { m_owner.Record("leave"); }
        bool OnMouseDrag(const IMouseEvent& e) override
        {
            // Noted before consumeDrags is read, so a hook reacting to "drag" can still change the
            // answer for this same event.
            Note("drag", e);
            return m_owner.consumeDrags;
        }
        void OnMouseWheel(const IMouseWheelEvent&) override { m_owner.Record("wheel"); }

    private:
        void Note(const std::string& call, const IMouseEvent& event)
        {
            // Stored before Record, so a hook can look up the position of the call it is being
            // told about.
            m_owner.positions[call] = event.GetPosition();
            m_owner.Record(call);
        }
        CTestLightWidget& m_owner;
    };

    class CKeyboard : public CKeyboardTarget
    {
    public:
        explicit CKeyboard(CTestLightWidget& owner) : CKeyboardTarget(nullptr), m_owner(owner) {}
        void OnKeyDown(const IKeyEvent&) override { m_owner.Record("key down"); }
        void OnKeyUp(const IKeyEvent&) override { m_owner.Record("key up"); }
        // Accepts every key, and leaves no trace entry for the question.
        bool WantsKey(const IKeyEvent&) override { return true; }
        void OnSetFocus(const IEvent&) override { m_owner.Record("set focus"); }
        void OnKillFocus(const IEvent&) override { m_owner.Record("kill focus"); }

    private:
        CTestLightWidget& m_owner;
    };

    CMouse m_mouse;
    CKeyboard m_keyboard;
};

// Counts the questions for its position: how many of a parent's children a
// search or a paint met.
class CPositionCountingWidget : public CTestLightWidget
{
public:
    using CTestLightWidget::CTestLightWidget;
    // Calls made by the test itself count too, so compare against a value taken just before the
    // action, or reset the counter.
    Core::C2DPoint GetPosition() const override
    {
        ++positions;
        return CTestLightWidget::GetPosition();
    }
    // Hides the base class's map of the same name; the mouse handler still fills that map, as it
    // works through a CTestLightWidget reference. Mutable because GetPosition is const.
    mutable int positions = 0;
};

// Records what light widgets tell their manager.
class CRecordingInputManager : public IInputManager
{
public:
    // Only swaps the pointer and hands back the previous one; neither widget is told about the
    // change.
    ILightWidget* SetFocusedWidget(ILightWidget* widget) override
    {
        ILightWidget* const old = focused;
        focused = widget;
        return old;
    }
    ILightWidget* GetFocusedWidget() override { return focused; }
    void UpdateAutoFocus() override { ++autoFocusUpdates; }
    ILightWidget* SetMouseCapture(ILightWidget* widget) override
    {
        ILightWidget* const old = capture;
        capture = widget;
        return old;
    }
    ILightWidget* GetMouseCapture() override { return capture; }
    // While nothing holds the capture, a null argument yields true.
    bool IsMouseCaptured(const ILightWidget* widget) override { return widget == capture; }
    void RegisterDragSource(bool add) override
    {
        dragSources += add ? 1 : -1;
        // Keeps the lowest balance ever reached, so an unmatched removal stays visible. Add,
        // remove, remove, add gives 1, 0, -1, 0: the final count looks balanced, but the lowest is
        // -1.
        lowestDragSources = std::min(lowestDragSources, dragSources);
    }
    // A type's first use starts from 0, and its entry stays after balanced calls, so check for a
    // zero value, not for an empty map.
    void RegisterDropType(const char* type, bool add) override { dropTypes[type] += add ? 1 : -1; }
    // Keeps order and repeats, and leaves focused and capture as they were. The pointers may
    // outlive their widgets, so compare them but do not dereference them.
    void RemoveWidget(ILightWidget* widget) override { removed.push_back(widget); }

    ILightWidget* focused = nullptr;
    ILightWidget* capture = nullptr;
    int autoFocusUpdates = 0;
    int dragSources = 0;
    int lowestDragSources = 0;
    std::map<std::string, int> dropTypes;
    std::vector<ILightWidget*> removed;
};
// A drag source over the whole widget that records its calls in a trace.
class CFakeDragSource : public IDragDropSource
{
public:
    // The trace must not be null: unlike in CTestLightWidget, it is written without a check.
    CFakeDragSource(std::string sourceName, std::vector<std::string>* sourceTrace)
        : name(std::move(sourceName)), trace(sourceTrace)
    {
    }
    bool IsDragSourceAt(const Core::C2DPoint&) override { return accepts; }
    Graphics::I2DGraphics* GetDragImage() override { return nullptr; }
    Core::C2DPoint GetDragImageOrigin() override { return {1, 2}; }
    bool HasFormat(const char*) override { return true; }
    int BeginDrag(const Core::C2DPoint&, const IMouseEvent& event) override
    {
        // Taken from the event; the separate point argument is ignored.
        start = event.GetPosition();
        trace->push_back(name + ": begin");
        return 1;
    }
    bool GiveFeedback(int) override { return false; }
    void EndDrag(int) override { trace->push_back(name + ": end"); }
    Containers::IConstValueIterator<const char*>* CreateFormatsIterator() override { return nullptr; }
    bool ProvideData(System::IClipboard*, const char*) override { return false; }

    std::string name;
    std::vector<std::string>* trace;
    Core::C2DPoint start;
    bool accepts = true;
};

// A drop target over the whole widget for the given formats; records its
// calls in a trace.
class CFakeDropTarget : public IDragDropTarget
{
public:
    CFakeDropTarget(std::string targetName, std::vector<std::string>* targetTrace,
                    std::vector<std::string> targetFormats)
        : name(std::move(targetName)), trace(targetTrace), formats(std::move(targetFormats))
    {
    }
    bool IsDropTargetAt(const Core::C2DPoint&) override { return true; }
    Containers::IConstValueIterator<const char*>* CreateFormatsIterator() override
    {
        // A new iterator is allocated on each call and no pointer to it is kept, so releasing it
        // falls to the caller.
        return new Containers::TStdConstValueIterator<const char*, std::vector<std::string>, CName>(formats);
    }
    int DragEnter(System::IClipboard*, const IMouseEvent& event, int) override
    {
        return Note("enter", event);
    }
    int DragOver(System::IClipboard*, const IMouseEvent& event, int) override { return Note("over", event); }
    void DragLeave() override { trace->push_back(name + ": leave"); }
    int QueryDrop(System::IClipboard*, const IMouseEvent& event, int) override
    {
        return Note("query", event);
    }
    int Drop(System::IClipboard*, const IMouseEvent& event, int) override { return Note("drop", event); }

    std::string name;
    std::vector<std::string>* trace;
    std::vector<std::string> formats;
    Core::C2DPoint last;

private:
    struct CName
    {
        // Takes the string by reference because the returned pointer leads into its buffer; a copy
        // would be gone on return. The pointer holds only while that string is neither changed nor
        // destroyed.
        const char* operator()(const std::string& text) const { return text.c_str(); }
    };
    // Shared by enter, over, query and drop, which therefore all answer 1. DragLeave bypasses it,
    // so last still holds the position from before the leave.
    int Note(const std::string& call, const IMouseEvent& event)
    {
        last = event.GetPosition();
        trace->push_back(name + ": " + call);
        return 1;
    }
};

// Keeps the rectangles an event was notified with.
class CRectangles : public Core::TIArgCommand<const Core::C2DRectangle&>
{
public:
    // Stores a copy in order of arrival, without merging equal or overlapping rectangles.
    void Execute(const Core::C2DRectangle& rect) override { rects.push_back(rect); }
    std::vector<Core::C2DRectangle> rects;
};

// Counts notifications of events that carry no argument.
class CCount : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};
} // namespace Orvik::GUI::Testing
