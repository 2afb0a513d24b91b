/*
 * Supplies the parse handlers that turn the 3D elements of a skin into a viewer widget and the
 * objects drawn in it. The start of VIEW_3D creates the viewer and adds it to the skin, after
 * which the object elements find it as the handler's current native widget. Each object is opened
 * in the viewer before its attributes are read, and its end element closes it there. The viewer
 * therefore keeps the record of open elements, including refused ones, and a start that refuses an
 * element inside a viewer must push an entry for the end handler to remove.
 */
#include "skin/ui/CSkinUIFactory3D.h"

#include "skin/ui/C3DGLScriptObject.h"
#include "skin/ui/CSkin3DViewer.h"
#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/GraphAttributes.h"
#include "skin/ui/ViewerAttributes.h"

#include "datamodel/objects/CAction.h"
#include "foundation/containers/INamedAttributes.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/core/TCommand.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/AddOwnedObject.h"
#include "skin/parser/skinmodel/IAppScriptEngine.h"
#include "skin/parser/skinmodel/ISkinModel.h"
#include "skin/widgets/objects3d/C3DColorSurface.h"
#include "skin/widgets/objects3d/C3DGrid.h"
#include "skin/widgets/objects3d/C3DXYZCurves.h"
#include "skin/wrappers/CElementContext.h"
#include "skin/wrappers/Object3DEntries.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Orvik::AppEngine
{
namespace
{
using Attributes = Containers::INamedAttributes;
using GUI::OpenGL::I3DObject;

// The view whose content is being parsed; null outside any VIEW_3D.
CSkin3DViewer* CurrentViewer(CSkinUIElementsHandler& handler)
{
    // The cast gives null both when there is no current native widget and when it is of another
    // kind. Just the innermost one is looked at, so a viewer further out is not found through
    // another native widget.
    return dynamic_cast<CSkin3DViewer*>(handler.GetCurrentNativeWidget());
}

// "width" and "height" in skin pixels; absent or not a number keeps the
// view's own size.
void ApplyViewSize(CSkinUIElementsHandler& handler, GUI::IWidget& view, const Attributes& attributes)
{
    // Starts from the view's own size so that the two dimensions are independent: width="400"
    // alone replaces the width and keeps the height. Zero is accepted, while a negative number is
    // treated like an absent one.
    Core::C2DSize size = view.GetSize();
    const double width = attributes.GetDoubleStrict("width", -1.0);
    const double height = attributes.GetDoubleStrict("height", -1.0);
    if (std::isfinite(width) && width >= 0.0)
        size.width = std::max(0, handler.ScaleToDevice(width));
    if (std::isfinite(height) && height >= 0.0)
        size.height = std::max(0, handler.ScaleToDevice(height));
    view.SetSize(size);
}

bool OnView3D(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    // Opened before the nesting check because EndView3D pops a graphics state for a refused view
    // too; returning earlier would leave that pop without its push.
    handler.OpenElementContext(attributes, false);
    if (CSkin3DViewer* outer = CurrentViewer(handler))
    {
        handler.LogError("Cannot instantiate a 3D viewer within another");
        // The entry marks the refused view as open in the outer one. Without it the inner end
        // element would look like the end of the outer view and close that too early.
        outer->PushRefused(CSkin3DViewer::EEntry::kRefusedView);
        return false;
    }
    auto* view = new CSkin3DViewer();
    view->SetXRatio(attributes.GetFloat("x_ratio", 1.0f));
    view->SetYRatio(attributes.GetFloat("y_ratio", 1.0f));
    view->SetZRatio(attributes.GetFloat("z_ratio", 1.0f));
    view->SetDefaultTranslationX(attributes.GetFloat("transform.tx", 0.0f));
    view->SetDefaultTranslationY(attributes.GetFloat("transform.ty", 0.0f));
    view->SetDefaultTranslationZ(attributes.GetFloat("transform.tz", -2.0f));
    view->SetDefaultRotationX(attributes.GetFloat("transform.rx", 0.0f));
    view->SetDefaultRotationY(attributes.GetFloat("transform.ry", 0.0f));
    view->SetDefaultRotationZ(attributes.GetFloat("transform.rz", 0.0f));
    // Has to follow the default translations and rotations, which are the values a reset goes back
    // to. When the skin gives none, the view starts 2 units back along z with no rotation.
    view->ResetView();
    ApplyViewSize(handler, *view, attributes);
    const CElementContext context = MakeGraphContext(handler, attributes);
    bool result = true;
    // The viewpoint's entries are named after the element's id, so a view without one publishes
    // nothing and still counts as a success.
    if (context.HasId())
    {
        handler.GetHost().AddCapture(view->GetViewCapture());
        result = PublishViewEntries(context, *view, attributes.IsTrue("persistent_viewpoint"));
    }
    // Attributes are applied even if publishing failed, and the view is added even if both failed,
    // so the end element finds a current viewer to close.
    result = handler.ApplyNativeWidgetAttributes(*view, attributes, true) && result;
    return handler.AddSystemWidget(view, true) && result;
}

bool EndView3D(CSkinUIElementsHandler& handler)
{
    CSkin3DViewer* const view = CurrentViewer(handler);
    // An entry still open in the viewer means that this end element belongs to a refused nested
    // view. Once the viewer is back at its root, the end is that of the view itself and goes
    // through the common path.
    if (view != nullptr && !view->IsAtRoot())
    {
        // A refused nested view pushed only its graphics state.
        view->CloseElement();
        handler.PopGraphicsState();
        return true;
    }
    return handler.EndCommon();
}

// Common start of the object elements: the view around, or the error.
CSkin3DViewer* ObjectViewer(CSkinUIElementsHandler& handler)
{
    // When this returns null the callers give up without pushing an entry, which is consistent
    // with EndObject3D closing nothing when there is no viewer.
    CSkin3DViewer* const view = CurrentViewer(handler);
    if (view == nullptr)
        handler.LogError("Cannot create 3D Object outside of a 3D Viewer");
    return view;
}

bool OnColorSurface3D(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    CSkin3DViewer* const view = ObjectViewer(handler);
    if (view == nullptr)
        return false;
    auto* surface = new DataModel::GUIWidgets::C3DColorSurface(nullptr);
    // Opened before the attributes are read, so that the end element has an entry to close even
    // when one of them is wrong and the handler returns false.
    view->OpenObject(surface);
    bool result = Apply3DObjectAttributes(handler, *surface, attributes);
    DataModel::Controls::CSurfaceViewer& viewer = surface->GetSurfaceViewer();
    // Connected just when the skin names a surface; otherwise the viewer keeps the null source it
    // was created with.
    if (attributes.GetValue("surface_id") != nullptr)
        handler.ConnectControl<DataModel::Controls::ISurfaceCapture>("surface_id", viewer, attributes,
                                                                     nullptr);
    result = ApplyXYZParamViewerConfig(handler, viewer, attributes, nullptr) && result;
    surface->SetLowColor(ReadGraphColor(attributes, "low_color", Core::CColor(0, 0, 0)));
    surface->SetHighColor(ReadGraphColor(attributes, "high_color", Core::CColor(255, 255, 255)));
    // Solid is the fallback for an absent "draw_style" and for an unknown one alike, so a misspelt
    // value is not reported.
    const int style = attributes.Equals("draw_style", "points")      ? DataModel::GUIWidgets::k3DDrawPoints
                      : attributes.Equals("draw_style", "wireframe") ? DataModel::GUIWidgets::k3DDrawWireframe
                                                                     : DataModel::GUIWidgets::k3DDrawSolid;
    surface->SetDrawStyle(style);
    // Published after the style has been set, so the entry starts from the value the skin asked
    // for.
    return PublishDrawStyle(MakeGraphContext(handler, attributes), *surface) && result;
}

bool OnGrid3D(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    CSkin3DViewer* const view = ObjectViewer(handler);
    if (view == nullptr)
        return false;
    auto* grid = new DataModel::GUIWidgets::C3DGrid(nullptr, nullptr, nullptr);
    view->OpenObject(grid);
    bool result = Apply3DObjectAttributes(handler, *grid, attributes);
    struct Axis
    {
        // Put in front of the attribute names: with "x_" the loop looks for "x_param_info_id". The
        // config is a reference into the grid, so the settings land directly in the object the
        // view already holds.
        const char* prefix;
        DataModel::Controls::CParamViewerConfig& config;
    };
    for (const Axis& axis :
         {Axis{"x_", grid->GetXConfig()}, Axis{"y_", grid->GetYConfig()}, Axis{"z_", grid->GetZConfig()}})
    {
        result = ApplyParamViewerConfig(handler, axis.config, attributes, axis.prefix) && result;
        if (attributes.GetValue((std::string(axis.prefix) + "param_info_id").c_str()) != nullptr)
            handler.ConnectParamInfo(axis.config, attributes, axis.prefix);
    }
    return result;
}

bool OnXYCurves3D(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    CSkin3DViewer* const view = ObjectViewer(handler);
    if (view == nullptr)
        return false;
    auto* curves = new DataModel::GUIWidgets::C3DXYZCurves(nullptr, nullptr);
    view->OpenObject(curves);
    bool result = Apply3DObjectAttributes(handler, *curves, attributes);
    using Curve = DataModel::Controls::ICurveCapture;
    // The presence test uses the full name, but the connection takes the name and its prefix
    // apart: "curve_id" with "x_" stands for "x_curve_id". The display settings further down use
    // another prefix, "x_curve.", so the two must not be mixed up.
    if (attributes.GetValue("x_curve_id") != nullptr)
        handler.ConnectControl<Curve>("curve_id", curves->GetXCurveViewer(), attributes, "x_");
    if (attributes.GetValue("y_curve_id") != nullptr)
        handler.ConnectControl<Curve>("curve_id", curves->GetYCurveViewer(), attributes, "y_");
    result = ApplyCurveViewerAttributes(handler, curves->GetXCurveViewer(), attributes, "x_curve.") && result;
    result = ApplyCurveViewerAttributes(handler, curves->GetYCurveViewer(), attributes, "y_curve.") && result;
    // Without a "color" the curve takes the text colour in force at this point of the skin, so it
    // can change with the enclosing elements.
    curves->SetColor(ReadGraphColor(attributes, "color", handler.GetCurrentTextColor()));
    curves->SetPositionsCount(attributes.GetInt("positions_count", 1024));
    return Publish3DPositionsCount(MakeGraphContext(handler, attributes), *curves) && result;
}

// "<id>.Invalidate", an action that makes the view draw the object again.
void PublishInvalidate(CSkinUIElementsHandler& handler, const CElementContext& context,
                       C3DGLScriptObject& object)
{
    const std::string name = context.FullName("Invalidate");
    // Nothing is created unless the element has an id and this name is exposed, which spares the
    // model an action that nobody can reach.
    if (!context.HasId() || !context.IsExposed(name))
        return;
    // The command keeps a plain pointer to the object and does not keep it alive.
    auto* action = new DataModel::Objects::CAction(
        new Core::TCommand<C3DGLScriptObject>(&object, &C3DGLScriptObject::Invalidate), true);
    action->GetActionInfo().SetName("Invalidate");
    handler.GetHost().GetModel().RegisterObject(
        name.c_str(), static_cast<DataModel::Objects::IConstAction*>(action), context.GetExposure(), 1);
}

bool OnGLObject3D(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    CSkin3DViewer* const view = ObjectViewer(handler);
    if (view == nullptr)
        return false;
    CSkinModelFactory& factory = handler.GetModelFactory();
    IAppScriptEngine* const engine = factory.GetScriptEngine();
    if (engine == nullptr)
    {
        handler.LogError("no script engine available, cannot use script.");
        // The refusal still pushes an entry, since EndObject3D will close one. The return value is
        // true here, so a missing script engine costs the skin this object but is not reported as
        // a failed element, unlike the empty script below.
        view->PushRefused(CSkin3DViewer::EEntry::kRefusedObject);
        return true;
    }
    const char* code = attributes.GetValue("render_script");
    if (code == nullptr || *code == '\0')
    {
        handler.LogError("render_script attribute is empty");
        view->PushRefused(CSkin3DViewer::EEntry::kRefusedObject);
        return false;
    }
    // The API has to be enabled before the script is created, as the script's code draws through
    // it.
    engine->UseAPI("OpenGL");
    const char* id = attributes.GetValue("id");
    Core::ICommand* script = nullptr;
    // While a template item is being built no script is created, and the object gets a null
    // command in its place.
    if (!factory.IsTemplateItemBuild())
    {
        CSkinParser& parser = handler.GetParser();
        script =
            engine->CreateScriptCommand(code, id, parser.GetCurrentFilePath(), parser.GetCurrentLine() - 1);
        // The model takes ownership of the script; the object created below just refers to it. A
        // null result is not registered.
        if (script != nullptr)
            AddOwnedObject(handler.GetHost().GetModel(), script);
    }
    auto* object = new C3DGLScriptObject(script);
    view->OpenObject(object);
    const bool result = Apply3DObjectAttributes(handler, *object, attributes);
    // The cast picks the IDisconnect base of the object, the type that the command's member
    // pointer expects. The command runs when the host disconnects and holds a plain pointer to the
    // object.
    handler.GetHost().AddDisconnectCommand(new Core::TCommand<Core::IDisconnect>(
        static_cast<Core::IDisconnect*>(object), &Core::IDisconnect::Disconnect));
    PublishInvalidate(handler, MakeGraphContext(handler, attributes), *object);
    return result;
}

bool EndObject3D(CSkinUIElementsHandler& handler)
{
    // Closes real and refused objects alike, as both have an entry in the viewer. Without a viewer
    // the start handler pushed nothing, so there is nothing to undo.
    if (CSkin3DViewer* view = CurrentViewer(handler))
        view->CloseElement();
    return true;
}
} // namespace

void Register3DElements(CSkinUITagTable& table)
{
    // A view needs its own end handler to tell itself from a refused nested one; the object
    // elements share a single one because the viewer knows what is open.
    table.SetParseHandlers("VIEW_3D", OnView3D, EndView3D);
    table.SetParseHandlers("XY_CURVES_3D", OnXYCurves3D, EndObject3D);
    table.SetParseHandlers("COLOR_SURFACE_3D", OnColorSurface3D, EndObject3D);
    table.SetParseHandlers("GRID_3D", OnGrid3D, EndObject3D);
    table.SetParseHandlers("GL_OBJECT_3D", OnGLObject3D, EndObject3D);
}
} // namespace Orvik::AppEngine
