/*
 * Turns a list of object identifiers into data providers on a drag source, then attaches that
 * source to the widget. Execute walks the identifiers and the applicative types in step, and gives
 * the providers and clean-up commands it makes to the model through AddOwnedObject before the
 * source gets their pointers. An identifier that cannot be used is skipped and turns the result
 * false, while the others are still bound.
 */
#include "skin/ui/CDragSourcesConnect.h"

#include "skin/ui/CModelDragSourceCapture.h"
#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/IObjectTransferCreator.h"
#include "skin/ui/SkinAppServices.h"

#include "datamodel/core/ICapture.h"
#include "datamodel/serialization/IValueSerialize.h"
#include "datamodel/serialization/ModelValues.h"
#include "foundation/core/ICommand.h"
#include "foundation/core/IMessageLog.h"
#include "gui/IWidgetBase.h"
#include "gui/dragdrop/IClipboardDataProvider.h"
#include "skin/model/SplitList.h"
#include "skin/parser/skinmodel/AddOwnedObject.h"
#include "skin/parser/skinmodel/IConstAppObjectsDictionary.h"

#include <algorithm>

namespace Orvik::AppEngine
{
namespace
{
// After a completed move the dragged object returns to its default, inside
// its gesture bracket and with the skin's links paused.
class CCleanupCb : public Core::ICommand
{
public:
    CCleanupCb(Runtime::IDynamicObject& object, ISkinModel& model) : m_object(object), m_model(model) {}

    void Execute() override
    {
        // The bracket is optional: an object that offers no ICapture is reset all the same.
        auto* capture =
            static_cast<Core::ICapture*>(m_object.GetInterface(Runtime::TTypeIdentity<Core::ICapture>::Id));
        if (capture != nullptr)
            capture->BeginCapture();
        // The state is read first and switched back on only if it was on, so a model that was
        // already disabled stays disabled after the reset.
        const bool enabled = m_model.IsEnabled();
        m_model.SetEnabled(false);
        DataModel::ResetToDefaults(m_object);
        if (enabled)
            m_model.SetEnabled(true);
        if (capture != nullptr)
            capture->EndCapture();
    }

private:
    Runtime::IDynamicObject& m_object;
    ISkinModel& m_model;
};
} // namespace

// Null arguments become empty strings, since std::string must not be built from a null pointer.
// The text is copied, so Execute does not depend on the caller's buffers.
CDragSourcesConnect::CDragSourcesConnect(const char* sourceIds, const char* applicativeTypes,
                                         const char* context, CModelDragSourceCapture& source,
                                         CSkinUIElementsHandler& handler, GUI::IWidgetBase& widget,
                                         bool resetSourceOnMove)
    : m_sourceIds(sourceIds != nullptr ? sourceIds : ""),
      m_applicativeTypes(applicativeTypes != nullptr ? applicativeTypes : ""),
      m_context(context != nullptr ? context : ""), m_source(source), m_handler(handler), m_widget(widget),
      m_resetSourceOnMove(resetSourceOnMove)
{
}

void CDragSourcesConnect::Log(const std::string& text) const
{
    if (Core::IMessageLog* log = m_handler.GetMessageLog())
        log->Log(Core::IMessageLog::ErrorLevel, text.c_str(), 0);
}

bool CDragSourcesConnect::Execute()
{
    const std::vector<std::string> ids = SplitList(m_sourceIds.c_str());
    const std::vector<std::string> types = SplitList(m_applicativeTypes.c_str());
    bool result = true;
    // all_of is also true for an empty range, so a list without items and a list of empty items
    // are both reported. The method goes on: the loop then adds nothing, and the source is still
    // attached.
    if (std::all_of(ids.begin(), ids.end(), [](const std::string& id) { return id.empty(); }))
    {
        Log("drag_source_ids string is empty");
        result = false;
    }
    const IConstAppObjectsDictionary* objects = m_handler.GetModelFactory().GetLookupDictionary();
    ISkinModel& model = m_handler.GetHost().GetModel();
    IObjectTransferCreator* creator = GetObjectTransferCreator();
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        if (ids[i].empty())
            continue;
        Runtime::IDynamicObject* object =
            objects != nullptr ? objects->GetObject(ids[i].c_str(), true) : nullptr;
        if (object == nullptr)
        {
            result = false;
            continue;
        }
        if (object->GetInterface(Runtime::TTypeIdentity<Serialization::IValueSerialize>::Id) == nullptr)
        {
            Log(ids[i] + ": cannot use as drag source, object is not serializable.");
            result = false;
            continue;
        }
        // A type list that ran out gives null, not an empty string: with two identifiers and one
        // type, the second object gets null.
        const char* type = i < types.size() ? types[i].c_str() : nullptr;
        GUI::IClipboardDataProvider* provider =
            creator != nullptr ? creator->CreateDataProvider(*object, m_context.c_str(), type) : nullptr;
        if (provider != nullptr)
        {
            AddOwnedObject(model, provider);
            // The call stands to the left of &&, so it runs even after an earlier failure; the
            // other way round, a false result would keep the remaining providers from being added.
            result = m_source.AddDataProvider(provider) && result;
        }
        if (m_resetSourceOnMove)
        {
            auto* cleanup = new CCleanupCb(*object, model);
            AddOwnedObject(model, cleanup);
            m_source.AddPostMoveCommand(cleanup);
        }
    }
    m_widget.AddDragSource(&m_source);
    return result;
}
} // namespace Orvik::AppEngine
