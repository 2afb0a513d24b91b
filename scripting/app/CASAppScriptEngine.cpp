/*
 * Queues script texts, compiles them and resolves model identifiers to script objects. Initialize
 * readies the engine, CreateScriptCommand hands out commands that have no script yet, and Build
 * compiles the added sections once, then the queued texts, and gives the results to those
 * commands. Disconnect cuts pending commands and proxies off the model, and it also runs at the
 * start of Initialize and of the destructor. Lookups walk the registered global variables and
 * their member slots in memory, so they depend on the layouts and variables that PrepareModel and
 * ConnectModel set up.
 */
#include "scripting/app/CASAppScriptEngine.h"

#include "foundation/core/IMessageLog.h"
#include "scripting/app/CASCommand.h"
#include "scripting/app/proxies/CASProxyBase.h"
#include "scripting/app/proxies/RegisterScriptProxyType.h"

#include <array>
#include <cstring>
#include <memory>

namespace Orvik::AppEngineAngelScript
{
using namespace AngelScriptEngine;

// A command already handed to the caller whose script is still to be compiled. The entry holds a
// plain pointer, and both Build and Disconnect call through it, so the command must live until one
// of them has run.
struct CASAppScriptEngine::SPendingCommand
{
    std::string owner;
    std::string code;
    std::string section;
    int line = 0;
    CASCommand* command = nullptr;
};

namespace
{
// These kinds are registered under their own names when the engine starts. kCollectionProxy is not
// among them: a collection gets a script type only through a generated class, which knows its
// element type.
constexpr std::array<int, 15> kFixedKinds = {
    kObjectProxy,     kEventProxy,        kConstParamProxy,  kParamProxy,         kConstCurveProxy,
    kCurveProxy,      kConstSurfaceProxy, kSurfaceProxy,     kConstPropertyProxy, kPropertyProxy,
    kConstGroupProxy, kGroupProxy,        kConstStringProxy, kStringProxy,        kActionProxy,
};

bool IsIdentifierCharacter(char c)
{
    // strchr also finds the terminating zero of the list, so '\0' needs its own test.
    return std::strchr("qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM_1234567890", c) != nullptr &&
           c != '\0';
}
} // namespace

CASAppScriptEngine::CASAppScriptEngine(Core::IMessageLog* log)
    : m_addedListener(this, &CASAppScriptEngine::OnObjectAdded),
      m_removedListener(this, &CASAppScriptEngine::OnObjectRemoved),
      m_updateBegin(this, &CASAppScriptEngine::OnCollectionUpdateBegin),
      m_updateEnd(this, &CASAppScriptEngine::OnCollectionUpdateEnd), m_owner(std::this_thread::get_id())
{
    m_engine.SetMessageLog(log);
}

CASAppScriptEngine::~CASAppScriptEngine()
{
    // The order matters: Disconnect still uses the engine and the proxy set, then this object's
    // reference to the set is dropped, and the engine goes last.
    Disconnect();
    if (m_proxies != nullptr)
    {
        m_proxies->Release();
        m_proxies = nullptr;
    }
    m_engine.Reset();
}

bool CASAppScriptEngine::Initialize(const AppEngine::CScriptEngineOptions& options)
{
    // A second call starts over: the old model, proxies and engine are dropped first, and the
    // calling thread becomes the owner that GetObjectById compares with.
    Disconnect();
    if (m_proxies != nullptr)
    {
        m_proxies->Release();
        m_proxies = nullptr;
    }
    m_engine.Reset();
    m_moduleFailed = false;
    m_modelRefused = false;
    m_owner = std::this_thread::get_id();
    if (!m_engine.Init(nullptr, options.garbageCollectionEnabled, options.jitEnabled))
    {
        return false;
    }
    const AngelScriptEngine::CASEngine::CExecutionScope execution(m_engine);
    asIScriptEngine* engine = m_engine.GetEngine();
    if (engine == nullptr)
    {
        return false;
    }
    for (int kind : kFixedKinds)
    {
        if (!RegisterScriptProxyType(engine, kind, nullptr, "Ov"))
        {
            return false;
        }
    }
    // The auxiliary pointer is how the static callback finds its way back to this object.
    // Registration answers a negative number on failure.
    return engine->RegisterGlobalFunction("ref@ getObjectById(const string &in)",
                                          asFUNCTION(GetObjectByIdGeneric), asCALL_GENERIC, this) >= 0;
}

bool CASAppScriptEngine::AddScriptFile(const char* path, Core::IMessageLog* log)
{
    return m_engine.AddScriptFile(path, log);
}

bool CASAppScriptEngine::AddScriptSection(const char* sectionName, const char* code, Core::IMessageLog* log,
                                          int lineOffset)
{
    return m_engine.AddScriptSection(sectionName, code, log, lineOffset);
}

bool CASAppScriptEngine::UseAPI(const char* name)
{
    return m_engine.UseAPI(name);
}

std::string CASAppScriptEngine::ReplaceThis(const std::string& code, const std::string& owner)
{
    // Without an owner the text stays as it is, "this" included.
    if (owner.empty())
    {
        return code;
    }
    std::string result;
    std::size_t from = 0;
    // With the owner "btn", "this.x = thisValue" becomes "btn.x = thisValue": the first match is
    // followed by '.', the second by 'V', which continues an identifier. The search goes on behind
    // the match in the original text, so an inserted owner is not scanned again.
    for (std::size_t at = code.find("this"); at != std::string::npos; at = code.find("this", from))
    {
        result.append(code, from, at - from);
        const bool before = at > 0 && IsIdentifierCharacter(code[at - 1]);
        const bool after = at + 4 < code.size() && IsIdentifierCharacter(code[at + 4]);
        result += before || after ? "this" : owner;
        from = at + 4;
    }
    result.append(code, from, std::string::npos);
    return result;
}

Core::ICommand* CASAppScriptEngine::CreateScriptCommand(const char* code, const char* ownerId,
                                                        const char* sourceFile, int lineOffset)
{
    // The caller gets the command at once, without a script; Build fills it in later. "this" is
    // replaced here already, so the queue holds text that is ready to compile.
    auto* command = new CASCommand(nullptr, false, nullptr);
    SPendingCommand pending;
    pending.owner = ownerId != nullptr ? ownerId : "";
    pending.code = ReplaceThis(code != nullptr ? code : "", pending.owner);
    pending.section = sourceFile != nullptr ? sourceFile : "";
    pending.line = lineOffset;
    pending.command = command;
    m_pending.push_back(std::move(pending));
    return command;
}

// A module whose build failed stays failed: later builds still compile the
// commands created since, and still answer false.
bool CASAppScriptEngine::Build(Core::IMessageLog* log)
{
    if (!m_moduleBuilt)
    {
        // Set before the result is known, so a failed build is not tried again until Disconnect
        // clears the flag.
        m_moduleBuilt = true;
        m_moduleFailed = !m_engine.Build(log);
    }
    bool result = !m_moduleFailed;
    for (SPendingCommand& pending : m_pending)
    {
        IASScript* script =
            m_engine.CompileFunction(pending.code.c_str(), log, pending.section.c_str(), pending.line);
        if (script == nullptr)
        {
            // One bad script does not stop the others. Its command stays without a script and the
            // whole build answers false.
            result = false;
            continue;
        }
        pending.command->SetScript(script, true);
    }
    // Failed entries leave the queue too, so a later Build does not compile them again.
    m_pending.clear();
    return result;
}

bool CASAppScriptEngine::SetObjectClass(const char* objectId, const char* className)
{
    // The first class name given to an identifier stays, and a repeated call answers false.
    // AddObjectToTree looks names up by generalised path, so an element's member is keyed like
    // "list[].name", without an index.
    return m_objectClasses.emplace(objectId != nullptr ? objectId : "", className != nullptr ? className : "")
        .second;
}

void CASAppScriptEngine::Disconnect()
{
    const AngelScriptEngine::CASEngine::CExecutionScope execution(m_engine);
    m_moduleBuilt = false;
    for (SPendingCommand& pending : m_pending)
    {
        // Commands still waiting are told that no script will come, before the queue forgets them.
        pending.command->SetScript(nullptr, false);
    }
    m_pending.clear();
    if (m_proxies != nullptr)
    {
        // The set is disconnected but kept, because scripts may still hold its proxies;
        // ConnectModel, Initialize or the destructor releases it.
        m_proxies->DisconnectScriptProxies();
    }
    m_objectEstimate = 0;
    if (m_dictionary != nullptr)
    {
        // The listeners are members of this object, so they must leave the dictionary's providers
        // before its pointer is dropped.
        m_dictionary->GetAddedEventProvider().RemoveAllOf(&m_addedListener);
        m_dictionary->GetRemovedEventProvider().RemoveAllOf(&m_removedListener);
        m_dictionary = nullptr;
    }
    m_globalVariables.clear();
    m_collectionElements.clear();
    m_objectClasses.clear();
    m_generatedClasses.clear();
    m_userClasses.clear();
    m_layouts.clear();
    // An update that was open ends at depth zero, where OnCollectionUpdateEnd does nothing.
    m_updateDepth = 0;
}

void CASAppScriptEngine::GetObjectByIdGeneric(asIScriptGeneric* call)
{
    const auto* self = static_cast<const CASAppScriptEngine*>(call->GetAuxiliary());
    const auto* id = static_cast<const std::string*>(call->GetArgAddress(0));
    // The return location is raw memory, so the handle is constructed in place and not assigned.
    new (call->GetAddressOfReturnLocation()) CScriptHandle(self->GetObjectById(*id));
}

CScriptHandle CASAppScriptEngine::GetObjectById(const std::string& id) const
{
    asIScriptEngine* engine = m_engine.GetEngine();
    if (engine == nullptr)
    {
        return {};
    }
    // Proxies belong to the owner thread. A script on another thread gets an exception and a null
    // handle.
    if (std::this_thread::get_id() != m_owner)
    {
        CASProxyBase::Raise(CASProxyBase::kWrongThread);
        return {};
    }
    void* current = nullptr;
    int typeId = 0;
    bool first = true;
    std::size_t start = 0;
    while (start <= id.size())
    {
        const std::size_t dot = std::min(id.find('.', start), id.size());
        const std::string part = id.substr(start, dot - start);
        start = dot + 1;
        std::size_t pieceStart = 0;
        while (pieceStart <= part.size())
        {
            // After the first piece the search starts one character later, or it would find the
            // same bracket again. "a[2][3]" gives "a", "[2]" and "[3]"; at the end pieceStart
            // becomes size + 1, which ends the loop.
            const std::size_t bracket =
                std::min(part.find('[', pieceStart + (pieceStart > 0 ? 1 : 0)), part.size());
            const std::string piece = part.substr(pieceStart, bracket - pieceStart);
            pieceStart = bracket == part.size() ? part.size() + 1 : bracket;
            if (first)
            {
                first = false;
                const int index = engine->GetGlobalPropertyIndexByName(piece.c_str());
                // The address registered for a global variable is the proxy itself, so current
                // needs no further read here.
                if (index < 0 || engine->GetGlobalPropertyByIndex(asUINT(index), nullptr, nullptr, &typeId,
                                                                  nullptr, nullptr, &current) < 0)
                {
                    return {};
                }
                continue;
            }
            asITypeInfo* type = engine->GetTypeInfoById(typeId);
            // A null slot in the middle of a path ends the search with a null handle.
            if (type == nullptr || current == nullptr)
            {
                return {};
            }
            bool found = false;
            for (asUINT i = 0; i < type->GetPropertyCount(); ++i)
            {
                const char* name = nullptr;
                int propertyTypeId = 0;
                int offset = 0;
                type->GetProperty(i, &name, &propertyTypeId, nullptr, nullptr, &offset);
                if (name != nullptr && piece == name)
                {
                    found = true;
                    typeId = propertyTypeId;
                    // A member slot holds a pointer to the next proxy, at the offset that
                    // RegisterPlan registered, so it is read through once.
                    current = *reinterpret_cast<void**>(static_cast<char*>(current) + offset);
                }
            }
            if (!found)
            {
                return {};
            }
        }
    }
    if (current == nullptr || (typeId & (asTYPEID_OBJHANDLE | asTYPEID_MASK_OBJECT)) == 0)
    {
        return {};
    }
    return CScriptHandle(current, engine->GetTypeInfoById(typeId));
}

CScriptHandle CASAppScriptEngine::GetScriptObjectOf(const Runtime::IDynamicObject* object) const
{
    if (m_dictionary == nullptr || object == nullptr)
    {
        return GetObjectById("");
    }
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(m_dictionary->GetNames());
    const std::unique_ptr<Containers::IConstIterator<Runtime::IDynamicObject>> objects(
        m_dictionary->GetConstObjects());
    // Both iterators advance together, so the name and the object at one position belong to the
    // same entry. The cost grows with the size of the dictionary.
    for (names->Reset(), objects->Reset(); !names->IsDone() && !objects->IsDone();
         names->Next(), objects->Next())
    {
        if (objects->GetValue() == object)
        {
            return GetObjectById(names->GetValue());
        }
    }
    return GetObjectById("");
}

std::uint64_t CASAppScriptEngine::GetCollectionElementCount(const std::string& path) const
{
    // The number is the count of script objects in one element, not of elements: an element with
    // two plain members counts 3. Unknown paths give 0.
    const auto it = m_collectionElements.find(path);
    return it != m_collectionElements.end() ? it->second : 0;
}

void CASAppScriptEngine::OnObjectRemoved(Runtime::IConstDynamicObjectsDictionary::Entry& entry)
{
    if (m_proxies != nullptr && entry.object != nullptr)
    {
        m_proxies->DisconnectProxiesOf(entry.object);
    }
}

void CASAppScriptEngine::OnCollectionUpdateBegin()
{
    // Updates may nest; the matching end counts down, and only the outermost one refreshes the
    // script objects.
    ++m_updateDepth;
}
} // namespace Orvik::AppEngineAngelScript
