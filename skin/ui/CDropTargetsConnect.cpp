/*
 * Copies an element's drop attributes as text and, when executed, splits them and builds data
 * receivers for each named object. The context is not split but passed whole for each object. One
 * object may get two receivers, one made by the creator for dragged objects and one wrapped around
 * a file loader; both go to the model through AddOwnedObject before the drop target gets their
 * pointers. Failures are gathered in the returned flag without ending the walk, and the target is
 * attached to the widget last.
 */
#include "skin/ui/CDropTargetsConnect.h"

#include "skin/ui/CModelDropTargetCapture.h"
#include "skin/ui/CObjectFileDataReceiver.h"
#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/IObjectFileLoader.h"
#include "skin/ui/IObjectTransferCreator.h"
#include "skin/ui/SkinAppServices.h"

#include "datamodel/serialization/IValueDeSerialize.h"
#include "foundation/containers/IConstNamedAttributes.h"
#include "foundation/core/CCharString.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/coreutilities/Paths.h"
#include "gui/IWidgetBase.h"
#include "gui/dragdrop/DragDropOperation.h"
#include "gui/dragdrop/IClipboardDataReceiver.h"
#include "skin/model/SplitList.h"
#include "skin/parser/skinmodel/AddOwnedObject.h"
#include "skin/parser/skinmodel/IConstAppObjectsDictionary.h"

#include <string_view>
#include <vector>

namespace Orvik::AppEngine
{
namespace
{
// A missing attribute reads as empty text, so the rest of the class does not tell it from an empty
// one.
std::string TextOf(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    const char* value = attributes.GetValue(name);
    return value != nullptr ? value : "";
}

// Item i of a list, "" when the list ran out.
const std::string& ItemOf(const std::vector<std::string>& items, std::size_t i)
{
    // Static, so that the reference returned for a missing item stays valid after the return.
    static const std::string none;
    return i < items.size() ? items[i] : none;
}

// ","-separated folders, normalised, without empty ones.
std::vector<std::string> SplitRoots(const std::string& text)
{
    std::vector<std::string> roots;
    std::string_view rest(text);
    while (!rest.empty())
    {
        const std::size_t comma = rest.find(',');
        // A string_view has no terminating null, so the piece is copied into a std::string before
        // c_str is taken. Without a comma, find gives npos and substr takes all that is left:
        // "x,y" yields "x", then "y", and the loop breaks.
        Core::CCharString root(std::string(rest.substr(0, comma)).c_str());
        System::NormalizePath(root);
        if (*root.GetCString() != '\0')
            roots.emplace_back(root.GetCString());
        if (comma == std::string_view::npos)
            break;
        // Drops the piece and its comma. After a trailing comma nothing remains, and the loop
        // condition ends the walk.
        rest.remove_prefix(comma + 1);
    }
    return roots;
}
} // namespace

CDropTargetsConnect::CDropTargetsConnect(const Containers::IConstNamedAttributes& attributes,
                                         CModelDropTargetCapture& target, CSkinUIElementsHandler& handler,
                                         GUI::IWidgetBase& widget)
    : m_targetIds(TextOf(attributes, "drop_target_ids")), m_fileTypes(TextOf(attributes, "drop_file_types")),
      m_applicativeTypes(TextOf(attributes, "drop_applicative_types")),
      m_context(TextOf(attributes, "drop_context")),
      m_nameStringIds(TextOf(attributes, "dropped_file_name_string_ids")),
      m_pathStringIds(TextOf(attributes, "dropped_file_path_string_ids")),
      m_rootPaths(TextOf(attributes, "dropped_file_root_paths")), m_target(target), m_handler(handler),
      m_widget(widget)
{
}

// Without a message log the text is dropped; the caller still records the failure in its result.
void CDropTargetsConnect::Log(const std::string& text) const
{
    if (Core::IMessageLog* log = m_handler.GetMessageLog())
        log->Log(Core::IMessageLog::ErrorLevel, text.c_str(), 0);
}

bool CDropTargetsConnect::Execute()
{
    const std::vector<std::string> ids = SplitList(m_targetIds.c_str());
    const std::vector<std::string> types = SplitList(m_applicativeTypes.c_str());
    const std::vector<std::string> fileTypes = SplitList(m_fileTypes.c_str());
    const std::vector<std::string> nameIds = SplitList(m_nameStringIds.c_str());
    const std::vector<std::string> pathIds = SplitList(m_pathStringIds.c_str());
    const std::vector<std::string> roots = SplitList(m_rootPaths.c_str());
    const IConstAppObjectsDictionary* objects = m_handler.GetModelFactory().GetLookupDictionary();
    ISkinModel& model = m_handler.GetHost().GetModel();
    IObjectTransferCreator* creator = GetObjectTransferCreator();
    bool result = true;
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
        if (object->GetInterface(Runtime::TTypeIdentity<Serialization::IValueDeSerialize>::Id) == nullptr)
        {
            Log(ids[i] + ": cannot use as drop target, object is not deserializable.");
            result = false;
            continue;
        }
        const std::string& type = ItemOf(types, i);
        // Tells a type list that ran out (null) from an empty item (""), which ItemOf alone cannot
        // do. With two identifiers and the single type "system::filepath", the first item is in
        // file path mode, while the second has an empty type and a null typeText.
        const char* typeText = i < types.size() ? type.c_str() : nullptr;
        const bool filePathMode = type == "system::filepath";
        // The dictionary is not null here: without one, object would be null and the item already
        // skipped.
        DataModel::ICaptureParam* alive = objects->GetParam("alive", true);
        // An item without the "alive" parameter counts as failed from the start, but its receivers
        // are still created and added.
        bool itemResult = alive != nullptr;
        if (!filePathMode && creator != nullptr)
        {
            if (GUI::IClipboardDataReceiver* receiver =
                    creator->CreateDataReceiver(*object, m_context.c_str(), typeText, alive))
            {
                AddOwnedObject(model, receiver);
                // The receiver is added before itemResult is looked at, so an earlier failure does
                // not keep it from the target.
                itemResult = m_target.AddDataReceiver(receiver, GUI::DragDropOperation::kCopy |
                                                                    GUI::DragDropOperation::kMove) &&
                             itemResult;
            }
        }
        const std::string& fileTypesItem = ItemOf(fileTypes, i);
        // In file path mode a loader is requested even when no file types are listed; SetFileTypes
        // below then gets an empty string.
        IObjectFileLoader* loader = (!fileTypesItem.empty() || filePathMode) && creator != nullptr
                                        ? creator->CreateFileLoader(*object, typeText, alive)
                                        : nullptr;
        if (loader != nullptr)
        {
            auto* receiver = new CObjectFileDataReceiver(loader);
            AddOwnedObject(model, receiver);
            receiver->SetFileTypes(fileTypesItem.c_str());
            // ItemOf returns an empty string past the end of the list, so nameIds[i] is reached
            // only with a valid index. The same holds for pathIds below.
            if (!ItemOf(nameIds, i).empty())
                receiver->SetDroppedFileNameString(objects->GetString(nameIds[i].c_str(), true));
            if (!ItemOf(pathIds, i).empty())
                receiver->SetDroppedFilePathString(objects->GetString(pathIds[i].c_str(), true));
            // The roots are split twice: SplitList has separated the items of the identifiers, and
            // SplitRoots cuts item i into its folders at the commas.
            receiver->SetRootPaths(SplitRoots(ItemOf(roots, i)));
            itemResult = m_target.AddDataReceiver(receiver, GUI::DragDropOperation::kCopy) && itemResult;
        }
        result = itemResult && result;
    }
    // Attached whatever the result, so the receivers that were added work even if other items
    // failed.
    m_widget.AddDropTarget(&m_target);
    return result;
}
} // namespace Orvik::AppEngine
