#pragma once

#include "skin/wrappers/ParamWidgetEntries.h"

namespace Orvik::AppEngine
{
// The published settings of graph widgets: axis settings under prefixes,
// orientation, extra pixels and drawer switches. Widget classes are
// template parameters; every step tries all its entries.

// A curve viewer's orientation as prefix + "orientation".
template <class Viewer>
bool PublishCurveOrientation(const CElementContext& context, Viewer& viewer, const std::string& prefix)
{
    CParamEntryRow row;
    row.type = DataModel::Objects::kParamTypeBoolean;
    row.max = 1.0;
    row.defaultValue = viewer.IsVertical() ? 1.0 : 0.0;
    row.texts = "horizontal;vertical";
    row.attributes = EInfoAttributes::kObject;
    return PublishWritable(context, prefix + "orientation", row, &viewer, &Viewer::IsVertical,
                           &Viewer::SetVertical);
}

// The X and Y configurations of a curve viewer under prefix + "x_" and
// prefix + "y_", then its orientation.
template <class Viewer>
bool PublishCurveViewerAxes(const CElementContext& context, Viewer& viewer, const std::string& prefix)
{
    bool result = PublishViewerSettings(context, viewer.GetXConfig(), prefix + "x_");
    result = PublishViewerSettings(context, viewer.GetYConfig(), prefix + "y_") && result;
    return PublishCurveOrientation(context, viewer, prefix) && result;
}

// The X, Y and Z configurations of a surface viewer.
template <class Viewer> bool PublishSurfaceViewerAxes(const CElementContext& context, Viewer& viewer)
{
    bool result = PublishViewerSettings(context, viewer.GetXConfig(), "x_");
    result = PublishViewerSettings(context, viewer.GetYConfig(), "y_") && result;
    return PublishViewerSettings(context, viewer.GetZConfig(), "z_") && result;
}

// The pixels a zoomed drawer spans beyond its size, read-only.
template <class Drawer> bool PublishExtraPixels(const CElementContext& context, Drawer& drawer)
{
    const auto row = [](double current)
    {
        CParamEntryRow r;
        r.type = DataModel::Objects::kParamTypeInteger;
        r.max = std::numeric_limits<int>::max();
        r.defaultValue = current;
        return r;
    };
    Core::IEventProvider* changed = &drawer.GetExtraPixelsChangedEvent();
    const bool x = PublishReadOnly(context, "x_extra_pixels", row(drawer.GetXExtraPixels()), &drawer,
                                   &Drawer::GetXExtraPixels, changed);
    return PublishReadOnly(context, "y_extra_pixels", row(drawer.GetYExtraPixels()), &drawer,
                           &Drawer::GetYExtraPixels, changed) &&
           x;
}

// A boolean switch of a drawer with its texts.
template <class T, class B, class C>
bool PublishSwitch(const CElementContext& context, const char* property, const char* texts, T& object,
                   bool (B::*getter)() const, void (C::*setter)(bool))
{
    CParamEntryRow row;
    row.type = DataModel::Objects::kParamTypeBoolean;
    row.max = 1.0;
    row.defaultValue = (object.*getter)() ? 1.0 : 0.0;
    row.texts = texts;
    row.attributes = EInfoAttributes::kObject;
    return PublishWritable(context, property, row, &object, getter, setter);
}

template <class Drawer> bool PublishAntiAlias(const CElementContext& context, Drawer& drawer)
{
    return PublishSwitch(context, "anti_alias", "Off;On", drawer, &Drawer::GetAntiAlias,
                         &Drawer::SetAntiAlias);
}

template <class Drawer> bool PublishPaused(const CElementContext& context, Drawer& drawer)
{
    return PublishSwitch(context, "paused", "running;paused", drawer, &Drawer::IsPaused, &Drawer::SetPaused);
}

// A count from 0 on, with the element's range attributes.
template <class T, class V, class B, class C>
bool PublishCount(const CElementContext& context, const char* property, T& object, V (B::*getter)() const,
                  void (C::*setter)(int))
{
    CParamEntryRow row;
    row.type = DataModel::Objects::kParamTypeInteger;
    row.max = std::numeric_limits<int>::max();
    row.defaultValue = (object.*getter)();
    row.attributes = EInfoAttributes::kParam;
    return PublishWritable(context, property, row, &object, getter, setter);
}

template <class Grid> bool PublishSubdivisionCounts(const CElementContext& context, Grid& grid)
{
    const bool x =
        PublishCount(context, "x_subdiv_count", grid, &Grid::GetXSubdivCount, &Grid::SetXSubdivCount);
    return PublishCount(context, "y_subdiv_count", grid, &Grid::GetYSubdivCount, &Grid::SetYSubdivCount) && x;
}

// The XY graph's style (0 dots, 1 curve; other numbers reach the drawer,
// which shows them as out of bounds) and its positions count.
template <class Drawer> bool PublishXYGraphEntries(const CElementContext& context, Drawer& drawer)
{
    CParamEntryRow style;
    style.type = DataModel::Objects::kParamTypeInteger;
    style.max = 1.0;
    style.defaultValue = static_cast<int>(drawer.GetGraphStyle());
    style.texts = "Dots;Curve";
    style.attributes = EInfoAttributes::kObject;
    const bool styled = PublishWritable(context, "graph_style", style, &drawer, &Drawer::GetGraphStyle,
                                        &Drawer::SetGraphStyle);
    return PublishCount(context, "positions_count", drawer, &Drawer::GetPositionsCount,
                        &Drawer::SetPositionsCount) &&
           styled;
}
} // namespace Orvik::AppEngine
