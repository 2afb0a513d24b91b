/*
 * Declares the parameter and editor half of a plug-in, and the host callbacks it reports to. The
 * host walks parameters by index through getParameterInfo; the value and conversion calls then
 * take the id found there, not the index. setComponentHandler gives the controller its way back,
 * so that edits made in the plug-in reach the host through performEdit. Values travel normalized
 * to 0..1, and the two plain conversions translate to and from display units.
 */
#pragma once

#include "hosting/vst3/abi/IBStream.h"
#include "hosting/vst3/abi/IPlugView.h"

#include <cstddef>

namespace OrvikExt::VST3
{
struct ParameterInfo
{
    enum ParameterFlags : int32
    {
        kNoFlags = 0,
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsWrapAround = 1 << 2,
        kIsList = 1 << 3,
        kIsHidden = 1 << 4,
        kIsProgramChange = 1 << 15,
        // Bit 16 is 65536, which does not fit in 16 bits, so flags must be kept in a full int32.
        kIsBypass = 1 << 16
    };
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // One less than the number of positions: 0 means continuous, 1 a switch, and 3 four positions
    // at 0, 1/3, 2/3 and 1.
    int32 stepCount;
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;
};
static_assert(sizeof(ParameterInfo) == 792 && alignof(ParameterInfo) == 8);
// The three strings end at 4 + 3 * 256 = 772. After stepCount the double falls on 776, a multiple
// of 8, so no padding is needed.
static_assert(offsetof(ParameterInfo, title) == 4 && offsetof(ParameterInfo, shortTitle) == 260 &&
              offsetof(ParameterInfo, units) == 516 && offsetof(ParameterInfo, stepCount) == 772 &&
              offsetof(ParameterInfo, defaultNormalizedValue) == 776 &&
              offsetof(ParameterInfo, unitId) == 784 && offsetof(ParameterInfo, flags) == 788);

// ParamID is unsigned, so this is 4294967295 and a test such as id < 0 cannot catch it.
inline constexpr ParamID kNoParamId = 0xFFFFFFFFu;
enum KnobModes : int32
{
    kCircularMode = 0,
    kRelativCircularMode = 1,
    kLinearMode = 2
};

class IComponentHandler : public FUnknown
{
public:
    static constexpr TUID iid = InterfaceID("IComponentHandler");
    // Opens an edit of one parameter. Any number of performEdit calls may follow, and endEdit with
    // the same id closes it, which lets the host treat them as one gesture.
    virtual tresult beginEdit(ParamID id) = 0;
    virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult endEdit(ParamID id) = 0;
    virtual tresult restartComponent(int32 flags) = 0;

protected:
    ~IComponentHandler() = default;
};

// Does not extend IComponentHandler, so a handler has to be queried for it. Each startGroupEdit
// needs its finishGroupEdit.
class IComponentHandler2 : public FUnknown
{
public:
    static constexpr TUID iid = InterfaceID("IComponentHandler2");
    virtual tresult setDirty(TBool state) = 0;
    virtual tresult requestOpenEditor(FIDString name) = 0;
    virtual tresult startGroupEdit() = 0;
    virtual tresult finishGroupEdit() = 0;

protected:
    ~IComponentHandler2() = default;
};

class IUnitHandler : public FUnknown
{
public:
    static constexpr TUID iid = InterfaceID("IUnitHandler");
    virtual tresult notifyUnitSelection(int32 unitId) = 0;
    virtual tresult notifyProgramListChange(int32 listId, int32 programIndex) = 0;

protected:
    ~IUnitHandler() = default;
};

class IEditController : public IPluginBase
{
public:
    static constexpr TUID iid = InterfaceID("IEditController");
    // Takes data written by IComponent::getState, so that the controller can match the processor.
    // setState and getState below carry the controller's own data.
    virtual tresult setComponentState(IBStream* state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    virtual int32 getParameterCount() = 0;
    virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
    // string points to a caller's buffer, which must have room for 128 units, 256 bytes.
    virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
    virtual tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue getParamNormalized(ParamID id) = 0;
    virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
    virtual IPlugView* createView(FIDString name) = 0;

protected:
    ~IEditController() = default;
};

class IEditController2 : public FUnknown
{
public:
    static constexpr TUID iid = InterfaceID("IEditController2");
    virtual tresult setKnobMode(int32 mode) = 0;
    virtual tresult openHelp(TBool onlyCheck) = 0;
    virtual tresult openAboutBox(TBool onlyCheck) = 0;

protected:
    ~IEditController2() = default;
};

class IMidiMapping : public FUnknown
{
public:
    static constexpr TUID iid = InterfaceID("IMidiMapping");
    virtual tresult getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                CtrlNumber midiControllerNumber, ParamID& id) = 0;

protected:
    ~IMidiMapping() = default;
};
} // namespace OrvikExt::VST3
