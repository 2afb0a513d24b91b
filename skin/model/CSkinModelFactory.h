#pragma once

#include "skin/model/CCustomActionFactoryMap.h"
#include "skin/model/CollectionItemBudget.h"
#include "skin/model/ICustomAppModel.h"

#include "foundation/containers/CNamedAttributes.h"
#include "skin/parser/TBoundElementHandlers.h"
#include "skin/parser/skinmodel/CSkinModelExposure.h"
#include "system/CAllowedFolders.h"

#include "foundation/core/ICommand.h"
#include "foundation/core/TIReturnCommand.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvik::Core
{
class ICapture;
class IEnable;
class IMessageLog;
class IRefreshTime;
} // namespace Orvik::Core

namespace Orvik::DataModel
{
template <class V, class IConstInfo> class TIConstCaptureObject;
class IObjectInfo;
class IReverse;
} // namespace Orvik::DataModel

namespace Orvik::DataModel::Objects
{
class CMTSharedMetadata;
class CParamDataToText;
class CParamValueToText;
class IConstParamInfo;
class IParamInfo;
class IStringInfo;
} // namespace Orvik::DataModel::Objects

namespace Orvik::System
{
class ITimerProvider;
}

namespace Orvik::Math
{
class IBinaryFunction;
class IConstant;
class IFunction;
template <class T> class TIParametrizedFunction;
} // namespace Orvik::Math

namespace Orvik::AppEngine
{
class CModelState;
class CSkinParser;
class CConditionFormula;
class CForEachSkinCollection;
class CSkinCollection;
class CSkinCollectionBase;
class CWorkerSkinModel;
class ISkinCollectionItemFactory;
class IAppScriptEngine;
class IAppScriptEngineFactory;
class IConstAppObjectsDictionary;
class ISkinModel;

// Binds the skin parser to one skin model: it registers the model elements,
// reads a model file in two passes (a pre-parse that only records which
// identifiers are referenced, persistent or exposed, then a parse that builds
// the referenced objects) and holds the build state that BuildModel turns
// into a linked model at the end of the root element.
//
// Used by one thread at a time. The parser, the model and the log belong to
// the user and outlive the factory; the parser must not dispatch elements to
// the factory once it is gone.
class CSkinModelFactory : public virtual ICustomAppModel
{
public:
    using LinkCommand = Core::TIReturnCommand<bool>;

    // Leaves the parse-pass handlers registered and the parser's variables
    // copied, with the factory's own three on top.
    CSkinModelFactory(Core::IMessageLog* log, CSkinParser* parser, ISkinModel* model,
                      ISkinModel* parentModel);
    CSkinModelFactory(const CSkinModelFactory&) = delete;
    CSkinModelFactory& operator=(const CSkinModelFactory&) = delete;
    ~CSkinModelFactory() override;

    // The target model (the parent when set, else the own model) gives the
    // look-up dictionary, the referenced ids and the script-exposed ids.
    void SetParentModel(ISkinModel* parentModel);
    virtual IAppScriptEngineFactory* SetScriptEngineFactory(IAppScriptEngineFactory* factory);
    void SetGuiCapture(Core::ICapture* capture) { m_guiCapture = capture; }
    // The saved state applied at the end of the build (not owned, may be null).
    void SetStateToRestore(const CModelState* state) { m_stateToRestore = state; }
    // A worker model stays disabled after its build.
    void SetEnableAtEnd(bool enable) { m_enableAtEnd = enable; }
    // Lowers the item bound of the collections it creates from now on, for a
    // test that reaches the bound without building thousands of items.
    void SetCollectionItemBound(int bound) { m_collectionItemBound = bound; }

    bool AddModelActionFactory(const char* name, ICustomActionFactory* factory, bool owned);
    bool AddCustomActionFactory(const char* name, ICustomActionFactory* factory, bool owned) override;
    bool RemoveCustomActionFactory(const char* name);
    // Gives this factory a clone of every model and custom action type of the
    // host factory that shows no user interface (a name this factory holds
    // keeps its own), so that a worker model built by it knows the
    // application's actions; those actions connect to this factory's own
    // model and run on its thread. An ACTION of a host type left out fails
    // with a message saying it cannot run in a worker model.
    void InheritActionTypes(const CSkinModelFactory& host);
    // Shared, immutable tables this factory looks types up in without
    // copying them: the custom types of the skin that holds this factory's
    // collection item, and the GUI action types of the skin UI (both may be
    // null). The built-in model types are the process's table at creation.
    void SetInheritedCustomActionTypes(std::shared_ptr<const CCustomActionFactoryMap> types);
    void SetGUIActionTypes(std::shared_ptr<const CCustomActionFactoryMap> types);
    const std::shared_ptr<const CCustomActionFactoryMap>& GetGUIActionTypes() const
    {
        return m_guiActionTypes;
    }
    // Every custom type this factory knows, for the items of its collections:
    // the inherited table itself when the factory added none of its own.
    std::shared_ptr<const CCustomActionFactoryMap> ShareCustomActionTypes() const;
    const CCustomActionFactoryMap& GetCustomActionFactories() const { return m_customActionFactories; }
    const CCustomActionFactoryMap& GetModelActionFactories() const { return m_modelActionFactories; }
    // The custom types first, so that they hide model actions of the same
    // name: the own, the inherited, the built-in model types, the GUI types,
    // then the model types added to this factory. A type of a shared table is
    // returned as this factory's private copy, made at its first use, which
    // logs to this factory's log.
    const CCustomActionFactoryMap::Entry* FindActionType(const char* type);

    void SetVariable(const char* name, const char* value) override;
    Containers::INamedAttributes& GetVariables() { return m_variables; }

    ISkinModelExposure* GetReferencedIds() const { return m_referencedIds; }
    ISkinModelExposure* GetScriptExposedIds() const { return m_exposedIds; }
    const IConstAppObjectsDictionary* GetLookupDictionary() const { return m_lookupDictionary; }
    ISkinModel* GetOwnModel() const { return m_model; }
    ISkinModel* GetParentModel() const { return m_parentModel; }
    Core::IMessageLog* GetMessageLog() const { return m_log; }
    CSkinParser* GetParser() const { return m_parser; }
    bool IsPreParsed() const { return m_preParsed; }
    bool IsTemplateItemBuild() const { return m_templateItemBuild; }

    using CHandlerTable = TElementHandlerTable<CSkinModelFactory>;
    // The handlers of the model tags in each pass, made once per process.
    static const std::shared_ptr<const CHandlerTable>& GetPreParseHandlers();
    static const std::shared_ptr<const CHandlerTable>& GetParseHandlers();

    // Passes.
    void RegisterPreParseHandlers();
    void RegisterParseHandlers();
    void ExportVariablesToParser();
    bool PreParse(const char* path);
    bool ParseModelFile(const char* path, bool preParseFirst);
    // The same for a document held in memory (a skin reloaded from text).
    bool PreParseString(const char* text);
    bool ParseModelString(const char* text, bool preParseFirst);
    // The MODEL element (and the skin's root element).
    bool OnModelStart(const Containers::IConstNamedAttributes& attributes, bool templateItemBuild);
    // Forgets a previous build's persistent ids, pre-parse and queued commands;
    // a failed parse does so itself.
    void Reset();

    // The build pipeline: the end of the root element.
    bool BuildModel();

    // Build services of the element handlers; the factory owns the commands.
    void AddPreLinkCommand(LinkCommand* command);
    void AddCollectionCountCommand(Core::ICommand* command);
    void AddLinkCommand(LinkCommand* command);
    void AddPostBuildCommand(LinkCommand* command);
    void RegisterPersistentAndExposed(const char* identifier,
                                      const Containers::IConstNamedAttributes& attributes);
    // Splits the list at ';' and records each part; a null set means the
    // referenced ids.
    void ExposeObjects(const char* list, ISkinModelExposure* set);
    void AddPersistentObjectId(const char* identifier);
    void ReferenceAttributeId(const Containers::IConstNamedAttributes& attributes, const char* name);
    IAppScriptEngine* GetScriptEngine();
    IAppScriptEngine* FindScriptEngine() const;
    static bool IsSingleQuoted(const char* text);
    // Reads a file that the parse may read (the parser's folders with the
    // model's), as LoadTextFile does.
    bool LoadModelTextFile(const char* path, std::unique_ptr<char[]>& buffer);

    // Attribute readers; "p" is a prefix put before every attribute name.
    bool ReadObjectInfo(DataModel::IObjectInfo& info, const Containers::IConstNamedAttributes& attributes,
                        const char* prefix);
    bool ReadCompanionInfo(DataModel::IObjectInfo& info, const Containers::IConstNamedAttributes& attributes,
                           const char* attribute);
    bool ReadCompanionParamInfo(DataModel::Objects::IParamInfo& info,
                                const Containers::IConstNamedAttributes& attributes, const char* attribute);
    bool ReadParamInfo(DataModel::Objects::IParamInfo& info,
                       const Containers::IConstNamedAttributes& attributes, const char* prefix);
    bool ReadValueFormat(DataModel::Objects::CParamValueToText& converter,
                         const Containers::IConstNamedAttributes& attributes, const char* prefix);
    bool ReadDataToText(DataModel::Objects::CParamDataToText& converter,
                        const Containers::IConstNamedAttributes& attributes, const char* prefix);
    bool ReadStringInfo(DataModel::Objects::IStringInfo& info,
                        const Containers::IConstNamedAttributes& attributes, const char* prefix);
    bool SetupEnabledAttribute(Core::IEnable& object, const Containers::IConstNamedAttributes& attributes,
                               const char* prefix);
    bool SetupRefreshTimeAttribute(Core::IRefreshTime& object,
                                   const Containers::IConstNamedAttributes& attributes,
                                   const char* attribute);
    bool SetupReverseAttribute(DataModel::IReverse& object,
                               const Containers::IConstNamedAttributes& attributes, const char* prefix);

    // Application action types: the pre-parse of an ACTION of a registered
    // type, and the parse-pass step that builds, registers and links it.
    bool PreParseCustomAction(const CCustomActionFactoryMap::Entry& entry,
                              const Containers::IConstNamedAttributes& attributes);
    bool CreateCustomAction(const CCustomActionFactoryMap::Entry& entry, const char* type,
                            const Containers::IConstNamedAttributes& attributes);

    // Links, connections, curves and surfaces, time-based objects, selectors,
    // multi-links and formula objects.
    bool ReadLinkIds(const Containers::IConstNamedAttributes& attributes, std::string& from, std::string& to);
    bool ReadConnectionIds(const Containers::IConstNamedAttributes& attributes, std::string& first,
                           std::string& second);
    template <class L> bool ConnectMultiLink(const Containers::IConstNamedAttributes& attributes, L& link);
    // Takes the element's "formula" text from the build's formula bound, or
    // stops the parse (false).
    bool AdmitFormula(const Containers::IConstNamedAttributes& attributes);
    // Records the identifiers a formula uses; null logs the invalid formula.
    bool RecordFormulaIdentifiers(const char* name, Math::TIParametrizedFunction<Math::IConstant>* function);
    bool RecordFormulaIdentifiers(const char* name, Math::TIParametrizedFunction<Math::IFunction>* function);
    bool RecordFormulaIdentifiers(const char* name,
                                  Math::TIParametrizedFunction<Math::IBinaryFunction>* function);
    // The item factories that a UI factory's COLLECTION and FOREACH end
    // handlers make: given to the current collection of the kind (owned), or
    // deleted when none is current. True.
    bool AttachCollectionItemFactory(ISkinCollectionItemFactory* factory);
    bool AttachForEachItemFactory(ISkinCollectionItemFactory* factory);
    int GetItemImportFlags() const { return m_itemImportFlags; }

private:
    static void AddDerivedObjectElements(CHandlerTable& table, bool preParse);
    // Link elements.
    bool OnParamLink(Containers::INamedAttributes& attributes);
    bool OnParamToStringLink(Containers::INamedAttributes& attributes);
    bool OnParamAnimatedLink(Containers::INamedAttributes& attributes);
    bool OnCurveLink(Containers::INamedAttributes& attributes);
    bool OnSurfaceLink(Containers::INamedAttributes& attributes);
    bool OnStringLink(Containers::INamedAttributes& attributes);
    bool OnPropertyLink(Containers::INamedAttributes& attributes);
    bool OnParamConnection(Containers::INamedAttributes& attributes);
    bool OnParamMultiLink(Containers::INamedAttributes& attributes);
    bool OnCurveMultiLink(Containers::INamedAttributes& attributes);
    bool OnStringMultiLink(Containers::INamedAttributes& attributes);
    template <class L> bool MakeSimpleLink(const Containers::IConstNamedAttributes& attributes, L* link);
    template <class L> bool AddModeCompanion(const Containers::IConstNamedAttributes& attributes, L& link);
    template <class L> bool SetupResponseCurve(const Containers::IConstNamedAttributes& attributes, L& link);
    bool PreParseLink(Containers::INamedAttributes& attributes);
    bool PreParseMultiLink(Containers::INamedAttributes& attributes);
    bool PreParseConnection(Containers::INamedAttributes& attributes);
    // Curves, surfaces and time-based objects.
    bool OnCurve(Containers::INamedAttributes& attributes);
    // Reads an axis of a curve or surface into a description the model owns,
    // which passes every change on to the axis.
    bool ReadAxis(const DataModel::Objects::IConstParamInfo& axis,
                  const Containers::IConstNamedAttributes& attributes, const char* prefix,
                  std::function<void(const DataModel::Objects::IConstParamInfo&)> apply);
    bool OnSurface(Containers::INamedAttributes& attributes);
    bool OnCurveValueParam(Containers::INamedAttributes& attributes);
    bool OnSurfaceValueParam(Containers::INamedAttributes& attributes);
    // Queues the connection of a value parameter's input through a guard that
    // stops reads of value parameters that read each other.
    using ParamInput = DataModel::TIConstCaptureObject<double, DataModel::Objects::IConstParamInfo>;
    void AddGuardedInput(const char* identifier, std::function<void(ParamInput*)> connect);
    bool OnParamAnimator(Containers::INamedAttributes& attributes);
    bool OnCurveFromParamOverTime(Containers::INamedAttributes& attributes);
    bool OnSurfaceFromCurveOverTime(Containers::INamedAttributes& attributes);
    // The model's timer provider; null (with a message naming the element)
    // for a model made without one.
    System::ITimerProvider* GetElementTimers() const;
    template <class R>
    bool AddPausedCompanion(const Containers::IConstNamedAttributes& attributes, R& recorder);
    // A recorder of the element's input over time (history, refresh time,
    // description, paused companion); blankIdMessage, when not null, is
    // logged for an element without identifier.
    template <class R, class I>
    bool MakeRecorder(const Containers::IConstNamedAttributes& attributes, const char* blankIdMessage,
                      void (R::*connect)(I*), const char* inputAttribute);
    bool PreParseParamInput(Containers::INamedAttributes& attributes);
    bool PreParseCurveInput(Containers::INamedAttributes& attributes);
    bool PreParseCurveValueParam(Containers::INamedAttributes& attributes);
    bool PreParseSurfaceValueParam(Containers::INamedAttributes& attributes);
    // Selectors.
    bool OnConstParamSelector(Containers::INamedAttributes& attributes);
    bool OnParamSelector(Containers::INamedAttributes& attributes);
    bool OnConstStringSelector(Containers::INamedAttributes& attributes);
    bool OnStringSelector(Containers::INamedAttributes& attributes);
    bool OnConstPropertySelector(Containers::INamedAttributes& attributes);
    bool OnPropertySelector(Containers::INamedAttributes& attributes);
    template <class S, class I>
    bool MakeSelector(const Containers::IConstNamedAttributes& attributes, const char* kind, const char* list,
                      bool constParam);
    bool PreParseObjectSelector(Containers::INamedAttributes& attributes);
    bool PreParseStringSelector(Containers::INamedAttributes& attributes);
    // Formula objects.
    bool OnFormulaParam(Containers::INamedAttributes& attributes);
    bool OnFormulaCurve(Containers::INamedAttributes& attributes);
    bool OnFormulaSurface(Containers::INamedAttributes& attributes);
    template <class O, class F> bool RegisterFormulaObject(const char* id, O* object, F* formula);
    bool PreParseFormulaParam(Containers::INamedAttributes& attributes);
    bool PreParseFormulaCurve(Containers::INamedAttributes& attributes);
    bool PreParseFormulaSurface(Containers::INamedAttributes& attributes);

    // Parse-pass elements.
    bool OnModelElement(Containers::INamedAttributes& attributes);
    bool OnModelEnd();
    bool OnParam(Containers::INamedAttributes& attributes);
    bool OnString(Containers::INamedAttributes& attributes);
    bool OnProperty(Containers::INamedAttributes& attributes);
    bool OnExposedObjects(Containers::INamedAttributes& attributes);
    // Pre-parse recorders.
    bool PreParseModel(Containers::INamedAttributes& attributes);
    bool PreParseDeclaration(Containers::INamedAttributes& attributes);
    bool PreParseExposedObjects(Containers::INamedAttributes& attributes);
    bool PreParseRequiredObjects(Containers::INamedAttributes& attributes);
    bool PreParseAction(Containers::INamedAttributes& attributes);
    void ApplyDeclarationRule(const Containers::IConstNamedAttributes& attributes);

    // Steps of the MODEL element.
    void ApplyRefreshTimes(const Containers::IConstNamedAttributes& attributes);
    void PublishAlive();
    void PublishGuiCapture();

    bool IsReferenced(const std::string& name) const;
    // Whether the own model holds the identifier already; logs the duplicate.
    bool IsTaken(const char* id) const;
    bool ReadFileTypes(DataModel::Objects::CMTSharedMetadata& metadata,
                       const Containers::IConstNamedAttributes& attributes, const std::string& prefix,
                       bool& added);
    bool ReadParamTexts(DataModel::Objects::IParamInfo& info,
                        const Containers::IConstNamedAttributes& attributes, const std::string& prefix,
                        bool maxGiven);
    void Log(int level, const std::string& text) const;
    void PrepareParser();
    bool RunPreParse(const std::function<bool()>& parse);
    bool RunParse(const std::function<bool()>& parse, bool preParseFirst);
    void DeleteCommandLists();
    ISkinModel* GetTargetModel() const;

    // Actions and triggers, groups and persistence lists, scripts, worker
    // models, timers and collections (CSkinModelFactoryRuntimeElements.cpp and
    // the files it names).
    static void AddRuntimeElements(CHandlerTable& table, bool preParse);
    bool OnAction(Containers::INamedAttributes& attributes);
    bool PreParseFunctionInvokeAction(Containers::INamedAttributes& attributes);
    bool OnFunctionInvokeAction(Containers::INamedAttributes& attributes);
    bool PreParseActionTrigger(Containers::INamedAttributes& attributes);
    bool OnActionTrigger(Containers::INamedAttributes& attributes);
    // A script fragment's command (null in a template-item build).
    Core::ICommand* CreateScriptCommand(IAppScriptEngine& engine, const char* code, const char* ownerId);
    // A condition owned by the model, its inputs linked at the link stage.
    CConditionFormula* CreateConditionFormula(const char* text);
    bool PreParseGroup(Containers::INamedAttributes& attributes);
    bool OnGroup(Containers::INamedAttributes& attributes);
    bool PreParsePersistentObjects(Containers::INamedAttributes& attributes);
    bool OnPersistentObjects(Containers::INamedAttributes& attributes);
    bool OnTimer(Containers::INamedAttributes& attributes);
    bool PreParseScript(Containers::INamedAttributes& attributes);
    bool OnScript(Containers::INamedAttributes& attributes);
    bool OnScriptObjectClass(Containers::INamedAttributes& attributes);
    std::string ResolveSourcePath(const char* source) const;
    bool MayReadSource(const std::string& path) const;
    std::string NextScriptSectionName(const std::string& path);
    bool OnWorkerModel(Containers::INamedAttributes& attributes);
    // Both passes of the worker's file, with the imports between them.
    bool BuildWorkerModel(CWorkerSkinModel& worker, const std::string& path, const char* importedModels);
    // A worker model naming its own file must not start threads without end.
    static constexpr int kMaxWorkerDepth = 4;
    int m_workerDepth = 0;
    bool PreParseCollectionStart(Containers::INamedAttributes& attributes);
    bool PreParseCollectionEnd();
    bool PreParseForEachEnd();
    bool OnCollectionStart(Containers::INamedAttributes& attributes);
    bool OnCollectionEnd();
    bool OnForEachStart(Containers::INamedAttributes& attributes);
    bool OnForEachEnd();
    static int ItemImportFlags(const Containers::IConstNamedAttributes& attributes);
    // Ends the recording of the current element: a model item factory over
    // the content, or null without content.
    ISkinCollectionItemFactory* CreateCollectionItemFactory();
    // Pipeline steps: the template items, then their removal once the script
    // model knows them.
    bool PrecompileCollections();
    void DiscardTemplateItems();
    CSkinCollection* m_currentCollection = nullptr;
    CForEachSkinCollection* m_currentForEach = nullptr;
    int m_itemImportFlags = 0;
    int m_collectionItemBound = kMaxItemsPerCollection;
    std::vector<CSkinCollectionBase*> m_collectionsToPrecompile;
    // The attributes of the collections being recorded in the pre-parse.
    std::vector<std::unique_ptr<Containers::CNamedAttributes>> m_recordedAttributes;
    std::unique_ptr<Containers::CNamedAttributes> TakeRecordedAttributes(void* data);

    const CModelState* m_stateToRestore = nullptr;
    std::vector<std::unique_ptr<LinkCommand>> m_preLinkCommands;
    std::vector<std::unique_ptr<Core::ICommand>> m_collectionCountCommands;
    std::vector<std::unique_ptr<LinkCommand>> m_linkCommands;
    std::vector<std::unique_ptr<LinkCommand>> m_postBuildCommands;
    CSkinModelExposure m_persistentIds;
    Core::IMessageLog* m_log;
    CSkinParser* m_parser;
    ISkinModel* m_model;
    ISkinModel* m_parentModel = nullptr;
    const IConstAppObjectsDictionary* m_lookupDictionary = nullptr;
    ISkinModelExposure* m_referencedIds = nullptr;
    ISkinModelExposure* m_exposedIds = nullptr;
    bool m_preParsed = false;
    Containers::CNamedAttributes m_variables;
    std::map<std::string, int> m_scriptSections;
    CCustomActionFactoryMap m_customActionFactories;
    CCustomActionFactoryMap m_modelActionFactories;
    std::shared_ptr<const CCustomActionFactoryMap> m_inheritedCustomActionTypes;
    std::shared_ptr<const CCustomActionFactoryMap> m_builtInActionTypes;
    std::shared_ptr<const CCustomActionFactoryMap> m_guiActionTypes;
    // The private copies of the shared tables' types this factory used.
    CCustomActionFactoryMap m_sharedActionTypeCopies;
    const CCustomActionFactoryMap::Entry* PrivateCopyOf(const CCustomActionFactoryMap::Entry& shared);
    // The host's action types that show user interface, left out of a worker.
    std::vector<std::string> m_hostOnlyActionTypes;
    // The error for an ACTION whose type this factory does not build.
    void LogUnbuildableActionType(const char* type) const;
    bool m_enableAtEnd = true;
    Core::ICapture* m_guiCapture = nullptr;
    bool m_templateItemBuild = false;
    // The parser's folders when the factory was made; each pass adds the
    // model's to them.
    System::CAllowedFolders m_parserFolders;
    TBoundElementHandlers<CSkinModelFactory> m_handlers{*this};
};
} // namespace Orvik::AppEngine
