#include "scripting/guards/ScriptCollection.h"

#include "scripting/binding/ScriptBinding.h"
#include "scripting/guards/CScriptAssertionScope.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

namespace Orvik::AngelScriptEngine
{
namespace
{
// Steps between two looks at the collector's statistics.
constexpr std::size_t kStepsPerLook = 64;

// Set while this thread collects.
thread_local bool inCollection = false;

// Holds one reference to each object the collector held when it was made,
// and one to itself, so that the detection of cycles takes it and them in
// (it leaves out objects that only the collector holds). Nothing else holds
// it: the detection finds it garbage and releases what it holds.
class CCollectionRoots
{
public:
    // A new one in the engine's collector, which holds it until a pass that
    // destroys meets it.
    static CCollectionRoots* Make(asIScriptEngine& engine)
    {
        auto* type = static_cast<asITypeInfo*>(engine.GetUserData(kCollectionRootsUserData));
        if (type == nullptr)
        {
            return nullptr;
        }
        auto* roots = new CCollectionRoots();
        for (asUINT i = 0;; ++i)
        {
            void* object = nullptr;
            asITypeInfo* objectType = nullptr;
            if (engine.GetObjectInGC(i, nullptr, &object, &objectType) < 0)
            {
                break;
            }
            engine.AddRefScriptObject(object, objectType);
            roots->m_held.emplace_back(object, objectType);
        }
        engine.NotifyGarbageCollectorOfNewObject(roots, type);
        return roots;
    }

    void AddRef()
    {
        m_gcFlag.store(false);
        m_references.fetch_add(1);
    }
    void Release()
    {
        m_gcFlag.store(false);
        if (m_references.fetch_sub(1) == 1)
        {
            delete this;
        }
    }
    int GetRefCount() const { return m_references.load(); }
    void SetGCFlag() { m_gcFlag.store(true); }
    bool GetGCFlag() const { return m_gcFlag.load(); }
    void EnumReferences(asIScriptEngine* engine)
    {
        for (const auto& [object, type] : m_held)
        {
            engine->GCEnumCallback(object);
        }
        if (m_self)
        {
            engine->GCEnumCallback(this);
        }
    }
    void ReleaseReferences(asIScriptEngine* engine)
    {
        for (const auto& [object, type] : std::exchange(m_held, {}))
        {
            engine->ReleaseScriptObject(object, type);
        }
        if (std::exchange(m_self, false))
        {
            Release();
        }
    }
private:
    CCollectionRoots() = default;
    ~CCollectionRoots() = default;

    std::vector<std::pair<void*, asITypeInfo*>> m_held;
    // Its own reference; the collector adds its own.
    std::atomic<int> m_references{1};
    std::atomic<bool> m_gcFlag{false};
    bool m_self = true;
};

// What the collector has destroyed so far.
asUINT Destroyed(const asIScriptEngine& engine)
{
    asUINT size = 0;
    asUINT destroyed = 0;
    asUINT detected = 0;
    asUINT newObjects = 0;
    asUINT newDestroyed = 0;
    engine.GetGCStatistics(&size, &destroyed, &detected, &newObjects, &newDestroyed);
    return destroyed + newDestroyed;
}

asUINT Held(const asIScriptEngine& engine)
{
    asUINT size = 0;
    engine.GetGCStatistics(&size);
    return size;
}

// Steps that destroy what only the collector holds, until a pass over its
// objects destroys nothing more or the steps are spent; answers the steps.
std::size_t DestroyInSteps(asIScriptEngine& engine, std::size_t steps)
{
    asUINT destroyed = Destroyed(engine);
    std::size_t idleSteps = 0;
    std::size_t step = 0;
    for (; step < steps; ++step)
    {
        if (step % kStepsPerLook == 0)
        {
            const asUINT now = Destroyed(engine);
            idleSteps = now == destroyed ? idleSteps + kStepsPerLook : 0;
            destroyed = now;
            const std::size_t held = Held(engine);
            if (held == 0 || idleSteps > held + 2 * kStepsPerLook)
            {
                break;
            }
        }
        engine.GarbageCollect(asGC_ONE_STEP | asGC_DESTROY_GARBAGE, 1);
    }
    return step;
}

// One detection over every object the collector holds; false when the
// collector was busy on this thread.
bool DetectAll(asIScriptEngine& engine)
{
    CCollectionRoots* roots = CCollectionRoots::Make(engine);
    if (roots == nullptr)
    {
        return false;
    }
    const bool detected = engine.GarbageCollect(asGC_FULL_CYCLE | asGC_DETECT_GARBAGE, 1) == 0;
    // The detection destroys nothing, so the root object lives on: what it
    // still holds (when the collector was busy) is released.
    roots->ReleaseReferences(&engine);
    return detected;
}

// The root object's behaviours, bound for both roads.
void RootsAddRef(CCollectionRoots& roots)
{
    roots.AddRef();
}
void RootsRelease(CCollectionRoots& roots)
{
    roots.Release();
}
int RootsGetRefCount(const CCollectionRoots& roots)
{
    return roots.GetRefCount();
}
void RootsSetGCFlag(CCollectionRoots& roots)
{
    roots.SetGCFlag();
}
bool RootsGetGCFlag(const CCollectionRoots& roots)
{
    return roots.GetGCFlag();
}
void RootsEnumReferences(asIScriptEngine* engine, CCollectionRoots& roots)
{
    roots.EnumReferences(engine);
}
void RootsReleaseReferences(asIScriptEngine* engine, CCollectionRoots& roots)
{
    roots.ReleaseReferences(engine);
}
} // namespace

int RegisterCollectionRoots(asIScriptEngine& engine)
{
    // In a namespace and under an access mask no module has.
    const std::string previous = engine.GetDefaultNamespace();
    engine.SetDefaultNamespace("AddOnCollector");
    const asDWORD mask = engine.SetDefaultAccessMask(0x80000000);
    int result = std::min(0, engine.RegisterObjectType("Roots", 0, asOBJ_REF | asOBJ_GC));
    const struct
    {
        asEBehaviours behaviour;
        SScriptFunction function;
    } behaviours[] = {
        {asBEHAVE_ADDREF, {"void f()", ORVIK_SCRIPT_OBJ_LAST(RootsAddRef)}},
        {asBEHAVE_RELEASE, {"void f()", ORVIK_SCRIPT_OBJ_LAST(RootsRelease)}},
        {asBEHAVE_GETREFCOUNT, {"int f()", ORVIK_SCRIPT_OBJ_LAST(RootsGetRefCount)}},
        {asBEHAVE_SETGCFLAG, {"void f()", ORVIK_SCRIPT_OBJ_LAST(RootsSetGCFlag)}},
        {asBEHAVE_GETGCFLAG, {"bool f()", ORVIK_SCRIPT_OBJ_LAST(RootsGetGCFlag)}},
        {asBEHAVE_ENUMREFS, {"void f(int&in)", ORVIK_SCRIPT_OBJ_LAST(RootsEnumReferences)}},
        {asBEHAVE_RELEASEREFS, {"void f(int&in)", ORVIK_SCRIPT_OBJ_LAST(RootsReleaseReferences)}},
    };
    for (const auto& entry : behaviours)
    {
        result = std::min({result, 0, RegisterBehaviour(engine, "Roots", entry.behaviour, entry.function)});
    }
    engine.SetUserData(engine.GetTypeInfoByName("Roots"), kCollectionRootsUserData);
    engine.SetDefaultAccessMask(mask);
    engine.SetDefaultNamespace(previous.c_str());
    return result;
}

bool CollectInSteps(asIScriptEngine& engine, std::size_t steps, const std::function<bool()>& done)
{
    if (inCollection)
    {
        return done && done();
    }
    inCollection = true;
    const CScriptAssertionScope::CCleanup collected([](void*) { inCollection = false; }, nullptr);
    // Each round: one detection, counted a step per object, then at most two
    // passes that destroy what only the collector holds as they meet it.
    bool answered = false;
    for (std::size_t spent = 0; spent < steps;)
    {
        const asUINT destroyed = Destroyed(engine);
        const std::size_t held = Held(engine);
        if (held == 0 || !DetectAll(engine))
        {
            break;
        }
        spent = std::min(steps, spent + held);
        spent += DestroyInSteps(engine, std::min(steps - spent, 2 * (Held(engine) + 2 * kStepsPerLook)));
        answered = done && done();
        // The root object goes in every round.
        if (answered || Destroyed(engine) <= destroyed + 1)
        {
            break;
        }
    }
    inCollection = false;
    return answered;
}

std::size_t CollectedObjects(const asIScriptEngine& engine)
{
    return Held(engine);
}

} // namespace Orvik::AngelScriptEngine
