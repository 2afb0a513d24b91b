/*
 * Shows a skin as the content of a dialog window and keeps the window at the skin's size. The
 * product data waits in the object until CreateNativeWindow, which makes the native window, sets
 * the skin variables, registers the close action and only then loads the skin, so that the skin
 * finds them while it loads. Later size changes of the skin come back through m_fit to FitToSkin.
 */
#include "skin/app/gui_actions/CGUISkinAboutDialog.h"

#include "datamodel/objects/CAction.h"
#include "gui/ISystemObjectDestroy.h"
#include "gui/WindowCreation.h"
#include "system/TAsyncCommand.h"

namespace Orvik::AppEngine
{
namespace
{
// A std::string must not be built from a null pointer, so optional texts pass through here first.
const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}
} // namespace

CGUISkinAboutDialog::CGUISkinAboutDialog(const char* skinPath, double scale)
    : m_skinPath(OrEmpty(skinPath)), m_scale(scale),
      m_product(std::make_unique<DataModel::Objects::CProductInfo>("", "", nullptr, nullptr, "")),
      m_skin(std::make_unique<CGUISkinWidget>())
{
    m_skin->GetSizeChangedEvent().Connect(&m_fit);
}

CGUISkinAboutDialog::~CGUISkinAboutDialog()
{
    // m_fit is declared after m_skin and would be destroyed before it. Taking it off the event and
    // deleting the skin here means the skin cannot call a dead command while it goes.
    m_skin->GetSizeChangedEvent().RemoveAllOf(&m_fit);
    m_skin.reset();
}

void CGUISkinAboutDialog::SetProductInfo(const DataModel::Objects::IConstProductInfo& info)
{
    // An open window does not change; the new data shows at the next CreateNativeWindow.
    m_product = std::make_unique<DataModel::Objects::CProductInfo>(info);
}

void CGUISkinAboutDialog::SetVariable(const char* name, const char* value)
{
    m_skin->GetFactory().GetElementsHandler().GetModelFactory().SetVariable(name, value);
}

bool CGUISkinAboutDialog::CreateNativeWindow(wl::HWND parent)
{
    SetCloseOnEscape(true);
    if (!GUI::CreateDialogWindow(*this, parent, 0))
        return false;
    SetTitle(("About " + std::string(OrEmpty(m_product->GetName()))).c_str());
    if (GetNativeHandle() == nullptr)
        return false;
    m_skin->UnloadSkin();
    SetVariable("SOFTWARE_NAME", OrEmpty(m_product->GetName()));
    SetVariable("SOFTWARE_VERSION", OrEmpty(m_product->GetVersion()));
    SetVariable("SOFTWARE_COPYRIGHT", OrEmpty(m_product->GetCopyright()));
    SetVariable("SOFTWARE_COMMENT", OrEmpty(m_product->GetDescription()));
    RegisterCloseAction();
    if (!m_skin->LoadSkinFile(m_skinPath.c_str(), m_scale))
        return false;
    if (!m_skin->AttachToParent(GetNativeHandle()))
        return false;
    // Fits once directly, as a size change signalled before this point may have found no content
    // widget.
    FitToSkin();
    return true;
}

void CGUISkinAboutDialog::RegisterCloseAction()
{
    // Posted through the window's invoker: the skin finishes handling the
    // click that asked for the close before its window goes.
    auto* close = new System::TAsyncCommand<GUI::ISystemObjectDestroy>(
        this, &GUI::ISystemObjectDestroy::DestroySystemObject, &GetThreadInvoker());
    auto* action = new DataModel::Objects::CAction(close, true);
    m_skin->GetSkinData().GetModel().RegisterObject(
        "CloseWindow", static_cast<DataModel::Objects::IConstAction*>(action), nullptr, 1);
}

void CGUISkinAboutDialog::FitToSkin()
{
    // Without a content widget there is nothing to size, and the call is ignored.
    if (GUI::IWidget* content = GetContentWidget())
        content->SetSize(m_skin->GetSize());
}
} // namespace Orvik::AppEngine
