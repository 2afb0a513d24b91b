/*
 * Drives the two passes that turn a skin document into a model, and keeps the variables and action
 * types used on the way. RunPreParse and RunParse each prepare the parser, install their handler
 * table, export the variables and then call the parse they were given, so files and strings share
 * one path. m_preParsed links the passes, telling RunParse whether a pre-parse has already
 * succeeded. Action types sit in several tables that FindActionType searches in a fixed order,
 * cloning a shared type at its first use. A failure in RunParse ends in Reset, which drops the
 * queued commands.
 */
#include "skin/model/CSkinModelFactory.h"

#include "skin/model/BuiltInModelActions.h"

#include "foundation/core/IMessageLog.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/parser/skinmodel/IAppScriptEngineFactory.h"
#include "skin/parser/skinmodel/ISkinModel.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <memory>

namespace Orvik::AppEngine
{
namespace
{
constexpr const char* kRootElement = "MODEL";
// Twice the decimal logarithm of the largest double, plus room for the point
// and the decimals.
constexpr std::size_t kParamMaxBufferSize = 626;

// The largest double in full decimals, written once per process: every
// collection item's factory sets it.
const char* ParamMaxText()
{
    static const std::string text = []
    {
        char buffer[kParamMaxBufferSize];
        // The text has 309 digits, a point and six decimals, 316 characters before the terminator,
        // so it fits the buffer.
        std::snprintf(buffer, sizeof buffer, "%f", DBL_MAX);
        return std::string(buffer);
    }();
    return text.c_str();
}
} // namespace

CSkinModelFactory::CSkinModelFactory(Core::IMessageLog* log, CSkinParser* parser, ISkinModel* model,
                                     ISkinModel* parentModel)
    : m_persistentIds(false), m_log(log), m_parser(parser), m_model(model),
      m_builtInActionTypes(GetBuiltInModelActionTypes())
{
    SetParentModel(parentModel);
    // With a parent, the script engine factory is the parent's concern: SetScriptEngineFactory
    // also goes to the target model. Only a model that stands alone gets the default one here.
    if (parentModel == nullptr)
    {
        m_model->SetScriptEngineFactory(GetDefaultScriptEngineFactory());
    }
    m_parserFolders = m_parser->GetAllowedFolders();
    m_variables = m_parser->GetState().variables;

    // Set after the parser's variables were copied, so these values replace any of the same name.
    m_variables.SetAttribute("_PARAM_MAX_", ParamMaxText());
    m_variables.SetAttribute("_PARAM_MAX_INT_", "9007199254740992");
    m_variables.SetAttribute("_SKML_VERSION_", "2.7.4");

    // A collection item's build replays its content without going through RunParse, so the parse
    // handlers have to be in place from here.
    RegisterParseHandlers();
}

CSkinModelFactory::~CSkinModelFactory()
{
    Reset();
}

void CSkinModelFactory::SetParentModel(ISkinModel* parentModel)
{
    // Assigned before GetTargetModel, which reads it. The three pointers below are cached from the
    // target, so changing the parent has to go through this method to keep them in step.
    m_parentModel = parentModel;
    ISkinModel* target = GetTargetModel();
    m_lookupDictionary = target->GetObjectsDictionary();
    m_referencedIds = target->GetReferencedIds();
    m_exposedIds = target->GetExposedIds();
}

ISkinModel* CSkinModelFactory::GetTargetModel() const
{
    return m_parentModel != nullptr ? m_parentModel : m_model;
}

IAppScriptEngineFactory* CSkinModelFactory::SetScriptEngineFactory(IAppScriptEngineFactory* factory)
{
    return GetTargetModel()->SetScriptEngineFactory(factory);
}

bool CSkinModelFactory::AddModelActionFactory(const char* name, ICustomActionFactory* factory, bool owned)
{
    if (factory != nullptr)
    {
        factory->SetMessageLog(m_log);
    }
    return m_modelActionFactories.Add(name, factory, owned, this);
}

bool CSkinModelFactory::AddCustomActionFactory(const char* name, ICustomActionFactory* factory, bool owned)
{
    if (factory != nullptr)
    {
        factory->SetMessageLog(m_log);
    }
    return m_customActionFactories.Add(name, factory, owned, this);
}

void CSkinModelFactory::InheritActionTypes(const CSkinModelFactory& host)
{
    const auto inherit = [this](const CCustomActionFactoryMap* types,
                                bool (CSkinModelFactory::*add)(const char*, ICustomActionFactory*, bool))
    {
        // A null table gives no turns, which covers a host without inherited or GUI types.
        for (std::size_t i = 0; types != nullptr && i < types->GetCount(); ++i)
        {
            const CCustomActionFactoryMap::Entry& entry = types->GetEntry(i);
            if (entry.factory.Get() == nullptr)
            {
                continue;
            }
            if (entry.factory->ShowsUserInterface())
            {
                // Only the name is kept, so that LogUnbuildableActionType can later tell this case
                // from an unknown type.
                m_hostOnlyActionTypes.push_back(entry.name);
            }
            else
            {
                (this->*add)(entry.name.c_str(), entry.factory->Clone(), true);
            }
        }
    };
    // A name already held keeps its first factory, so the order decides which type wins: the
    // host's own custom types before its inherited ones, and GUI types before added model types,
    // as in FindActionType. The built-in types need no copying, since the constructor gives every
    // factory that table.
    inherit(&host.m_customActionFactories, &CSkinModelFactory::AddCustomActionFactory);
    inherit(host.m_inheritedCustomActionTypes.get(), &CSkinModelFactory::AddCustomActionFactory);
    inherit(host.m_guiActionTypes.get(), &CSkinModelFactory::AddModelActionFactory);
    inherit(&host.m_modelActionFactories, &CSkinModelFactory::AddModelActionFactory);
    // A worker of a worker knows why its host lacks these.
    m_hostOnlyActionTypes.insert(m_hostOnlyActionTypes.end(), host.m_hostOnlyActionTypes.begin(),
                                 host.m_hostOnlyActionTypes.end());
}

bool CSkinModelFactory::RemoveCustomActionFactory(const char* name)
{
    return m_customActionFactories.Remove(name);
}

void CSkinModelFactory::SetInheritedCustomActionTypes(std::shared_ptr<const CCustomActionFactoryMap> types)
{
    m_inheritedCustomActionTypes = std::move(types);
}

void CSkinModelFactory::SetGUIActionTypes(std::shared_ptr<const CCustomActionFactoryMap> types)
{
    m_guiActionTypes = std::move(types);
}

std::shared_ptr<const CCustomActionFactoryMap> CSkinModelFactory::ShareCustomActionTypes() const
{
    if (m_customActionFactories.GetCount() == 0)
    {
        return m_inheritedCustomActionTypes;
    }
    // Made anew at each call, so the table handed out is separate from the one this factory goes
    // on adding to and removing from.
    auto types = std::make_shared<CCustomActionFactoryMap>(m_customActionFactories);
    if (m_inheritedCustomActionTypes != nullptr)
    {
        types->CopyFrom(*m_inheritedCustomActionTypes);
    }
    return types;
}

const CCustomActionFactoryMap::Entry* CSkinModelFactory::FindActionType(const char* type)
{
    // The factory's own types already log to its log, so the entry is returned directly, without a
    // private copy.
    if (const CCustomActionFactoryMap::Entry* entry = m_customActionFactories.Find(type))
    {
        return entry;
    }
    // The order of this list is the order of precedence: an inherited type hides a built-in one of
    // the same name, which in turn hides a GUI type.
    for (const CCustomActionFactoryMap* shared :
         {m_inheritedCustomActionTypes.get(), m_builtInActionTypes.get(), m_guiActionTypes.get()})
    {
        const CCustomActionFactoryMap::Entry* entry = shared != nullptr ? shared->Find(type) : nullptr;
        if (entry != nullptr)
        {
            // The first match ends the search even if it cannot be cloned; the result is then null
            // and the added model types are not tried.
            return PrivateCopyOf(*entry);
        }
    }
    return m_modelActionFactories.Find(type);
}

const CCustomActionFactoryMap::Entry*
CSkinModelFactory::PrivateCopyOf(const CCustomActionFactoryMap::Entry& shared)
{
    // Later uses of the type get the same copy, so a type is cloned once per factory however many
    // actions name it.
    if (const CCustomActionFactoryMap::Entry* copy = m_sharedActionTypeCopies.Find(shared.name.c_str()))
    {
        return copy;
    }
    ICustomActionFactory* factory = shared.factory.Get() != nullptr ? shared.factory->Clone() : nullptr;
    if (factory == nullptr)
    {
        return nullptr;
    }
    // The log is set on the clone because the shared factory also serves other model factories,
    // each with a log of its own.
    factory->SetMessageLog(m_log);
    m_sharedActionTypeCopies.Add(shared.name.c_str(), factory, true, this);
    return m_sharedActionTypeCopies.Find(shared.name.c_str());
}

void CSkinModelFactory::LogUnbuildableActionType(const char* type) const
{
    // A null type is treated as an empty name, since a std::string cannot be built from null.
    const std::string name = type != nullptr ? type : "";
    // The comparison is exact, including case, against the names that InheritActionTypes recorded.
    if (std::find(m_hostOnlyActionTypes.begin(), m_hostOnlyActionTypes.end(), name) !=
        m_hostOnlyActionTypes.end())
    {
        Log(Core::IMessageLog::ErrorLevel, "Cannot create action of type " + name +
                                               ": it shows user interface and cannot run in a worker model.");
        return;
    }
    Log(Core::IMessageLog::ErrorLevel, name + ": unkown action type");
}

void CSkinModelFactory::SetVariable(const char* name, const char* value)
{
    // Changes the factory's copy only; the parser sees the value at the next
    // ExportVariablesToParser.
    m_variables.SetAttribute(name, value);
}

const std::shared_ptr<const CSkinModelFactory::CHandlerTable>& CSkinModelFactory::GetPreParseHandlers()
{
    // The language runs this initialiser once even if factories on several threads arrive
    // together. Afterwards the table is const, so they can share it without a lock.
    static const std::shared_ptr<const CHandlerTable> handlers = []
    {
        auto table = std::make_shared<CHandlerTable>();
        table->SetStart("MODEL", &CSkinModelFactory::PreParseModel);
        table->SetStart("PARAM", &CSkinModelFactory::PreParseDeclaration);
        table->SetStart("STRING", &CSkinModelFactory::PreParseDeclaration);
        table->SetStart("ACTION", &CSkinModelFactory::PreParseAction);
        table->SetStart("PROPERTY", &CSkinModelFactory::PreParseDeclaration);
        table->SetStart("EXPOSED_OBJECTS", &CSkinModelFactory::PreParseExposedObjects);
        table->SetStart("REQUIRED_OBJECTS", &CSkinModelFactory::PreParseRequiredObjects);
        AddDerivedObjectElements(*table, true);
        AddRuntimeElements(*table, true);
        return table;
    }();
    return handlers;
}

const std::shared_ptr<const CSkinModelFactory::CHandlerTable>& CSkinModelFactory::GetParseHandlers()
{
    static const std::shared_ptr<const CHandlerTable> handlers = []
    {
        auto table = std::make_shared<CHandlerTable>();
        table->SetStart("MODEL", &CSkinModelFactory::OnModelElement);
        table->SetEnd("MODEL", &CSkinModelFactory::OnModelEnd);
        table->SetStart("PARAM", &CSkinModelFactory::OnParam);
        table->SetStart("STRING", &CSkinModelFactory::OnString);
        table->SetStart("PROPERTY", &CSkinModelFactory::OnProperty);
        table->SetStart("EXPOSED_OBJECTS", &CSkinModelFactory::OnExposedObjects);
        AddDerivedObjectElements(*table, false);
        AddRuntimeElements(*table, false);
        return table;
    }();
    return handlers;
}

void CSkinModelFactory::RegisterPreParseHandlers()
{
    // Tags without a handler are left for the main parse to report, as RegisterParseHandlers turns
    // the warning on again.
    m_parser->SetWarnOnTagsWithoutHandler(false);
    m_handlers.SetTable(GetPreParseHandlers());
    m_parser->SetElementHandlers(&m_handlers);
}

void CSkinModelFactory::RegisterParseHandlers()
{
    m_parser->SetWarnOnTagsWithoutHandler(true);
    // A parse that broke off before its build leaves no collection behind
    // for the next one (the model may have been cleared meanwhile).
    m_collectionsToPrecompile.clear();
    m_currentCollection = nullptr;
    m_currentForEach = nullptr;
    m_handlers.SetTable(GetParseHandlers());
    m_parser->SetElementHandlers(&m_handlers);
}

void CSkinModelFactory::ExportVariablesToParser()
{
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(m_variables.GetNames());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> values(m_variables.GetValues());
    // Both iterators come from the same container and advance in step, so testing the names alone
    // ends the loop for both.
    for (names->Reset(), values->Reset(); !names->IsDone(); names->Next(), values->Next())
    {
        m_parser->SetVariable(names->GetValue(), values->GetValue());
    }
}

void CSkinModelFactory::PrepareParser()
{
    // Starts from the folders saved at construction rather than the parser's current ones, so
    // repeated passes do not pile up folders and the target model's present folders count each
    // time.
    System::CAllowedFolders folders = m_parserFolders;
    folders.Add(GetTargetModel()->GetAllowedFolders());
    m_parser->SetAllowedFolders(folders);
    // The pass registers its handlers after this call, since a reset that came later would undo
    // them.
    m_parser->ResetHandlers();
    m_parser->SetRootElementName(kRootElement);
}

bool CSkinModelFactory::PreParse(const char* path)
{
    return RunPreParse([this, path] { return m_parser->ParseFile(path); });
}

bool CSkinModelFactory::PreParseString(const char* text)
{
    return RunPreParse([this, text] { return m_parser->ParseString(text); });
}

bool CSkinModelFactory::ParseModelFile(const char* path, bool preParseFirst)
{
    return RunParse([this, path] { return m_parser->ParseFile(path); }, preParseFirst);
}

bool CSkinModelFactory::ParseModelString(const char* text, bool preParseFirst)
{
    return RunParse([this, text] { return m_parser->ParseString(text); }, preParseFirst);
}

bool CSkinModelFactory::RunPreParse(const std::function<bool()>& parse)
{
    PrepareParser();
    Log(Core::IMessageLog::InfoLevel, "Pre-Parsing the model...");
    RegisterPreParseHandlers();
    ExportVariablesToParser();
    // Remembered for RunParse, which then skips its own pre-parse. A failure here is only
    // returned; the fatal message and the Reset come from RunParse.
    m_preParsed = parse();
    return m_preParsed;
}

bool CSkinModelFactory::RunParse(const std::function<bool()>& parse, bool preParseFirst)
{
    // The same callable may run twice, first with the pre-parse handlers and then with the parse
    // handlers. After an earlier successful PreParse, m_preParsed is true and only the second run
    // takes place.
    if (preParseFirst && !m_preParsed && !RunPreParse(parse))
    {
        Log(Core::IMessageLog::ErrorLevel, "Fatal error: model parsing failed");
        Reset();
        return false;
    }
    if (!preParseFirst && !m_preParsed)
    {
        // No pass has recorded which identifiers are referenced, so "*" is entered in place of
        // single names.
        m_referencedIds->ExposeObject("*");
    }
    Log(Core::IMessageLog::InfoLevel, "Parsing the model...");
    // Repeated even right after a pre-parse, which leaves its own handlers installed and the
    // warning for unhandled tags off.
    PrepareParser();
    RegisterParseHandlers();
    ExportVariablesToParser();
    const bool result = parse();
    if (!result)
    {
        // A parse that broke off before its build leaves nothing queued for
        // the next one: the commands point into objects the caller may clear.
        Log(Core::IMessageLog::ErrorLevel, "Fatal error: model parsing failed");
        Reset();
    }
    return result;
}

void CSkinModelFactory::Reset()
{
    // Clears only what the factory itself holds. The referenced and exposed ids belong to the
    // target model and stay as they are.
    m_persistentIds.Clear();
    m_preParsed = false;
    m_scriptSections.clear();
    DeleteCommandLists();
}

void CSkinModelFactory::DeleteCommandLists()
{
    // The lists own their commands, so clearing them destroys the queued commands without running
    // them.
    m_preLinkCommands.clear();
    m_collectionCountCommands.clear();
    m_linkCommands.clear();
    m_postBuildCommands.clear();
}

void CSkinModelFactory::Log(int level, const std::string& text) const
{
    // Without a log the message is dropped; callers still learn of a failure from the returned
    // result.
    if (m_log != nullptr)
    {
        m_log->Log(level, text.c_str(), 0);
    }
}
} // namespace Orvik::AppEngine
