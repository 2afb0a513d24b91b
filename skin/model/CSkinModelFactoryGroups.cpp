/*
 * Builds named groups of model objects and records which objects are persistent. A group element
 * lists its members by identifier; each plain identifier becomes a command that finds the object
 * and adds it to the group, while an identifier with a '*' is given to a listener. The pre-parse
 * exposes the members' identifiers beforehand, because elements that nobody refers to are not
 * built.
 */
#include "skin/model/CSkinModelFactory.h"

#include "skin/model/CGroupModelListener.h"
#include "skin/model/CRemovalWatch.h"
#include "skin/model/SplitList.h"
#include "skin/model/TypedLookup.h"

#include "datamodel/CObjectsGroup.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/core/TReturnCommand.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/parser/skinmodel/ISkinModel.h"

#include <string>

namespace Orvik::AppEngine
{
namespace
{
// The link of a plain group member: looks the identifier up among all
// objects of the model and adds the object under its alias or identifier.
class CGroupMemberCommand : public virtual Core::TIReturnCommand<bool>
{
public:
    // Without an alias the member goes by its identifier. m_name is initialised from m_id, so m_id
    // has to stay declared before it. The alias is copied, since the caller's pointer refers to a
    // list that ends with OnGroup.
    CGroupMemberCommand(ISkinModel& model, const IConstAppObjectsDictionary* dictionary,
                        DataModel::IObjectsGroup* group, std::string id, const char* alias)
        : m_model(model), m_dictionary(dictionary), m_group(group), m_id(std::move(id)),
          m_name(alias != nullptr ? alias : m_id)
    {
    }

    // Returns false when the identifier is not found, and then leaves the group unchanged.
    bool Execute() override
    {
        Runtime::IDynamicObject* object = LookUp<Runtime::IDynamicObject>(*m_dictionary, m_id.c_str(), true);
        if (object != nullptr)
        {
            m_group->AddObject(m_name.c_str(), object);
            // The callback captures the group pointer and a copy of the name instead of this, so
            // it does not depend on the command still existing when the object is removed.
            DataModel::IObjectsGroup* group = m_group;
            // The watch is set on the identifier, but the group is told the name, because that is
            // the key the object was added under.
            WatchRemoval(m_model, *m_dictionary, m_id.c_str(),
                         [group, name = m_name] { group->RemoveObject(name.c_str()); });
        }
        return object != nullptr;
    }

private:
    ISkinModel& m_model;
    const IConstAppObjectsDictionary* m_dictionary;
    DataModel::IObjectsGroup* m_group;
    std::string m_id;
    std::string m_name;
};
} // namespace

bool CSkinModelFactory::PreParseGroup(Containers::INamedAttributes& attributes)
{
    ExposeObjects(attributes.GetValue("object_ids"), nullptr);
    ApplyDeclarationRule(attributes);
    return true;
}

bool CSkinModelFactory::OnGroup(Containers::INamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (id == nullptr || *id == '\0')
    {
        Log(Core::IMessageLog::ErrorLevel, "Cannot create group, id field is empty.");
        return false;
    }
    if (!m_referencedIds->IsExposed(id))
    {
        return true;
    }
    if (IsTaken(id))
    {
        return false;
    }
    auto* group = new DataModel::CObjectsGroup();
    bool result = ReadObjectInfo(group->GetInfo(), attributes, nullptr);
    const std::vector<std::string> ids = SplitList(attributes.GetValue("object_ids"));
    const std::vector<std::string> aliases = SplitList(attributes.GetValue("object_aliases"));
    // Aliases belong to members by position. With three identifiers and one alias, the first
    // member gets the alias and the other two keep their identifiers.
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        const char* alias = nullptr;
        if (i < aliases.size())
        {
            // An empty alias makes the element fail, yet the loop goes on and the member is linked
            // under its own identifier.
            if (aliases[i].empty())
            {
                Log(Core::IMessageLog::ErrorLevel, "Cannot create group with empty alias.");
                result = false;
            }
            else
            {
                alias = aliases[i].c_str();
            }
        }
        if (ids[i].find('*') == std::string::npos)
        {
            AddLinkCommand(new CGroupMemberCommand(*m_model, m_lookupDictionary, group, ids[i], alias));
            continue;
        }
        // The listener is handed to the model as a connection before the command that calls its
        // Attach method is added.
        auto* listener = new CGroupModelListener(m_lookupDictionary, group, ids[i].c_str(), alias);
        m_model->AddConnection(listener, 1);
        AddLinkCommand(
            new Core::TReturnCommand<CGroupModelListener, bool>(listener, &CGroupModelListener::Attach));
    }
    if (!m_model->RegisterWrapper(id, static_cast<DataModel::IObjectsGroup*>(group), m_referencedIds, 1))
    {
        return false;
    }
    RegisterPersistentAndExposed(id, attributes);
    return result;
}

bool CSkinModelFactory::PreParsePersistentObjects(Containers::INamedAttributes& attributes)
{
    ExposeObjects(attributes.GetValue("object_ids"), nullptr);
    ExposeObjects(attributes.GetValue("param_ids"), nullptr);
    return true;
}

bool CSkinModelFactory::OnPersistentObjects(Containers::INamedAttributes& attributes)
{
    const char* list = attributes.GetValue("param_ids");
    // When "param_ids" is present it is used alone, even if empty; "object_ids" counts only in its
    // absence. The pre-parse exposes both lists.
    for (const std::string& id : SplitList(list != nullptr ? list : attributes.GetValue("object_ids")))
    {
        AddPersistentObjectId(id.c_str());
    }
    return true;
}
} // namespace Orvik::AppEngine
