#pragma once

#include "scripting/app/proxies/ScriptProxyKind.h"

namespace Orvik::AppEngineAngelScript
{
class CASProxySet;

// The script object of one model object. It keeps plain pointers to the
// object's interfaces, never a reference; Disconnect drops them and the
// proxy is dead from then on. Its life is its set's: script handles count on
// the set. Every operation first checks the calling thread (only the set's
// owner thread may touch model objects) and the pointer it uses; when either
// check fails it raises a catchable script exception and changes nothing.
class CASProxyBase
{
public:
    CASProxyBase(CASProxySet& set, int kind = kObjectProxy);
    CASProxyBase(const CASProxyBase&) = delete;
    CASProxyBase& operator=(const CASProxyBase&) = delete;
    // Releases what the proxy owns (listeners, callbacks, element sets).
    virtual ~CASProxyBase() = default;
    virtual void Disconnect() {}

    void AddRef();
    void Release();
    // The implicit handle cast to an ancestor type: the same proxy, one more
    // reference.
    static CASProxyBase* CastHandle(CASProxyBase* self);

    int GetKind() const { return m_kind; }
    // The storage block the proxy was built in, with its child layout.
    void SetBlock(void* block) { m_block = block; }
    void* GetBlock() const { return m_block; }
    // The model object the proxy stands for (not owned).
    void SetObject(const Runtime::IDynamicObject* object) { m_object = object; }
    const Runtime::IDynamicObject* GetObject() const { return m_object; }
    CASProxySet& GetSet() const { return *m_set; }

    // The exception texts.
    static constexpr const char* kDeadObject = "Dead object access";
    static constexpr const char* kWrongThread = "Model objects are reachable only on the skin's thread";

    // Raises text on the active script context, when there is one.
    static void Raise(const char* text);
    // False, with the wrong-thread exception, off the owner thread.
    bool MayAccess() const;
    // True when the calling thread may use the pointer and it is live;
    // otherwise raises the matching exception and answers false.
    bool Check(const void* pointer) const;

private:
    int m_kind;
    CASProxySet* m_set;
    void* m_block = nullptr;
    const Runtime::IDynamicObject* m_object = nullptr;
};
} // namespace Orvik::AppEngineAngelScript
