#pragma once

#include "hosting/vst3/abi/FUnknown.h"

#include <atomic>
#include <tuple>

namespace Orvik::Audio::VST3Host
{
// A reference-counted object answering the listed interfaces (each deriving
// from FUnknown directly) and FUnknown. The count starts at 1: whoever
// creates the object holds that reference; the last release deletes it.
template <class... Interfaces> class TVST3Object : public Interfaces...
{
public:
    TVST3Object() = default;
    TVST3Object(const TVST3Object&) = delete;
    TVST3Object& operator=(const TVST3Object&) = delete;

    OrvikExt::VST3::tresult queryInterface(const char* interfaceId, void** obj) override
    {
        using namespace OrvikExt::VST3;
        if (!obj)
            return kInvalidArgument;
        *obj = nullptr;
        if (!interfaceId)
            return kInvalidArgument;
        const TUID wanted = ReadTUID(interfaceId);
        if (wanted == FUnknown::iid)
            *obj = static_cast<FUnknown*>(
                static_cast<std::tuple_element_t<0, std::tuple<Interfaces...>>*>(this));
        else
            (void)((wanted == Interfaces::iid ? (*obj = static_cast<Interfaces*>(this), true) : false) ||
                   ...);
        if (!*obj)
            *obj = QueryOther(wanted);
        if (!*obj)
            return kNoInterface;
        addRef();
        return kResultOk;
    }
    OrvikExt::VST3::uint32 addRef() override { return m_count.fetch_add(1, std::memory_order_relaxed) + 1; }
    OrvikExt::VST3::uint32 release() override
    {
        OrvikExt::VST3::uint32 count = m_count.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (count == 0)
            delete this;
        return count;
    }

protected:
    virtual ~TVST3Object() = default;
    // Further interfaces an object answers (without adding a reference).
    virtual void* QueryOther(const OrvikExt::VST3::TUID&) { return nullptr; }

private:
    std::atomic<OrvikExt::VST3::uint32> m_count{1};
};
} // namespace Orvik::Audio::VST3Host
