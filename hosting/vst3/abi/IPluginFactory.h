/*
 * Lets the host find out what a plug-in module contains and create objects from it. The host asks
 * countClasses, fetches a record for each index below that count, picks a class by its category
 * and passes the record's cid to createInstance. The factory interfaces extend one another, each
 * adding its methods after the inherited ones, so a pointer to an older one must be queried before
 * the newer methods are called.
 */
#pragma once

#include "hosting/vst3/abi/FUnknown.h"

#include <cstddef>

namespace OrvikExt::VST3
{
struct PFactoryInfo
{
    char vendor[64];
    char url[256];
    char email[128];
    int32 flags;
};
static_assert(sizeof(PFactoryInfo) == 452 && alignof(PFactoryInfo) == 4);
static_assert(offsetof(PFactoryInfo, url) == 64 && offsetof(PFactoryInfo, email) == 320 &&
              offsetof(PFactoryInfo, flags) == 448);

struct PClassInfo
{
    // Raw identifier bytes, which may include zeros, so compare all 16 and do not treat them as a
    // string.
    char cid[16];
    int32 cardinality;
    char category[32];
    char name[64];
};
static_assert(sizeof(PClassInfo) == 116 && alignof(PClassInfo) == 4);
static_assert(offsetof(PClassInfo, cardinality) == 16 && offsetof(PClassInfo, category) == 20 &&
              offsetof(PClassInfo, name) == 52);

struct PClassInfo2
{
    char cid[16];
    int32 cardinality;
    char category[32];
    char name[64];
    uint32 classFlags;
    char subCategories[128];
    char vendor[64];
    char version[64];
    char sdkVersion[64];
};
static_assert(sizeof(PClassInfo2) == 440 && alignof(PClassInfo2) == 4);
static_assert(offsetof(PClassInfo2, cardinality) == 16 && offsetof(PClassInfo2, category) == 20 &&
              offsetof(PClassInfo2, name) == 52 && offsetof(PClassInfo2, classFlags) == 116 &&
              offsetof(PClassInfo2, subCategories) == 120 && offsetof(PClassInfo2, vendor) == 248 &&
              offsetof(PClassInfo2, version) == 312 && offsetof(PClassInfo2, sdkVersion) == 376);

struct PClassInfoW
{
    char cid[16];
    int32 cardinality;
    char category[32];
    char16 name[64];
    uint32 classFlags;
    char subCategories[128];
    char16 vendor[64];
    char16 version[64];
    char16 sdkVersion[64];
};
static_assert(sizeof(PClassInfoW) == 696 && alignof(PClassInfoW) == 4);
// name, vendor, version and sdkVersion are char16 here and take 128 bytes each, which moves
// classFlags from 116 in PClassInfo2 to 180. One record must not be read as the other.
static_assert(offsetof(PClassInfoW, cardinality) == 16 && offsetof(PClassInfoW, category) == 20 &&
              offsetof(PClassInfoW, name) == 52 && offsetof(PClassInfoW, classFlags) == 180 &&
              offsetof(PClassInfoW, subCategories) == 184 && offsetof(PClassInfoW, vendor) == 312 &&
              offsetof(PClassInfoW, version) == 440 && offsetof(PClassInfoW, sdkVersion) == 568);

// The largest int32, 2147483647, used as a class record's cardinality when the number of instances
// has no limit.
inline constexpr int32 kManyInstances = 0x7FFFFFFF;
inline constexpr uint32 kUnicodeFactory = 0x10;
// Compare by content with a record's category field. The longer of the two names has 26 characters
// and a terminator, which fits the field's 32 bytes.
inline constexpr const char* kVstAudioEffectClass = "Audio Module Class";
inline constexpr const char* kVstComponentControllerClass = "Component Controller Class";

class IPluginFactory : public FUnknown
{
public:
    static constexpr TUID iid = InterfaceID("IPluginFactory");
    virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 countClasses() = 0;
    virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0;
    virtual tresult createInstance(const char* cid, const char* interfaceId, void** obj) = 0;

protected:
    ~IPluginFactory() = default;
};

class IPluginFactory2 : public IPluginFactory
{
public:
    // Hides the inherited iid. Without it IPluginFactory2::iid would still compile but name
    // IPluginFactory, whose table need not contain getClassInfo2.
    static constexpr TUID iid = InterfaceID("IPluginFactory2");
    virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0;

protected:
    ~IPluginFactory2() = default;
};

class IPluginFactory3 : public IPluginFactory2
{
public:
    static constexpr TUID iid = InterfaceID("IPluginFactory3");
    virtual tresult getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
    virtual tresult setHostContext(FUnknown* context) = 0;

protected:
    ~IPluginFactory3() = default;
};
} // namespace OrvikExt::VST3
