/*
 * Turns the model's dictionary into script classes, proxies and variables. PrepareModel builds a
 * tree from the identifiers, plans a class for each distinct layout and registers the plan;
 * ConnectModel builds the tree again, creates proxies in memory laid out to match, and registers
 * the top-level variables, so a script that names one compiles only after that. m_layouts and
 * m_globalVariables carry the decisions from the first step to the second. Later collection
 * updates walk a fresh tree beside the existing blocks and add what is new.
 */
#include "scripting/app/CASAppScriptEngine.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/IConstCollection.h"
#include "foundation/core/IMessageLog.h"
#include "scripting/app/CScriptDeclarationNode.h"
#include "scripting/app/ScriptNames.h"
#include "scripting/app/proxies/CASActionProxy.h"
#include "scripting/app/proxies/CASCollectionProxy.h"
#include "scripting/app/proxies/CASEventProviderProxy.h"
#include "scripting/app/proxies/CASObjectsGroupProxy.h"
#include "scripting/app/proxies/CASParamProxy.h"
#include "scripting/app/proxies/CASPropertyProxy.h"
#include "scripting/app/proxies/CASStringProxy.h"
#include "scripting/app/proxies/RegisterScriptProxyType.h"
#include "skin/parser/skinmodel/IConstAppObjectsDictionary.h"

#include "scripting/app/proxies/FindInterface.h"
#include <algorithm>

namespace Orvik::AppEngineAngelScript
{
using namespace AngelScriptEngine;

// One planned member: the script objects in its subtree, its qualified type without the handle
// sign, and its key. A count of 0 means that it gets no variable.
struct CASAppScriptEngine::SMember
{
    std::uint64_t count = 0;
    std::string type;
    std::string name;
};

// A class to be registered. Plans are collected first, so that limits and name clashes can be
// checked while nothing is registered yet. The order of the members decides their offsets.
struct CASAppScriptEngine::SClassPlan
{
    int kind = 0;
    std::string name;
    std::string nameSpace;
    std::vector<SMember> members;
    std::string elementType;
};

namespace
{

void Warn(Core::IMessageLog* log, int level, const std::string& text)
{
    if (log != nullptr)
    {
        log->Log(level, text.c_str(), 0);
    }
}

// The pieces of an identifier: member keys and element keys ("[n]").
std::vector<std::string> SplitIdentifier(const std::string& id)
{
    // "a.b[2][3].c" gives "a", "b", "[2]", "[3]" and "c". An empty identifier gives one empty
    // piece, and a part that starts with a bracket gives an empty piece before it.
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= id.size())
    {
        const std::size_t dot = std::min(id.find('.', start), id.size());
        const std::string part = id.substr(start, dot - start);
        start = dot + 1;
        std::size_t at = part.find('[');
        pieces.push_back(part.substr(0, at));
        while (at != std::string::npos)
        {
            const std::size_t next = part.find('[', at + 1);
            pieces.push_back(part.substr(at, next == std::string::npos ? std::string::npos : next - at));
            at = next;
        }
    }
    return pieces;
}

CASProxyBase* ConstructProxy(int kind, void* memory, CASProxySet& set, Runtime::IDynamicObject* object,
                             CASAppScriptEngine& engine, std::size_t elementReserve, Core::ICommand* begin,
                             Core::ICommand* end)
{
    // The proxy is built in place, so the memory must have been sized by GetScriptProxySize for
    // this same kind. The block that holds the memory keeps the bytes.
    switch (kind)
    {
    case kParamProxy:
        return new (memory) CASCaptureParamProxy(set, FindInterface<DataModel::ICaptureParam>(object));
    case kConstParamProxy:
        return new (memory)
            CASConstCaptureParamProxy(set, FindInterface<DataModel::IConstCaptureParam>(object));
    case kStringProxy:
        return new (memory) CASCaptureStringProxy(set, FindInterface<DataModel::ICaptureString>(object));
    case kConstStringProxy:
        return new (memory)
            CASConstCaptureStringProxy(set, FindInterface<DataModel::IConstCaptureString>(object));
    case kCurveProxy:
        return new (memory) CASCaptureCurveProxy(set, FindInterface<DataModel::ICaptureCurve>(object));
    case kConstCurveProxy:
        return new (memory)
            CASConstCaptureCurveProxy(set, FindInterface<DataModel::IConstCaptureCurve>(object));
    case kSurfaceProxy:
        return new (memory) CASCaptureSurfaceProxy(set, FindInterface<DataModel::ICaptureSurface>(object));
    case kConstSurfaceProxy:
        return new (memory)
            CASConstCaptureSurfaceProxy(set, FindInterface<DataModel::IConstCaptureSurface>(object));
    case kPropertyProxy:
        return new (memory) CASCaptureCustomPropertyProxy(set, object);
    case kConstPropertyProxy:
        return new (memory) CASConstCaptureCustomPropertyProxy(set, object);
    case kGroupProxy:
        return new (memory) CASObjectsGroupProxy(set, object, engine);
    case kConstGroupProxy:
        return new (memory) CASConstObjectsGroupProxy(set, object, engine);
    case kActionProxy:
        return new (memory) CASConstActionProxy(set, FindInterface<DataModel::Objects::IConstAction>(object));
    case kCollectionProxy:
        // Only collections take a reserve and the two commands, which lead to
        // OnCollectionUpdateBegin and OnCollectionUpdateEnd.
        return new (memory) CASCollectionProxy(set, FindInterface<DataModel::IConstCollection>(object),
                                               elementReserve, begin, end);
    case kEventProxy:
        return new (memory) CASEventProviderProxy(set, FindInterface<Core::IEventProvider>(object));
    default:
        // Any other kind gets the plain base proxy, which can still carry member slots. That
        // serves path nodes that only group others.
        return new (memory) CASProxyBase(set);
    }
}

std::size_t KeyIndex(const std::vector<std::string>& keys, const std::string& key)
{
    // A missing key gives keys.size(), which callers must test before they use it as a slot.
    return std::size_t(std::find(keys.begin(), keys.end(), key) - keys.begin());
}
} // namespace

std::unordered_set<std::string> CASAppScriptEngine::TakenGlobalNames() const
{
    // Gathers the names that a top-level model variable or a named class must not take. The engine
    // must exist; PrepareModel checks that before anything here runs.
    std::unordered_set<std::string> names;
    asIScriptEngine* engine = m_engine.GetEngine();
    const auto add = [&names](const char* nameSpace, const char* name)
    {
        const std::string space = nameSpace != nullptr ? nameSpace : "";
        if (!space.empty())
        {
            // For a namespaced entry only the outermost namespace blocks a name: something in
            // "Ov::GUI" takes "Ov" and leaves its own name free.
            names.insert(space.substr(0, space.find("::")));
        }
        else if (name != nullptr)
        {
            names.insert(name);
        }
    };
    const auto addType = [&add](const asITypeInfo* type)
    {
        if (type != nullptr)
        {
            add(type->GetNamespace(), type->GetName());
        }
    };
    // The library lists types, function definitions, enums, typedefs, functions and variables
    // separately, so all six lists are read.
    for (asUINT i = 0; i < engine->GetObjectTypeCount(); ++i)
    {
        addType(engine->GetObjectTypeByIndex(i));
    }
    for (asUINT i = 0; i < engine->GetFuncdefCount(); ++i)
    {
        addType(engine->GetFuncdefByIndex(i));
    }
    for (asUINT i = 0; i < engine->GetEnumCount(); ++i)
    {
        addType(engine->GetEnumByIndex(i));
    }
    for (asUINT i = 0; i < engine->GetTypedefCount(); ++i)
    {
        addType(engine->GetTypedefByIndex(i));
    }
    for (asUINT i = 0; i < engine->GetGlobalFunctionCount(); ++i)
    {
        const asIScriptFunction* function = engine->GetGlobalFunctionByIndex(i);
        add(function->GetNamespace(), function->GetName());
    }
    for (asUINT i = 0; i < engine->GetGlobalPropertyCount(); ++i)
    {
        const char* name = nullptr;
        const char* nameSpace = nullptr;
        engine->GetGlobalPropertyByIndex(i, &name, &nameSpace);
        add(nameSpace, name);
    }
    return names;
}

void CASAppScriptEngine::AddObjectToTree(CScriptDeclarationNode& root, const std::string& id,
                                         Runtime::IDynamicObject* object, Core::IMessageLog* log,
                                         const std::unordered_set<std::string>* takenNames) const
{
    std::vector<std::string> pieces = SplitIdentifier(id);
    // All pieces are checked before the tree is touched, so a refused identifier leaves no
    // half-built branch behind.
    for (std::size_t i = 0; i < pieces.size(); ++i)
    {
        std::string& piece = pieces[i];
        if (piece == "default")
        {
            // "default" is a keyword of the script language and could not be used as a member
            // name.
            piece = "defaultValue";
        }
        // An element key cannot come first and needs a valid index or "[]". A later member must
        // not share its name with a proxy method, because both would sit in one class, while a
        // first piece becomes a global variable and is compared with the taken names instead.
        const bool element = !piece.empty() && piece[0] == '[';
        // "[]" names a collection's template item: it declares the elements.
        const bool usable = element
                                ? i > 0 && (piece == "[]" || ParseScriptElementIndex(piece) >= 0)
                                : IsScriptIdentifier(piece) && (i == 0 || !IsScriptProxyMethodName(piece)) &&
                                      (i > 0 || takenNames == nullptr || takenNames->count(piece) == 0);
        if (!usable)
        {
            Warn(log, Core::IMessageLog::WarningLevel,
                 "'" + id + "' is left out of the script model: '" + piece +
                     (element ? "' is no element index below " + std::to_string(kMaxScriptElementIndex) + "."
                              : "' is no free script name."));
            return;
        }
    }
    CScriptDeclarationNode* node = &root;
    std::string path;
    for (const std::string& piece : pieces)
    {
        const bool element = piece[0] == '[';
        // Indexes are dropped from the path: "list[3].name" becomes "list[].name". All elements of
        // a collection thus share one class name and one layout.
        path += element ? "[]" : (path.empty() ? "" : ".") + piece;
        auto& children = element ? node->elements : node->members;
        auto& child = children[piece];
        if (child == nullptr)
        {
            // A node may be created for a longer identifier before its own object turns up, so the
            // dictionary can list parents and children in either order.
            child = std::make_unique<CScriptDeclarationNode>();
            const auto named = m_objectClasses.find(path);
            if (named != m_objectClasses.end())
            {
                child->className = named->second;
            }
        }
        child->path = path;
        node = child.get();
    }
    // Nodes passed on the way keep their objects; if an identifier reaches the same node again,
    // the later object replaces the earlier one.
    node->object = object;
}

std::unique_ptr<CScriptDeclarationNode>
CASAppScriptEngine::BuildTree(const Runtime::IConstDynamicObjectsDictionary& objects, Core::IMessageLog* log,
                              const std::unordered_set<std::string>* takenNames) const
{
    auto root = std::make_unique<CScriptDeclarationNode>();
    root->root = true;
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(objects.GetNames());
    const std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> values(objects.GetObjects());
    // Names and objects come from two iterators that must advance together; the walk ends when
    // either one is done.
    for (names->Reset(), values->Reset(); !names->IsDone() && !values->IsDone();
         names->Next(), values->Next())
    {
        const char* name = names->GetValue();
        AddObjectToTree(*root, name != nullptr ? name : "", values->GetValue(), log, takenNames);
    }
    return root;
}

void CASAppScriptEngine::Refuse(Core::IMessageLog* log, const std::string& text)
{
    Warn(log, Core::IMessageLog::ErrorLevel, text + " The model runs without scripts.");
    // The flag stays until the next PrepareModel or Initialize. ConnectModel then still attaches
    // to the dictionary, but creates no script objects, and collection updates are ignored.
    m_modelRefused = true;
    m_globalVariables.clear();
    m_layouts.clear();
    m_generatedClasses.clear();
    m_userClasses.clear();
}

bool CASAppScriptEngine::PrepareModel(const AppEngine::IConstAppObjectsDictionary& objects,
                                      Core::IMessageLog* log)
{
    const AngelScriptEngine::CASEngine::CExecutionScope execution(m_engine);
    m_modelRefused = false;
    if (m_engine.GetEngine() == nullptr)
    {
        // Without a script engine there is nothing to declare, and that counts as success.
        return true;
    }
    const std::unordered_set<std::string> taken = TakenGlobalNames();
    const std::unique_ptr<CScriptDeclarationNode> root = BuildTree(objects, log, &taken);
    const std::size_t proxies = root->CountDescendants();
    // Exactly 65536 objects still pass; one more refuses the model before any class is planned.
    if (proxies > kMaxProxies)
    {
        Refuse(log, "The script model has " + std::to_string(proxies) + " objects, more than " +
                        std::to_string(kMaxProxies) + ".");
        return false;
    }
    std::vector<SClassPlan> plan;
    std::string ignored;
    m_objectEstimate = GenerateDeclarations(*root, ignored, plan, log);
    if (plan.size() > kMaxGeneratedClasses)
    {
        Refuse(log, "The script model needs " + std::to_string(plan.size()) + " classes, more than " +
                        std::to_string(kMaxGeneratedClasses) + ".");
        return false;
    }
    // Classes named by the skin live in the global namespace, like the model's variables.
    // GenerateDeclarations compares their names with registered names only, so a clash with a
    // variable of this model has to be found here.
    for (const auto& [key, child] : root->members)
    {
        for (const SClassPlan& planned : plan)
        {
            if (planned.nameSpace.empty() && planned.name == key)
            {
                Refuse(log, "The script class " + key + " has the name of a model object.");
                return false;
            }
        }
    }
    // This comes after the size and name checks, so a model that fails those has registered
    // nothing.
    if (!RegisterPlan(plan, log))
    {
        Refuse(log, "The script engine refused the script model.");
        return false;
    }
    // The generated count follows a single element per collection, so the number of tree nodes
    // replaces it as the size estimate for the proxy set.
    m_objectEstimate = proxies;
    return true;
}

std::uint64_t CASAppScriptEngine::GenerateDeclarations(const CScriptDeclarationNode& node, std::string& type,
                                                       std::vector<SClassPlan>& plan, Core::IMessageLog* log)
{
    type.clear();
    // Works from the leaves up: children add their classes to the plan before the class that uses
    // them, and RegisterPlan relies on that order. Returns the number of script objects, or 0 when
    // the node gets no variable.
    std::vector<SMember> members;
    for (const auto& [key, child] : node.members)
    {
        SMember member;
        member.count = GenerateDeclarations(*child, member.type, plan, log);
        member.name = key;
        if (member.count != 0 && !member.type.empty())
        {
            members.push_back(std::move(member));
        }
    }
    std::uint64_t elementCount = 0;
    std::string elementType;
    if (!node.elements.empty())
    {
        // One element stands for all of them: the type of the first one in the container becomes
        // the element type of the collection.
        elementCount = GenerateDeclarations(*node.elements.begin()->second, elementType, plan, log);
    }
    const bool elementValid = elementCount > 0 && !elementType.empty();
    // The root becomes no class. Its members are noted as global variables, which ConnectModel
    // registers once their objects exist.
    if (node.root)
    {
        std::uint64_t total = 0;
        for (const SMember& member : members)
        {
            total += member.count;
            m_globalVariables.emplace(member.name, member.type);
        }
        return total;
    }
    const int kind = GetScriptProxyKind(node.object);
    std::string kindName = GetScriptProxyKindName(kind);
    std::string nameSpace = "Ov";
    // The node itself plus its members: a group with two plain parameters counts 3. Elements are
    // not added, since their count is kept by path.
    std::uint64_t count = 1;
    for (const SMember& member : members)
    {
        count += member.count;
    }
    if (members.empty() && !elementValid)
    {
        if (kind == kCollectionProxy)
        {
            // The bare collection type is not registered: no variable.
            return 0;
        }
    }
    else
    {
        if (kind == kCollectionProxy && !node.path.empty())
        {
            m_collectionElements.emplace(node.path, elementCount);
        }
        // The signature names the kind, the element type and the members with their types, in the
        // form "Kind{E[];A a;B b;}". Member types are themselves generated or registered names, so
        // equal signatures mean equal layouts all the way down, and such nodes share one class.
        std::string signature = kindName + "{" + (elementValid ? elementType + "[];" : "");
        for (const SMember& member : members)
        {
            signature += member.type + " " + member.name + ";";
        }
        signature += "}";
        const auto generated = m_generatedClasses.find(signature);
        if (generated != m_generatedClasses.end())
        {
            kindName = generated->second;
        }
        else
        {
            // The counter is not reset by Disconnect or Initialize, so a model connected later to
            // the same engine gets class names that are still unused.
            const std::string name = "_" + kindName + "Class" + std::to_string(++m_classCounter);
            m_generatedClasses.emplace(signature, name);
            plan.push_back({kind, name, "Ov", members, elementValid ? elementType : ""});
            kindName = name;
        }
        // A named class comes on top of the generated one and has the same members; unnamed nodes
        // with this signature go on using the generated class. Leaf nodes do not come this way, so
        // a class name set for one has no effect.
        if (!node.className.empty())
        {
            const auto user = m_userClasses.find(node.className);
            if (user == m_userClasses.end())
            {
                if (!IsScriptIdentifier(node.className) || TakenGlobalNames().count(node.className) != 0)
                {
                    // The node then keeps its generated class, so a bad name costs the name and
                    // not the object.
                    Warn(log, Core::IMessageLog::WarningLevel,
                         node.path + ": '" + node.className + "' is no free script class name.");
                }
                else
                {
                    m_userClasses.emplace(node.className, signature);
                    plan.push_back({kind, node.className, "", members, elementValid ? elementType : ""});
                    kindName = node.className;
                    nameSpace.clear();
                }
            }
            else if (user->second == signature)
            {
                // A second node may use the name only with the same signature, because one script
                // class has one layout.
                kindName = node.className;
                nameSpace.clear();
            }
            else
            {
                // The conflicting node falls back to its generated class and the model goes on.
                Warn(log, Core::IMessageLog::WarningLevel,
                     node.path + " is incompatible with previous definition of " + node.className + ":\n" +
                         signature + "\nvs\n" + user->second);
            }
        }
    }
    type = nameSpace.empty() ? kindName : nameSpace + "::" + kindName;
    // The keys are kept in the order of the plan's members, because slot i of a block must be the
    // property that RegisterPlan puts at offset i. A collection without declared elements returned
    // earlier, so it has no layout and gets no object.
    SLayout layout;
    layout.kind = kind;
    for (const SMember& member : members)
    {
        layout.keys.push_back(member.name);
    }
    m_layouts.emplace(node.path, std::move(layout));
    return count;
}

bool CASAppScriptEngine::RegisterPlan(const std::vector<SClassPlan>& plan, Core::IMessageLog* log)
{
    asIScriptEngine* engine = m_engine.GetEngine();
    for (const SClassPlan& planned : plan)
    {
        if (!RegisterScriptProxyType(engine, planned.kind, planned.name.c_str(), planned.nameSpace.c_str(),
                                     planned.elementType))
        {
            Warn(log, Core::IMessageLog::ErrorLevel,
                 "Cannot register the script class " + planned.name + ".");
            return false;
        }
        // Member handles lie right behind the proxy, one pointer each. With a proxy of 48 bytes
        // and 8-byte pointers, three members land at 48, 56 and 64. The slots of a block must
        // match this, as scripts and GetObjectById read them by offset.
        std::size_t offset = GetScriptProxySize(planned.kind);
        for (const SMember& member : planned.members)
        {
            // The class is looked up in the default namespace, so that is switched for the call
            // and restored before the result is tested; a failure leaves it unchanged too.
            const std::string saved = engine->GetDefaultNamespace();
            engine->SetDefaultNamespace(planned.nameSpace.c_str());
            // The handle is constant: a script can use the member object but cannot point the slot
            // at another one.
            const std::string declaration = member.type + "@ const " + member.name;
            const int result =
                engine->RegisterObjectProperty(planned.name.c_str(), declaration.c_str(), int(offset));
            engine->SetDefaultNamespace(saved.c_str());
            if (result < 0)
            {
                Warn(log, Core::IMessageLog::ErrorLevel,
                     "Cannot register " + declaration + " in the script class " + planned.name + ".");
                return false;
            }
            offset += sizeof(void*);
        }
    }
    return true;
}

bool CASAppScriptEngine::ConnectModel(const AppEngine::IConstAppObjectsDictionary& objects,
                                      Core::IMessageLog* log)
{
    const AngelScriptEngine::CASEngine::CExecutionScope execution(m_engine);
    // Connecting again without Disconnect is allowed: the listeners leave the old dictionary
    // first, or its changes would still arrive here.
    if (m_dictionary != nullptr)
    {
        m_dictionary->GetAddedEventProvider().RemoveAllOf(&m_addedListener);
        m_dictionary->GetRemovedEventProvider().RemoveAllOf(&m_removedListener);
    }
    // Only the pointer is kept, so the dictionary must live until Disconnect or the next
    // ConnectModel.
    m_dictionary = &objects;
    objects.GetAddedEventProvider().Connect(&m_addedListener);
    objects.GetRemovedEventProvider().Connect(&m_removedListener);
    if (m_proxies != nullptr)
    {
        // Scripts may still hold the old proxies: they die with the old model.
        m_proxies->DisconnectScriptProxies();
        m_proxies->Release();
    }
    // The set is made even for a refused model; it then stays empty.
    m_proxies = new CASProxySet(std::size_t(m_objectEstimate), m_owner);
    m_proxies->MarkBound();
    if (!m_modelRefused && m_engine.GetEngine() != nullptr)
    {
        // No names are filtered or reported this time. What PrepareModel left out has no layout or
        // variable entry, and CreateScriptObjects passes over it.
        const std::unique_ptr<CScriptDeclarationNode> root = BuildTree(objects, nullptr, nullptr);
        m_proxies->SetElementObject(CreateScriptObjects(*root, *m_proxies, log));
    }
    // These maps served the declarations only. m_layouts and m_collectionElements stay, because
    // elements added later are still laid out by them.
    m_globalVariables.clear();
    m_objectClasses.clear();
    m_generatedClasses.clear();
    m_userClasses.clear();
    return true;
}

CASProxySet::CBlock* CASAppScriptEngine::CreateScriptObjects(const CScriptDeclarationNode& node,
                                                             CASProxySet& set, Core::IMessageLog* log)
{
    asIScriptEngine* engine = m_engine.GetEngine();
    if (engine == nullptr)
    {
        return nullptr;
    }
    if (node.root)
    {
        if (node.members.empty())
        {
            return nullptr;
        }
        std::vector<std::string> keys;
        for (const auto& [key, child] : node.members)
        {
            keys.push_back(key);
        }
        // The root block has slots but no proxy, so its proxy size is 0. It is the starting point
        // for later updates.
        CASProxySet::CBlock& block = set.AddStorage(0, std::move(keys));
        std::size_t slot = 0;
        for (const auto& [key, child] : node.members)
        {
            CASProxySet::CBlock* object = CreateScriptObjects(*child, set, log);
            const auto global = m_globalVariables.find(key);
            if (object != nullptr && global != m_globalVariables.end())
            {
                const std::string declaration = global->second + " " + key;
                const std::string saved = engine->GetDefaultNamespace();
                engine->SetDefaultNamespace("");
                // The name is tested first, so that a name already in use ends in a message here
                // and not in a refused registration.
                const bool free = engine->GetGlobalPropertyIndexByName(key.c_str()) < 0 &&
                                  engine->GetTypeInfoByName(key.c_str()) == nullptr;
                const int result =
                    free ? engine->RegisterGlobalProperty(declaration.c_str(), object->proxy) : -1;
                engine->SetDefaultNamespace(saved.c_str());
                if (result < 0)
                {
                    Warn(log, Core::IMessageLog::ErrorLevel, declaration + ": cannot create script object;");
                }
            }
            // The slots follow the order of the keys above, since both loops walk the same
            // members. Objects without a variable leave a null slot.
            block.Slots()[slot++] = object != nullptr ? object->proxy : nullptr;
        }
        return &block;
    }
    const auto layout = m_layouts.find(node.path);
    const int kind = GetScriptProxyKind(node.object);
    // Compiled scripts call the methods of the declared kind. If the path was declared for a
    // parameter and now holds a string, a proxy made for it would not fit the class, so there is
    // none.
    if (layout == m_layouts.end() || layout->second.kind != kind)
    {
        return nullptr;
    }
    CASProxySet::CBlock& block = set.AddStorage(GetScriptProxySize(kind), layout->second.keys);
    block.proxy =
        ConstructProxy(kind, block.memory.get(), set, node.object, *this,
                       std::size_t(GetCollectionElementCount(node.path)), &m_updateBegin, &m_updateEnd);
    // The link back to the block lets UpdateScriptObjects get from a proxy in a slot to that
    // proxy's own members.
    block.proxy->SetBlock(&block);
    block.proxy->SetObject(node.object);
    if (kind == kCollectionProxy)
    {
        BuildElements(node, static_cast<CASCollectionProxy&>(*block.proxy), false);
    }
    // The keys come from the layout and not from the node: a declared member that is missing now
    // gets a null slot, which a later update can fill.
    for (std::size_t i = 0; i < block.keys.size(); ++i)
    {
        const auto child = node.members.find(block.keys[i]);
        CASProxySet::CBlock* object =
            child != node.members.end() ? CreateScriptObjects(*child->second, set, log) : nullptr;
        block.Slots()[i] = object != nullptr ? object->proxy : nullptr;
    }
    return &block;
}

void CASAppScriptEngine::BuildElements(const CScriptDeclarationNode& node, CASCollectionProxy& collection,
                                       bool update)
{
    // Read before the resize, to tell existing elements from new ones.
    const std::size_t old = collection.GetElementCount();
    long last = -1;
    for (const auto& [key, child] : node.elements)
    {
        last = std::max(last, ParseScriptElementIndex(key));
    }
    // The highest index decides the size: "[0]" and "[2]" give 3 elements, with nothing at index
    // 1. If no key holds an index, last stays -1 and the collection is empty.
    collection.SetElementCount(std::size_t(last + 1));
    for (const auto& [key, child] : node.elements)
    {
        const long parsed = ParseScriptElementIndex(key);
        if (parsed < 0)
        {
            continue;
        }
        const auto index = std::size_t(parsed);
        CASProxySet& element = *collection.GetElementSet(index);
        // A bound element is updated in place, so the proxies that scripts hold go on working. A
        // gap such as index 1 above lies below the old count but was not bound, so it is created
        // once its object appears.
        if (update && index < old && element.IsBound())
        {
            UpdateScriptObjects(*child, element, element.GetElementObject());
        }
        else
        {
            element.MarkBound();
            element.SetElementObject(CreateScriptObjects(*child, element, nullptr));
        }
    }
}

void CASAppScriptEngine::UpdateScriptObjects(const CScriptDeclarationNode& node, CASProxySet& set,
                                             CASProxySet::CBlock* block)
{
    // Walks the new tree beside the existing blocks. It fills in what is missing and removes
    // nothing, since OnObjectRemoved deals with objects that go away.
    if (m_engine.GetEngine() == nullptr || block == nullptr)
    {
        return;
    }
    if (!node.root && block->proxy != nullptr && block->proxy->GetKind() == kCollectionProxy)
    {
        auto& collection = static_cast<CASCollectionProxy&>(*block->proxy);
        // The elements are refreshed only while the proxy still has its collection and the node's
        // object is still one.
        if (collection.GetCollection() != nullptr &&
            FindInterface<DataModel::IConstCollection>(node.object) != nullptr)
        {
            BuildElements(node, collection, true);
        }
    }
    for (const auto& [key, child] : node.members)
    {
        const std::size_t slot = KeyIndex(block->keys, key);
        // A key outside the block was not part of the declared class, so there is no slot to put
        // it in.
        if (slot == block->keys.size())
        {
            continue;
        }
        auto* proxy = static_cast<CASProxyBase*>(block->Slots()[slot]);
        if (proxy != nullptr)
        {
            UpdateScriptObjects(*child, set, static_cast<CASProxySet::CBlock*>(proxy->GetBlock()));
        }
        else if (CASProxySet::CBlock* created = CreateScriptObjects(*child, set, nullptr))
        {
            // A member that had no object when its slot was laid out.
            block->Slots()[slot] = created->proxy;
        }
    }
}

void CASAppScriptEngine::OnCollectionUpdateEnd()
{
    // An end without a begin, as after Disconnect reset the depth, is ignored.
    if (m_updateDepth <= 0)
    {
        m_updateDepth = 0;
        return;
    }
    // Of two nested updates the inner end goes from 2 to 1 and returns; the outer one reaches 0
    // and refreshes the objects once.
    if (--m_updateDepth > 0 || m_dictionary == nullptr || m_proxies == nullptr || m_modelRefused)
    {
        return;
    }
    const AngelScriptEngine::CASEngine::CExecutionScope execution(m_engine);
    // The tree is built from the whole dictionary again, without a log, so identifiers that were
    // left out are not reported after each update.
    const std::unique_ptr<CScriptDeclarationNode> root = BuildTree(*m_dictionary, nullptr, nullptr);
    UpdateScriptObjects(*root, *m_proxies, m_proxies->GetElementObject());
}
} // namespace Orvik::AppEngineAngelScript
