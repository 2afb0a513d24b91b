#pragma once

#include "skin/wrappers/CWindowTitle.h"
#include "skin/wrappers/PublishedEntry.h"

#include "skin/model/CSkinModelFactory.h"
#include "skin/parser/skinmodel/AddOwnedObject.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"

#include "gui/IWidgetBase.h"

#include "foundation/containers/IConstNamedAttributes.h"

#include <cfloat>
#include <climits>
#include <string>

namespace Orvik::GUI
{
class CDragDropSourceBase;
class CDragDropTargetBase;
} // namespace Orvik::GUI

namespace Orvik::AppEngine
{
// The published state of widgets, windows and the skin root. Classes of the
// skin UI factory (window controllers, skin widgets, input-state objects)
// are template parameters.

// A widget's or window's keyboard focus and opacity.
bool PublishFocus(const CElementContext& context, GUI::IObject& object);
bool PublishOpacity(const CElementContext& context, GUI::IObject& object);
// Whether the mouse is over the widget (read-only).
bool PublishMouseOver(const CElementContext& context, GUI::IWidgetBase& widget);
// The drag source's enabled state (from "drag_enabled"), dragging flag and
// operation; the drop target's enabled state, dropping flag, operation and
// dropped event. All are tried; nothing without an id.
bool PublishDragSourceEntries(const CElementContext& context, GUI::CDragDropSourceBase& source);
bool PublishDropTargetEntries(const CElementContext& context, GUI::CDragDropTargetBase& target);

// Publishes the event under id + "." + property when referenced; the model
// does not own it.
bool PublishEvent(const CElementContext& context, const std::string& property, Core::IEventProvider& event);

// The four mouse-position entries over one object made for the first
// referenced one (Position(widget, pixel scale)), kept by the model.
template <class Position> bool PublishMousePosition(const CElementContext& context, GUI::IWidgetBase& widget)
{
    if (!context.HasId())
    {
        return true;
    }
    Position* position = nullptr;
    bool result = true;
    struct Row
    {
        const char* property;
        double (Position::*getter)() const;
        bool x;
    };
    const Row rows[] = {
        {"mouse_position.x", &Position::GetX, true},
        {"mouse_position.y", &Position::GetY, false},
        {"mouse_screen_position.x", &Position::GetScreenX, true},
        {"mouse_screen_position.y", &Position::GetScreenY, false},
    };
    for (const Row& entry : rows)
    {
        if (!context.IsExposed(context.FullName(entry.property)))
        {
            continue;
        }
        if (position == nullptr)
        {
            position = new Position(&widget, context.GetPixelScale());
            AddOwnedObject(context.GetModel(), position);
        }
        CParamEntryRow row;
        row.min = -DBL_MAX;
        row.max = DBL_MAX;
        row.attributes = EInfoAttributes::kObject;
        result = PublishReadOnly(context, entry.property, row, position, entry.getter,
                                 entry.x ? &position->GetXChangedEvent() : &position->GetYChangedEvent()) &&
                 result;
    }
    return result;
}

// The buttons held over the widget: 1 left, 2 right, 4 middle, summed.
template <class Buttons> bool PublishMouseDown(const CElementContext& context, GUI::IWidgetBase& widget)
{
    if (!context.HasId() || !context.IsExposed(context.FullName("mouse_down")))
    {
        return true;
    }
    auto* buttons = new Buttons(&widget);
    AddOwnedObject(context.GetModel(), buttons);
    CParamEntryRow row;
    row.max = 7.0;
    row.attributes = EInfoAttributes::kObject;
    return PublishReadOnly(context, "mouse_down", row, buttons, &Buttons::GetState,
                           &buttons->GetStateChangedEvent());
}

// The wheel events over one object, both tried.
template <class Wheel> bool PublishMouseWheel(const CElementContext& context, GUI::IWidgetBase& widget)
{
    if (!context.HasId())
    {
        return true;
    }
    const bool up = context.IsExposed(context.FullName("mouse_wheel_up"));
    const bool down = context.IsExposed(context.FullName("mouse_wheel_down"));
    if (!up && !down)
    {
        return true;
    }
    auto* wheel = new Wheel(&widget);
    AddOwnedObject(context.GetModel(), wheel);
    const bool upResult = PublishEvent(context, "mouse_wheel_up", wheel->GetWheelUpEvent());
    return PublishEvent(context, "mouse_wheel_down", wheel->GetWheelDownEvent()) && upResult;
}

template <class DoubleClick> bool PublishDoubleClick(const CElementContext& context, GUI::IWidgetBase& widget)
{
    if (!context.HasId() || !context.IsExposed(context.FullName("mouse_double_clicked")))
    {
        return true;
    }
    auto* clicks = new DoubleClick(&widget);
    AddOwnedObject(context.GetModel(), clicks);
    return PublishEvent(context, "mouse_double_clicked", clicks->GetDoubleClickEvent());
}

// A key group ("key_pressed" or "key_released"): when the group is
// referenced, the key object (Keys(widget, "handled_keys")), its event, the
// characters when referenced themselves, and the key (always), in order; a
// failed event or characters entry ends the group.
template <class Keys>
bool PublishKeyGroup(const CElementContext& context, GUI::IWidgetBase& widget, const std::string& group)
{
    if (!context.HasId() || !context.IsExposed(context.FullName(group)))
    {
        return true;
    }
    const char* handled = context.GetAttributes().GetValue("handled_keys");
    auto* keys = new Keys(&widget, handled != nullptr ? handled : "");
    AddOwnedObject(context.GetModel(), keys);
    if (!context.GetModel().RegisterEventProvider(context.FullName(group).c_str(), &keys->GetKeyEvent(),
                                                  context.GetExposure(), false))
    {
        return false;
    }
    const std::string characters = group + ".characters";
    if (!PublishStringEntry(
            context, characters, nullptr, false, EEntryAccess::kReadOnly,
            [&]
            {
                return new DataModel::TConstCaptureValueWrapper<Keys, DataModel::Objects::IConstStringInfo,
                                                                DataModel::Objects::CStringInfo, const char*>(
                    keys, &Keys::GetCharacters, &keys->GetCharactersChangedEvent(), nullptr);
            }))
    {
        return false;
    }
    const std::string key = group + ".key";
    CParamEntryRow row;
    row.type = DataModel::Objects::kParamTypeInteger;
    row.max = 38.0;
    row.texts =
        "character;Enter;Space;Tab;Esc;Shift;Alt;Cmd;Ctrl;ArrowUp;ArrowDown;ArrowLeft;ArrowRight;PgUp;PgDn;"
        "Insert;Delete;Backspace;F1;F2;F3;F4;F5;F6;F7;F8;F9;F10;F11;F12;F13;F14;F15;F16;F17;F18;F19;F20;"
        "unknown";
    row.attributes = EInfoAttributes::kObject;
    return CreateParamEntry(
        context, context.FullName(key), key, row, EEntryAccess::kReadOnly,
        [&]
        {
            return new DataModel::TConstCaptureValueWrapper<Keys, DataModel::Objects::IConstParamInfo,
                                                            DataModel::Objects::CParamInfo,
                                                            decltype(keys->GetKey())>(
                keys, &Keys::GetKey, &keys->GetKeyChangedEvent(), nullptr);
        });
}

// The gated groups of a widget's state, in order: mouse over, positions,
// buttons, wheel, double-click, pressed keys, released keys, focus,
// opacity. A group runs only while every earlier one succeeded; within a
// group every entry is tried. Inputs names the input-state classes
// (MousePosition, MouseButtons, MouseWheel, DoubleClick, KeyDown, KeyUp).
template <class Inputs>
bool PublishWidgetStateEntries(const CElementContext& context, GUI::IWidgetBase& widget)
{
    bool result = true;
    const auto group = [&](auto&& step)
    {
        if (result)
        {
            result = step();
        }
    };
    group([&] { return PublishMouseOver(context, widget); });
    group([&] { return PublishMousePosition<typename Inputs::MousePosition>(context, widget); });
    group([&] { return PublishMouseDown<typename Inputs::MouseButtons>(context, widget); });
    group([&] { return PublishMouseWheel<typename Inputs::MouseWheel>(context, widget); });
    group([&] { return PublishDoubleClick<typename Inputs::DoubleClick>(context, widget); });
    group([&] { return PublishKeyGroup<typename Inputs::KeyDown>(context, widget, "key_pressed"); });
    group([&] { return PublishKeyGroup<typename Inputs::KeyUp>(context, widget, "key_released"); });
    group([&] { return PublishFocus(context, widget); });
    group([&] { return PublishOpacity(context, widget); });
    return result;
}

// The entries of the widget step, after the widget's attributes: the
// "enabled" state and entry (its result not counted), the drag source's and
// drop target's entries when the element has them (may be null), then the
// gated groups, which a failure so far leaves out.
template <class Inputs>
bool PublishWidgetEntries(const CElementContext& context, GUI::IWidgetBase& widget,
                          GUI::CDragDropSourceBase* source, GUI::CDragDropTargetBase* target)
{
    context.GetFactory().SetupEnabledAttribute(widget, context.GetAttributes(), nullptr);
    bool result = source == nullptr || PublishDragSourceEntries(context, *source);
    result = (target == nullptr || PublishDropTargetEntries(context, *target)) && result;
    return result && PublishWidgetStateEntries<Inputs>(context, widget);
}

// A window's entries: focus (a failure ends the step), opacity, then while
// all succeeded visible, modal and title, then both positions. The
// controller's positions are doubles, 2^53 meaning unset.
template <class Controller>
bool PublishWindowEntries(const CElementContext& context, GUI::IWindow& window, Controller& controller)
{
    if (!PublishFocus(context, window))
    {
        return false;
    }
    bool result = PublishOpacity(context, window);
    const auto flag = [](bool current)
    {
        CParamEntryRow row;
        row.type = DataModel::Objects::kParamTypeBoolean;
        row.max = 1.0;
        row.defaultValue = current ? 1.0 : 0.0;
        row.attributes = EInfoAttributes::kObject;
        return row;
    };
    if (result)
    {
        result = PublishWritable(context, "visible", flag(controller.IsVisible()), &controller,
                                 &Controller::IsVisible, &Controller::SetVisible,
                                 &controller.GetVisibleChangedEvent());
    }
    if (result)
    {
        result = PublishWritable(context, "modal", flag(controller.IsModal()), &controller,
                                 &Controller::IsModal, &Controller::SetModal);
    }
    if (result && context.HasId() && context.IsExposed(context.FullName("title")))
    {
        auto* title = new CWindowTitle(window);
        AddOwnedObject(context.GetModel(), title);
        result = PublishStringEntry(
            context, "title", title->Get(), true, EEntryAccess::kWritable,
            [&]
            {
                return new DataModel::TCaptureValueWrapper<CWindowTitle, DataModel::Objects::IConstStringInfo,
                                                           DataModel::Objects::CStringInfo, const char*,
                                                           const char*>(title, &CWindowTitle::Get,
                                                                        &CWindowTitle::Set, nullptr, nullptr);
            });
    }
    const auto position = [](const char* name, double current)
    {
        CParamEntryRow row;
        row.name = name;
        row.type = DataModel::Objects::kParamTypeInteger;
        row.max = INT_MAX;
        row.defaultValue = current;
        row.format = "%.0f";
        row.attributes = EInfoAttributes::kParam;
        return row;
    };
    const bool h = PublishWritable(context, "h_position", position("H Position", controller.GetHPosition()),
                                   &controller, &Controller::GetHPosition, &Controller::SetHPosition,
                                   &controller.GetHPositionChangedEvent());
    const bool v = PublishWritable(context, "v_position", position("V Position", controller.GetVPosition()),
                                   &controller, &Controller::GetVPosition, &Controller::SetVPosition,
                                   &controller.GetVPositionChangedEvent());
    return result && h && v;
}

// The skin root's "window.opacity" (unless the model holds that name
// already) and "window.loaded", over the hosting skin widget.
template <class SkinWidget>
bool PublishSkinRootEntries(const CElementContext& context, SkinWidget& widget, double defaultOpacity)
{
    bool result = true;
    const std::string opacity = "window.opacity";
    if (context.IsExposed(opacity) &&
        context.GetModel().GetObjectsDictionary()->Find(opacity.c_str()) == nullptr)
    {
        CParamEntryRow row;
        row.name = "Window Opacity";
        row.max = 1.0;
        row.defaultValue = defaultOpacity;
        row.format = "%.2f";
        row.attributes = EInfoAttributes::kObject;
        result = PublishParamEntryNamed(
            context, opacity, opacity, row, EEntryAccess::kWritable,
            [&]
            {
                return new DataModel::TCaptureValueWrapper<SkinWidget, DataModel::Objects::IConstParamInfo,
                                                           DataModel::Objects::CParamInfo, double, double>(
                    &widget, &SkinWidget::GetWindowOpacity, &SkinWidget::SetWindowOpacity, nullptr, nullptr);
            });
    }
    const std::string loaded = "window.loaded";
    CParamEntryRow row;
    row.name = "Window Loaded";
    row.type = DataModel::Objects::kParamTypeBoolean;
    row.max = 1.0;
    row.texts = "Not loaded;Loaded";
    return PublishParamEntryNamed(
               context, loaded, loaded, row, EEntryAccess::kReadOnly,
               [&]
               {
                   return new DataModel::TConstCaptureValueWrapper<
                       SkinWidget, DataModel::Objects::IConstParamInfo, DataModel::Objects::CParamInfo, bool>(
                       &widget, &SkinWidget::IsLoaded, &widget.GetLoadedChangedEvent(), nullptr);
               }) &&
           result;
}
} // namespace Orvik::AppEngine
