#pragma once

#include <cstddef>

namespace Orvik::Runtime
{
class IDynamicObject;
}

namespace Orvik::AppEngineAngelScript
{
// The kinds of script proxies; a kind selects the proxy class and the script
// type of namespace "Ov".
enum EScriptProxyKind : int
{
    kObjectProxy = 0,
    kParamProxy = 1,
    kConstParamProxy = 2,
    kStringProxy = 3,
    kConstStringProxy = 4,
    kCurveProxy = 5,
    kConstCurveProxy = 6,
    kSurfaceProxy = 7,
    kConstSurfaceProxy = 8,
    kPropertyProxy = 9,
    kConstPropertyProxy = 10,
    kGroupProxy = 11,
    kConstGroupProxy = 12,
    kActionProxy = 13,
    kCollectionProxy = 14,
    kEventProxy = 15,
};

// The first kind whose interface the object answers, in kind order (so a
// writable object gets its writable kind); 0 for none or a null object.
int GetScriptProxyKind(Runtime::IDynamicObject* object);
// The script type name of a kind; "Object" for 0 and unknown numbers.
const char* GetScriptProxyKindName(int kind);
// The bytes of a kind's proxy, rounded up to a handle slot.
std::size_t GetScriptProxySize(int kind);
// The kind whose methods a kind inherits: the read-only twin of a writable
// kind, Object for the others.
int GetScriptProxyBaseKind(int kind);
} // namespace Orvik::AppEngineAngelScript
