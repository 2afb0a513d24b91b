#include "scripting/ScriptCollection.h"

#include <utility>

namespace Orvik::AngelScriptEngine
{
namespace
{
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

// Drops the handles the members of the script object hold.
void DropMemberHandles(asIScriptEngine& engine, asIScriptObject& object)
{
    for (asUINT i = 0; i < object.GetPropertyCount(); ++i)
    {
        const int typeId = object.GetPropertyTypeId(i);
        asITypeInfo* type = engine.GetTypeInfoById(typeId);
        // Function handles are left to the collector.
        if ((typeId & asTYPEID_OBJHANDLE) == 0 || type == nullptr || (type->GetFlags() & asOBJ_FUNCDEF) != 0)
        {
            continue;
        }
        auto* slot = static_cast<void**>(object.GetAddressOfProperty(i));
        if (void* target = std::exchange(*slot, nullptr))
        {
            engine.ReleaseScriptObject(target, type);
        }
    }
}
} // namespace

bool CollectInSteps(asIScriptEngine& engine, std::size_t steps, const std::function<bool()>& done)
{
    // The collector goes over each object a few times to detect a cycle:
    // steps enough for that which destroy nothing end the collection.
    constexpr std::size_t kStepsPerLook = 64;
    constexpr std::size_t kStepsPerObject = 8;
    asUINT destroyed = Destroyed(engine);
    std::size_t idleSteps = 0;
    for (std::size_t step = 0; step < steps; ++step)
    {
        if (step % kStepsPerLook == 0)
        {
            if (done && done())
            {
                return true;
            }
            const asUINT now = Destroyed(engine);
            idleSteps = now == destroyed ? idleSteps + kStepsPerLook : 0;
            destroyed = now;
            const std::size_t held = Held(engine);
            if (held == 0 || idleSteps > kStepsPerObject * held + 4 * kStepsPerLook)
            {
                break;
            }
        }
        engine.GarbageCollect(asGC_ONE_STEP | asGC_DESTROY_GARBAGE | asGC_DETECT_GARBAGE, 1);
    }
    return done && done();
}

void DropScriptObjectHandles(asIScriptEngine& engine)
{
    // Objects the releases free are destroyed now; no collection runs
    // meanwhile, so the collector's list changes only at its end.
    engine.SetEngineProperty(asEP_AUTO_GARBAGE_COLLECT, 0);
    for (asUINT i = 0;; ++i)
    {
        void* object = nullptr;
        asITypeInfo* type = nullptr;
        if (engine.GetObjectInGC(i, nullptr, &object, &type) < 0)
        {
            break;
        }
        if (type != nullptr && (type->GetFlags() & asOBJ_SCRIPT_OBJECT) != 0)
        {
            auto& scriptObject = *static_cast<asIScriptObject*>(object);
            scriptObject.AddRef();
            DropMemberHandles(engine, scriptObject);
            scriptObject.Release();
        }
    }
}

std::size_t CollectedObjects(const asIScriptEngine& engine)
{
    return Held(engine);
}

} // namespace Orvik::AngelScriptEngine
