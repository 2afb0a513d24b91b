// The state record of a hosted VST 3 plug-in.
#include "hosting/vst3/CVST3PluginAdapter.h"

#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "hosting/vst3/CVST3MemoryStream.h"

#include <memory>

namespace Orvik::Audio::VST3Host
{
using namespace OrvikExt::VST3;

namespace
{
// A stream over the stored bytes, or null when they are too many.
TVST3Ptr<CVST3MemoryStream> StreamOver(const unsigned char* data, std::int64_t size)
{
    // The stream copies the bytes, so the caller's buffer need not outlive it.
    auto stream = TVST3Ptr<CVST3MemoryStream>::Adopt(new CVST3MemoryStream(data, size));
    if (!stream->IsValid())
        return {};
    return stream;
}
} // namespace

bool CVST3PluginAdapter::Serialize(Serialization::IWriteDataStream& stream) const
{
    // Each later write stands before "&& written", so it runs even after an earlier one failed and
    // the record is as complete as possible.
    bool written = stream.WriteInt("version", 1);
    written = stream.WriteBool("bypassed", m_processor->IsBypassed()) && written;
    auto component = TVST3Ptr<CVST3MemoryStream>::Adopt(new CVST3MemoryStream);
    // A throwing or refusing getState leaves out the chunk and makes the result false, but the
    // controller's state is still tried.
    if (m_guard.Call([&] { return m_component->getState(component.Get()); }, kInternalError) == kResultOk)
    {
        const std::vector<unsigned char>& bytes = component->GetData();
        written = stream.WriteData("chunk", bytes.data(), std::int64_t(bytes.size())) && written;
    }
    else
        written = false;
    // A plug-in without a controller gets no "controllerChunk", and that is no failure.
    if (m_controller)
    {
        auto controller = TVST3Ptr<CVST3MemoryStream>::Adopt(new CVST3MemoryStream);
        if (m_guard.Call([&] { return m_controller->getState(controller.Get()); }, kInternalError) ==
            kResultOk)
        {
            const std::vector<unsigned char>& bytes = controller->GetData();
            written =
                stream.WriteData("controllerChunk", bytes.data(), std::int64_t(bytes.size())) && written;
        }
        else
            written = false;
    }
    return written && !m_guard.IsFailed();
}

bool CVST3PluginAdapter::DeSerialize(const Serialization::IReadDataStream& stream)
{
    int version = 0;
    const bool hasVersion = stream.ReadInt("version", version);
    // Starts from the current setting and is applied only when the record holds a value, so an
    // absent entry changes nothing.
    bool bypassed = m_processor->IsBypassed();
    const bool hasBypassed = stream.ReadBool("bypassed", bypassed);
    if (hasBypassed)
        m_processor->SetBypass(bypassed);

    unsigned char* data = nullptr;
    std::int64_t size = 0;
    const bool hasChunk = stream.ReadData("chunk", data, size);
    // ReadData hands over an array that is freed here, on every path out.
    std::unique_ptr<unsigned char[]> chunk(data);
    bool applied = true;
    // An empty chunk is not passed to the component, yet it still counts as present and applied.
    if (hasChunk && chunk && size > 0)
    {
        TVST3Ptr<CVST3MemoryStream> state = StreamOver(chunk.get(), size);
        applied = state && m_guard.Call([&] { return m_component->setState(state.Get()); }, kInternalError) ==
                               kResultOk;
        // The controller gets the component's bytes too, so that it matches the component. The
        // stream is rewound because the component's read moved the position.
        if (state && m_controller)
        {
            m_guard.Run(
                [&]
                {
                    if (state->seek(0, IBStream::kIBSeekSet, nullptr) == kResultOk)
                        m_controller->setComponentState(state.Get());
                });
        }
    }
    data = nullptr;
    size = 0;
    // The controller's own state comes second, on top of what it took from the component's. A
    // record without this entry is still accepted.
    if (m_controller && stream.ReadData("controllerChunk", data, size))
    {
        std::unique_ptr<unsigned char[]> controllerChunk(data);
        if (controllerChunk && size > 0)
        {
            TVST3Ptr<CVST3MemoryStream> state = StreamOver(controllerChunk.get(), size);
            // "applied" is tested last, so the controller's state is set even when the component's
            // was refused.
            applied = state &&
                      m_guard.Call([&] { return m_controller->setState(state.Get()); }, kInternalError) ==
                          kResultOk &&
                      applied;
        }
    }
    // With the stream's flag set, missing entries and refused states are not reported; whatever
    // could be read has been applied by now.
    if (stream.GetFlag())
        return true;
    return hasVersion && hasBypassed && hasChunk && applied && !m_guard.IsFailed();
}
} // namespace Orvik::Audio::VST3Host
