/*
 * Brings one plug-in instance up in the constructor and takes it down in reverse dependency order
 * in the destructor. Setup connects component and controller, copies the component's state to the
 * controller, then makes the processor, the handler, the editor and the presets. Calls into the
 * plug-in made here go through the shared m_guard, which the helper objects also receive. Without
 * a controller there is no connection, handler, editor or preset, but the processor and the preset
 * file are still made.
 */
#include "hosting/vst3/CVST3PluginAdapter.h"

#include "hosting/vst3/CVST3MemoryStream.h"
#include "hosting/vst3/VST3Module.h"
#include "hosting/vst3/VST3Strings.h"
#include "hosting/vst3/abi/IConnectionPoint.h"
#include "hosting/vst3/abi/IUnitInfo.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Orvik::Audio::VST3Host
{
using namespace OrvikExt::VST3;

namespace
{
// Also caps the walks over units and program lists, so a wild count from the plug-in cannot keep
// the loops running.
constexpr int32 kMaxPrograms = 100000;

} // namespace

CVST3PluginAdapter::CVST3PluginAdapter(IComponent* component, IAudioProcessor* processor,
                                       IEditController* controller,
                                       TVST3Ptr<CVST3HostApplication> application, const FUID& classID,
                                       PluginHost::PluginModule module, const DSP::CFilterProductInfo& info)
    : m_info(info), m_module(module), m_component(TVST3Ptr<IComponent>::Share(component)),
      m_controller(TVST3Ptr<IEditController>::Share(controller)), m_application(std::move(application)),
      m_classID(classID)
{
    if (m_controller)
    {
        Connect(true);
        TVST3Ptr<CVST3MemoryStream> state = TVST3Ptr<CVST3MemoryStream>::Adopt(new CVST3MemoryStream);
        m_guard.Run(
            [&]
            {
                // getState leaves the position behind the bytes it wrote; without the seek the
                // controller would start reading at the end and find nothing.
                if (m_component->getState(state.Get()) == kResultOk &&
                    state->seek(0, IBStream::kIBSeekSet, nullptr) == kResultOk)
                    m_controller->setComponentState(state.Get());
            });
    }
    m_processor = std::make_unique<CVST3AudioProcessor>(processor, component, controller, m_guard);
    if (m_controller)
    {
        // The handler is built on the processor, and the presets take the handler's pointer, so
        // the order is processor, handler, presets.
        m_handler = TVST3Ptr<CVST3ComponentHandler>::Adopt(new CVST3ComponentHandler(*m_processor));
        m_guard.Run(
            [&]
            {
                m_controller->setComponentHandler(m_handler.Get());
                TVST3Ptr<IEditController2> controller2;
                if (m_controller->queryInterface(IEditController2::iid.Data(), controller2.Out()) ==
                        kResultOk &&
                    controller2)
                    controller2->setKnobMode(kLinearMode);
            });
        CreateEditor();
        BuildPresets();
    }
    m_presetFile =
        std::make_unique<CVST3PresetFile>(m_guard, m_classID, m_component.Get(), m_controller.Get());
}

CVST3PluginAdapter::~CVST3PluginAdapter()
{
    // The preset file was given the raw component and controller pointers, so it goes before
    // either is released.
    m_presetFile.reset();
    // A plug-in released while prepared is switched off first.
    m_processor->Deactivate();
    // The two sides are disconnected while both are still alive and not yet terminated.
    if (m_controller)
        Connect(false);
    // The processor and editor objects themselves are destroyed after this body, when the module
    // has already been given back, so they must let go of the plug-in's interfaces here.
    m_processor->ReleaseInterfaces();
    if (m_editor)
        m_editor->ReleaseView();
    if (m_handler)
        m_handler->Detach();
    if (m_controller)
    {
        // The controller is told to forget the handler before it is terminated, and its last
        // reference here is dropped only after that.
        m_guard.Run([&] { m_controller->setComponentHandler(nullptr); });
        m_guard.Release([&] { m_controller->terminate(); });
        m_guard.Release([&] { m_controller.Reset(); });
        // Leaves the member empty whatever happened in the guarded release, so its destructor
        // makes no further call into the plug-in.
        m_controller.Detach();
    }
    m_guard.Release([&] { m_component->terminate(); });
    m_guard.Release([&] { m_component.Reset(); });
    m_component.Detach();
    // Has to stay last: the calls above run code that lives in the module.
    CloseVST3Module(m_module);
}

void CVST3PluginAdapter::Connect(bool connect)
{
    // Both directions share one body; only the guard method differs, Run for setting up and
    // Release for taking down.
    auto call = [&](auto&& body)
    {
        if (connect)
            m_guard.Run(body);
        else
            m_guard.Release(body);
    };
    call(
        [&]
        {
            TVST3Ptr<IConnectionPoint> controllerPoint;
            TVST3Ptr<IConnectionPoint> componentPoint;
            // Does nothing unless both sides offer a connection point and the points differ, so an
            // object serving as both is not connected to itself. Disconnecting queries the points
            // again, so none are kept in between.
            if (m_controller->queryInterface(IConnectionPoint::iid.Data(), controllerPoint.Out()) !=
                    kResultOk ||
                m_component->queryInterface(IConnectionPoint::iid.Data(), componentPoint.Out()) !=
                    kResultOk ||
                !controllerPoint || !componentPoint || controllerPoint.Get() == componentPoint.Get())
                return;
            if (connect)
            {
                controllerPoint->connect(componentPoint.Get());
                componentPoint->connect(controllerPoint.Get());
            }
            else
            {
                controllerPoint->disconnect(componentPoint.Get());
                componentPoint->disconnect(controllerPoint.Get());
            }
        });
}

void CVST3PluginAdapter::CreateEditor()
{
    TVST3Ptr<IPlugView> view;
    // createView hands over a reference, so it is adopted and not shared.
    m_guard.Run([&] { view = TVST3Ptr<IPlugView>::Adopt(m_controller->createView(kEditorViewType)); });
    // A failed call yields kInternalError, which counts as unsupported and leaves m_editor null.
    if (view && m_guard.Call([&] { return view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID); },
                             kInternalError) == kResultOk)
        m_editor = TVST3Ptr<CVST3EditorAdapter>::Adopt(new CVST3EditorAdapter(m_guard, view.Get()));
    // The local reference is given up under the guard, then the pointer is emptied so that its
    // destructor has nothing to release outside it.
    m_guard.Release([&] { view.Reset(); });
    view.Detach();
}

void CVST3PluginAdapter::BuildPresets()
{
    // Filled inside the guarded body and published after it; each early return there leaves it
    // empty, and the plug-in then has no presets.
    std::vector<CVST3Preset> presets;
    m_guard.Run(
        [&]
        {
            // The first program-change parameter of the root unit, wherever it is.
            ParamID parameter = kNoParamId;
            int32 parameters = std::min(m_controller->getParameterCount(), 100000);
            for (int32 index = 0; index < parameters && parameter == kNoParamId; ++index)
            {
                ParameterInfo info{};
                if (m_controller->getParameterInfo(index, info) == kResultOk &&
                    (info.flags & ParameterInfo::kIsProgramChange) && info.unitId == kRootUnitId)
                    parameter = info.id;
            }
            if (parameter == kNoParamId)
                return;
            TVST3Ptr<IUnitInfo> units;
            if (m_controller->queryInterface(IUnitInfo::iid.Data(), units.Out()) != kResultOk || !units)
                return;
            // The root unit names its program list by identifier; the list's length has to be
            // looked up separately below.
            ProgramListID list = kNoProgramListId;
            for (int32 index = 0, count = units->getUnitCount(); index < count && index < kMaxPrograms;
                 ++index)
            {
                UnitInfo info{};
                if (units->getUnitInfo(index, info) == kResultOk && info.id == kRootUnitId)
                {
                    list = info.programListId;
                    break;
                }
            }
            if (list == kNoProgramListId)
                return;
            int32 programs = 0;
            for (int32 index = 0, count = units->getProgramListCount(); index < count && index < kMaxPrograms;
                 ++index)
            {
                ProgramListInfo info{};
                if (units->getProgramListInfo(index, info) == kResultOk && info.id == list &&
                    info.programCount > 0)
                {
                    programs = info.programCount;
                    break;
                }
            }
            // A list above the limit is dropped whole, not cut, since the values below depend on
            // the full count.
            if (programs > kMaxPrograms)
                return;
            presets.reserve(std::size_t(programs));
            for (int32 program = 0; program < programs; ++program)
            {
                String128 name{};
                std::string text;
                if (units->getProgramName(list, program, name) == kResultOk)
                    text = ToUTF8(name, 128);
                else
                    text = "Preset " + std::to_string(program);
                // Spreads the programs evenly over 0 to 1: of 5 programs, index 1 gets 0.25 and
                // index 4 gets 1.0. A single program gets 0.0, which avoids dividing by zero.
                double value = programs == 1 ? 0.0 : double(program) / double(programs - 1);
                presets.emplace_back(parameter, value, m_controller.Get(), m_handler.Get(), &m_guard,
                                     std::move(text));
            }
        });
    m_presets.GetElements().SetSize(int(presets.size()), true);
    for (std::size_t k = 0; k < presets.size(); ++k)
        m_presets.GetElements().GetData()[k] = presets[k];
}
} // namespace Orvik::Audio::VST3Host
