/*
 * Turns a CANVAS element into a light widget whose picture is drawn by a script taken from the
 * element's own attributes. OnCanvas does nearly all the work at the opening tag: it opens the
 * element context, compiles the script, sets up the canvas, registers the canvas with the host for
 * disconnecting and places the widget. When the element has an id, it then publishes a repaint
 * action and the text colour under names built from that id. The closing handler only runs the
 * handler's common ending.
 */
#include "skin/ui/CSkinUIFactoryCanvas.h"

#include "skin/ui/CScriptCanvasGraphics.h"
#include "skin/ui/CSkinUIElementsHandler.h"

#include "datamodel/objects/CAction.h"
#include "foundation/containers/INamedAttributes.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/core/TCommand.h"
#include "gui/CGraphicsLightWidget.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/AddOwnedObject.h"
#include "skin/parser/skinmodel/IAppScriptEngine.h"
#include "skin/parser/skinmodel/ISkinModel.h"
#include "skin/wrappers/CElementContext.h"
#include "skin/wrappers/ColorEntries.h"

#include <string>

namespace Orvik::AppEngine
{
namespace
{
using Attributes = Containers::INamedAttributes;

// The render script, compiled with the skin's scripts and kept by the model;
// null in a template item's build.
Core::ICommand* CreateRenderScript(CSkinUIElementsHandler& handler, IAppScriptEngine& engine,
                                   const char* code, const char* id)
{
    if (handler.GetModelFactory().IsTemplateItemBuild())
        return nullptr;
    CSkinParser& parser = handler.GetParser();
    Core::ICommand* script =
        engine.CreateScriptCommand(code, id, parser.GetCurrentFilePath(), parser.GetCurrentLine() - 1);
    // A script that could not be created is not given to the model; the null goes on to the
    // canvas, which is still built and placed.
    if (script != nullptr)
        AddOwnedObject(handler.GetHost().GetModel(), script);
    return script;
}

// "<id>.Invalidate", an action that repaints the canvas and so runs its
// script again.
bool PublishInvalidate(CSkinUIElementsHandler& handler, const CElementContext& context,
                       CScriptCanvasGraphics& canvas)
{
    const std::string name = context.FullName("Invalidate");
    // A name that is not exposed counts as success, and no action is allocated for it.
    if (!context.IsExposed(name))
        return true;
    // The command is given the canvas by address, so the action must not run once the canvas is
    // gone.
    auto* action = new DataModel::Objects::CAction(
        new Core::TCommand<CScriptCanvasGraphics>(&canvas, &CScriptCanvasGraphics::Redraw), true);
    action->GetActionInfo().SetName("Invalidate");
    return handler.GetHost().GetModel().RegisterObject(
        name.c_str(), static_cast<DataModel::Objects::IConstAction*>(action), context.GetExposure(), 1);
}

bool OnCanvas(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    CSkinModelFactory& factory = handler.GetModelFactory();
    IAppScriptEngine* const engine = factory.GetScriptEngine();
    // Without an engine the element is skipped with a logged error but still reports success,
    // whereas an empty script below reports failure.
    if (engine == nullptr)
    {
        handler.LogError("No script engine available, cannot use script canvas.");
        return true;
    }
    const char* code = attributes.GetValue("render_script");
    if (code == nullptr || *code == '\0')
    {
        handler.LogError("render_script attribute is empty");
        return false;
    }
    // The drawing API is requested before CreateRenderScript hands the code to the engine below.
    engine->UseAPI("Ov::Graphics");
    const char* id = attributes.GetValue("id");
    auto* canvas = new CScriptCanvasGraphics(CreateRenderScript(handler, *engine, code, id),
                                             attributes.IsTrue("mouse_sensitive"));
    canvas->SetScriptHandlesOpacity(attributes.IsTrue("script_handles_opacity"));
    canvas->SetScale(handler.GetPixelScale());
    canvas->SetTextColor(handler.GetCurrentTextColor());
    // Transparency stays on unless the attribute reads as false, while mouse_sensitive and
    // script_handles_opacity stay off unless they read as true.
    canvas->SetTransparent(!attributes.IsFalse("transparent"));
    handler.GetHost().AddDisconnectCommand(new Core::TCommand<Core::IDisconnect>(
        static_cast<Core::IDisconnect*>(canvas), &Core::IDisconnect::Disconnect));
    auto* widget = new GUI::LightWidgets::CGraphicsLightWidget(canvas, true);
    handler.ApplyWidgetSize(*widget, attributes);
    bool result = handler.AddLightWidget(widget, attributes, false, true);
    const CElementContext context(handler.GetHost().GetModel(), factory.GetReferencedIds(), factory,
                                  attributes, handler.GetPixelScale());
    if (!context.HasId())
        return result;
    // Each publishing call stands to the left of &&, so both run even when AddLightWidget has
    // failed; the failure still reaches the caller.
    result = PublishInvalidate(handler, context, *canvas) && result;
    return ExposeColor(context, context.FullName("text_color"), *canvas, &CScriptCanvasGraphics::GetTextColor,
                       &CScriptCanvasGraphics::SetTextColor) &&
           result;
}

bool EndCanvas(CSkinUIElementsHandler& handler)
{
    return handler.EndCommon();
}
} // namespace

void RegisterCanvasElements(CSkinUITagTable& table)
{
    table.SetParseHandlers("CANVAS", OnCanvas, EndCanvas);
}
} // namespace Orvik::AppEngine
