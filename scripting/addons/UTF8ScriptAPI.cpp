/*
 * Gives scripts a UTF-8 iterator as a value type, along with functions that validate, repair and
 * measure text, all inside the "utf8" namespace. The iterator lives in memory the script engine
 * provides, so thin wrappers construct and destroy it in place and forward the other calls to it.
 * Registration needs the script type "string" to exist already, because the declarations name it.
 * It switches the engine's default namespace for its duration and puts the former one back at the
 * end.
 */
#include "scripting/addons/UTF8ScriptAPI.h"

#include "scripting/addons/CUTF8Iterator.h"
#include "scripting/addons/ScriptStringAPI.h"
#include "scripting/binding/ScriptBinding.h"

#include <utf8.h>

#include <algorithm>
#include <iterator>
#include <new>

namespace Orvik::AngelScriptEngine
{
namespace
{
// The engine hands over raw storage, so the object is built with placement new; assigning to it
// would treat uninitialised memory as a live iterator.
void ConstructIterator(CUTF8Iterator* self)
{
    new (self) CUTF8Iterator();
}

// The object pointer comes after the script's arguments because the registration uses the
// object-last calling convention; the parameter order must stay in step with it.
void ConstructIteratorOver(const std::string& text, CUTF8Iterator* self)
{
    new (self) CUTF8Iterator(text);
}

void CopyConstructIterator(const CUTF8Iterator& other, CUTF8Iterator* self)
{
    new (self) CUTF8Iterator(other);
}

// Runs the destructor only. The storage belongs to the engine, so a delete here would free memory
// this code never allocated.
void DestructIterator(CUTF8Iterator* self)
{
    self->~CUTF8Iterator();
}

CUTF8Iterator& AssignIterator(const CUTF8Iterator& other, CUTF8Iterator& self)
{
    self = other;
    return self;
}

std::string IteratorFirst(CUTF8Iterator& self)
{
    return self.First();
}
std::string IteratorLast(CUTF8Iterator& self)
{
    return self.Last();
}
// The script declaration supplies the default increment of 1; this wrapper always receives an
// explicit value.
std::string IteratorNext(asUINT increment, CUTF8Iterator& self)
{
    return self.Next(increment);
}
std::string IteratorPrevious(asUINT increment, CUTF8Iterator& self)
{
    return self.Previous(increment);
}
int IteratorIndex(const CUTF8Iterator& self)
{
    return self.Index();
}

bool IsValid(const std::string& text)
{
    return utf8::is_valid(text.begin(), text.end());
}

std::string ReplaceInvalid(const std::string& text)
{
    std::string replaced;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(replaced));
    // The size is known only after the repair, since the replacement character U+FFFD takes three
    // bytes: the letter a followed by one stray byte FF grows from 2 bytes to 4. When the limits
    // refuse that size, the script exception is already raised and the empty string merely fills
    // the return value.
    return AdmitStringBytes(replaced.size(), replaced.size()) ? replaced : std::string();
}

// Invalid text raises a script exception; nothing is thrown through the call.
asUINT Length(const std::string& text)
{
    try
    {
        // Counts code points, not bytes, so a two-byte character such as é adds 1. The checked
        // distance throws on malformed or truncated sequences.
        return asUINT(utf8::distance(text.begin(), text.end()));
    }
    catch (const utf8::exception& error)
    {
        // A call from native code may have no active context; the error then shows only as the
        // result 0.
        if (asIScriptContext* context = asGetActiveContext())
        {
            context->SetException(error.what());
        }
        return 0;
    }
}
} // namespace

int RegisterUTF8ScriptAPI(asIScriptEngine& engine)
{
    const char* previous = engine.GetDefaultNamespace();
    // Copied before the namespace changes, because the returned pointer refers to the engine's own
    // string, which the next call may overwrite.
    const std::string saved = previous != nullptr ? previous : "";
    engine.SetDefaultNamespace("utf8");
    // The engine reserves exactly this size for each value. The flags tell it that the class has a
    // constructor, destructor, assignment and copy constructor, and how its members align, which
    // decides how native calls pass it; they must follow the C++ class if that changes.
    int result = engine.RegisterObjectType("iterator", sizeof(CUTF8Iterator),
                                           asOBJ_VALUE | asOBJ_APP_CLASS_CDAK | asOBJ_APP_CLASS_ALIGN8);
    result = std::min(result, RegisterBehaviour(engine, "iterator", asBEHAVE_CONSTRUCT,
                                                {"void f()", ORVIK_SCRIPT_OBJ_LAST(ConstructIterator)}));
    result = std::min(result, RegisterBehaviour(engine, "iterator", asBEHAVE_CONSTRUCT,
                                                {"void f(const string &in)",
                                                 ORVIK_SCRIPT_OBJ_LAST(ConstructIteratorOver)}));
    result = std::min(result, RegisterBehaviour(engine, "iterator", asBEHAVE_CONSTRUCT,
                                                {"void f(const iterator& in)",
                                                 ORVIK_SCRIPT_OBJ_LAST(CopyConstructIterator)}));
    result = std::min(result, RegisterBehaviour(engine, "iterator", asBEHAVE_DESTRUCT,
                                                {"void f()", ORVIK_SCRIPT_OBJ_LAST(DestructIterator)}));
    result = std::min(
        result,
        RegisterMethods(engine, "iterator",
                        {
                            {"iterator& opAssign(const iterator& in)", ORVIK_SCRIPT_OBJ_LAST(AssignIterator)},
                            {"string first()", ORVIK_SCRIPT_OBJ_LAST(IteratorFirst)},
                            {"string last()", ORVIK_SCRIPT_OBJ_LAST(IteratorLast)},
                            {"string next(uint inc=1)", ORVIK_SCRIPT_OBJ_LAST(IteratorNext)},
                            {"string previous(uint inc=1)", ORVIK_SCRIPT_OBJ_LAST(IteratorPrevious)},
                            {"int index()const", ORVIK_SCRIPT_OBJ_LAST(IteratorIndex)},
                        }));
    result = std::min(
        result,
        RegisterGlobalFunctions(
            engine, {
                        {"bool isValid(const string& in)", ORVIK_SCRIPT_FUNCTION(IsValid)},
                        {"string replaceInvalid(const string& in)", ORVIK_SCRIPT_FUNCTION(ReplaceInvalid)},
                        {"uint length(const string& in)", ORVIK_SCRIPT_FUNCTION(Length)},
                    }));
    // Reached even when a registration failed, since errors are collected instead of returned
    // early; otherwise later registrations would land in "utf8".
    engine.SetDefaultNamespace(saved.c_str());
    return std::min(result, 0);
}
} // namespace Orvik::AngelScriptEngine
