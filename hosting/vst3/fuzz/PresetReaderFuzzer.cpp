// Feeds arbitrary bytes as a ".vstpreset" file to a recording component of
// a fixed class. A refused file must not have reached the component; an
// accepted one hands it exactly the bytes of a chunk lying within the file.
#include "hosting/vst3/CVST3Guard.h"
#include "hosting/vst3/TVST3Object.h"
#include "hosting/vst3/VST3PresetData.h"
#include "hosting/vst3/abi/IComponent.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
using namespace OrvikExt::VST3;

// A component that keeps the state it is given and does nothing else.
class CRecordingComponent : public Orvik::Audio::VST3Host::TVST3Object<IComponent>
{
public:
    tresult initialize(FUnknown*) override { return kResultOk; }
    tresult terminate() override { return kResultOk; }
    tresult getControllerClassId(char[16]) override { return kNotImplemented; }
    tresult setIoMode(IoMode) override { return kResultOk; }
    int32 getBusCount(MediaType, BusDirection) override { return 0; }
    tresult getBusInfo(MediaType, BusDirection, int32, BusInfo&) override { return kInvalidArgument; }
    tresult getRoutingInfo(RoutingInfo&, RoutingInfo&) override { return kNotImplemented; }
    tresult activateBus(MediaType, BusDirection, int32, TBool) override { return kInvalidArgument; }
    tresult setActive(TBool) override { return kResultOk; }
    // Counts the call before touching the stream, so even a state that delivers no bytes is
    // noticed. Reading goes on until a read yields 0 bytes: 5000 bytes served in full reads arrive
    // as 4096, 904 and 0.
    tresult setState(IBStream* stream) override
    {
        ++calls;
        state.clear();
        std::uint8_t buffer[4096];
        int32 read = 0;
        do
        {
            stream->read(buffer, int32(sizeof buffer), &read);
            state.insert(state.end(), buffer, buffer + read);
        } while (read > 0);
        return kResultOk;
    }
    // Hands back exactly what setState kept, which lets the fuzzer write a preset from the
    // component and compare it with the one it read.
    tresult getState(IBStream* stream) override
    {
        int32 written = 0;
        return stream->write(state.data(), int32(state.size()), &written);
    }

    // Tells a component that was never reached from one given an empty state, since the vector is
    // empty in both cases.
    int calls = 0;
    std::vector<std::uint8_t> state;
};

Orvik::Audio::VST3Host::FUID FuzzClass()
{
    Orvik::Audio::VST3Host::FUID id;
    id.FromString("0123456789ABCDEF0123456789ABCDEF");
    return id;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Orvik::Audio::VST3Host;
    static const FUID classID = FuzzClass();
    auto* component = new CRecordingComponent;
    CVST3Guard guard;
    VST3PresetImage image;
    // The parser alone and the whole apply step judge the same bytes and must agree.
    const bool valid = ParseVST3PresetImage(data, size, classID, image);
    const bool applied = ApplyVST3PresetData(guard, component, nullptr, classID, data, size);
    if (applied != valid || (!applied && component->calls != 0))
        std::abort();
    if (applied)
    {
        // The size is compared first, so that the subtraction after it cannot wrap below zero.
        // With a file of 100 bytes and a chunk of 40, the chunk may start at offset 60 at the
        // latest.
        if (image.component < data || image.componentSize > size ||
            std::size_t(image.component - data) > size - image.componentSize ||
            component->state !=
                std::vector<std::uint8_t>(image.component, image.component + image.componentSize))
            std::abort();
        // An accepted state must also survive the way back: it is written as a new preset, parsed
        // again and compared with the component's bytes.
        std::vector<std::uint8_t> written;
        VST3PresetImage again;
        if (!WriteVST3PresetData(guard, component, nullptr, classID, written) ||
            !ParseVST3PresetImage(written.data(), written.size(), classID, again) ||
            std::vector<std::uint8_t>(again.component, again.component + again.componentSize) !=
                component->state)
            std::abort();
    }
    // The component is reference counted, so it is released here and not deleted.
    component->release();
    return 0;
}
