/*
 * Runs a custom widget's Connect against the model's objects, with a temporary dictionary entry
 * for the parent widget and the handler's message log in place, and undoes both before it returns
 * the widget's own result.
 */
#include "skin/ui/CCustomWidgetConnect.h"

#include "skin/ui/CGuiConnects.h"
#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/WidgetTypeIdentity.h"

#include "foundation/runtime/CDynamicObject.h"
#include "gui/IWidget.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/parser/skinmodel/ISkinModel.h"
#include "skin/widgets/custom/CCustomWidgetWrapper.h"
#include "skin/widgets/custom/ICustomWidget.h"

namespace Orvik::AppEngine
{
namespace
{
constexpr const char* kCurrentWidget = "orvikUI.current_widget";
}

bool CCustomWidgetConnect::Execute()
{
    const IConstAppObjectsDictionary* lookup = m_handler.GetModelFactory().GetLookupDictionary();
    ISkinModel& model = m_handler.GetHost().GetModel();
    if (m_widget == nullptr || lookup == nullptr)
        return false;
    IAppObjectsDictionary* objects = model.GetObjectsDictionary();
    bool published = false;
    if (GUI::IWidget* parent = m_wrapper.GetParent(); parent != nullptr && objects != nullptr)
    {
        auto* current = new Runtime::CDynamicObject(1);
        current->AddView(parent, false, Runtime::TTypeIdentity<GUI::IWidget>::Id);
        // The result of Add decides whether the name is removed below, so a failed Add is not
        // followed by a Remove.
        published = objects->Add(kCurrentWidget, current, true);
    }
    CLinkGuiConnect connect(*lookup, model, m_wrapper);
    // SetMessageLog hands back the log it replaces, which is put back after Connect whether that
    // succeeded or not.
    Core::IMessageLog* previous = m_widget->SetMessageLog(m_handler.GetMessageLog());
    const bool result = m_widget->Connect(connect);
    m_widget->SetMessageLog(previous);
    if (published)
        objects->Remove(kCurrentWidget);
    return result;
}
} // namespace Orvik::AppEngine
