#include "scripting/addons/ScriptDictionaryAPI.h"

#include "scripting/addons/ScriptStringAPI.h"
#include "scripting/binding/ScriptBinding.h"
#include "scripting/guards/CContainerUse.h"
#include "scripting/guards/CEngineLock.h"
#include "scripting/guards/ScriptMemory.h"
#include "scripting/guards/ScriptReferences.h"

#include <scriptarray.h>
#include <scriptdictionary.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace Orvik::AngelScriptEngine
{
namespace
{
// The bytes of one entry outside the script library: the map's node with the
// key, its bucket and the key's buffer (a copy of the key given).
constexpr std::size_t kEntryBytes = 3 * sizeof(void*) + sizeof(dictMap_t::value_type);

std::size_t EntryBytes(const std::string& key)
{
    return kEntryBytes + StringBufferBytes(key.size());
}

std::size_t EntriesBytes(const CScriptDictionary& dictionary)
{
    std::size_t bytes = 0;
    for (const auto& entry : dictionary)
    {
        bytes += EntryBytes(entry.GetKey());
    }
    return bytes;
}

// A dictionary made by a script: its entries are charged to the heap it was
// made on until it is destroyed, each with one reference (its value may
// hold one).
class CHeldDictionary : public CScriptDictionary
{
public:
    static CScriptDictionary* Create(asIScriptEngine* engine)
    {
        return new (asAllocMem(sizeof(CHeldDictionary))) CHeldDictionary(engine);
    }
    static CScriptDictionary* CreateFromList(asBYTE* list)
    {
        return new (asAllocMem(sizeof(CHeldDictionary))) CHeldDictionary(list);
    }
    static bool Holds(const CScriptDictionary& dictionary)
    {
        return dynamic_cast<const CHeldDictionary*>(&dictionary) != nullptr;
    }

protected:
    ~CHeldDictionary() override;

private:
    explicit CHeldDictionary(asIScriptEngine* engine) : CScriptDictionary(engine) { HoldBytes(this, 0); }
    explicit CHeldDictionary(asBYTE* list) : CScriptDictionary(list)
    {
        const std::size_t bytes = EntriesBytes(*this);
        AdmitHeapBytes(bytes, GetSize());
        HoldBytes(this, bytes, GetSize());
    }
};

constexpr const char* kDictionaryKind = "Dictionary";

// The add-on's map and engine inside a dictionary.
class CDictionaryParts : public CScriptDictionary
{
public:
    static dictMap_t& Map(CScriptDictionary& dictionary) { return dictionary.*(&CDictionaryParts::dict); }
    static asIScriptEngine& Engine(const CScriptDictionary& dictionary)
    {
        return *(dictionary.*(&CDictionaryParts::engine));
    }
};

// An erased entry kept in quarantine, its value empty.
struct SKeptEntry : CScriptQuarantine::SKept
{
    explicit SKeptEntry(dictMap_t::node_type&& node) : node(std::move(node)) {}
    dictMap_t::node_type node;
};

// A script may hold a reference to the value.
void KeptEntryRange(const CScriptQuarantine::SKept& kept, const void*& begin, std::size_t& bytes)
{
    begin = &static_cast<const SKeptEntry&>(kept).node.mapped();
    bytes = sizeof(CScriptDictValue);
}

void ReleaseKeptEntry(CScriptQuarantine::SKept& kept, bool /*final*/)
{
    delete &static_cast<SKeptEntry&>(kept);
}

constexpr CScriptQuarantine::SKind kKeptEntry{KeptEntryRange, ReleaseKeptEntry};
const std::uint16_t keptEntryKind = CScriptQuarantine::AddKind(kKeptEntry);

// Takes the entry out of the map into the quarantine: a script may hold a
// reference to its value. Its value must be empty.
void KeepEntry(dictMap_t& map, dictMap_t::iterator entry)
{
    const std::size_t bytes = sizeof(SKeptEntry) + EntryBytes(entry->first);
    auto* kept = new SKeptEntry(map.extract(entry));
    if (!KeepInQuarantine(*kept, bytes, keptEntryKind))
    {
        delete kept;
    }
}

// Values taken out of their entries, released when this ends: the release
// may run script code (a destructor), which then finds the dictionary
// consistent and no longer in use, and may change it (remove its own entry).
class CDetachedValues
{
public:
    explicit CDetachedValues(asIScriptEngine& engine) : m_engine(engine) {}
    ~CDetachedValues()
    {
        for (SValueBytes& bytes : m_values)
        {
            auto* value = reinterpret_cast<CScriptDictValue*>(bytes.bytes);
            value->FreeValue(&m_engine);
            value->~CScriptDictValue();
        }
    }
    CDetachedValues(const CDetachedValues&) = delete;
    CDetachedValues& operator=(const CDetachedValues&) = delete;

    // Moves the value here, leaving the entry's value empty. (A value is an
    // object handle or a number with its type id: its bytes move.)
    void Take(CScriptDictValue& value)
    {
        m_values.emplace_back();
        std::memcpy(m_values.back().bytes, static_cast<void*>(&value), sizeof(CScriptDictValue));
        new (&value) CScriptDictValue();
    }
    void TakeAll(CScriptDictionary& dictionary)
    {
        dictMap_t& map = CDictionaryParts::Map(dictionary);
        m_values.reserve(map.size());
        while (!map.empty())
        {
            Take(map.begin()->second);
            KeepEntry(map, map.begin());
        }
    }

private:
    struct SValueBytes
    {
        alignas(CScriptDictValue) unsigned char bytes[sizeof(CScriptDictValue)];
    };
    asIScriptEngine& m_engine;
    std::vector<SValueBytes> m_values;
};

// The entries go to the quarantine; their values are released last.
CHeldDictionary::~CHeldDictionary()
{
    CDetachedValues old(CDictionaryParts::Engine(*this));
    old.TakeAll(*this);
    ForgetHeldBytes(this);
}

// The engine of the running script, or else of the execution lock this
// thread holds (a teardown or a collection outside a run).
asIScriptEngine* ActiveScriptEngine()
{
    if (asIScriptContext* context = asGetActiveContext())
    {
        return context->GetEngine();
    }
    const CEngineLock* lock = CEngineLock::Held();
    return lock != nullptr ? &lock->Engine() : nullptr;
}

// Whether the dictionary's copy of a value (or a copy out of it) may run
// script code: an object, not a handle, that may hold a script object.
bool CopyRunsScriptCode(const asIScriptEngine& engine, int typeId)
{
    return (typeId & asTYPEID_OBJHANDLE) == 0 && (typeId & asTYPEID_MASK_OBJECT) != 0 &&
           HoldsReference(typeId, engine.GetTypeInfoById(typeId));
}

// Generic on both roads: the engine comes with the call, also when native
// code creates the dictionary outside a script.
void CreateDictionary(asIScriptGeneric* call)
{
    *static_cast<CScriptDictionary**>(call->GetAddressOfReturnLocation()) =
        AdmitHeapBytesCollecting(sizeof(CHeldDictionary), 0) ? CHeldDictionary::Create(call->GetEngine())
                                                             : nullptr;
}

CScriptDictionary* CreateDictionaryFromList(asBYTE* list)
{
    return AdmitHeapBytesCollecting(sizeof(CHeldDictionary), 0) ? CHeldDictionary::CreateFromList(list)
                                                                : nullptr;
}

// Runs a change that adds the key when it is missing: a new entry of a
// dictionary a script made must fit the heap, with the copy of its value the
// change makes (valueBytes), and is charged to it. False when refused.
template <class Change>
bool ChangeEntry(CScriptDictionary& self, const std::string& key, Change change, std::size_t valueBytes = 0)
{
    if (!CHeldDictionary::Holds(self) || self.Exists(key))
    {
        change();
        return true;
    }
    const std::size_t bytes = EntryBytes(key);
    if (!AdmitHeapBytesCollecting(bytes + valueBytes, 1))
    {
        return false;
    }
    change();
    ChargeHeldBytes(&self, bytes, 1);
    return true;
}

// Refunds every entry but the ones the dictionary holds now.
void RecountEntries(CScriptDictionary& self)
{
    if (CHeldDictionary::Holds(self))
    {
        RefundHeldBytes(&self, std::numeric_limits<std::size_t>::max(),
                        std::numeric_limits<std::size_t>::max());
        ChargeHeldBytes(&self, EntriesBytes(self), self.GetSize());
    }
}

// Each operation checks that its dictionary is not in use; one that may run
// script code holds it and marks it in use (CContainerUse). Values an
// operation replaces or removes are released after it, once the dictionary
// is consistent.
CScriptDictionary& AssignDictionary(const CScriptDictionary& other, CScriptDictionary& self)
{
    CDetachedValues old(CDictionaryParts::Engine(self));
    const THeldInUse use(self, kDictionaryKind, &other);
    if (use && &other != &self &&
        (!CHeldDictionary::Holds(self) || AdmitHeapBytes(EntriesBytes(other), other.GetSize())))
    {
        old.TakeAll(self);
        self = other;
        RecountEntries(self);
    }
    return self;
}

// Sets the entry's value through set, the value it replaces detached.
// Whether the change adds an entry to a dictionary a script made: the heap
// admits it, and may collect garbage first, running destructors.
bool AddsHeldEntry(const CScriptDictionary& self, const std::string& key)
{
    return CHeldDictionary::Holds(self) && !self.Exists(key);
}

template <class Set>
void ReplaceEntry(const std::string& key, CScriptDictionary& self, Set set, bool runsScriptCode,
                  std::size_t valueBytes = 0)
{
    if (IsDead(self))
    {
        return;
    }
    CDetachedValues old(CDictionaryParts::Engine(self));
    const THeldInUse use(self, kDictionaryKind, nullptr, runsScriptCode || AddsHeldEntry(self, key));
    if (!use)
    {
        return;
    }
    ChangeEntry(
        self, key,
        [&]
        {
            dictMap_t& map = CDictionaryParts::Map(self);
            if (const auto at = map.find(key); at != map.end())
            {
                old.Take(at->second);
            }
            set();
        },
        valueBytes);
}

// The bytes of the copy a dictionary makes of a value: an object of the
// library with its block's header (a string with its buffer); none for a
// handle or a number.
std::size_t ValueCopyBytes(const asIScriptEngine& engine, const void* value, int typeId)
{
    if ((typeId & asTYPEID_MASK_OBJECT) == 0 || (typeId & asTYPEID_OBJHANDLE) != 0)
    {
        return 0;
    }
    const asITypeInfo* type = engine.GetTypeInfoById(typeId);
    const std::size_t object = (type != nullptr ? type->GetSize() : 0) + 2 * sizeof(void*);
    return typeId == engine.GetStringFactoryReturnTypeId()
               ? object + StringBufferBytes(static_cast<const std::string*>(value)->size())
               : object;
}

void SetEntry(const std::string& key, void* value, int typeId, CScriptDictionary& self)
{
    const asIScriptEngine& engine = CDictionaryParts::Engine(self);
    ReplaceEntry(
        key, self, [&] { self.Set(key, value, typeId); }, CopyRunsScriptCode(engine, typeId),
        ValueCopyBytes(engine, value, typeId));
}

template <class T> void SetEntryNumber(const std::string& key, const T& value, CScriptDictionary& self)
{
    ReplaceEntry(key, self, [&] { self.Set(key, value); }, false);
}

bool GetEntry(const std::string& key, void* value, int typeId, const CScriptDictionary& self)
{
    const THeldInUse use(self, kDictionaryKind, nullptr,
                         CopyRunsScriptCode(CDictionaryParts::Engine(self), typeId));
    return use && self.Get(key, value, typeId);
}

template <class T> bool GetEntryNumber(const std::string& key, T& value, const CScriptDictionary& self)
{
    return ContainerFree(self, kDictionaryKind) && self.Get(key, value);
}

bool EntryExists(const std::string& key, const CScriptDictionary& self)
{
    return ContainerFree(self, kDictionaryKind) && self.Exists(key);
}

bool IsEmpty(const CScriptDictionary& self)
{
    return !ContainerFree(self, kDictionaryKind) || self.IsEmpty();
}

asUINT SizeOf(const CScriptDictionary& self)
{
    return ContainerFree(self, kDictionaryKind) ? self.GetSize() : 0;
}

bool DeleteEntry(const std::string& key, CScriptDictionary& self)
{
    CDetachedValues old(CDictionaryParts::Engine(self));
    if (!ContainerFree(self, kDictionaryKind))
    {
        return false;
    }
    dictMap_t& map = CDictionaryParts::Map(self);
    const auto at = map.find(key);
    if (at == map.end())
    {
        return false;
    }
    old.Take(at->second);
    KeepEntry(map, at);
    if (CHeldDictionary::Holds(self))
    {
        RefundHeldBytes(&self, EntryBytes(key), 1);
    }
    return true;
}

void DeleteAllEntries(CScriptDictionary& self)
{
    CDetachedValues old(CDictionaryParts::Engine(self));
    if (ContainerFree(self, kDictionaryKind))
    {
        old.TakeAll(self);
        RecountEntries(self);
    }
}

// The keys as new strings of the script, their buffers charged; null when
// they do not fit the heap.
CScriptArray* KeysOf(const CScriptDictionary& self)
{
    if (!ContainerFree(self, kDictionaryKind))
    {
        return nullptr;
    }
    std::size_t bytes = 0;
    for (const auto& entry : self)
    {
        bytes += StringBufferBytes(entry.GetKey().size());
    }
    if (!AdmitHeapBytes(bytes))
    {
        return nullptr;
    }
    CScriptArray* keys = self.GetKeys();
    for (asUINT i = 0; keys != nullptr && i < keys->GetSize(); ++i)
    {
        HoldStringBuffer(*static_cast<const std::string*>(keys->At(i)));
    }
    return keys;
}

CScriptDictValue* EntryAt(const std::string& key, CScriptDictionary& self)
{
    CScriptDictValue* value = nullptr;
    if (IsDead(self))
    {
        return value;
    }
    const THeldInUse use(self, kDictionaryKind, nullptr, AddsHeldEntry(self, key));
    if (use)
    {
        ChangeEntry(self, key, [&] { value = self[key]; });
    }
    return value;
}

const CScriptDictValue* ConstEntryAt(const std::string& key, const CScriptDictionary& self)
{
    return ContainerFree(self, kDictionaryKind) ? self[key] : nullptr;
}

void ConstructValue(CScriptDictValue* self)
{
    new (self) CScriptDictValue();
}

// Generic on both roads: the value is freed by its own engine, which comes
// with the call also when the library destroys the value outside a run (a
// global at unload, a member of an object the collector frees).
void DestructValue(asIScriptGeneric* call)
{
    auto* self = static_cast<CScriptDictValue*>(call->GetObject());
    self->FreeValue(call->GetEngine());
    self->~CScriptDictValue();
}

// Sets a value through set; the value it replaces is detached first and
// released last, so that its destructor may change the dictionary (remove
// this very entry).
template <class Set> CScriptDictValue& ReplaceValue(CScriptDictValue& self, Set set)
{
    // A value in memory the quarantine keeps is gone: a stale reference's
    // write is lost.
    if (IsQuarantined(&self))
    {
        return self;
    }
    if (asIScriptEngine* engine = ActiveScriptEngine())
    {
        CDetachedValues old(*engine);
        old.Take(self);
        set(*engine);
    }
    return self;
}

CScriptDictValue& AssignValue(const CScriptDictValue& other, CScriptDictValue& self)
{
    if (&other == &self)
    {
        return self;
    }
    return ReplaceValue(self, [&](asIScriptEngine& engine)
                        { self.Set(&engine, const_cast<CScriptDictValue&>(other)); });
}

CScriptDictValue& AssignValueOfAnyType(void* value, int typeId, CScriptDictValue& self)
{
    return ReplaceValue(self, [&](asIScriptEngine& engine) { self.Set(&engine, value, typeId); });
}

template <class T> CScriptDictValue& AssignValueNumber(T value, CScriptDictValue& self)
{
    return ReplaceValue(self, [&](asIScriptEngine& engine) { self.Set(&engine, value); });
}

void CastValue(void* value, int typeId, CScriptDictValue& self)
{
    if (asIScriptEngine* engine = ActiveScriptEngine())
    {
        self.Get(engine, value, typeId);
    }
}

template <class T> T ConvertValueNumber(CScriptDictValue& self)
{
    T value = 0;
    if (asIScriptEngine* engine = ActiveScriptEngine())
    {
        self.Get(engine, value);
    }
    return value;
}

// The collector also goes over the value members of a script object whose
// constructor was cut off (a run ended, an exception) before it made them:
// the library passes such a member as null.
void EnumerateValue(asIScriptEngine* engine, CScriptDictValue* self)
{
    if (self != nullptr)
    {
        self->EnumReferences(engine);
    }
}

// The collector breaks a cycle: the entries go to the quarantine, as
// deleteAll lets them go, whether or not the dictionary is in use.
void ReleaseEntries(asIScriptEngine* /*engine*/, CScriptDictionary& self)
{
    CDetachedValues old(CDictionaryParts::Engine(self));
    old.TakeAll(self);
    RecountEntries(self);
}

void FreeValue(asIScriptEngine* engine, CScriptDictValue* self)
{
    if (self != nullptr)
    {
        self->FreeValue(engine);
    }
}

// Generic calls of the functions with a parameter of any type: its address
// and its type id come from the same argument.
namespace VarGeneric
{
void SetEntry(asIScriptGeneric* call)
{
    Orvik::AngelScriptEngine::SetEntry(*static_cast<const std::string*>(call->GetArgAddress(0)),
                                       call->GetArgAddress(1), call->GetArgTypeId(1),
                                       *static_cast<CScriptDictionary*>(call->GetObject()));
}

void GetEntry(asIScriptGeneric* call)
{
    call->SetReturnByte(Orvik::AngelScriptEngine::GetEntry(
                            *static_cast<const std::string*>(call->GetArgAddress(0)), call->GetArgAddress(1),
                            call->GetArgTypeId(1), *static_cast<const CScriptDictionary*>(call->GetObject()))
                            ? 1
                            : 0);
}

void AssignValueOfAnyType(asIScriptGeneric* call)
{
    call->SetReturnAddress(&Orvik::AngelScriptEngine::AssignValueOfAnyType(
        call->GetArgAddress(0), call->GetArgTypeId(0), *static_cast<CScriptDictValue*>(call->GetObject())));
}

void CastValue(asIScriptGeneric* call)
{
    Orvik::AngelScriptEngine::CastValue(call->GetArgAddress(0), call->GetArgTypeId(0),
                                        *static_cast<CScriptDictValue*>(call->GetObject()));
}
} // namespace VarGeneric

struct SBehaviour
{
    asEBehaviours behaviour;
    SScriptFunction function;
};

int RegisterBehaviours(asIScriptEngine& engine, const char* type,
                       std::initializer_list<SBehaviour> behaviours)
{
    int result = 0;
    for (const auto& [behaviour, function] : behaviours)
    {
        const int registered = RegisterBehaviour(engine, type, behaviour, function);
        result = result < 0 ? result : std::min(registered, 0);
    }
    return result;
}

// The first negative result of a type's registrations, or 0.
int FirstFailure(std::initializer_list<int> results)
{
    for (const int result : results)
    {
        if (result < 0)
        {
            return result;
        }
    }
    return 0;
}

#define ORVIK_SCRIPT_VAR(f) asFUNCTION(f), asCALL_CDECL_OBJLAST, asFUNCTION(VarGeneric::f)

int RegisterValueType(asIScriptEngine& engine)
{
    const int type = engine.RegisterObjectType("dictionaryValue", sizeof(CScriptDictValue),
                                               asOBJ_VALUE | asOBJ_ASHANDLE | asOBJ_GC | asOBJ_APP_CLASS_CDK);
    const int behaviours =
        RegisterBehaviours(engine, "dictionaryValue",
                           {
                               {asBEHAVE_CONSTRUCT, {"void f()", ORVIK_SCRIPT_OBJ_LAST(ConstructValue)}},
                               {asBEHAVE_DESTRUCT,
                                {"void f()", asFUNCTION(DestructValue), asCALL_GENERIC, asFUNCTION(DestructValue)}},
                               {asBEHAVE_ENUMREFS, {"void f(int&in)", ORVIK_SCRIPT_OBJ_LAST(EnumerateValue)}},
                               {asBEHAVE_RELEASEREFS, {"void f(int&in)", ORVIK_SCRIPT_OBJ_LAST(FreeValue)}},
                           });
    const int methods = RegisterMethods(
        engine, "dictionaryValue",
        {
            {"dictionaryValue &opAssign(const dictionaryValue &in)", ORVIK_SCRIPT_OBJ_LAST(AssignValue)},
            {"dictionaryValue &opHndlAssign(const ?&in)", ORVIK_SCRIPT_VAR(AssignValueOfAnyType)},
            {"dictionaryValue &opHndlAssign(const dictionaryValue &in)", ORVIK_SCRIPT_OBJ_LAST(AssignValue)},
            {"dictionaryValue &opAssign(const ?&in)", ORVIK_SCRIPT_VAR(AssignValueOfAnyType)},
            {"dictionaryValue &opAssign(double)", ORVIK_SCRIPT_OBJ_LAST(AssignValueNumber<double>)},
            {"dictionaryValue &opAssign(int64)", ORVIK_SCRIPT_OBJ_LAST(AssignValueNumber<asINT64>)},
            {"void opCast(?&out)", ORVIK_SCRIPT_VAR(CastValue)},
            {"void opConv(?&out)", ORVIK_SCRIPT_VAR(CastValue)},
            {"int64 opConv()", ORVIK_SCRIPT_OBJ_LAST(ConvertValueNumber<asINT64>)},
            {"double opConv()", ORVIK_SCRIPT_OBJ_LAST(ConvertValueNumber<double>)},
        });
    return FirstFailure({type, behaviours, methods});
}

int RegisterDictionaryType(asIScriptEngine& engine)
{
    const int type = engine.RegisterObjectType("dictionary", sizeof(CScriptDictionary), asOBJ_REF | asOBJ_GC);
    const int behaviours = RegisterBehaviours(
        engine, "dictionary",
        {
            {asBEHAVE_FACTORY,
             {"dictionary@ f()", asFUNCTION(CreateDictionary), asCALL_GENERIC, asFUNCTION(CreateDictionary)}},
            {asBEHAVE_LIST_FACTORY,
             {"dictionary @f(int &in) {repeat {string, ?}}",
              ORVIK_SCRIPT_FUNCTION(CreateDictionaryFromList)}},
            {asBEHAVE_ADDREF, {"void f()", ORVIK_SCRIPT_METHOD(CScriptDictionary, AddRef)}},
            {asBEHAVE_RELEASE, {"void f()", ORVIK_SCRIPT_METHOD(CScriptDictionary, Release)}},
            {asBEHAVE_GETREFCOUNT, {"int f()", ORVIK_SCRIPT_METHOD(CScriptDictionary, GetRefCount)}},
            {asBEHAVE_SETGCFLAG, {"void f()", ORVIK_SCRIPT_METHOD(CScriptDictionary, SetGCFlag)}},
            {asBEHAVE_GETGCFLAG, {"bool f()", ORVIK_SCRIPT_METHOD(CScriptDictionary, GetGCFlag)}},
            {asBEHAVE_ENUMREFS, {"void f(int&in)", ORVIK_SCRIPT_METHOD(CScriptDictionary, EnumReferences)}},
            {asBEHAVE_RELEASEREFS, {"void f(int&in)", ORVIK_SCRIPT_OBJ_LAST(ReleaseEntries)}},
        });
    const int methods = RegisterMethods(
        engine, "dictionary",
        {
            {"dictionary &opAssign(const dictionary &in)", ORVIK_SCRIPT_OBJ_LAST(AssignDictionary)},
            {"void set(const string &in, const ?&in)", ORVIK_SCRIPT_VAR(SetEntry)},
            {"bool get(const string &in, ?&out) const", ORVIK_SCRIPT_VAR(GetEntry)},
            {"void set(const string &in, const int64&in)", ORVIK_SCRIPT_OBJ_LAST(SetEntryNumber<asINT64>)},
            {"bool get(const string &in, int64&out) const", ORVIK_SCRIPT_OBJ_LAST(GetEntryNumber<asINT64>)},
            {"void set(const string &in, const double&in)", ORVIK_SCRIPT_OBJ_LAST(SetEntryNumber<double>)},
            {"bool get(const string &in, double&out) const", ORVIK_SCRIPT_OBJ_LAST(GetEntryNumber<double>)},
            {"bool exists(const string &in) const", ORVIK_SCRIPT_OBJ_LAST(EntryExists)},
            {"bool isEmpty() const", ORVIK_SCRIPT_OBJ_LAST(IsEmpty)},
            {"uint getSize() const", ORVIK_SCRIPT_OBJ_LAST(SizeOf)},
            {"bool delete(const string &in)", ORVIK_SCRIPT_OBJ_LAST(DeleteEntry)},
            {"void deleteAll()", ORVIK_SCRIPT_OBJ_LAST(DeleteAllEntries)},
            {"array<string>@ getKeys() const", ORVIK_SCRIPT_OBJ_LAST(KeysOf)},
            {"dictionaryValue &opIndex(const string &in)", ORVIK_SCRIPT_OBJ_LAST(EntryAt)},
            {"const dictionaryValue &opIndex(const string &in) const", ORVIK_SCRIPT_OBJ_LAST(ConstEntryAt)},
        });
    return FirstFailure({type, behaviours, methods});
}

#undef ORVIK_SCRIPT_VAR
} // namespace

CScriptDictionary* CreateHeldDictionary(asIScriptEngine& engine)
{
    return CHeldDictionary::Create(&engine);
}

int RegisterScriptDictionaryType(asIScriptEngine& engine)
{
    // The add-on's types, in a namespace and under an access mask no module
    // has: the add-on's classes keep the types they need in the engine.
    engine.SetDefaultNamespace("AddOnDictionary");
    const asDWORD mask = engine.SetDefaultAccessMask(0x80000000);
    UseGenericBinding() ? RegisterScriptDictionary_Generic(&engine)
                        : RegisterScriptDictionary_Native(&engine);
    engine.SetDefaultAccessMask(mask);
    engine.SetDefaultNamespace("");
    const int value = RegisterValueType(engine);
    const int dictionary = RegisterDictionaryType(engine);
    return value < 0 ? value : dictionary;
}
} // namespace Orvik::AngelScriptEngine
