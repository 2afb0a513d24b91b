/*
 * Builds selectors, objects that stand for one of several candidates of the same kind, chosen by
 * index. The six element handlers differ in the types and attribute names they pass to
 * MakeSelector, which does the work. It registers the selector, queues one link command for each
 * listed id, and then publishes companion values for the index and, for const params, the validity
 * of the target. Selectors and companions are built only when the pre-collected references name
 * them.
 */
#include "skin/model/CSkinModelFactory.h"

#include "skin/model/TConnectCommand.h"
#include "skin/model/TConstCaptureObjectSelector.h"

#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/IParamValueToText.h"
#include "foundation/core/IMessageLog.h"
#include "skin/parser/skinmodel/ISkinModel.h"
#include "skin/parser/skinmodel/MakeCaptureValueWrapper.h"

#include <string>
#include <string_view>

namespace Orvik::AppEngine
{
using namespace DataModel;
using namespace DataModel::Objects;

namespace
{
using CConstParamSelector = TConstCaptureObjectSelector<IConstCaptureParam, CParamInfo, IConstCaptureParam>;
using CParamSelector = TCaptureObjectSelector<ICaptureParam, IConstCaptureParam, CParamInfo>;
using CConstStringSelector =
    TConstCaptureObjectSelector<IConstCaptureString, CStringInfo, IConstCaptureString>;
using CStringSelector = TCaptureObjectSelector<ICaptureString, IConstCaptureString, CStringInfo>;
using CConstPropertySelector = TConstCaptureObjectSelector<IConstCaptureCustomProperty, CCustomPropertyInfo,
                                                           IConstCaptureCustomProperty>;
using CPropertySelector =
    TCaptureObjectSelector<ICaptureCustomProperty, IConstCaptureCustomProperty, CCustomPropertyInfo>;
} // namespace

template <class S, class I>
bool CSkinModelFactory::MakeSelector(const Containers::IConstNamedAttributes& attributes, const char* kind,
                                     const char* list, bool constParam)
{
    const char* id = attributes.GetValue("id");
    if (id == nullptr || *id == '\0')
    {
        Log(Core::IMessageLog::ErrorLevel,
            std::string("Cannot create ") + kind + " selector, id field is empty.");
        return false;
    }
    // An unreferenced selector is skipped like every other object element.
    if (!m_referencedIds->IsExposed(id))
    {
        return true;
    }
    auto* selector = new S();
    // The cast fixes which interface the object is registered as. A refusal ends the element
    // before any link command is queued.
    if (!m_model->RegisterObject(id, static_cast<I*>(selector), m_referencedIds, 1))
    {
        return false;
    }
    m_model->AddConnection(selector, 0);
    const char* ids = attributes.GetValue(list);
    if (ids == nullptr || *ids == '\0')
    {
        Log(Core::IMessageLog::ErrorLevel,
            std::string("Cannot create ") + kind + " selector, " + list + " field is empty.");
        return false;
    }
    // A candidate is optional only for a const param with weak_link set; in the other cases
    // weak_link is ignored and the link is mandatory.
    const bool mandatory = !(constParam && attributes.IsTrue("weak_link"));
    using Source = typename S::Candidate;
    int pieces = 0;
    std::string_view rest(ids);
    // Splits at ';' and keeps empty pieces, because the number of pieces sets the index range
    // below. "a;b" queues "a", drops two characters, queues "b" and ends with pieces at 2; "a;;b"
    // counts 3.
    while (true)
    {
        const std::size_t end = rest.find(';');
        // The candidate is connected when the link command runs, not here. The lambda is the
        // counterpart of AddObject and removes the same candidate from the selector.
        AddLinkCommand(new TConnectCommand<S, Source>(
            *m_model, m_lookupDictionary, selector, &S::AddObject, std::string(rest.substr(0, end)).c_str(),
            [](S& owner, Source& candidate) { owner.RemoveObject(&candidate); }, mandatory));
        ++pieces;
        if (end == std::string_view::npos)
        {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    bool result = true;
    ICaptureParam* index = nullptr;
    const std::string indexName = std::string(id) + ".selected_index";
    if (m_referencedIds->IsExposed(indexName.c_str()))
    {
        CParamInfo info(kParamTypeInteger, -1.0, pieces - 1.0, 0.0, indexName.c_str());
        result = ReadCompanionInfo(info, attributes, "selected_index") && result;
        // Range, default and type are set again because ReadCompanionInfo may have changed them
        // from the attributes, and they must fit the candidate list. Three ids give -1 to 2 with
        // default 0.
        info.SetMin(-1.0);
        info.SetMax(pieces - 1.0);
        info.SetDefaultValue(0.0);
        info.SetType(kParamTypeInteger);
        index = MakeCaptureValueWrapper(selector, info, &S::GetSelectedIndex, &S::SetSelectedIndex, nullptr,
                                        nullptr);
        // The call stands left of && so that the index is registered even when reading its info
        // failed; the failure still reaches the result.
        result = m_model->RegisterObject(indexName.c_str(), index, m_referencedIds, 1) && result;
    }
    const std::string validName = std::string(id) + ".is_target_valid";
    if (constParam && m_referencedIds->IsExposed(validName.c_str()))
    {
        CParamInfo info(kParamTypeBoolean, 0.0, 1.0, 0.0, validName.c_str());
        result = ReadCompanionInfo(info, attributes, "is_target_valid") && result;
        info.SetMin(0.0);
        info.SetMax(1.0);
        info.SetDefaultValue(0.0);
        info.SetType(kParamTypeBoolean);
        // The validity value is handed the index's change event and the index itself when that
        // companion was built above; otherwise both are null. This is why the index block comes
        // first.
        IConstCaptureParam* valid =
            MakeConstCaptureValueWrapper(selector, info, &S::IsTargetValid,
                                         index != nullptr ? &index->GetValueChangedEvent() : nullptr, index);
        result = m_model->RegisterObject(validName.c_str(), valid, m_referencedIds, 1) && result;
    }
    return result;
}

bool CSkinModelFactory::OnConstParamSelector(Containers::INamedAttributes& attributes)
{
    return MakeSelector<CConstParamSelector, IConstCaptureParam>(attributes, "param", "param_ids", true);
}

bool CSkinModelFactory::OnParamSelector(Containers::INamedAttributes& attributes)
{
    return MakeSelector<CParamSelector, ICaptureParam>(attributes, "param", "param_ids", false);
}

bool CSkinModelFactory::OnConstStringSelector(Containers::INamedAttributes& attributes)
{
    // Passing false makes each listed string a mandatory link and leaves out the validity
    // companion, as in the other handlers except OnConstParamSelector.
    return MakeSelector<CConstStringSelector, IConstCaptureString>(attributes, "string", "string_ids", false);
}

bool CSkinModelFactory::OnStringSelector(Containers::INamedAttributes& attributes)
{
    return MakeSelector<CStringSelector, ICaptureString>(attributes, "string", "string_ids", false);
}

bool CSkinModelFactory::OnConstPropertySelector(Containers::INamedAttributes& attributes)
{
    return MakeSelector<CConstPropertySelector, IConstCaptureCustomProperty>(attributes, "property",
                                                                             "object_ids", false);
}

bool CSkinModelFactory::OnPropertySelector(Containers::INamedAttributes& attributes)
{
    return MakeSelector<CPropertySelector, ICaptureCustomProperty>(attributes, "property", "object_ids",
                                                                   false);
}
} // namespace Orvik::AppEngine
