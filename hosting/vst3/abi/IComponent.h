/*
 * Declares the processing half of a plug-in as the host sees it: its buses, activation and saved
 * state. A bus is addressed by media type, direction and an index below getBusCount for that same
 * pair; getBusInfo describes it and activateBus switches it. The structs cross a binary boundary,
 * so the assertions pin their layout.
 */
#pragma once

#include "hosting/vst3/abi/IBStream.h"

#include <cstddef>

namespace OrvikExt::VST3
{
enum MediaTypes : int32
{
    kAudio = 0,
    kEvent = 1
};
enum BusDirections : int32
{
    kInput = 0,
    kOutput = 1
};
enum BusTypes : int32
{
    kMain = 0,
    kAux = 1
};
enum IoModes : int32
{
    kSimple = 0,
    kAdvanced = 1,
    kOfflineProcessing = 2
};
// Bits of BusInfo::flags, to be tested with &: a value of 3 carries both.
inline constexpr uint32 kDefaultActive = 1;
inline constexpr uint32 kIsControlVoltage = 2;

struct BusInfo
{
    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    String128 name;
    BusType busType;
    uint32 flags;
};
static_assert(sizeof(BusInfo) == 276 && alignof(BusInfo) == 4);
// Swapping two int32 fields would leave sizeof at 276, but the offsets catch it. name takes 128 *
// 2 = 256 bytes, which puts busType at 12 + 256 = 268.
static_assert(offsetof(BusInfo, direction) == 4 && offsetof(BusInfo, channelCount) == 8 &&
              offsetof(BusInfo, name) == 12 && offsetof(BusInfo, busType) == 268 &&
              offsetof(BusInfo, flags) == 272);

struct RoutingInfo
{
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};
static_assert(sizeof(RoutingInfo) == 12 && alignof(RoutingInfo) == 4);
static_assert(offsetof(RoutingInfo, busIndex) == 4 && offsetof(RoutingInfo, channel) == 8);

class IComponent : public IPluginBase
{
public:
    static constexpr TUID iid = InterfaceID("IComponent");
    // Receives 16 raw bytes with no terminator. The array parameter is really a pointer, so the
    // compiler does not check the buffer's size.
    virtual tresult getControllerClassId(char classId[16]) = 0;
    virtual tresult setIoMode(IoMode mode) = 0;
    virtual int32 getBusCount(MediaType type, BusDirection dir) = 0;
    virtual tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
    virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    virtual tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
    virtual tresult setActive(TBool state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;

protected:
    ~IComponent() = default;
};
} // namespace OrvikExt::VST3
