/*
 * Provides hand-driven doubles for mouse, wheel, double click, key, window and widget state. A
 * test writes the public fields and then notifies the matching event provider itself; apart from
 * the window's SetVisible, no method here raises an event. Listeners get the provider as an
 * interface reference and fetch the value through a getter, so a field has to be set before its
 * event is raised. CTestInputs groups the input types so that one template argument can carry them
 * all.
 */
#pragma once

#include "gui/IWidgetBase.h"

#include "foundation/core/CEventProvider.h"

#include <string>

namespace Orvik::AppEngine::Testing
{
// Stand-ins for the input-state objects of the skin UI factory: they keep
// what their constructors got and expose the state the publishers read.
class CTestMousePosition
{
public:
    CTestMousePosition(GUI::IWidgetBase* owner, double pixelScale) : widget(owner), scale(pixelScale)
    {
        ++made;
    }
    // Counts constructions over the whole process and is not reset here, so a test should compare
    // it with the value it had before.
    static inline int made = 0;
    // Only the widget coordinates are divided by the scale: x = 30 at scale 2 reads as 15, while
    // GetScreenX gives 1030. The scale must not be 0.
    double GetX() const { return x / scale; }
    double GetY() const { return y / scale; }
    double GetScreenX() const { return x + 1000.0; }
    double GetScreenY() const { return y + 500.0; }
    Core::IEventProvider& GetXChangedEvent() { return xChanged; }
    Core::IEventProvider& GetYChangedEvent() { return yChanged; }

    GUI::IWidgetBase* widget;
    double scale;
    double x = 0.0;
    double y = 0.0;
    Core::CEventProvider xChanged;
    Core::CEventProvider yChanged;
};

class CTestMouseButtons
{
public:
    explicit CTestMouseButtons(GUI::IWidgetBase*) { last = this; }
    // The latest one made, for the tests to drive.
    static inline CTestMouseButtons* last = nullptr;
    double GetState() const { return state; }
    Core::IEventProvider& GetStateChangedEvent() { return changed; }
    double state = 0.0;
    Core::CEventProvider changed;
};

class CTestMouseWheel
{
public:
    explicit CTestMouseWheel(GUI::IWidgetBase*) {}
    Core::IEventProvider& GetWheelUpEvent() { return up; }
    Core::IEventProvider& GetWheelDownEvent() { return down; }
    Core::CEventProvider up;
    Core::CEventProvider down;
};

class CTestDoubleClick
{
public:
    explicit CTestDoubleClick(GUI::IWidgetBase*) {}
    Core::IEventProvider& GetDoubleClickEvent() { return clicked; }
    Core::CEventProvider clicked;
};

class CTestKeys
{
public:
    // A fixed underlying type, as the key values may come from anywhere.
    enum EKey : int
    {
        kCharacter = 0,
        kEnter = 1,
        kUnknown = 38
    };

    // The text is kept as a std::string, so handledKeys must not be null.
    CTestKeys(GUI::IWidgetBase*, const char* handledKeys) : handled(handledKeys) {}
    EKey GetKey() const { return key; }
    // The pointer is good only until characters is next modified or the object goes away.
    const char* GetCharacters() const { return characters.c_str(); }
    Core::IEventProvider& GetKeyEvent() { return keyEvent; }
    Core::IEventProvider& GetKeyChangedEvent() { return keyChanged; }
    Core::IEventProvider& GetCharactersChangedEvent() { return charactersChanged; }

    std::string handled;
    EKey key = kUnknown;
    std::string characters;
    Core::CEventProvider keyEvent;
    Core::CEventProvider keyChanged;
    Core::CEventProvider charactersChanged;
};

struct CTestInputs
{
    using MousePosition = CTestMousePosition;
    using MouseButtons = CTestMouseButtons;
    using MouseWheel = CTestMouseWheel;
    using DoubleClick = CTestDoubleClick;
    using KeyDown = CTestKeys;
    using KeyUp = CTestKeys;
};

// A window controller with positions that mean unset at 2^53.
class CTestWindowController
{
public:
    bool IsVisible() const { return visible; }
    // Notifies on each call, even when the value stays the same; the position setters below store
    // without notifying.
    void SetVisible(bool value)
    {
        visible = value;
        visibleChanged.Notify();
    }
    Core::IEventProvider& GetVisibleChangedEvent() { return visibleChanged; }
    bool IsModal() const { return modal; }
    void SetModal(bool value) { modal = value; }
    double GetHPosition() const { return h; }
    void SetHPosition(double value) { h = value; }
    Core::IEventProvider& GetHPositionChangedEvent() { return hChanged; }
    double GetVPosition() const { return v; }
    void SetVPosition(double value) { v = value; }
    Core::IEventProvider& GetVPositionChangedEvent() { return vChanged; }

    bool visible = false;
    bool modal = true;
    // From 2^53 on, a double no longer holds every integer: adding 1.0 to this value rounds back
    // to it.
    double h = 9007199254740992.0;
    double v = 9007199254740992.0;
    Core::CEventProvider visibleChanged;
    Core::CEventProvider hChanged;
    Core::CEventProvider vChanged;
};

class CTestSkinWidget
{
public:
    double GetWindowOpacity() const { return opacity; }
    void SetWindowOpacity(double value) { opacity = value; }
    bool IsLoaded() const { return loaded; }
    Core::IEventProvider& GetLoadedChangedEvent() { return loadedChanged; }
    double opacity = 1.0;
    bool loaded = true;
    Core::CEventProvider loadedChanged;
};
} // namespace Orvik::AppEngine::Testing
