/*
 * Translates one controller parameter between the model's plain values and the controller's
 * normalized ones. SetValue converts to normalized, writes the cache slot, then the controller,
 * and ends in a value-changed event; GetValue asks the controller and converts back. Methods check
 * the controller before using the guard pointer, which is null until Init. The m_notifying counter
 * is shared by setting and notifying, so an edit echoed by the plug-in during a set raises no
 * event of its own.
 */
#include "hosting/vst3/CVST3HostParamAdapter.h"

#include "datamodel/objects/ParamValueType.h"
#include "hosting/vst3/VST3Strings.h"

#include <algorithm>
#include <cstring>

namespace Orvik::Audio::VST3Host
{
using namespace OrvikExt::VST3;

namespace
{
constexpr std::size_t kString128Units = 128;

// The copy includes the terminating zero and is freed with delete[], as GetValueAsText does.
char* NewText(const std::string& text)
{
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Holds the notification guard for a scope; true when it was free.
class CNotifyScope
{
public:
    // fetch_add returns the count before this scope, so a scope opened inside another sees at
    // least 1 and is not the first. It never blocks; scopes on other threads count too.
    explicit CNotifyScope(std::atomic<int>& guard) : m_guard(guard), m_first(guard.fetch_add(1) == 0) {}
    ~CNotifyScope() { m_guard.fetch_sub(1); }
    CNotifyScope(const CNotifyScope&) = delete;
    CNotifyScope& operator=(const CNotifyScope&) = delete;
    bool IsFirst() const { return m_first; }

private:
    std::atomic<int>& m_guard;
    bool m_first;
};
} // namespace

double CVST3HostParamAdapter::CVST3PositionMapper::ValueToPosition(double value) const
{
    return m_owner.ToNormalized(value);
}

double CVST3HostParamAdapter::CVST3PositionMapper::PositionToValue(double position) const
{
    return m_owner.ToPlain(position);
}

// The copy shares the owner by reference, so the parameter must outlive its clones. The change
// event is not copied: the clone starts with a fresh one, and its mapper is built anew from the
// same owner.
CVST3HostParamAdapter::CVST3ParamInfoAdapter::CVST3ParamInfoAdapter(const CVST3ParamInfoAdapter& other)
    : m_owner(other.m_owner), m_unit(other.m_unit), m_name(other.m_name), m_description(other.m_description)
{
}

int CVST3HostParamAdapter::CVST3ParamInfoAdapter::GetType() const
{
    // A step count of 1 gives boolean, 0 or less gives real, and 4, for example, gives integer.
    const int32 steps = m_owner.GetParameterInfo().stepCount;
    if (steps == 1)
        return DataModel::Objects::kParamTypeBoolean;
    return steps <= 0 ? DataModel::Objects::kParamTypeReal : DataModel::Objects::kParamTypeInteger;
}

double CVST3HostParamAdapter::CVST3ParamInfoAdapter::GetMin() const
{
    return m_owner.ToPlain(0.0);
}

double CVST3HostParamAdapter::CVST3ParamInfoAdapter::GetDefaultValue() const
{
    return m_owner.ToPlain(m_owner.GetParameterInfo().defaultNormalizedValue);
}

double CVST3HostParamAdapter::CVST3ParamInfoAdapter::GetMax() const
{
    return m_owner.ToPlain(1.0);
}

void CVST3HostParamAdapter::CVST3ParamInfoAdapter::ValueToText(double value, char*& text) const
{
    text = nullptr;
    IEditController* controller = m_owner.GetController();
    if (controller == nullptr)
        return;
    const double normalized = m_owner.ToNormalized(value);
    const ParamID id = m_owner.GetParameterInfo().id;
    String128 buffer{};
    if (m_owner.GetGuard()->Call([&] { return controller->getParamStringByValue(id, normalized, buffer); },
                                 kInternalError) == kResultOk)
    {
        // An accepted but empty text leaves the result null; the printed value below is used only
        // when the controller refuses or the call fails.
        const std::string converted = ToUTF8(buffer, kString128Units);
        if (!converted.empty())
            text = NewText(converted);
        return;
    }
    text = DataModel::Objects::FormatValueByType(value, GetType());
}

bool CVST3HostParamAdapter::CVST3ParamInfoAdapter::TextToValue(const char* text, double& value) const
{
    IEditController* controller = m_owner.GetController();
    if (controller == nullptr || text == nullptr)
        return false;
    // Big enough for any text the model edits; longer texts are cut.
    String128 wide{};
    ToUTF16(text, wide, kString128Units);
    const ParamID id = m_owner.GetParameterInfo().id;
    ParamValue normalized = 0.0;
    if (m_owner.GetGuard()->Call([&] { return controller->getParamValueByString(id, wide, normalized); },
                                 kInternalError) != kResultOk)
        return false;
    value = m_owner.ToPlain(normalized);
    return true;
}

void CVST3HostParamAdapter::CVST3ParamInfoAdapter::SetTexts(std::string name, std::string unit)
{
    m_name = std::move(name);
    m_unit = std::move(unit);
    m_description = m_name;
}

void CVST3HostParamAdapter::Init(IEditController* controller, CVST3Guard& guard, int index,
                                 std::atomic<double>* valueSlot)
{
    m_controller.store(controller);
    m_guard = &guard;
    m_index = index;
    m_valueSlot.store(valueSlot);
    if (controller == nullptr)
        return;
    // Cleared first, so a call that fails without writing leaves empty texts instead of those from
    // an earlier Init.
    m_info = ParameterInfo{};
    guard.Call([&] { return controller->getParameterInfo(index, m_info); }, kInternalError);
    m_description.SetTexts(ToUTF8(m_info.title, kString128Units), ToUTF8(m_info.units, kString128Units));
}

void CVST3HostParamAdapter::Detach()
{
    m_valueSlot.store(nullptr);
    m_controller.store(nullptr);
}

double CVST3HostParamAdapter::ToPlain(double normalized) const
{
    IEditController* controller = GetController();
    if (controller == nullptr)
        return 0.0;
    return m_guard->Call([&] { return controller->normalizedParamToPlain(m_info.id, normalized); }, 0.0);
}

double CVST3HostParamAdapter::ToNormalized(double plain) const
{
    IEditController* controller = GetController();
    if (controller == nullptr)
        return 0.0;
    return m_guard->Call([&] { return controller->plainParamToNormalized(m_info.id, plain); }, 0.0);
}

double CVST3HostParamAdapter::GetValue() const
{
    IEditController* controller = GetController();
    if (controller == nullptr)
        return 0.0;
    // If the read throws, the guard is marked failed, so the surrounding ToPlain also answers its
    // 0.0 fallback instead of converting position 0.
    return ToPlain(m_guard->Call([&] { return controller->getParamNormalized(m_info.id); }, 0.0));
}

char* CVST3HostParamAdapter::GetValueAsText() const
{
    char* text = nullptr;
    m_description.ValueToText(GetValue(), text);
    if (text == nullptr || m_description.GetUnit()[0] == '\0')
        return text;
    // A text of "3.5" with the unit "dB" becomes "3.5 dB"; the first buffer is freed because the
    // joined copy replaces it.
    std::string withUnit = std::string(text) + " " + m_description.GetUnit();
    delete[] text;
    return NewText(withUnit);
}

void CVST3HostParamAdapter::SetNormalized(IEditController* controller, double normalized)
{
    if (std::atomic<double>* slot = m_valueSlot.load())
        slot->store(normalized);
    // Held across the controller call: an edit the plug-in reports from inside it finds the
    // counter above 0 and is not notified.
    CNotifyScope scope(m_notifying);
    m_guard->Run([&] { controller->setParamNormalized(m_info.id, normalized); });
}

void CVST3HostParamAdapter::SetValue(double value)
{
    IEditController* controller = GetController();
    if (controller == nullptr)
        return;
    const double normalized = ToNormalized(value);
    // The comparison is made on normalized values. With a linear range of 0 to 200, setting 50
    // gives 0.25, and nothing happens if the controller already holds 0.25.
    const double held = m_guard->Call([&] { return controller->getParamNormalized(m_info.id); }, 0.0);
    // Written as two comparisons, so a NaN, which is neither smaller nor larger, also counts as no
    // change.
    if (!(normalized < held || normalized > held))
        return;
    SetNormalized(controller, normalized);
    // The scope in SetNormalized has closed by now, so this sends the event for the edit. A
    // SetValue made from inside a value-changed handler still sets the value but sends no further
    // event.
    OnEdited();
}

void CVST3HostParamAdapter::SetValueSilently(double value)
{
    if (IEditController* controller = GetController())
        SetNormalized(controller, ToNormalized(value));
}

void CVST3HostParamAdapter::OnEdited()
{
    CNotifyScope scope(m_notifying);
    if (scope.IsFirst())
        m_valueChanged.Notify();
}

void CVST3HostParamAdapter::BeginCapture()
{
    // The exchange returns the old state, so a repeated begin sends no second event. Captures do
    // not nest: after two begins, one EndCapture ends the capture.
    if (m_capturing.exchange(1) == 0)
        m_beginCapture.Notify();
}

void CVST3HostParamAdapter::EndCapture()
{
    if (m_capturing.exchange(0) == 1)
        m_endCapture.Notify();
}

void CVST3HostParamAdapter::SetValueFromText(const char* text)
{
    double value = 0.0;
    if (!m_description.TextToValue(text, value))
        return;
    // A plug-in may map 0 to the larger plain value.
    const double a = m_description.GetMin();
    const double b = m_description.GetMax();
    // std::clamp needs its lower limit first, hence the sorting: with a minimum of 10 and a
    // maximum of -10, a typed 25 becomes 10.
    SetValue(std::clamp(value, std::min(a, b), std::max(a, b)));
}
} // namespace Orvik::Audio::VST3Host
