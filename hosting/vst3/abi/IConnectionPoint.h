/*
 * Lets the parts of a plug-in exchange messages. Two connection points are joined with connect,
 * after which notify carries a message whose id says what it is about and whose attribute list
 * holds typed values under string keys.
 */
#pragma once

#include "hosting/vst3/abi/FUnknown.h"

namespace OrvikExt::VST3
{
using AttrID = const char*;

class IAttributeList : public FUnknown
{
public:
    static constexpr TUID iid = InterfaceID("IAttributeList");
    virtual tresult setInt(AttrID id, int64 value) = 0;
    virtual tresult getInt(AttrID id, int64& value) = 0;
    virtual tresult setFloat(AttrID id, double value) = 0;
    virtual tresult getFloat(AttrID id, double& value) = 0;
    // No length is passed, so the string must end in a zero character.
    virtual tresult setString(AttrID id, const TChar* string) = 0;
    // sizeInBytes counts bytes, not characters.
    virtual tresult getString(AttrID id, TChar* string, uint32 sizeInBytes) = 0;
    virtual tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) = 0;
    // Gives back a pointer and a size instead of filling a caller's buffer, so the caller must not
    // free the bytes or count on them once the list is gone.
    virtual tresult getBinary(AttrID id, const void*& data, uint32& sizeInBytes) = 0;

protected:
    ~IAttributeList() = default;
};

// getAttributes hands out a borrowed list.
class IMessage : public FUnknown
{
public:
    static constexpr TUID iid = InterfaceID("IMessage");
    virtual FIDString getMessageID() = 0;
    virtual void setMessageID(FIDString id) = 0;
    virtual IAttributeList* getAttributes() = 0;

protected:
    ~IMessage() = default;
};

class IConnectionPoint : public FUnknown
{
public:
    static constexpr TUID iid = InterfaceID("IConnectionPoint");
    virtual tresult connect(IConnectionPoint* other) = 0;
    virtual tresult disconnect(IConnectionPoint* other) = 0;
    virtual tresult notify(IMessage* message) = 0;

protected:
    ~IConnectionPoint() = default;
};
} // namespace OrvikExt::VST3
