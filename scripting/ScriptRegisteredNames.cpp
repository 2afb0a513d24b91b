/*
 * Builds a table of primitive, enum and indexable names from what an engine has registered, in
 * passes over its types, its global properties and the properties of its types. The pass over
 * types must come first, because the others look a property's type id up in the set it fills. The
 * result is a snapshot: names registered afterwards are not in it.
 */
#include "scripting/ScriptRegisteredNames.h"

#include <set>

namespace Orvik::AngelScriptEngine
{
namespace
{
// Enum ids pass too, as they carry no object bits; void carries none either and so needs its own
// test.
bool IsPrimitiveTypeId(int typeId)
{
    return typeId != asTYPEID_VOID && (typeId & asTYPEID_MASK_OBJECT) == 0;
}

// Whether the type's index operator gives a reference of a primitive type.
bool IsIndexable(const asITypeInfo& type)
{
    for (asUINT index = 0; index < type.GetMethodCount(); ++index)
    {
        const asIScriptFunction* method = type.GetMethodByIndex(index);
        asDWORD flags = asTM_NONE;
        // An opIndex that returns an int by value leaves the reference bits clear and does not
        // count; one matching overload is enough.
        if (method != nullptr && std::string_view(method->GetName()) == "opIndex" &&
            IsPrimitiveTypeId(method->GetReturnTypeId(&flags)) && (flags & asTM_INOUTREF) != 0)
        {
            return true;
        }
    }
    return false;
}
} // namespace

ScriptConstantNames FindRegisteredPrimitiveNames(const asIScriptEngine& engine)
{
    ScriptConstantNames names;
    std::set<int> indexable;
    for (asUINT type = 0; type < engine.GetObjectTypeCount(); ++type)
    {
        const asITypeInfo* info = engine.GetObjectTypeByIndex(type);
        if (info != nullptr && info->GetName() != nullptr && IsIndexable(*info))
        {
            indexable.insert(info->GetTypeId());
            AddIndexableType(names, info->GetName());
        }
    }
    const auto kindOf = [&indexable](int typeId)
    {
        if (IsPrimitiveTypeId(typeId))
        {
            return EConstantKind::Member;
        }
        return indexable.count(typeId) != 0 ? EConstantKind::Indexable : EConstantKind::Unknown;
    };
    for (asUINT index = 0; index < engine.GetGlobalPropertyCount(); ++index)
    {
        const char* name = nullptr;
        int typeId = 0;
        if (engine.GetGlobalPropertyByIndex(index, &name, nullptr, &typeId) >= 0 && name != nullptr)
        {
            const EConstantKind kind = kindOf(typeId);
            if (kind != EConstantKind::Unknown)
            {
                // The namespace is not asked for, so two properties may share a name; emplace then
                // keeps the first.
                names.emplace(name, kind == EConstantKind::Member ? EConstantKind::GlobalVariable : kind);
            }
        }
    }
    for (asUINT type = 0; type < engine.GetObjectTypeCount(); ++type)
    {
        const asITypeInfo* info = engine.GetObjectTypeByIndex(type);
        for (asUINT index = 0; info != nullptr && index < info->GetPropertyCount(); ++index)
        {
            const char* name = nullptr;
            int typeId = 0;
            if (info->GetProperty(index, &name, &typeId) >= 0 && name != nullptr)
            {
                // Unknown is passed on too, so that AddMemberName sees the clash when an int
                // property shares its name with one of another kind.
                AddMemberName(names, name, kindOf(typeId));
            }
        }
    }
    return names;
}
} // namespace Orvik::AngelScriptEngine
