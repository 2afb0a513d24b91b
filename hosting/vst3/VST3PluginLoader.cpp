/*
 * Loads one class of a module into an adapter, tells whether a module holds a class, and works out
 * product details and default folders. LoadVST3Plugin opens the module, creates the component,
 * queries its processor, initializes it, finds a controller and checks the counts, in that order.
 * The creation steps run inside a CVST3Guard, so that a failure ends in a null result. On success
 * the adapter receives the interfaces and the module; otherwise the loader terminates what it
 * initialized and closes the module.
 */
#include "hosting/vst3/VST3PluginLoader.h"

#include "hosting/vst3/CVST3Guard.h"
#include "hosting/vst3/CVST3HostApplication.h"
#include "hosting/vst3/CVST3PluginAdapter.h"
#include "hosting/vst3/VST3Module.h"
#include "hosting/vst3/VST3Strings.h"
#include "hosting/vst3/abi/IAudioProcessor.h"
#include "hosting/vst3/abi/IComponent.h"
#include "hosting/vst3/abi/IEditController.h"
#include "hosting/vst3/abi/IUnitInfo.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Orvik::Audio::VST3Host
{
using namespace OrvikExt::VST3;

namespace
{
constexpr int32 kMaxBuses = CVST3AudioProcessor::kMaxBuses;
constexpr int32 kMaxChannels = CVST3AudioProcessor::kMaxBusChannels;
// Upper bound for the parameters, the program lists and the programs in one list; a count beyond
// it refuses the plug-in.
constexpr int32 kMaxCount = 100000;

// Creates the interface; null when the factory fails or answers with null.
template <class I> TVST3Ptr<I> Create(IPluginFactory& factory, const FUID& classID)
{
    void* object = nullptr;
    if (factory.createInstance(classID.Data(), I::iid.Data(), &object) != kResultOk)
        return {};
    // An ok result with a null object becomes an empty pointer, so callers need one test for both
    // kinds of failure.
    return TVST3Ptr<I>::Adopt(static_cast<I*>(object));
}

// The queried interface, only when the answer is ok and not null. An
// interface unrelated to the object's own lives at an address of its own
// (its own table pointer), so an answer that is the object itself is
// another interface: it is released and refused.
template <class I> TVST3Ptr<I> Query(FUnknown& object)
{
    void* answer = nullptr;
    if (object.queryInterface(I::iid.Data(), &answer) != kResultOk || !answer)
        return {};
    // Adopted before the address test, so that the early return releases the reference
    // queryInterface handed out.
    auto queried = TVST3Ptr<I>::Adopt(static_cast<I*>(answer));
    if (answer == static_cast<void*>(&object))
        return {};
    return queried;
}
// Why the plug-in's counts are refused, or empty.
std::string CheckCounts(IComponent& component, IEditController* controller)
{
    for (MediaType type : {kAudio, kEvent})
    {
        for (BusDirection direction : {kInput, kOutput})
        {
            int32 buses = component.getBusCount(type, direction);
            // The texts start with a verb because LoadVST3Plugin puts "is refused: it " in front.
            // 200000 parameters end up as "is refused: it has 200000 parameters".
            if (buses < 0 || buses > kMaxBuses)
                return "has " + std::to_string(buses) + " buses in one direction";
            // Channels are checked for audio buses alone. A bus whose info cannot be read is
            // passed over, not refused.
            for (int32 index = 0; index < buses && type == kAudio; ++index)
            {
                BusInfo info{};
                if (component.getBusInfo(type, direction, index, info) == kResultOk &&
                    (info.channelCount < 0 || info.channelCount > kMaxChannels))
                    return "has a bus of " + std::to_string(info.channelCount) + " channels";
            }
        }
    }
    // Parameters and program lists belong to the controller, so without one there is nothing more
    // to check.
    if (!controller)
        return {};
    int32 parameters = controller->getParameterCount();
    if (parameters < 0 || parameters > kMaxCount)
        return "has " + std::to_string(parameters) + " parameters";
    TVST3Ptr<IUnitInfo> units;
    // Units are optional: a controller that does not answer IUnitInfo passes.
    if (controller->queryInterface(IUnitInfo::iid.Data(), units.Out()) != kResultOk || !units)
        return {};
    int32 lists = units->getProgramListCount();
    if (lists < 0 || lists > kMaxCount)
        return "has " + std::to_string(lists) + " program lists";
    for (int32 index = 0; index < lists; ++index)
    {
        ProgramListInfo info{};
        if (units->getProgramListInfo(index, info) == kResultOk &&
            (info.programCount < 0 || info.programCount > kMaxCount))
            return "has " + std::to_string(info.programCount) + " programs";
    }
    return {};
}

void DescribeProduct(IPluginFactory& factory, const FUID& classID, DSP::CFilterProductInfo& info)
{
    const int32 classes = factory.countClasses();
    bool found = false;
    TVST3Ptr<IPluginFactory2> factory2;
    if (factory.queryInterface(IPluginFactory2::iid.Data(), factory2.Out()) == kResultOk && factory2)
    {
        for (int32 index = 0; index < classes && !found; ++index)
        {
            PClassInfo2 classInfo{};
            if (factory2->getClassInfo2(index, &classInfo) == kResultOk &&
                FUID::FromBytes(classInfo.cid) == classID)
            {
                SetProductInfoFromClassInfo2(info, classInfo);
                found = true;
            }
        }
    }
    for (int32 index = 0; index < classes && !found; ++index)
    {
        PClassInfo classInfo{};
        if (factory.getClassInfo(index, &classInfo) == kResultOk && FUID::FromBytes(classInfo.cid) == classID)
        {
            info.SetName(FieldText(classInfo.name, sizeof classInfo.name).c_str());
            found = true;
        }
    }
    if (info.GetVendor() && *info.GetVendor())
        return;
    PFactoryInfo factoryInfo{};
    if (factory.getFactoryInfo(&factoryInfo) == kResultOk)
    {
        std::string vendor = FieldText(factoryInfo.vendor, sizeof factoryInfo.vendor);
        info.SetVendor(vendor.c_str());
        info.SetCopyright(vendor.c_str());
    }
}

// The controller: the component itself, its named controller class, or the
// factory's first controller class that can be made.
TVST3Ptr<IEditController> FindController(IPluginFactory& factory, IComponent& component)
{
    TVST3Ptr<IEditController> controller = Query<IEditController>(component);
    if (controller)
        return controller;
    char classID[16] = {};
    if (component.getControllerClassId(classID) == kResultOk &&
        factory.createInstance(classID, IEditController::iid.Data(), controller.Out()) == kResultOk &&
        controller)
        return controller;
    // A failed call may have left a value that carries no reference. It is dropped without a
    // release, because Out would otherwise release it on the next try.
    controller.Detach();
    const int32 classes = factory.countClasses();
    for (int32 index = 0; index < classes; ++index)
    {
        PClassInfo classInfo{};
        if (factory.getClassInfo(index, &classInfo) != kResultOk ||
            FieldText(classInfo.category, sizeof classInfo.category) != kVstComponentControllerClass)
            continue;
        // A class that cannot be created does not end the search; the next controller class is
        // tried.
        if (factory.createInstance(classInfo.cid, IEditController::iid.Data(), controller.Out()) ==
                kResultOk &&
            controller)
            return controller;
        controller.Detach();
    }
    // An empty result is no error: the caller goes on without a controller.
    return {};
}

} // namespace

// Compares prefixes in table order and takes the first that fits, so the bare "Fx" has to stay
// behind the longer "Fx|" rows. "Fx|Delay|Stereo" gives 8, "Fx|EQ" gets as far as "Fx" and gives
// 0, and a text that fits no row, null included, gives 14.
int VST3SubCategoryToProductCategory(const char* subCategories)
{
    static constexpr struct
    {
        const char* prefix;
        int category;
    } kCategories[] = {{"Fx|Analyzer", 3},   {"Fx|Dynamics", 4}, {"Fx|Filter", 6},      {"Fx|Distortion", 7},
                       {"Fx|Delay", 8},      {"Fx|Reverb", 9},   {"Fx|Modulation", 10}, {"Instrument", 1},
                       {"Fx|Generator", 12}, {"Fx", 0}};
    const char* text = subCategories ? subCategories : "";
    for (const auto& entry : kCategories)
    {
        if (std::strncmp(text, entry.prefix, std::strlen(entry.prefix)) == 0)
            return entry.category;
    }
    return 14;
}

void SetProductInfoFromClassInfo2(DSP::CFilterProductInfo& info, const PClassInfo2& classInfo)
{
    info.SetName(FieldText(classInfo.name, sizeof classInfo.name).c_str());
    std::string vendor = FieldText(classInfo.vendor, sizeof classInfo.vendor);
    info.SetVendor(vendor.c_str());
    info.SetCopyright(vendor.c_str());
    info.SetVersion(FieldText(classInfo.version, sizeof classInfo.version).c_str());
    info.SetCategory(VST3SubCategoryToProductCategory(
        FieldText(classInfo.subCategories, sizeof classInfo.subCategories).c_str()));
}

const char* GetVST3PluginFileExtension()
{
    return "vst3";
}

// Keeps the candidates that exist as folders and joins them with ';', the separator
// SplitVST3Folders splits at. The home folder stands first, so a search in list order meets it
// first. With home "/home/u" and no "/usr/local/lib/vst3", the result can be
// "/home/u/.vst3;/usr/lib/vst3"; with no folder present it is empty.
std::string MakeDefaultVST3PluginsFolder(const char* home)
{
    std::vector<std::string> candidates;
    if (home && *home)
        candidates.push_back(std::string(home) + "/.vst3");
    candidates.emplace_back("/usr/local/lib/vst3");
    candidates.emplace_back("/usr/lib/vst3");
    std::string folders;
    for (const std::string& candidate : candidates)
    {
        struct stat info
        {
        };
        if (stat(candidate.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            continue;
        if (!folders.empty())
            folders += ';';
        folders += candidate;
    }
    return folders;
}

const char* GetDefaultVST3PluginsFolder()
{
    // Built once, on the first call. The static keeps the text alive behind the returned pointer,
    // so folders created later do not show up in this process.
    static const std::string folders = MakeDefaultVST3PluginsFolder(std::getenv("HOME"));
    return folders.c_str();
}

std::unique_ptr<CVST3PluginAdapter> LoadVST3Plugin(const char* path, const FUID& classID,
                                                   Core::IMessageLog* log)
{
    PluginHost::PluginModule module = OpenVST3Module(path, log);
    if (!module)
        return nullptr;
    std::unique_ptr<CVST3PluginAdapter> adapter;
    {
        // This scope ends before the module is closed below, so that no pointer is left to call
        // into code that may be unloaded.
        CVST3Guard guard;
        TVST3Ptr<IPluginFactory> factory = GetVST3Factory(module, path, log);
        // Declared outside the guarded body, so that the cleanup below can still reach them when
        // the body fails halfway.
        TVST3Ptr<IComponent> component;
        TVST3Ptr<IAudioProcessor> processor;
        TVST3Ptr<IEditController> controller;
        std::string failure;
        bool initialized = false;
        bool controllerInitialized = false;
        guard.Run(
            [&]
            {
                // GetVST3Factory has already logged the reason, so failure stays empty.
                if (!factory)
                    return;
                component = Create<IComponent>(*factory, classID);
                if (!component)
                {
                    failure = "cannot create the class " + classID.ToString();
                    return;
                }
                // The processor is required, unlike the controller: without it the load fails
                // before anything is initialized.
                processor = Query<IAudioProcessor>(*component);
                if (!processor)
                {
                    failure = "has no audio processor for the class " + classID.ToString();
                    return;
                }
                DSP::CFilterProductInfo info;
                DescribeProduct(*factory, classID, info);
                auto application = TVST3Ptr<CVST3HostApplication>::Adopt(new CVST3HostApplication);
                // Set before the call, so that terminate follows also when initialize fails or
                // throws.
                initialized = true;
                if (component->initialize(static_cast<IHostApplication*>(application.Get())) != kResultOk)
                {
                    failure = "failed to initialize the class " + classID.ToString();
                    return;
                }
                controller = FindController(*factory, *component);
                if (controller)
                {
                    controllerInitialized = true;
                    // The result is not checked, so a controller that reports an error here does
                    // not fail the load.
                    controller->initialize(static_cast<IHostApplication*>(application.Get()));
                }
                // Read after both initialize calls, since a plug-in sets up its buses and
                // parameters there.
                failure = CheckCounts(*component, controller.Get());
                if (!failure.empty())
                {
                    failure = "is refused: it " + failure;
                    return;
                }
                // The adapter is made last, so a non-null one means that each step before it
                // passed. It is handed plain pointers, and the references held here are still
                // released below.
                adapter =
                    std::make_unique<CVST3PluginAdapter>(component.Get(), processor.Get(), controller.Get(),
                                                         std::move(application), classID, module, info);
            });
        // A throw comes before any text in failure, so at most one of the two lines is logged.
        if (guard.IsFailed())
            LogVST3Error(log, path, "threw while loading the class " + classID.ToString());
        else if (!failure.empty())
            LogVST3Error(log, path, failure);
        // Without an adapter the plug-in has to be ended here. The controller is terminated before
        // the component, the reverse of their initialization, and each in a call of its own, so
        // that trouble in one does not skip the other.
        if (!adapter)
        {
            guard.Release(
                [&]
                {
                    if (controllerInitialized)
                        controller->terminate();
                });
            guard.Release(
                [&]
                {
                    if (initialized)
                        component->terminate();
                });
        }
        // Released also after a throw, so that the plug-in lets go of what
        // it holds; what throws again is left alone.
        guard.Release([&] { controller.Reset(); });
        guard.Release([&] { processor.Reset(); });
        guard.Release([&] { component.Reset(); });
        guard.Release([&] { factory.Reset(); });
        // Reset empties a pointer before it calls release, and Detach empties one that was not
        // reset. The destructors then find null and make no call outside the guard.
        controller.Detach();
        processor.Detach();
        component.Detach();
        factory.Detach();
    }
    // On failure the load taken at the top is given back. With an adapter the module has to stay
    // open, because the plug-in's code runs from it.
    if (!adapter)
        CloseVST3Module(module);
    return adapter;
}

// Compares class identifiers alone, whatever the category, and creates no instance. The module is
// opened without a log, so a path that cannot be opened just gives false.
bool VST3ModuleHasClass(const char* path, const FUID& classID)
{
    PluginHost::PluginModule module = OpenVST3Module(path);
    if (!module)
        return false;
    bool found = false;
    {
        CVST3Guard guard;
        TVST3Ptr<IPluginFactory> factory = GetVST3Factory(module, path);
        guard.Run(
            [&]
            {
                if (!factory)
                    return;
                const int32 classes = factory->countClasses();
                for (int32 index = 0; index < classes && !found; ++index)
                {
                    PClassInfo classInfo{};
                    found = factory->getClassInfo(index, &classInfo) == kResultOk &&
                            FUID::FromBytes(classInfo.cid) == classID;
                }
                // Released inside the guard, so that the destructor has nothing left to call.
                factory.Reset();
            });
        // After a failure the factory is dropped without another call into it.
        if (guard.IsFailed())
            factory.Detach();
    }
    CloseVST3Module(module);
    return found;
}
} // namespace Orvik::Audio::VST3Host
