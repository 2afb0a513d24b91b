/*
 * Connects the host's plain function pointers to a C++ effect object, in both directions. The
 * constructor fills the AEffect record with the free functions below; each that needs the object
 * recovers it from the record with FromAeffect and forwards to a virtual method, most requests
 * passing through dispatcher. Calls back to the host all go through CallHost, which hands over the
 * same record. The object lives until effClose deletes it.
 */
#include "plugin/vst2/CVSTEffect.h"

#include "plugin/vst2/abi/VstSpeakerArrangement.h"

#include <cstring>

namespace OrvikExt::VSTPlugin
{
namespace
{
// The host's entry points. No exception may cross into the host.
std::intptr_t Dispatch(AEffect* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                       void* ptr, float opt)
{
    CVSTEffect* self = CVSTEffect::FromAeffect(effect);
    if (!self)
        return 0;
    try
    {
        return self->dispatcher(opcode, index, value, ptr, opt);
    }
    catch (...)
    {
        // A failed request looks to the host like an opcode nobody handled.
        return 0;
    }
}

// Old hosts accumulate into the outputs through this entry; adding nothing
// leaves them as they were.
void ProcessAccumulating(AEffect*, float**, float**, std::int32_t) {}

void ProcessReplacing(AEffect* effect, float** inputs, float** outputs, std::int32_t sampleFrames)
{
    // An empty or negative block is dropped here, so an override reached through this entry can
    // rely on at least one frame.
    if (CVSTEffect* self = CVSTEffect::FromAeffect(effect); self && sampleFrames > 0)
        self->processReplacing(inputs, outputs, sampleFrames);
}

void ProcessDoubleReplacing(AEffect* effect, double** inputs, double** outputs, std::int32_t sampleFrames)
{
    if (CVSTEffect* self = CVSTEffect::FromAeffect(effect); self && sampleFrames > 0)
        self->processDoubleReplacing(inputs, outputs, sampleFrames);
}

void SetParameter(AEffect* effect, std::int32_t index, float value)
{
    if (CVSTEffect* self = CVSTEffect::FromAeffect(effect))
    {
        // The entry returns nothing, so a throwing setter ends quietly and the host gets no sign
        // of it.
        try
        {
            self->setParameter(index, value);
        }
        catch (...)
        {
        }
    }
}

float GetParameter(AEffect* effect, std::int32_t index)
{
    CVSTEffect* self = CVSTEffect::FromAeffect(effect);
    return self ? self->getParameter(index) : 0.0f;
}
} // namespace

// The record is zeroed first, so fields not set below, such as flags, uniqueID and initialDelay,
// start at zero until a setter changes them. One input and two outputs are defaults that a derived
// class can replace through setNumInputs and setNumOutputs.
CVSTEffect::CVSTEffect(AudioMasterCallback audioMaster, std::int32_t numPrograms, std::int32_t numParams)
    : m_effect{}, m_audioMaster(audioMaster)
{
    m_effect.magic = kEffectMagic;
    m_effect.dispatcher = &Dispatch;
    m_effect.process = &ProcessAccumulating;
    m_effect.setParameter = &SetParameter;
    m_effect.getParameter = &GetParameter;
    m_effect.numPrograms = numPrograms;
    m_effect.numParams = numParams;
    m_effect.numInputs = 1;
    m_effect.numOutputs = 2;
    m_effect.ioRatio = 1.0f;
    // Stored as a CVSTEffect pointer, the exact type FromAeffect casts back to. Storing a derived
    // pointer instead could give a wrong address when the derived class has several bases.
    m_effect.object = this;
    m_effect.version = 1;
    // Setting the pointer does not advertise it: effFlagsCanReplacing is raised separately by
    // canProcessReplacing.
    m_effect.processReplacing = &ProcessReplacing;
    m_effect.processDoubleReplacing = &ProcessDoubleReplacing;
}

CVSTEffect::~CVSTEffect()
{
    m_effect.object = nullptr;
    m_effect.magic = 0;
}

CVSTEffect* CVSTEffect::FromAeffect(AEffect* effect)
{
    // The magic is compared before object is read, because in a record of another kind that field
    // could point to anything.
    if (!effect || effect->magic != kEffectMagic)
        return nullptr;
    return static_cast<CVSTEffect*>(effect->object);
}

// Unpacks the generic arguments for each opcode and folds bool answers into 1 or 0. What index,
// value, ptr and opt mean depends on the opcode, so each case does its own casts and null checks.
std::intptr_t CVSTEffect::dispatcher(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                                     float opt)
{
    char* text = static_cast<char*>(ptr);
    switch (opcode)
    {
    case effOpen:
        open();
        return 0;
    // close runs while the object is still whole, so the derived override is reached. After the
    // delete no member may be touched, hence the constant result.
    case effClose:
        close();
        delete this;
        return 1;
    // With 16 programs, 0 to 15 are accepted and 16 is ignored; with none, every request is
    // ignored.
    case effSetProgram:
        if (value >= 0 && value < m_effect.numPrograms)
            setProgram(static_cast<std::int32_t>(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (text)
            setProgramName(text);
        return 0;
    case effGetProgramName:
        if (text)
            getProgramName(text);
        return 0;
    case effGetParamLabel:
        if (text)
            getParameterLabel(index, text);
        return 0;
    case effGetParamDisplay:
        if (text)
            getParameterDisplay(index, text);
        return 0;
    case effGetParamName:
        if (text)
            getParameterName(index, text);
        return 0;
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<std::int32_t>(value));
        return 0;
    // One call carries both settings: the block size in value and the rate in opt.
    case effSetBlockSizeAndSampleRate:
        setBlockSize(static_cast<std::int32_t>(value));
        setSampleRate(opt);
        return 1;
    case effMainsChanged:
        if (value)
            resume();
        else
            suspend();
        return 0;
    // ptr is where the override stores the address of its data, and the result is passed on as the
    // chunk's size. A non-zero index becomes the bool argument.
    case effGetChunk:
        return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    // Here value is the byte count of the data at ptr.
    case effSetChunk:
        return setChunk(ptr, static_cast<std::int32_t>(value), index != 0);
    case effProcessEvents:
        return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    // The text goes on without a null check, unlike in the name and label cases, so an override
    // must cope with null itself.
    case effString2Parameter:
        return string2parameter(index, text) ? 1 : 0;
    case effGetProgramNameIndexed:
        return text && getProgramNameIndexed(static_cast<std::int32_t>(value), index, text) ? 1 : 0;
    case effGetInputProperties:
        return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
        return getPlugCategory();
    // Two pointers are needed, so the first arrangement travels as an integer in value and the
    // second in ptr; if either is missing the request is refused.
    case effSetSpeakerArrangement:
        if (!value || !ptr)
            return 0;
        return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                     static_cast<VstSpeakerArrangement*>(ptr))
                   ? 1
                   : 0;
    case effSetBypass:
        return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
        return text && getEffectName(text) ? 1 : 0;
    case effGetVendorString:
        return text && getVendorString(text) ? 1 : 0;
    case effGetProductString:
        return text && getProductString(text) ? 1 : 0;
    case effGetVendorVersion:
        return getVendorVersion();
    case effVendorSpecific:
        return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
        return canDo(text);
    case effGetTailSize:
        return getGetTailSize();
    case effGetVstVersion:
        return getVstVersion();
    case effGetNumMidiInputChannels:
        return getNumMidiInputChannels();
    case effGetNumMidiOutputChannels:
        return getNumMidiOutputChannels();
    case effEditGetRect:
        return ptr != nullptr && editGetRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen:
        return editOpen(ptr) ? 1 : 0;
    case effEditClose:
        editClose();
        return 0;
    case effEditIdle:
        editIdle();
        return 0;
    // Answering 0 tells the host that the opcode is not supported.
    default:
        return 0;
    }
}

// An override that still wants MIDI has to call this version or wantEvents itself. The synth flag
// is tested first, so canDo is asked only for other effects.
void CVSTEffect::resume()
{
    // canDo takes a non-const pointer, so the query is a local array rather than a string literal.
    char receiveMidi[] = "receiveVstMidiEvent";
    if ((m_effect.flags & effFlagsIsSynth) != 0 || canDo(receiveMidi) == 1)
        wantEvents();
}

void CVSTEffect::setSampleRate(float sampleRate)
{
    // Both comparisons are false for NaN, which is how it gets refused; testing for out of range
    // instead would let it through. A rate of 4000 leaves the previous one in place.
    if (sampleRate >= kMinSampleRate && sampleRate <= kMaxSampleRate)
        m_sampleRate = sampleRate;
}

void CVSTEffect::setParameterAutomated(std::int32_t index, float value)
{
    // The value is set before the host is told, so a host that reads the parameter back during the
    // callback sees the new one.
    setParameter(index, value);
    CallHost(audioMasterAutomate, index, 0, nullptr, value);
}

std::int32_t CVSTEffect::getMasterVersion()
{
    return static_cast<std::int32_t>(CallHost(audioMasterVersion));
}

bool CVSTEffect::canHostDo(const char* text)
{
    // Only an answer of exactly 1 counts as yes; 0 and negative answers both give false. The cast
    // is needed because the callback takes a non-const pointer.
    return CallHost(audioMasterCanDo, 0, 0, const_cast<char*>(text)) == 1;
}

VstTimeInfo* CVSTEffect::getTimeInfo(std::int32_t filter)
{
    // The host returns the address as an integer, so an answer of 0 becomes a null pointer that
    // callers must check.
    return reinterpret_cast<VstTimeInfo*>(CallHost(audioMasterGetTime, 0, filter));
}

std::int32_t CVSTEffect::getCurrentProcessLevel()
{
    return static_cast<std::int32_t>(CallHost(audioMasterGetCurrentProcessLevel));
}

bool CVSTEffect::sendVstEventsToHost(VstEvents* events)
{
    return CallHost(audioMasterProcessEvents, 0, 0, events) == 1;
}

bool CVSTEffect::ioChanged()
{
    return CallHost(audioMasterIOChanged) != 0;
}

bool CVSTEffect::updateDisplay()
{
    return CallHost(audioMasterUpdateDisplay) != 0;
}

bool CVSTEffect::beginEdit(std::int32_t index)
{
    return CallHost(audioMasterBeginEdit, index) != 0;
}

bool CVSTEffect::endEdit(std::int32_t index)
{
    return CallHost(audioMasterEndEdit, index) != 0;
}

bool CVSTEffect::sizeWindow(std::int32_t width, std::int32_t height)
{
    // The width travels in index and the height in value.
    return CallHost(audioMasterSizeWindow, width, height) == 1;
}

void CVSTEffect::wantEvents()
{
    CallHost(audioMasterWantMidi, 0, 1);
}

std::intptr_t CVSTEffect::CallHost(std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                                   float opt)
{
    // Every host request passes through here, so this one test covers an effect created without a
    // callback.
    return m_audioMaster ? m_audioMaster(&m_effect, opcode, index, value, ptr, opt) : 0;
}

void CVSTEffect::SetFlag(std::int32_t flag, bool state)
{
    // Only the bits given in flag change; the other capabilities keep their state.
    if (state)
        m_effect.flags |= flag;
    else
        m_effect.flags &= ~flag;
}
} // namespace OrvikExt::VSTPlugin
