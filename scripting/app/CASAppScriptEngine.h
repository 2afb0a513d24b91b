#pragma once

#include "foundation/core/TArgCommand.h"
#include "foundation/core/TCommand.h"
#include "foundation/runtime/IConstDynamicObjectsDictionary.h"
#include "scripting/app/proxies/CASProxySet.h"
#include "scripting/engine/CASEngine.h"
#include "skin/parser/skinmodel/IAppScriptEngine.h"
#include "skin/parser/skinmodel/IAppScriptEngineFactory.h"

#include <scripthandle.h>

#include <cstdint>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Orvik::AngelScriptEngine
{
class CASCommand;
}

namespace Orvik::AppEngineAngelScript
{
struct CScriptDeclarationNode;

// The script engine of a skin model: it gathers the skin's script sections
// and element scripts, turns the model's objects into script variables of
// generated classes (the script model), compiles everything in one build and
// disconnects the scripts from the model when the model goes away. Names
// that come from the skin are checked before anything is registered, since
// one refused registration leaves the script library unusable. Used on the
// thread that initialised it; scripts on other threads raise an exception
// when they reach the model's objects.
class CASAppScriptEngine : public AppEngine::IAppScriptEngine
{
public:
    // A model gives at most this many script objects and generated classes.
    static constexpr std::size_t kMaxProxies = 65536;
    static constexpr std::size_t kMaxGeneratedClasses = 4096;

    explicit CASAppScriptEngine(Core::IMessageLog* log = nullptr);
    CASAppScriptEngine(const CASAppScriptEngine&) = delete;
    CASAppScriptEngine& operator=(const CASAppScriptEngine&) = delete;
    ~CASAppScriptEngine() override;

    bool Initialize(const AppEngine::CScriptEngineOptions& options);

    bool AddScriptFile(const char* path, Core::IMessageLog* log) override;
    bool AddScriptSection(const char* sectionName, const char* code, Core::IMessageLog* log,
                          int lineOffset) override;
    bool UseAPI(const char* name) override;
    Core::ICommand* CreateScriptCommand(const char* code, const char* ownerId, const char* sourceFile,
                                        int lineOffset) override;
    bool Build(Core::IMessageLog* log) override;

    bool SetObjectClass(const char* objectId, const char* className) override;
    bool PrepareModel(const AppEngine::IConstAppObjectsDictionary& objects, Core::IMessageLog* log) override;
    bool ConnectModel(const AppEngine::IConstAppObjectsDictionary& objects, Core::IMessageLog* log) override;
    void Disconnect() override;

    // The script object of a model identifier: a top-level variable or a
    // handle member path; null for anything else.
    AngelScript::CScriptHandle GetObjectById(const std::string& id) const;
    AngelScript::CScriptHandle GetScriptObjectOf(const Runtime::IDynamicObject* object) const;
    std::uint64_t GetCollectionElementCount(const std::string& path) const;

    AngelScriptEngine::CASEngine& GetEngineWrapper() { return m_engine; }
    AngelScriptEngine::asIScriptEngine* GetScriptEngine() const { return m_engine.GetEngine(); }
    const Runtime::IConstDynamicObjectsDictionary* GetConnectedDictionary() const { return m_dictionary; }
    CASProxySet* GetProxySet() const { return m_proxies; }
    std::thread::id GetOwnerThread() const { return m_owner; }

    // Replaces the whole word "this" by the owner identifier.
    static std::string ReplaceThis(const std::string& code, const std::string& owner);

private:
    struct SPendingCommand;
    struct SMember;
    struct SClassPlan;
    struct SLayout
    {
        int kind = 0;
        std::vector<std::string> keys;
    };

    void OnCollectionUpdateBegin();
    void OnCollectionUpdateEnd();
    void OnObjectAdded(Runtime::IConstDynamicObjectsDictionary::Entry&) {}
    // A removed object may be deleted next: its proxies die first.
    void OnObjectRemoved(Runtime::IConstDynamicObjectsDictionary::Entry& entry);

    // The object tree of a dictionary; objects whose identifiers are no
    // script names are left out, with a warning in the log.
    // With takenNames, top-level names among them are left out too.
    std::unique_ptr<CScriptDeclarationNode>
    BuildTree(const Runtime::IConstDynamicObjectsDictionary& objects, Core::IMessageLog* log,
              const std::unordered_set<std::string>* takenNames) const;
    void AddObjectToTree(CScriptDeclarationNode& root, const std::string& id, Runtime::IDynamicObject* object,
                         Core::IMessageLog* log, const std::unordered_set<std::string>* takenNames) const;
    std::unordered_set<std::string> TakenGlobalNames() const;
    std::uint64_t GenerateDeclarations(const CScriptDeclarationNode& node, std::string& type,
                                       std::vector<SClassPlan>& plan, Core::IMessageLog* log);
    bool RegisterPlan(const std::vector<SClassPlan>& plan, Core::IMessageLog* log);
    CASProxySet::CBlock* CreateScriptObjects(const CScriptDeclarationNode& node, CASProxySet& set,
                                             Core::IMessageLog* log);
    void UpdateScriptObjects(const CScriptDeclarationNode& node, CASProxySet& set,
                             CASProxySet::CBlock* block);
    void BuildElements(const CScriptDeclarationNode& node, class CASCollectionProxy& collection, bool update);
    void Refuse(Core::IMessageLog* log, const std::string& text);

    static void GetObjectByIdGeneric(AngelScriptEngine::asIScriptGeneric* call);

    int m_classCounter = 0;
    std::unordered_map<std::string, std::string> m_globalVariables;
    std::unordered_map<std::string, std::uint64_t> m_collectionElements;
    std::unordered_map<std::string, std::string> m_objectClasses;
    std::unordered_map<std::string, std::string> m_generatedClasses;
    std::unordered_map<std::string, std::string> m_userClasses;
    // The declared layout of each generalised path: script objects are laid
    // out by it, and an object of another kind at the path gets none.
    std::unordered_map<std::string, SLayout> m_layouts;
    AngelScriptEngine::CASEngine m_engine;
    CASProxySet* m_proxies = nullptr;
    std::uint64_t m_objectEstimate = 0;
    bool m_modelRefused = false;
    const Runtime::IConstDynamicObjectsDictionary* m_dictionary = nullptr;
    Core::TArgCommand<CASAppScriptEngine, Runtime::IConstDynamicObjectsDictionary::Entry&> m_addedListener;
    Core::TArgCommand<CASAppScriptEngine, Runtime::IConstDynamicObjectsDictionary::Entry&> m_removedListener;
    Core::TCommand<CASAppScriptEngine> m_updateBegin;
    Core::TCommand<CASAppScriptEngine> m_updateEnd;
    int m_updateDepth = 0;
    std::vector<SPendingCommand> m_pending;
    bool m_moduleBuilt = false;
    bool m_moduleFailed = false;
    std::thread::id m_owner;
};
} // namespace Orvik::AppEngineAngelScript
