#include "skin/ui/SubSkinElements.h"

#include "skin/ui/CEmptyGraphics.h"
#include "skin/ui/CGUISubSkinLightWidget.h"
#include "skin/ui/CHeldMessageLog.h"
#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/CSkinUITagTable.h"
#include "skin/ui/CSubSkinPersistentWrapper.h"

#include "foundation/containers/CNamedAttributes.h"
#include "foundation/containers/INamedAttributes.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/core/TReturnCommand.h"
#include "gui/CGenericWindow.h"
#include "gui/CGraphicsLightWidget.h"
#include "skin/parser/CBuildBudget.h"
#include "skin/parser/CLiveResources.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/SkinParserLimits.h"
#include "skin/parser/skinmodel/ISkinModel.h"
#include "skin/parser/skinmodel/ISkinModelExposure.h"
#include "skin/wrappers/CElementContext.h"
#include "skin/wrappers/SubSkinEntries.h"

#include <memory>
#include <string>

namespace Orvik::AppEngine
{
namespace
{
int ParserStateFlags(const Containers::IConstNamedAttributes& attributes)
{
    int flags = CSkinParserState::kFileAndFolders;
    if (!attributes.IsFalse("import_variables"))
        flags |= CSkinParserState::kVariables;
    if (!attributes.IsFalse("import_templates"))
        flags |= CSkinParserState::kTemplates;
    if (!attributes.IsFalse("import_defines"))
        flags |= CSkinParserState::kDefinitions;
    return flags;
}

// Sub-skins stop at the nesting bound; passing it ends the load.
bool MayNest(CSkinUIElementsHandler& handler)
{
    if (handler.GetHost().GetNestingDepth() < CGUISubSkinLightWidget::kMaxNestingDepth)
        return true;
    return handler.GetParser().Stop("SKML_WIDGET: sub-skins nest deeper than " +
                                    std::to_string(CGUISubSkinLightWidget::kMaxNestingDepth) +
                                    " levels; the load stops.");
}

// Each sub-skin built costs the build one of its sub-skin builds, and takes
// its place in the top-level skin's bound while it lives; a sub-skin past
// either ends the load.
bool TakeSubSkinPlace(CSkinUIElementsHandler& handler, CGUISubSkinLightWidget& skin)
{
    if (!handler.GetParser().GetBuildBudget().TakeSubSkinBuild())
        return handler.GetParser().Stop("SKML_WIDGET: the load builds more than " +
                                        std::to_string(SkinParserLimits::kMaxSubSkinBuilds) +
                                        " sub-skins; the load stops.");
    if (skin.GetReservation().TakeFromCurrentBuild(CLiveResources::EKind::kSubSkin))
        return true;
    return handler.GetParser().Stop("SKML_WIDGET: the skin holds more than " +
                                    std::to_string(SkinParserLimits::kMaxSubSkins) +
                                    " sub-skins; the load stops.");
}

std::unique_ptr<CGUISubSkinLightWidget> MakeSubSkin(CSkinUIElementsHandler& handler,
                                                    const Containers::IConstNamedAttributes& attributes)
{
    auto skin = std::make_unique<CGUISubSkinLightWidget>(
        handler.GetHost(), handler.GetResources(), handler.GetCurrentState(),
        std::unique_ptr<CSkinParserState>(handler.GetParser().ExportState(ParserStateFlags(attributes))));
    skin->SetRootPath(attributes.GetValue("root_path"));
    const char* source = attributes.GetValue("src");
    const char* text = attributes.GetValue("innerSKML");
    if (source != nullptr && *source != '\0')
        skin->SetSource(source, CGUISubSkinLightWidget::kFile);
    else if (text != nullptr && *text != '\0')
        skin->SetSource(text, CGUISubSkinLightWidget::kText);
    return skin;
}

// The pre-parse of a sub-skin: the names the nested skin refers to become
// references of this skin, those under this skin model's name without it,
// so that the objects they name are published for it.
bool PreLoadSubSkin(CSkinUIElementsHandler& handler, Containers::INamedAttributes& attributes)
{
    const char* source = attributes.GetValue("src");
    const char* text = attributes.GetValue("innerSKML");
    if ((source == nullptr || *source == '\0') && (text == nullptr || *text == '\0'))
        return true;
    if (!MayNest(handler))
        return false;
    CBuildBudget& budget = handler.GetParser().GetBuildBudget();
    // After a sub-skin left out at the element bound, the next would pass it
    // again.
    if (budget.IsNestedBuildLeftOut())
        return true;
    const std::unique_ptr<CGUISubSkinLightWidget> skin = MakeSubSkin(handler, attributes);
    if (!TakeSubSkinPlace(handler, *skin))
        return false;
    const long elementsLeft = budget.GetElementsLeft();
    CHeldMessageLog messages;
    const bool preParsed = skin->PreParse(&messages);
    if (!preParsed && skin->StoppedAtBound() && budget.IsElementBoundPassed())
    {
        // A sub-skin whose elements do not fit in what the build has left is
        // left out and the skin kept; its load in the parse pass, left out
        // likewise, reports it once.
        budget.LeaveOutNestedBuild(elementsLeft);
        return true;
    }
    messages.HandOn(handler.GetMessageLog());
    if (!preParsed)
    {
        // Any other bound that ends the nested load ends this one.
        if (skin->StoppedAtBound())
            handler.GetParser().Stop("SKML_WIDGET: the sub-skin's load passed a bound; the load stops.");
        return false;
    }
    skin->GetSkinData().GetModel().GetReferencedIds()->CopyExposures(
        *handler.GetModelFactory().GetReferencedIds(), handler.GetHost().GetModel().GetName(), nullptr);
    return true;
}

bool PreLoadSubSkinWindow(CSkinUIElementsHandler& handler, Containers::INamedAttributes& attributes)
{
    Containers::CNamedAttributes content;
    CSkinUIElementsHandler::MakeWindowContentAttributes(content, attributes);
    return PreLoadSubSkin(handler, content);
}

bool OnSkmlWidget(CSkinUIElementsHandler& handler, Containers::INamedAttributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* frame = new GUI::LightWidgets::CGraphicsLightWidget(new CEmptyGraphics(false), true);
    handler.ApplyWidgetSize(*frame, attributes);
    bool result = handler.AddLightWidget(frame, attributes, false, true);

    if (!MayNest(handler))
        return false;
    std::unique_ptr<CGUISubSkinLightWidget> made = MakeSubSkin(handler, attributes);
    if (!TakeSubSkinPlace(handler, *made))
        return false;
    ISkinUI& host = handler.GetHost();
    CGUISubSkinLightWidget* const skin = made.release();
    host.AddLightWidget(skin);
    skin->SetSize(frame->GetSize());
    skin->SetReportBox(handler.GetReportBox());
    skin->SetShowInfo(attributes.IsTrue("show_info"));
    skin->SetShowWarnings(!attributes.IsFalse("show_warnings"));
    skin->SetShowMessages(!attributes.IsFalse("show_messages"));
    skin->SetLogFilePath(attributes.GetValue("log_file_path"));
    skin->SetFallbackToDefault(attributes.IsTrue("fallback_to_default"));
    if (attributes.IsFalse("load_enabled"))
        skin->SetLoadEnabled(false);
    handler.AddPostOpenCommand(new Core::TReturnCommand<CGUISubSkinLightWidget, bool>(
        skin, &CGUISubSkinLightWidget::RunPostOpenLoad));
    host.GetModel().AddConnection(skin, 0);
    const CElementContext context(host.GetModel(), handler.GetModelFactory().GetReferencedIds(),
                                  handler.GetModelFactory(), attributes, handler.GetPixelScale());
    result = PublishSubSkinEntries(context, *skin) && result;
    const char* id = attributes.GetValue("id");
    if (id != nullptr && *id != '\0' && attributes.IsTrue("persistent"))
    {
        // Published whether referenced or not: it is the sub-skin's part of
        // the enclosing skin's state.
        const std::string name = std::string(id) + ".persistent_data";
        handler.GetModelFactory().AddPersistentObjectId(name.c_str());
        result =
            host.GetModel().RegisterObject(name.c_str(), new CSubSkinPersistentWrapper(*skin), nullptr, 1) &&
            result;
    }
    return result;
}

// The same sub-skin as the content of a window of its own.
bool OnSkmlWindow(CSkinUIElementsHandler& handler, Containers::INamedAttributes& attributes)
{
    handler.OpenElementContext(attributes, true);
    auto* window = new GUI::CGenericWindow();
    CSkinUIElementsHandler::ApplyWindowStyle(*window, attributes);
    window->SetHideOnClose(true);
    // The content follows whatever the window's attributes gave: the window
    // end pops both.
    const bool inserted = handler.AddWindow(window, attributes);
    Containers::CNamedAttributes content;
    CSkinUIElementsHandler::MakeWindowContentAttributes(content, attributes);
    return OnSkmlWidget(handler, content) && inserted;
}
} // namespace

void RegisterSubSkinElements(CSkinUITagTable& table)
{
    table.SetParseHandlers("SKML_WINDOW", &OnSkmlWindow,
                           [](CSkinUIElementsHandler& h) { return h.EndWindow(); });
    table.SetParseHandlers("SKML_WIDGET", &OnSkmlWidget,
                           [](CSkinUIElementsHandler& h) { return h.EndCommon(); });
    table.AddPreParseStep("SKML_WINDOW", &PreLoadSubSkinWindow);
    table.AddPreParseStep("SKML_WIDGET", &PreLoadSubSkin);
}
} // namespace Orvik::AppEngine
