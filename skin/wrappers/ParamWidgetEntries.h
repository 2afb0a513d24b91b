#pragma once

#include "skin/wrappers/PublishedEntry.h"

#include "foundation/containers/IConstNamedAttributes.h"

#include <limits>
#include <string>

namespace Orvik::AppEngine
{
// The published settings and states of parameter widgets, named id + "." +
// prefix + property. The widget classes are template parameters, so that
// the skin UI factory instantiates them over its own bindings; every step
// tries all its entries and returns whether every one was taken.

// An axis configuration's positions_count (its current count), zoom (1 to
// the element's prefix + "max_zoom", 10 without) and offset. The reverse
// entry belongs to the factory's reverse attribute step.
template <class Config>
bool PublishViewerSettings(const CElementContext& context, Config& config, const std::string& prefix)
{
    using DataModel::Objects::kParamTypeInteger;
    CParamEntryRow count;
    count.type = kParamTypeInteger;
    count.max = std::numeric_limits<int>::max();
    count.defaultValue = config.GetPositionsCount();
    count.attributes = EInfoAttributes::kParam;
    CParamEntryRow zoom;
    zoom.min = 1.0;
    zoom.max = context.GetAttributes().GetDouble((prefix + "max_zoom").c_str(), 10.0);
    zoom.defaultValue = config.GetZoom();
    zoom.attributes = EInfoAttributes::kParam;
    CParamEntryRow offset;
    offset.max = 1.0;
    offset.defaultValue = config.GetOffset();
    offset.attributes = EInfoAttributes::kObject;
    bool result = PublishWritable(context, prefix + "positions_count", count, &config,
                                  &Config::GetPositionsCount, &Config::SetPositionsCount);
    result = PublishWritable(context, prefix + "zoom", zoom, &config, &Config::GetZoom, &Config::SetZoom,
                             &config.GetZoomChangedEvent()) &&
             result;
    return PublishWritable(context, prefix + "offset", offset, &config, &Config::GetOffset,
                           &Config::SetOffset, &config.GetOffsetChangedEvent()) &&
           result;
}

// A parameter control's normalised position as prefix + "value": a real
// number from 0 to 1 shown with two decimals, following the control's
// position and gestures; its attributes are those of "value" for every
// prefix.
template <class Control>
bool PublishControlValue(const CElementContext& context, Control& control, const std::string& prefix)
{
    CParamEntryRow row;
    row.max = 1.0;
    row.defaultValue = control.GetPosition();
    row.format = "%.2f";
    row.attributes = EInfoAttributes::kObject;
    row.attributePrefix = "value";
    return PublishWritable(context, prefix + "value", row, &control, &Control::GetPosition,
                           &Control::SetPosition, &control.GetPositionChangedEvent(), &control.GetCapture());
}

// A meter's position as the read-only "value".
template <class Viewer> bool PublishMeterValue(const CElementContext& context, Viewer& viewer)
{
    CParamEntryRow row;
    row.max = 1.0;
    row.defaultValue = viewer.GetPosition();
    row.format = "%.2f";
    return PublishReadOnly(context, "value", row, &viewer, &Viewer::GetPosition,
                           &viewer.GetPositionChangedEvent(), &viewer.GetParamCaptureState());
}

// The pushed flag of a pushable widget, read-only for the model.
template <class State> bool PublishPushedState(const CElementContext& context, State& state)
{
    CParamEntryRow row;
    row.name = "Pushed";
    row.type = DataModel::Objects::kParamTypeBoolean;
    row.max = 1.0;
    row.defaultValue = state.IsPushed() ? 1.0 : 0.0;
    row.texts = "up;down";
    return PublishParamEntry(
        context, "pushed", row, EEntryAccess::kReadOnly,
        [&]
        {
            return new DataModel::TCaptureValueWrapper<State, DataModel::Objects::IConstParamInfo,
                                                       DataModel::Objects::CParamInfo, bool, bool>(
                &state, &State::IsPushed, &State::SetPushed, &state.GetPushedChangedEvent(), nullptr);
        });
}

// The loop flag of a parameter button.
template <class Button> bool PublishLoop(const CElementContext& context, Button& button)
{
    CParamEntryRow row;
    row.name = "Loop";
    row.type = DataModel::Objects::kParamTypeBoolean;
    row.max = 1.0;
    row.defaultValue = button.GetLoop() ? 1.0 : 0.0;
    row.texts = "false;true";
    row.attributes = EInfoAttributes::kObject;
    return PublishWritable(context, "loop", row, &button, &Button::GetLoop, &Button::SetLoop);
}

// The scratch pad's pixel range of each axis, as stored (unscaled).
template <class Pad> bool PublishPixelRanges(const CElementContext& context, Pad& pad)
{
    const auto row = [](int current)
    {
        CParamEntryRow r;
        r.type = DataModel::Objects::kParamTypeInteger;
        r.max = std::numeric_limits<int>::max();
        r.defaultValue = current;
        r.attributes = EInfoAttributes::kParam;
        return r;
    };
    bool result = PublishWritable(context, "x_pixel_range", row(pad.GetXPixelRange()), &pad,
                                  &Pad::GetXPixelRange, &Pad::SetXPixelRange);
    result = PublishWritable(context, "y_pixel_range", row(pad.GetYPixelRange()), &pad, &Pad::GetYPixelRange,
                             &Pad::SetYPixelRange) &&
             result;
    return PublishWritable(context, "z_pixel_range", row(pad.GetZPixelRange()), &pad, &Pad::GetZPixelRange,
                           &Pad::SetZPixelRange) &&
           result;
}
} // namespace Orvik::AppEngine
