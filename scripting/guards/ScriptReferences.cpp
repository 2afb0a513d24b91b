/*
 * Works out how many counted references script values and compiled text account for.
 * HoldsReference is the test for a single slot; ElementReferences applies it to array elements and
 * CountClassReferences to class members. Class totals go to the heap keyed by block size, so both
 * functions take that size from ObjectBlockSize to agree on the key.
 */
#include "scripting/guards/ScriptReferences.h"

#include "scripting/guards/ScriptLimits.h"
#include "scripting/guards/ScriptMemory.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Orvik::AngelScriptEngine
{
namespace
{
// The library allocates a script object in a block of its class's size
// rounded up to 4 bytes.
std::size_t ObjectBlockSize(const asITypeInfo& type)
{
    // Adding 3 and clearing the two low bits rounds up: 13 becomes 16, and 16 stays 16.
    return (std::size_t(type.GetSize()) + 3) & ~std::size_t(3);
}
} // namespace

bool HoldsReference(int typeId, const asITypeInfo* type)
{
    if ((typeId & asTYPEID_OBJHANDLE) != 0)
    {
        return true;
    }
    if ((typeId & asTYPEID_MASK_OBJECT) == 0)
    {
        return false;
    }
    const asDWORD flags = type != nullptr ? type->GetFlags() : 0;
    // With a null type the flags are 0, so an object id without type info counts as a reference
    // rather than being missed.
    return (flags & asOBJ_VALUE) == 0 || (flags & asOBJ_GC) != 0;
}

std::size_t ElementReferences(const asITypeInfo& arrayType)
{
    const int subTypeId = arrayType.GetSubTypeId();
    if (!HoldsReference(subTypeId, arrayType.GetSubType()))
    {
        return 0;
    }
    const asITypeInfo* subType = arrayType.GetSubType();
    if ((subTypeId & asTYPEID_OBJHANDLE) != 0 || (subType->GetFlags() & asOBJ_VALUE) != 0)
    {
        return 1;
    }
    const bool scriptObject = (subType->GetFlags() & asOBJ_SCRIPT_OBJECT) != 0;
    return 1 + (scriptObject ? GetBlockReferences(ObjectBlockSize(*subType)) : 1);
}

std::size_t CodeReferences(std::size_t textBytes)
{
    // An empty text still counts 2, and long text levels off at kCompileTokens + 2.
    return std::min(textBytes, kCompileTokens) + 2;
}

void CountClassReferences(const asIScriptModule& module, CScriptHeap& heap)
{
    const asIScriptEngine& engine = *module.GetEngine();
    std::vector<std::pair<std::size_t, std::size_t>> weights;
    for (asUINT i = 0; i < module.GetObjectTypeCount(); ++i)
    {
        const asITypeInfo& type = *module.GetObjectTypeByIndex(i);
        // Interfaces carry the script object flag too, but have size 0 and no instances.
        if ((type.GetFlags() & asOBJ_SCRIPT_OBJECT) == 0 || type.GetSize() == 0)
        {
            continue;
        }
        // A class with an int and two handle members gets 1 + 0 + 2 = 3.
        std::size_t references = 1;
        for (asUINT property = 0; property < type.GetPropertyCount(); ++property)
        {
            int typeId = 0;
            type.GetProperty(property, nullptr, &typeId);
            references += HoldsReference(typeId, engine.GetTypeInfoById(typeId)) ? 1 : 0;
        }
        weights.emplace_back(ObjectBlockSize(type), references);
    }
    heap.SetBlockReferences(std::move(weights));
}
} // namespace Orvik::AngelScriptEngine
