/*
 * Describes a plug-in's units, a tree joined by parentUnitId, and the program lists attached to
 * them. Counts and indexes serve for enumeration, and the records found that way supply the ids
 * for the later calls. An index must not be passed where a unit or list id is expected.
 */
#pragma once

#include "hosting/vst3/abi/IBStream.h"

#include <cstddef>

namespace OrvikExt::VST3
{
inline constexpr UnitID kRootUnitId = 0;
// Zero is a real id, the root's, so having no parent is marked by -1.
inline constexpr UnitID kNoParentUnitId = -1;
inline constexpr ProgramListID kNoProgramListId = -1;

struct UnitInfo
{
    UnitID id;
    UnitID parentUnitId;
    String128 name;
    ProgramListID programListId;
};
static_assert(sizeof(UnitInfo) == 268 && alignof(UnitInfo) == 4);
static_assert(offsetof(UnitInfo, parentUnitId) == 4 && offsetof(UnitInfo, name) == 8 &&
              offsetof(UnitInfo, programListId) == 264);

struct ProgramListInfo
{
    ProgramListID id;
    String128 name;
    int32 programCount;
};
static_assert(sizeof(ProgramListInfo) == 264 && alignof(ProgramListInfo) == 4);
static_assert(offsetof(ProgramListInfo, name) == 4 && offsetof(ProgramListInfo, programCount) == 260);

class IUnitInfo : public FUnknown
{
public:
    static constexpr TUID iid = InterfaceID("IUnitInfo");
    virtual int32 getUnitCount() = 0;
    virtual tresult getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
    virtual int32 getProgramListCount() = 0;
    virtual tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
    virtual tresult getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
    virtual tresult getProgramInfo(ProgramListID listId, int32 programIndex, FIDString attributeId,
                                   String128 attributeValue) = 0;
    // Yes is kResultTrue, which is 0, and no is kResultFalse, which is 1, so a bare if on the
    // result would read the answer backwards.
    virtual tresult hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
    virtual tresult getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                        String128 name) = 0;
    virtual UnitID getSelectedUnit() = 0;
    virtual tresult selectUnit(UnitID unitId) = 0;
    virtual tresult getUnitByBus(MediaType type, int32 dir, int32 busIndex, int32 channel,
                                 UnitID& unitId) = 0;
    // With a programIndex of 0 or more the first argument is a list id; a negative one makes it a
    // unit id.
    virtual tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;

protected:
    ~IUnitInfo() = default;
};
} // namespace OrvikExt::VST3
