/*
 * Byte stream contract through which plug-in state is saved and loaded, with a companion interface
 * for reading or setting the total size.
 */
#pragma once

#include "hosting/vst3/abi/FUnknown.h"

namespace OrvikExt::VST3
{
class IBStream : public FUnknown
{
public:
    enum IStreamSeekMode : int32
    {
        kIBSeekSet = 0,
        kIBSeekCur = 1,
        kIBSeekEnd = 2
    };
    static constexpr TUID iid = InterfaceID("IBStream");
    // numBytesRead, numBytesWritten and result may be null.
    virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
    virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
    // mode picks the origin that pos is added to: seek(-4, kIBSeekEnd, nullptr) asks for four
    // bytes before the end.
    virtual tresult seek(int64 pos, int32 mode, int64* result) = 0;
    virtual tresult tell(int64* pos) = 0;

protected:
    ~IBStream() = default;
};

// Not derived from IBStream, so a stream has to be queried for this interface by iid, not cast to
// it.
class ISizeableStream : public FUnknown
{
public:
    static constexpr TUID iid = InterfaceID("ISizeableStream");
    virtual tresult getStreamSize(int64* size) = 0;
    virtual tresult setStreamSize(int64 size) = 0;

protected:
    ~ISizeableStream() = default;
};
} // namespace OrvikExt::VST3
