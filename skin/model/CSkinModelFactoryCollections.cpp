/*
 * Handles collection and foreach elements in two passes. In the pre-parse pass the content of an
 * element is recorded, then replayed with generic item variables, so that the ids it mentions
 * become known before any object is made. In the main pass the start handlers create the
 * collection and begin a new recording, and the end handlers turn that recording into the item
 * factory of the collection. A start handler leaves its collection and import flags in members for
 * the matching end handler, so the two must run as a pair. PrecompileCollections and
 * DiscardTemplateItems then work through the list of collections that the start handlers filled.
 */
#include "skin/model/CSkinModelFactory.h"

#include "skin/model/CForEachSkinCollection.h"
#include "skin/model/CSkinCollection.h"
#include "skin/model/CSkinModelCollectionItemFactory.h"
#include "skin/model/CollectionItemBudget.h"
#include "skin/model/SplitList.h"
#include "skin/model/TConnectByRefWithIdCommand.h"

#include "datamodel/objects/CEnumToText.h"
#include "datamodel/objects/CMTSharedMetadata.h"
#include "datamodel/objects/CNamedObjectsFactoryAggregate.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/CParamValueToText.h"
#include "foundation/core/IMessageLog.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/CSkinParserState.h"
#include "skin/parser/IParsedTemplate.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/parser/skinmodel/ISkinModel.h"
#include "skin/parser/skinmodel/MakeCaptureValueWrapper.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

namespace Orvik::AppEngine
{
namespace
{
using DataModel::Objects::CParamInfo;

// Sets a collection's initial count at the count stage.
class CCollectionCountCommand : public Core::ICommand
{
public:
    CCollectionCountCommand(CSkinCollection& collection, int count) : m_collection(collection), m_count(count)
    {
    }
    void Execute() override { m_collection.SetCount(m_count); }

private:
    // Held by reference, so the collection must still exist when the queued command executes.
    CSkinCollection& m_collection;
    int m_count;
};

// Gives the prefix for the names of the item variables. Without item_name the prefix is "item",
// which yields "item_id" and "item_index"; with item_name="voice" the content sees "voice_id" and
// "voice_index". The fallback covers an absent attribute only: an empty item_name stays empty and
// yields "_id" and "_index".
std::string StemOf(const Containers::IConstNamedAttributes& attributes)
{
    const char* stem = attributes.GetValue("item_name");
    return stem != nullptr ? stem : "item";
}

// The description's metadata with an "Off;On" item "persistence_priority"
// (on) after it.
void AddPersistencePriority(CParamInfo& info)
{
    DataModel::Objects::CNamedObjectsFactoryAggregate metadata;
    if (const Runtime::IClonableNamedObjectsFactory* existing = info.GetMetaData())
    {
        metadata.Append(existing->Clone());
    }
    auto* priority = new DataModel::Objects::CMTSharedMetadata();
    priority->AddParamItem("persistence_priority",
                           CParamInfo(DataModel::Objects::kParamTypeBoolean, 0.0, 1.0, 1.0, "Priority",
                                      nullptr, nullptr, new DataModel::Objects::CEnumToText("Off;On", 0)));
    metadata.Append(priority);
    info.SetMetaData(&metadata);
}

// Maps an absent attribute to an empty string, because building a std::string from a null pointer
// is undefined behaviour.
std::string AttributeText(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    const char* value = attributes.GetValue(name);
    return value != nullptr ? value : "";
}

// Replays recorded content once with the item variables as the replay's
// parameters. They are not made global variables: a later element's
// content would be recorded with their values already in place.
void Replay(CSkinParser& parser, IParsedTemplate& content, const Containers::CNamedAttributes& variables)
{
    std::unique_ptr<IParsedTemplateInstance> instance(content.Instantiate(variables, parser));
    instance->Run();
}
} // namespace

// Builds the mask of parser state that the item content may see. Variables are on unless
// import_variables is false, while templates and defines must be asked for. With
// import_variables="false" and import_templates="true" the result is kFileAndFolders | kTemplates.
int CSkinModelFactory::ItemImportFlags(const Containers::IConstNamedAttributes& attributes)
{
    int flags = CSkinParserState::kFileAndFolders;
    if (!attributes.IsFalse("import_variables"))
    {
        flags |= CSkinParserState::kVariables;
    }
    if (attributes.IsTrue("import_templates"))
    {
        flags |= CSkinParserState::kTemplates;
    }
    if (attributes.IsTrue("import_defines"))
    {
        flags |= CSkinParserState::kDefinitions;
    }
    return flags;
}

// Starts the recording that PreParseCollectionEnd or PreParseForEachEnd closes. The address of the
// attribute copy travels with the recording as its data pointer, and the end handler uses it to
// find the copy again.
bool CSkinModelFactory::PreParseCollectionStart(Containers::INamedAttributes& attributes)
{
    // The factory keeps the copy: a document that breaks off inside the
    // element never reaches its end handler.
    m_recordedAttributes.push_back(std::make_unique<Containers::CNamedAttributes>());
    attributes.CopyToWithPrefix(*m_recordedAttributes.back(), nullptr);
    // The vector owns the copies through unique_ptr, so this address stays valid when a later
    // push_back reallocates the vector.
    m_parser->BeginRecording(m_recordedAttributes.back().get());
    const char* id = attributes.GetValue("id");
    const bool exposed = attributes.IsTrue("exposed");
    // An exposed or persistent collection needs its count as an object even if no other element
    // mentions it. For id "voices" this marks "voices.count" as referenced, which later makes
    // OnCollectionStart register it. Only the exposed attribute puts the name among the exposed
    // ids as well.
    if (id != nullptr && *id != '\0' && (exposed || attributes.IsTrue("persistent")))
    {
        const std::string count = std::string(id) + ".count";
        m_referencedIds->ExposeObject(count.c_str());
        if (exposed)
        {
            m_exposedIds->ExposeObject(count.c_str());
        }
    }
    return true;
}

// Finds the copy by address and passes its ownership to the caller. An address that is not in the
// list, null included, gives null, which the end handlers take as nothing to replay.
std::unique_ptr<Containers::CNamedAttributes> CSkinModelFactory::TakeRecordedAttributes(void* data)
{
    for (auto copy = m_recordedAttributes.begin(); copy != m_recordedAttributes.end(); ++copy)
    {
        if (copy->get() == data)
        {
            std::unique_ptr<Containers::CNamedAttributes> taken = std::move(*copy);
            // The unique_ptr is moved out first, since erase destroys the element. The iterator is
            // invalid after this, so the function must return without going on with the loop.
            m_recordedAttributes.erase(copy);
            return taken;
        }
    }
    return nullptr;
}

// Replays the recorded content so that the handlers of the inner elements run and note the ids
// used there. For id "voices" without item_name the first replay sees item_id = "voices[]" and
// item_index = "0". With preprocess_all="true" and max_count="3" three more replays follow, with
// item_index 0, 1 and 2 and the same item_id.
bool CSkinModelFactory::PreParseCollectionEnd()
{
    void* data = nullptr;
    std::unique_ptr<IParsedTemplate> content(m_parser->EndRecording(data));
    std::unique_ptr<Containers::CNamedAttributes> attributes = TakeRecordedAttributes(data);
    if (content == nullptr || attributes == nullptr)
    {
        return true;
    }
    const std::string stem = StemOf(*attributes);
    const std::string id = AttributeText(*attributes, "id");
    const int maxCount = attributes->GetInt("max_count", -1);
    const bool all = attributes->Equals("preprocess_all", "true");
    // An absent max_count reads as -1 and ends up here, with the single generic replay still done
    // below. A max_count of 0 gives neither the warning nor further replays.
    if (all && maxCount < 0)
    {
        Log(Core::IMessageLog::WarningLevel,
            std::string(m_parser->GetCurrentElementName()) +
                ": static requires valid finite max_count value. directive ignored");
    }
    Containers::CNamedAttributes variables;
    variables.SetAttribute((stem + "_id").c_str(), (id + "[]").c_str());
    variables.SetAttribute((stem + "_index").c_str(), "0");
    Replay(*m_parser, *content, variables);
    if (all && maxCount > 0)
    {
        // The same bound as the items, so that a huge maximum replays no more
        // than a collection can hold.
        for (int i = 0; i < std::min(maxCount, kMaxItemsPerCollection); ++i)
        {
            variables.SetAttribute((stem + "_index").c_str(), std::to_string(i).c_str());
            Replay(*m_parser, *content, variables);
        }
    }
    return true;
}

// Works like PreParseCollectionEnd but replays just once, and adds one variable for each source
// collection. With sources "voices" and "layers" and the default stem, the content also sees
// voices_item_id = "voices[]" and layers_item_id = "layers[]".
bool CSkinModelFactory::PreParseForEachEnd()
{
    void* data = nullptr;
    std::unique_ptr<IParsedTemplate> content(m_parser->EndRecording(data));
    std::unique_ptr<Containers::CNamedAttributes> attributes = TakeRecordedAttributes(data);
    if (content == nullptr || attributes == nullptr)
    {
        return true;
    }
    const std::string stem = StemOf(*attributes);
    const std::string id = AttributeText(*attributes, "id");
    Containers::CNamedAttributes variables;
    variables.SetAttribute((stem + "_id").c_str(), (id + "[]").c_str());
    variables.SetAttribute((stem + "_index").c_str(), "0");
    for (const std::string& source : SplitList(attributes->GetValue("collection_id")))
    {
        variables.SetAttribute((source + "_" + stem + "_id").c_str(), (source + "[]").c_str());
    }
    Replay(*m_parser, *content, variables);
    return true;
}

// Creates the collection, registers it under its id and queues its initial count. Recording begins
// before the id check, so that a rejected element also has a begin to match the EndRecording in
// the end handler.
bool CSkinModelFactory::OnCollectionStart(Containers::INamedAttributes& attributes)
{
    m_parser->BeginRecording(nullptr);
    const char* id = attributes.GetValue("id");
    if (id == nullptr || *id == '\0')
    {
        Log(Core::IMessageLog::ErrorLevel, "Cannot create collection, id field is empty.");
        return false;
    }
    // Kept in a member because the end handler, where CreateCollectionItemFactory needs the flags,
    // receives no attributes.
    m_itemImportFlags = ItemImportFlags(attributes);
    auto* collection = new CSkinCollection(id, GetTargetModel()->GetObjectsDictionary()->GetMessageLog());
    collection->SetItemBound(m_collectionItemBound);
    // Exactly one of the two pointers is set after a start handler succeeds, so the end handler
    // cannot hand the template to a collection of the other kind.
    m_currentCollection = collection;
    m_currentForEach = nullptr;
    if (const char* stem = attributes.GetValue("item_name"))
    {
        collection->SetItemName(stem);
    }
    m_model->RegisterWrapper(id, static_cast<DataModel::ICollection*>(collection), nullptr, 1);
    RegisterPersistentAndExposed(id, attributes);
    const std::string countName = std::string(id) + ".count";
    // After a pre-parse pass the name has already been exposed by PreParseCollectionStart, so this
    // is done only when that pass did not run.
    if (!m_preParsed && attributes.IsTrue("exposed"))
    {
        m_exposedIds->ExposeObject(countName.c_str());
    }
    const int minimum = attributes.GetInt("min_count", 0);
    const int maximum = attributes.GetInt("max_count", INT_MAX);
    collection->SetCountRange(minimum, maximum);
    int count = attributes.GetInt("count", 0);
    // The maximum is applied last and wins if the two limits contradict each other. With limits 2
    // and 8 a count of 0 becomes 2 and a count of 20 becomes 8; with minimum 5 and maximum 3 the
    // result is 3.
    count = std::max(count, minimum);
    count = std::min(count, maximum);
    bool result = true;
    // The count becomes a parameter of its own only if something refers to "<id>.count"; otherwise
    // the collection works without one.
    if (m_referencedIds->IsExposed(countName.c_str()))
    {
        CParamInfo info(DataModel::Objects::kParamTypeInteger, minimum, maximum, count, countName.c_str());
        result = ReadCompanionParamInfo(info, attributes, "count");
        // Set after the attributes have been read, so that they cannot turn the count into another
        // type. The "%.0f" format shows it without decimals.
        info.SetType(DataModel::Objects::kParamTypeInteger);
        info.SetValueToText(new DataModel::Objects::CParamValueToText("%.0f", false, "{value}"), true);
        AddPersistencePriority(info);
        const bool registered = m_model->RegisterObject(
            countName.c_str(),
            DataModel::MakeCaptureValueWrapper(
                static_cast<DataModel::ICollection*>(collection), info, &DataModel::ICollection::GetCount,
                &DataModel::ICollection::SetCount, &collection->GetItemsChangedEvent(), nullptr),
            m_referencedIds, 1);
        if (registered && result)
        {
            collection->SetCountParam(m_model->GetObjectsDictionary()->Find(countName.c_str()));
        }
        result = registered && result;
    }
    m_collectionsToPrecompile.push_back(collection);
    // The count is not set right here because the collection has no item factory until
    // OnCollectionEnd. The command is queued even if registering the count parameter failed.
    AddCollectionCountCommand(new CCollectionCountCommand(*collection, count));
    return result;
}

// Creates a collection that draws on other collections. Unlike OnCollectionStart it takes no count
// or limits from the attributes, and the id may be missing, while collection_id is required.
bool CSkinModelFactory::OnForEachStart(Containers::INamedAttributes& attributes)
{
    m_parser->BeginRecording(nullptr);
    const char* sources = attributes.GetValue("collection_id");
    if (sources == nullptr || *sources == '\0')
    {
        Log(Core::IMessageLog::ErrorLevel,
            "Cannot create \"foreach\" collection, collection_id field is empty.");
        return false;
    }
    const std::string id = AttributeText(attributes, "id");
    m_itemImportFlags = ItemImportFlags(attributes);
    auto* collection =
        new CForEachSkinCollection(id.c_str(), GetTargetModel()->GetObjectsDictionary()->GetMessageLog());
    m_currentForEach = collection;
    m_currentCollection = nullptr;
    if (const char* stem = attributes.GetValue("item_name"))
    {
        collection->SetItemName(stem);
    }
    // Without an id there is no name to register, so the model receives the collection as a plain
    // connection instead.
    if (!id.empty())
    {
        m_model->RegisterWrapper(id.c_str(), static_cast<DataModel::IConstCollection*>(collection), nullptr,
                                 1);
    }
    else
    {
        m_model->AddConnection(collection, 1);
    }
    const std::string countName = id + ".count";
    if (attributes.IsTrue("exposed"))
    {
        m_exposedIds->ExposeObject(countName.c_str());
    }
    bool result = true;
    // The count follows from the sources, so its parameter goes through the const wrapper, which
    // is given a getter but no setter.
    if (m_referencedIds->IsExposed(countName.c_str()))
    {
        CParamInfo info(DataModel::Objects::kParamTypeInteger, 0, INT_MAX, collection->GetCount(),
                        countName.c_str());
        result = m_model->RegisterObject(
            countName.c_str(),
            DataModel::MakeConstCaptureValueWrapper(static_cast<DataModel::IConstCollection*>(collection),
                                                    info, &DataModel::IConstCollection::GetCount,
                                                    &collection->GetItemsChangedEvent(), nullptr),
            m_referencedIds, 1);
    }
    // Sources are stored by id and looked up when the command runs, so a source may be declared
    // further down in the document than the foreach that uses it.
    for (const std::string& source : SplitList(sources))
    {
        AddPreLinkCommand(new TConnectByRefWithIdCommand<CForEachSkinCollection, DataModel::IConstCollection>(
            m_lookupDictionary, collection, &CForEachSkinCollection::AddSourceCollection, source.c_str()));
    }
    m_collectionsToPrecompile.push_back(collection);
    return result;
}

// Closes the recording of the main pass and packs it with the parser state into an item factory
// that the caller owns. The data pointer is ignored, because the main pass began its recording
// with null. Returns null if there is no recorded content, which both end handlers treat as
// success.
ISkinCollectionItemFactory* CSkinModelFactory::CreateCollectionItemFactory()
{
    void* data = nullptr;
    std::unique_ptr<IParsedTemplate> content(m_parser->EndRecording(data));
    if (content == nullptr)
    {
        return nullptr;
    }
    return new CSkinModelCollectionItemFactory(*GetTargetModel(), content.release(),
                                               m_parser->ExportState(m_itemImportFlags),
                                               ShareCustomActionTypes());
}

bool CSkinModelFactory::OnCollectionEnd()
{
    std::unique_ptr<ISkinCollectionItemFactory> items(CreateCollectionItemFactory());
    return items == nullptr || AttachCollectionItemFactory(items.release());
}

bool CSkinModelFactory::OnForEachEnd()
{
    std::unique_ptr<ISkinCollectionItemFactory> items(CreateCollectionItemFactory());
    return items == nullptr || AttachForEachItemFactory(items.release());
}

// Takes ownership of the factory. The exchange clears the current pointer, so one start handler
// leads to at most one attachment. With no current collection the factory is deleted on return.
bool CSkinModelFactory::AttachCollectionItemFactory(ISkinCollectionItemFactory* factory)
{
    std::unique_ptr<ISkinCollectionItemFactory> items(factory);
    if (m_currentCollection != nullptr)
    {
        std::exchange(m_currentCollection, nullptr)->SetItemFactory(items.release());
    }
    return true;
}

bool CSkinModelFactory::AttachForEachItemFactory(ISkinCollectionItemFactory* factory)
{
    std::unique_ptr<ISkinCollectionItemFactory> items(factory);
    if (m_currentForEach != nullptr)
    {
        std::exchange(m_currentForEach, nullptr)->SetItemFactory(items.release());
    }
    return true;
}

bool CSkinModelFactory::PrecompileCollections()
{
    bool result = true;
    for (CSkinCollectionBase* collection : m_collectionsToPrecompile)
    {
        // Precompile stands on the left of && so that it still runs for the remaining collections
        // after one has failed.
        result = collection->Precompile() && result;
    }
    return result;
}

// Uses two loops so that all template items are released before the first one is discarded; a
// single loop would discard one while later collections still held theirs. The list contains raw
// pointers and is not emptied here, so the collections must be alive during this call.
void CSkinModelFactory::DiscardTemplateItems()
{
    for (CSkinCollectionBase* collection : m_collectionsToPrecompile)
    {
        collection->ReleaseTemplateItem();
    }
    for (CSkinCollectionBase* collection : m_collectionsToPrecompile)
    {
        collection->DiscardTemplateItem();
    }
}
} // namespace Orvik::AppEngine
