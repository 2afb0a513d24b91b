/*
 * Builds the popup menus, menu items, separators and file menus of a skin. While the elements are
 * parsed, CMenuBuildState holds the open popup menu and a stack of open items, from which each new
 * item learns its parent. Items are not put into their menus at once but queued as link commands
 * with the model factory, as are the bindings and the first folder scan. A start handler that
 * pushes an item relies on its end handler to pop it. The pre-parse steps count items against the
 * same bound as the parse itself.
 */
#include "skin/ui/CSkinUIFactoryMenus.h"

#include "skin/ui/CBoundedMenu.h"
#include "skin/ui/CMenuBuildState.h"
#include "skin/ui/CMenuItemConnect.h"
#include "skin/ui/CPopupMenuWidget.h"
#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/CSkinUITagTable.h"
#include "skin/ui/IDirectoryMenuBuilder.h"
#include "skin/ui/IDirectoryMenuBuilderCreator.h"
#include "system/CAllowedFolders.h"
#include "skin/ui/SkinAppServices.h"

#include "datamodel/objects/CAction.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/ParamValueType.h"
#include "foundation/containers/INamedAttributes.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/core/TCommand.h"
#include "gui/controls/CMenu.h"
#include "skin/model/TConnectCommand.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/ISkinModel.h"
#include "skin/wrappers/CElementContext.h"

#include <memory>
#include <string>

namespace Orvik::AppEngine
{
namespace
{
using Attributes = Containers::INamedAttributes;

// A FILE_SELECT_MENU's builder with the bounded view of the menu it fills.
class CFileMenuBuilder : public Core::IDisconnect
{
public:
    // The builder writes through the bounded view and not into the menu directly, so a folder with
    // very many files cannot add more than kMaxItems entries. The allowed folders are set here,
    // before any scan can run.
    CFileMenuBuilder(GUI::IMenu& menu, IDirectoryMenuBuilderCreator& creator,
                     const System::CAllowedFolders& folders)
        : m_menu(menu, CMenuItemConnect::kMaxItems), m_builder(creator.CreateBuilder(m_menu))
    {
        m_builder->SetAllowedFolders(folders);
    }

    // The builder stays owned by this object, so the pointer is valid only as long as the object
    // lives.
    IDirectoryMenuBuilder* GetBuilder() const { return m_builder.get(); }
    // Shared by the first scan and the published "Refresh" action.
    void Refresh() { m_builder->Rebuild(); }
    void Disconnect() override { m_builder->Disconnect(); }

private:
    // Must be declared before the builder, which is created with a reference to it. Members are
    // destroyed in reverse order, so the view also outlives the builder.
    CBoundedMenu m_menu;
    std::unique_ptr<IDirectoryMenuBuilder> m_builder;
};

// The first scan of a FILE_SELECT_MENU, run with the skin's links.
class BuilderRefreshWrap : public Core::TIReturnCommand<bool>
{
public:
    // Keeps only a reference, so the builder object must still exist when the links are run.
    // OnFileSelectMenu hands it to the skin model before queueing this.
    explicit BuilderRefreshWrap(CFileMenuBuilder& builder) : m_builder(builder) {}
    bool Execute() override
    {
        m_builder.Refresh();
        // A scan reports no result, so it cannot fail the links.
        return true;
    }

private:
    CFileMenuBuilder& m_builder;
};

CElementContext MakeContext(CSkinUIElementsHandler& handler, const Attributes& attributes)
{
    CSkinModelFactory& factory = handler.GetModelFactory();
    return CElementContext(handler.GetHost().GetModel(), factory.GetReferencedIds(), factory, attributes);
}

// Publishes an action over the command under the name when the skin refers
// to it; a refused publication does not fail the element.
void PublishAction(const CElementContext& context, const char* property, Core::ICommand* command,
                   const char* actionName)
{
    const std::string name = context.FullName(property);
    // The command belongs to this function from the call on, so it has to be deleted here when
    // nothing refers to the name. Callers can therefore pass a new command without checking first.
    if (!context.IsExposed(name))
    {
        delete command;
        return;
    }
    auto* action = new DataModel::Objects::CAction(command, true);
    action->GetActionInfo().SetName(actionName != nullptr ? actionName : "");
    context.GetModel().RegisterObject(name.c_str(), static_cast<DataModel::Objects::IConstAction*>(action),
                                      context.GetExposure(), 1);
}

// The model is given the menu's own event and not a copy, so the menu has to live as long as the
// registration.
void PublishItemSelected(const CElementContext& context, GUI::IMenu& menu)
{
    const std::string name = context.FullName("item_selected");
    if (context.IsExposed(name))
        context.GetModel().RegisterEventProvider(name.c_str(), &menu.GetItemSelectedEvent(),
                                                 context.GetExposure(), false);
}

// A popup widget owned by the skin model, placed where the element stands
// and seen by the skin while its menu is open.
CPopupMenuWidget& CreatePopupWidget(CSkinUIElementsHandler& handler)
{
    auto* widget = new CPopupMenuWidget;
    handler.GetHost().GetModel().AddConnection(widget, 1);
    // Takes the closest parent there is: the current light widget, else the native widget, else
    // the native parent window.
    if (GUI::ILightWidget* light = handler.GetCurrentLightParent())
        widget->CreateInLightWidget(light);
    else if (GUI::IWidget* native = handler.GetCurrentNativeWidget())
        widget->CreateInWidget(native);
    else
        widget->CreateInWindow(handler.GetCurrentNativeParent());
    handler.GetHost().AddCapture(widget->GetCapture());
    return *widget;
}

// Publishes "<id>.Popup", the action that opens the menu, labelled with the element's "name" or
// with nothing if that is missing.
void PublishPopup(const CElementContext& context, CPopupMenuWidget& widget)
{
    PublishAction(context, "Popup", new Core::TCommand<CPopupMenuWidget>(&widget, &CPopupMenuWidget::Popup),
                  context.GetAttributes().GetValue("name"));
}

bool OnPopupMenu(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    CMenuBuildState& state = handler.GetMenuState();
    // Only one popup menu can be open in the build state. The check comes before the widget is
    // created, so a refused menu leaves the outer one as it was.
    if (state.GetPopupMenu() != nullptr)
    {
        handler.LogError("Cannot instantiate a popup menu within another");
        return false;
    }
    CPopupMenuWidget& widget = CreatePopupWidget(handler);
    state.SetPopupMenu(&widget.GetMenu());
    const CElementContext context = MakeContext(handler, attributes);
    // Without an id the menu is still built and filled, but no action or event is published for
    // it.
    if (!context.HasId())
        return true;
    PublishPopup(context, widget);
    PublishItemSelected(context, widget.GetMenu());
    return true;
}

bool EndPopupMenu(CSkinUIElementsHandler& handler)
{
    // Null is enough here, since OnPopupMenu refuses nesting and there is no outer popup menu to
    // go back to.
    handler.GetMenuState().SetPopupMenu(nullptr);
    return true;
}

// Counts an item against its menu tree's bound, which ends the load.
bool TakeMenuTreeItem(CSkinUIElementsHandler& handler)
{
    // Used both in the pre-parse and in the parse. Past the bound the answer is that of Stop, and
    // callers take false as a refusal.
    if (handler.GetMenuState().TakeTreeItem())
        return true;
    return handler.GetParser().Stop("a menu tree lists more than " +
                                    std::to_string(SkinParserLimits::kMaxMenuTreeItems) +
                                    " items; the load stops.");
}

// A new item of the enclosing menu, queued with the links; null outside any
// menu or past the menu tree's bound.
CMenuItemConnect* CreateMenuItem(CSkinUIElementsHandler& handler)
{
    CMenuBuildState& state = handler.GetMenuState();
    CMenuItemConnect* parent = state.GetTopItem();
    // An item inside a FILE_SELECT_MENU that stands alone has no popup menu but does have a
    // parent, so only the lack of both is an error.
    if (state.GetPopupMenu() == nullptr && parent == nullptr)
    {
        handler.LogError("Cannot instantiate a menu item outside of a menu");
        return nullptr;
    }
    if (!TakeMenuTreeItem(handler))
        return nullptr;
    // Marks the parent as a submenu as soon as its first child appears. The parent's command was
    // queued at its own start tag, hence ahead of this one.
    if (parent != nullptr)
        parent->SetHasSubItems();
    auto* item = new CMenuItemConnect(state.GetPopupMenu(), parent, handler);
    handler.GetModelFactory().AddLinkCommand(item);
    return item;
}

bool OnMenuItem(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    CMenuItemConnect* item = CreateMenuItem(handler);
    // Pushed even when null, so that the pop in EndMenuItem removes this entry and not the one of
    // the enclosing item.
    handler.GetMenuState().PushItem(item);
    if (item == nullptr)
        return false;
    item->SetName(attributes.GetValue("name"));
    item->SetActionId(attributes.GetValue("action_id"));
    item->SetCheckedParamId(attributes.GetValue("checked_param_id"));
    return true;
}

// Also ends FILE_SELECT_MENU, whose start handler likewise pushes exactly one item.
bool EndMenuItem(CSkinUIElementsHandler& handler)
{
    handler.GetMenuState().PopItem();
    return true;
}

// A separator cannot hold items, so it is never pushed and needs no end handler.
bool OnMenuSeparator(CSkinUIElementsHandler& handler, Attributes&)
{
    CMenuItemConnect* item = CreateMenuItem(handler);
    if (item == nullptr)
        return false;
    item->SetSeparator();
    return true;
}

// The menu a FILE_SELECT_MENU fills: a submenu of the enclosing menu, or a
// popup of its own.
GUI::IMenu& CreateFileMenu(CSkinUIElementsHandler& handler, const CElementContext& context)
{
    CMenuBuildState& state = handler.GetMenuState();
    CMenuItemConnect* parent = state.GetTopItem();
    const Containers::IConstNamedAttributes& attributes = context.GetAttributes();
    // Inside another menu the file menu becomes one of its items and counts against the tree's
    // bound. Standing alone it gets a popup widget, with a "Popup" action if it has an id.
    if (state.GetPopupMenu() != nullptr || parent != nullptr)
    {
        TakeMenuTreeItem(handler);
        if (parent != nullptr)
            parent->SetHasSubItems();
        auto* item = new CMenuItemConnect(state.GetPopupMenu(), parent, handler);
        auto* menu = new GUI::CMenu(attributes.GetValue("name"));
        // The flag is true because the menu was made just for this item. OnFileSelectMenu passes
        // false, since the menus it attaches are held elsewhere.
        item->SetSubMenu(menu, true);
        item->SetHasSubItems();
        item->SetName(attributes.GetValue("name"));
        item->SetCheckedParamId(attributes.GetValue("checked_param_id"));
        handler.GetModelFactory().AddLinkCommand(item);
        return *menu;
    }
    CPopupMenuWidget& widget = CreatePopupWidget(handler);
    if (context.HasId())
        PublishPopup(context, widget);
    return widget.GetMenu();
}

template <class I>
void QueueBinding(CSkinUIElementsHandler& handler, IDirectoryMenuBuilder& builder,
                  void (IDirectoryMenuBuilder::*connect)(I*), const char* identifier)
{
    if (identifier != nullptr)
        handler.GetModelFactory().AddLinkCommand(new TConnectCommand<IDirectoryMenuBuilder, I>(
            handler.GetModelFactory().GetLookupDictionary(), &builder, connect, identifier));
}

// "<id>.selected_file_index", kept by the builder at the selected file.
void PublishSelectedIndex(const CElementContext& context, IDirectoryMenuBuilder& builder)
{
    const std::string name = context.FullName("selected_file_index");
    if (!context.IsExposed(name))
        return;
    auto* param = new DataModel::Objects::CCaptureParam;
    param->GetWritableInfo().Copy(
        DataModel::Objects::CParamInfo(DataModel::Objects::kParamTypeInteger, -1, -1, -1, "Selection"));
    // Starts at -1, which stands for no selected file.
    param->SetValue(-1);
    // The builder learns of the parameter only if the model accepted it, so it does not keep a
    // pointer to one that was refused.
    if (context.GetModel().RegisterObject(name.c_str(), static_cast<DataModel::ICaptureParam*>(param),
                                          context.GetExposure(), 1))
        builder.SetSelectedIndexParam(param);
}

// Finds or creates the menu, then hands it to a directory builder if the application provides one.
// Either way one item is pushed as the parent of the nested elements, so EndMenuItem always has an
// entry to pop.
bool OnFileSelectMenu(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    const CElementContext context = MakeContext(handler, attributes);
    GUI::IMenu& menu = CreateFileMenu(handler, context);
    CMenuBuildState& state = handler.GetMenuState();
    IDirectoryMenuBuilderCreator* creator = GetDirectoryMenuBuilderCreator();
    auto* owner = creator != nullptr
                      ? new CFileMenuBuilder(menu, *creator, handler.GetHost().GetModel().GetAllowedFolders())
                      : nullptr;
    IDirectoryMenuBuilder* builder = owner != nullptr ? owner->GetBuilder() : nullptr;
    if (builder == nullptr)
    {
        // Without folder listing the element's own items fill the menu.
        delete owner;
        // An item with neither popup nor parent stands for the whole menu: with the menu set as
        // its submenu, nested items go straight into it.
        auto* items = new CMenuItemConnect(nullptr, nullptr, handler);
        items->SetSubMenu(&menu, false);
        items->SetHasSubItems();
        handler.GetModelFactory().AddLinkCommand(items);
        state.PushItem(items);
        if (context.HasId())
            PublishItemSelected(context, menu);
        return true;
    }
    builder->Configure(attributes);
    builder->SetShowSubItemsBefore(attributes.Equals("show_subitems_before", "true"));
    // From here on the skin model keeps the builder object, which the queued bindings, the
    // "Refresh" action and the first scan all point to. It must not be deleted below this line.
    handler.GetHost().GetModel().AddConnection(owner, 1);
    QueueBinding(handler, *builder, &IDirectoryMenuBuilder::SetFilePathString,
                 attributes.GetValue("file_path_string_id"));
    QueueBinding(handler, *builder, &IDirectoryMenuBuilder::SetFileNameString,
                 attributes.GetValue("file_name_string_id"));
    QueueBinding(handler, *builder, &IDirectoryMenuBuilder::SetRootIndexParam,
                 attributes.GetValue("root_path_index_param_id"));
    if (context.HasId())
    {
        PublishAction(context, "Refresh",
                      new Core::TCommand<CFileMenuBuilder>(owner, &CFileMenuBuilder::Refresh), "Refresh");
        PublishSelectedIndex(context, *builder);
        PublishItemSelected(context, menu);
    }
    auto* items = new CMenuItemConnect(nullptr, nullptr, handler);
    // Nested items go into the builder's own list of custom items, which stays apart from the menu
    // that a rebuild fills. "show_subitems_before" tells the builder where to show them.
    items->SetSubMenu(&builder->GetCustomItems(), false);
    items->SetHasSubItems();
    handler.GetModelFactory().AddLinkCommand(items);
    state.PushItem(items);
    // Scans unless the attribute is explicitly false; the menu then waits for a "Refresh". The
    // scan is queued behind the bindings, so that run in this order it finds the strings and the
    // root index connected.
    if (!attributes.IsFalse("scan_on_load"))
        handler.GetModelFactory().AddLinkCommand(new BuilderRefreshWrap(*owner));
    return true;
}
// The objects a FILE_SELECT_MENU binds besides its two strings: without a
// reference they would not exist when its bindings are linked.
bool PreParseFileSelectMenu(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    // Counted before any id is referenced, so an item past the bound adds nothing to the factory.
    if (!TakeMenuTreeItem(handler))
        return false;
    handler.GetModelFactory().ReferenceAttributeId(attributes, "root_path_index_param_id");
    handler.GetModelFactory().ReferenceAttributeId(attributes, "checked_param_id");
    return true;
}
} // namespace

// The pre-parse bounds menu trees too, or a hostile tree would run to the
// element bound before the parse refuses it: a tree starts at each
// POPUP_MENU, and items outside any count together.
bool PreParsePopupMenu(CSkinUIElementsHandler& handler, Attributes&)
{
    handler.GetMenuState().StartTree();
    return true;
}

// Gives the count the signature of a pre-parse step; the attributes play no part in it.
bool PreParseMenuTreeItem(CSkinUIElementsHandler& handler, Attributes&)
{
    return TakeMenuTreeItem(handler);
}

// The pre-parse steps and the parse handlers are set separately, so a new kind of menu item needs
// both to be counted in each pass.
void RegisterMenuElements(CSkinUITagTable& table)
{
    table.AddPreParseStep("POPUP_MENU", PreParsePopupMenu);
    table.AddPreParseStep("MENU_ITEM", PreParseMenuTreeItem);
    table.AddPreParseStep("MENU_SEPARATOR", PreParseMenuTreeItem);
    table.AddPreParseStep("FILE_SELECT_MENU", PreParseFileSelectMenu);
    table.SetParseHandlers("POPUP_MENU", OnPopupMenu, EndPopupMenu);
    table.SetParseHandlers("MENU_ITEM", OnMenuItem, EndMenuItem);
    table.SetParseHandlers("MENU_SEPARATOR", OnMenuSeparator, nullptr);
    table.SetParseHandlers("FILE_SELECT_MENU", OnFileSelectMenu, EndMenuItem);
}
} // namespace Orvik::AppEngine
