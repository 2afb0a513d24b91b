/*
 * Answers what a plug-in asks of its host: it writes the host's name into the caller's buffer,
 * creates messages and attribute lists, and looks an interface id up in a fixed list. Ids arrive
 * as character pointers and become TUID values before they are compared.
 */
#include "hosting/vst3/CVST3HostApplication.h"

#include "hosting/vst3/CVST3Message.h"
#include "hosting/vst3/VST3Strings.h"
#include "hosting/vst3/abi/IAudioProcessor.h"
#include "hosting/vst3/abi/IComponent.h"
#include "hosting/vst3/abi/IEditController.h"
#include "hosting/vst3/abi/IUnitInfo.h"

namespace Orvik::Audio::VST3Host
{
using namespace OrvikExt::VST3;

tresult CVST3HostApplication::getName(String128 name)
{
    if (!name)
        return kInvalidArgument;
    // The length is passed because an array parameter decays to a pointer and carries no size.
    ToUTF16(kName, name, 128);
    return kResultOk;
}

tresult CVST3HostApplication::createInstance(const char* cid, const char* interfaceId, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !interfaceId)
        return kInvalidArgument;
    const TUID classId = ReadTUID(cid);
    const TUID wanted = ReadTUID(interfaceId);
    // Class and interface must both match: a message class asked for through another interface
    // gives null and kResultFalse.
    if (classId == IMessage::iid && wanted == IMessage::iid)
        *obj = static_cast<IMessage*>(new CVST3Message);
    else if (classId == IAttributeList::iid && wanted == IAttributeList::iid)
        *obj = static_cast<IAttributeList*>(new CVST3AttributeList);
    return *obj ? kResultOk : kResultFalse;
}

tresult CVST3HostApplication::isPlugInterfaceSupported(const char* interfaceId)
{
    if (!interfaceId)
        return kInvalidArgument;
    const TUID wanted = ReadTUID(interfaceId);
    for (const TUID& supported :
         {IComponent::iid, IAudioProcessor::iid, IEditController::iid, IEditController2::iid,
          IConnectionPoint::iid, IUnitInfo::iid, IMidiMapping::iid})
    {
        if (wanted == supported)
            return kResultTrue;
    }
    return kResultFalse;
}
} // namespace Orvik::Audio::VST3Host
