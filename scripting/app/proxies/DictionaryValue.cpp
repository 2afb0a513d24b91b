/*
 * Connects an object's own serializer to a script dictionary. Both functions find the interface,
 * wrap the dictionary in a stream on the running script's engine, and let the object write or read
 * itself through an attribute on that stream.
 */
#include "scripting/app/proxies/DictionaryValue.h"

#include "datamodel/serialization/IValueDeSerialize.h"
#include "datamodel/serialization/IValueSerialize.h"
#include "foundation/serialization/CReadDataStreamAttribute.h"
#include "foundation/serialization/CWriteDataStreamAttribute.h"
#include "scripting/addons/CASDictionaryReadDataStream.h"
#include "scripting/addons/CASDictionaryWriteDataStream.h"
#include "scripting/app/proxies/FindInterface.h"

#include <scriptdictionary.h>

namespace Orvik::AppEngineAngelScript
{
using namespace AngelScriptEngine;

bool SaveValueTo(Runtime::IDynamicObject* object, CScriptDictionary& dictionary)
{
    const auto* serializer = FindInterface<Serialization::IValueSerialize>(object);
    asIScriptContext* context = asGetActiveContext();
    // FindInterface answers null for a null object too, so that case also ends here, before the
    // dictionary is touched.
    if (serializer == nullptr || context == nullptr)
    {
        return false;
    }
    CASDictionaryWriteDataStream stream(context->GetEngine(), &dictionary);
    Serialization::CWriteDataStreamAttribute holder(stream, "");
    return serializer->Serialize(holder);
}

bool LoadValueFrom(Runtime::IDynamicObject* object, const CScriptDictionary& dictionary)
{
    auto* reader = FindInterface<Serialization::IValueDeSerialize>(object);
    asIScriptContext* context = asGetActiveContext();
    if (reader == nullptr || context == nullptr)
    {
        return false;
    }
    // The stream is given a non-const pointer, hence the cast; this function itself changes
    // nothing in the dictionary.
    CASDictionaryReadDataStream stream(context->GetEngine(), const_cast<CScriptDictionary*>(&dictionary));
    const Serialization::CReadDataStreamAttribute holder(stream, "");
    return reader->DeSerialize(holder);
}
} // namespace Orvik::AppEngineAngelScript
