/*
 * Supplies in-memory metadata for tests: named numbers and texts that are turned into new
 * read-only captures on request. Create and DestroyObject are tied together by the interface
 * identifier, which selects the kind of capture and the type the untyped pointer is cast to. Clone
 * copies the stored items, and all instances share one live count.
 */
#pragma once

#include "datamodel/CaptureIdentities.h"
#include "datamodel/objects/CConstantToCaptureParamAdapter.h"
#include "datamodel/objects/CStringInfo.h"

#include "foundation/core/CEventProvider.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"
#include "math/CConstant.h"

#include <cstring>
#include <map>
#include <string>

namespace Orvik::DataModel::Testing
{
// A read-only string capture that holds a fixed text.
class CFixedStringCapture : public virtual TIConstCaptureObject<const char*, Objects::IConstStringInfo>
{
public:
    explicit CFixedStringCapture(std::string text) : m_text(std::move(text)) {}

    // The pointer leads into the capture's own text and is valid only as long as the capture
    // lives.
    const char* GetValue() const override { return m_text.c_str(); }
    const Objects::IConstStringInfo& GetInfo() const override { return m_info; }
    char* GetValueAsText() const override { return nullptr; }
    bool IsCaptured() const override { return false; }
    // One provider serves all three events, so a listener connected to several of them cannot tell
    // them apart. Nothing in this class notifies it.
    Core::IEventProvider& GetValueChangedEvent() override { return m_event; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_event; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_event; }

private:
    std::string m_text;
    Objects::CStringInfo m_info;
    Core::CEventProvider m_event;
};

// Metadata for tests, standing in for the shared metadata: its parameter
// items are made as read-only parameter captures, its string items as
// read-only string captures. It counts its live instances, so that tests see
// clones being made and deleted.
class CFakeMetadata : public virtual Runtime::IClonableNamedObjectsFactory
{
public:
    using ParamCapture = TIConstCaptureObject<double, Objects::IConstParamInfo>;
    using StringCapture = TIConstCaptureObject<const char*, Objects::IConstStringInfo>;

    CFakeMetadata() { ++liveCount; }
    // Virtual bases are initialised by the most derived class, so they are named here. The maps
    // are copied by value: setting an item on the clone later does not change the original, nor
    // the reverse. The count must be raised here as well, because the destructor lowers it for
    // copies too.
    CFakeMetadata(const CFakeMetadata& other)
        : INamedObjectsFactory(), IClonableNamedObjectsFactory(), m_params(other.m_params),
          m_strings(other.m_strings)
    {
        ++liveCount;
    }
    ~CFakeMetadata() override { --liveCount; }

    void SetParam(const char* name, double value) { m_params[name] = value; }
    void SetString(const char* name, const char* text) { m_strings[name] = text; }

    // Gives null unless the name is stored under the kind the identifier asks for; the same name
    // may exist in both maps. The third argument is ignored. The caller owns the result and
    // returns it through DestroyObject with the same identifier.
    void* Create(const char* name, const char* interfaceId, void*) const override
    {
        if (IsParam(name, interfaceId))
        {
            // The cast to the interface comes before the conversion to void*, so that
            // DestroyObject can cast back to exactly this type. The lookup with at cannot throw,
            // since IsParam has just found the name.
            return static_cast<ParamCapture*>(
                new Objects::CConstantToCaptureParamAdapter(new Math::CConstant(m_params.at(name)), true));
        }
        if (IsString(name, interfaceId))
        {
            return static_cast<StringCapture*>(new CFixedStringCapture(m_strings.at(name)));
        }
        return nullptr;
    }

    bool CanCreate(const char* name, const char* interfaceId) const override
    {
        return IsParam(name, interfaceId) || IsString(name, interfaceId);
    }

    // The identifier must be the one the object was created under, as nothing here can check the
    // pointer itself. For any other identifier the object is left untouched and the result is
    // false.
    bool DestroyObject(void* object, const char* interfaceId) const override
    {
        if (Same(interfaceId, Runtime::TTypeIdentity<ParamCapture>::Id))
        {
            delete static_cast<ParamCapture*>(object);
            return true;
        }
        if (Same(interfaceId, Runtime::TTypeIdentity<StringCapture>::Id))
        {
            delete static_cast<StringCapture*>(object);
            return true;
        }
        return false;
    }

    // The names cannot be listed: callers get null instead of an iterator.
    Containers::IConstValueIterator<const char*>* GetNames() const override { return nullptr; }
    IClonableNamedObjectsFactory* Clone() const override { return new CFakeMetadata(*this); }

    static inline int liveCount = 0;

private:
    // Compares the text, not the addresses. Only the first argument may be null.
    static bool Same(const char* a, const char* b) { return a != nullptr && std::strcmp(a, b) == 0; }
    bool IsParam(const char* name, const char* interfaceId) const
    {
        // The null test must come first, because the lookup builds a std::string from the name.
        return name != nullptr && m_params.count(name) != 0 &&
               Same(interfaceId, Runtime::TTypeIdentity<ParamCapture>::Id);
    }
    bool IsString(const char* name, const char* interfaceId) const
    {
        return name != nullptr && m_strings.count(name) != 0 &&
               Same(interfaceId, Runtime::TTypeIdentity<StringCapture>::Id);
    }

    std::map<std::string, double> m_params;
    std::map<std::string, std::string> m_strings;
};
} // namespace Orvik::DataModel::Testing
