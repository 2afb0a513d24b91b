#include "scripting/ScriptRegisteredNames.h"

namespace Orvik::AngelScriptEngine
{
namespace
{
bool IsPrimitiveTypeId(int typeId)
{
    return typeId != asTYPEID_VOID && (typeId & asTYPEID_MASK_OBJECT) == 0;
}
} // namespace

ScriptConstantNames FindRegisteredPrimitiveNames(const asIScriptEngine& engine)
{
    ScriptConstantNames names;
    for (asUINT index = 0; index < engine.GetGlobalPropertyCount(); ++index)
    {
        const char* name = nullptr;
        int typeId = 0;
        if (engine.GetGlobalPropertyByIndex(index, &name, nullptr, &typeId) >= 0 && name != nullptr &&
            IsPrimitiveTypeId(typeId))
        {
            names.emplace(name, EConstantKind::GlobalVariable);
        }
    }
    for (asUINT type = 0; type < engine.GetObjectTypeCount(); ++type)
    {
        const asITypeInfo* info = engine.GetObjectTypeByIndex(type);
        for (asUINT index = 0; info != nullptr && index < info->GetPropertyCount(); ++index)
        {
            const char* name = nullptr;
            int typeId = 0;
            if (info->GetProperty(index, &name, &typeId) < 0 || name == nullptr)
            {
                continue;
            }
            AddMemberName(names, name, IsPrimitiveTypeId(typeId));
        }
    }
    return names;
}
} // namespace Orvik::AngelScriptEngine
