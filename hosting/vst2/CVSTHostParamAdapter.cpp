/*
 * Presents one effect parameter as a model parameter, turning values and texts into dispatcher
 * calls and back. Init binds the effect and reads the texts; after that, reads go to the effect
 * each time, as no value is cached here. SetValue and the capture calls tell the host callback,
 * while the On... methods carry news the other way and fire the events. Texts come from the effect
 * where it supplies them and otherwise fall back to percentages of the normalized value.
 */
#include "hosting/vst2/CVSTHostParamAdapter.h"

#include "datamodel/objects/ParamValueType.h"
#include "hosting/vst2/CVSTEffectCaller.h"
#include "plugin/vst2/abi/Opcodes.h"
#include "system/platform/CUTF8Converter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Orvik::Audio::VSTHost
{
using namespace OrvikExt::VSTPlugin;

namespace
{
constexpr std::size_t kTextSize = 256;

// Walks the text one sequence at a time: the lead byte gives the length, and the following bytes
// must each be a continuation byte. Lead bytes 0x80 to 0xC1 and from 0xF5 up give length 0 and
// fail, as does a sequence cut off by the end of the text.
bool IsValidUTF8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size())
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80                   ? 1
                     : lead >= 0xC2 && lead < 0xE0 ? 2
                     : lead >= 0xE0 && lead < 0xF0 ? 3
                     : lead >= 0xF0 && lead < 0xF5 ? 4
                                                   : 0;
        if (length == 0 || i + std::size_t(length) > text.size())
        {
            return false;
        }
        // The mask strips the length bits from the lead byte. For E2 82 AC the length is 3 and the
        // mask 0x0F, so the code goes from 0x2 to 0x82 to 0x20AC.
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            if ((next & 0xC0) != 0x80)
            {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Two-byte overlong forms need no test here, because lead bytes 0xC0 and 0xC1 were refused
        // above. Surrogates and codes past 0x10FFFF are refused too.
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        {
            return false;
        }
        i += std::size_t(length);
    }
    return true;
}

// A zero-filled text buffer the effect writes into.
struct CTextBuffer
{
    char text[kTextSize + 1] = {};
    std::string Get() const { return std::string(text, strnlen(text, kTextSize)); }
};

// Returns a new[] copy that the receiver must release with delete[].
char* NewText(const std::string& text)
{
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

std::string PercentText(double value)
{
    char* text = DataModel::Objects::FormatValueByType(value * 100.0, DataModel::Objects::kParamTypeInteger);
    std::string percent = text != nullptr ? text : "";
    delete[] text;
    return percent;
}

bool ReadPercentText(const char* text, double& value)
{
    double percent = 0.0;
    if (!DataModel::Objects::ParseValueText(text, percent, DataModel::Objects::kParamTypeReal))
    {
        return false;
    }
    value = percent * 0.01;
    return true;
}

// The display extension's answer counts when it is at least 0xBEEF and the
// buffer holds a text.
bool Supported(std::intptr_t answer, const CTextBuffer& buffer)
{
    return answer >= 0xBEEF && buffer.text[0] != '\0';
}
} // namespace

void MakeValidUTF8(std::string& text)
{
    if (text.empty() || IsValidUTF8(text))
    {
        return;
    }
    System::CUTF8Converter converter;
    const char* converted = converter.ToUTF8(converter.FromUTF8(text.c_str()));
    text = converted != nullptr ? converted : "";
}

// A clone refers to the same owner, so it must not outlive that adapter. It starts with its own
// event provider, without the original's subscribers.
CVSTHostParamAdapter::CVSTParamInfoAdapter::CVSTParamInfoAdapter(const CVSTParamInfoAdapter& other)
    : m_usePluginDisplay(other.m_usePluginDisplay), m_owner(other.m_owner), m_unit(other.m_unit),
      m_name(other.m_name), m_percentText(other.m_percentText)
{
}

int CVSTHostParamAdapter::CVSTParamInfoAdapter::GetType() const
{
    return DataModel::Objects::kParamTypeReal;
}

// The effect's label is read first but stays as the unit only when the display extension answers
// the probe at value 0. Otherwise texts are percentages, and "%" replaces the label.
void CVSTHostParamAdapter::CVSTParamInfoAdapter::Refresh()
{
    CVSTEffectCaller* effect = m_owner.GetEffect();
    if (effect == nullptr)
    {
        return;
    }
    CTextBuffer name;
    effect->Dispatch(effGetParamName, m_owner.GetIndex(), 0, name.text);
    m_name = name.Get();
    MakeValidUTF8(m_name);
    CTextBuffer unit;
    effect->Dispatch(effGetParamLabel, m_owner.GetIndex(), 0, unit.text);
    m_unit = unit.Get();
    MakeValidUTF8(m_unit);
    if (m_usePluginDisplay)
    {
        CTextBuffer probe;
        const std::intptr_t answer =
            effect->Dispatch(effVendorSpecific, effGetParamDisplay, m_owner.GetIndex(), probe.text, 0.0f);
        if (Supported(answer, probe))
        {
            m_percentText = false;
            return;
        }
    }
    m_percentText = true;
    m_unit = "%";
}

void CVSTHostParamAdapter::CVSTParamInfoAdapter::ValueToText(double value, char*& text) const
{
    // Stays null when there is no effect, so callers must expect that as well as a new[] text.
    text = nullptr;
    CVSTEffectCaller* effect = m_owner.GetEffect();
    if (effect == nullptr)
    {
        return;
    }
    if (m_usePluginDisplay)
    {
        CTextBuffer display;
        const std::intptr_t answer = effect->Dispatch(effVendorSpecific, effGetParamDisplay,
                                                      m_owner.GetIndex(), display.text, float(value));
        if (Supported(answer, display))
        {
            std::string shown = display.Get().substr(0, kTextSize - 1);
            MakeValidUTF8(shown);
            text = NewText(shown);
            return;
        }
    }
    text = NewText(PercentText(value));
}

bool CVSTHostParamAdapter::CVSTParamInfoAdapter::TextToValue(const char* text, double& value) const
{
    CVSTEffectCaller* effect = m_owner.GetEffect();
    if (effect != nullptr && text != nullptr && m_usePluginDisplay)
    {
        CTextBuffer buffer;
        // Copies at most 255 bytes into a zero-filled buffer of 257, so the text stays terminated
        // however long the input is.
        std::strncpy(buffer.text, text, kTextSize - 1);
        const std::intptr_t answer =
            effect->Dispatch(effVendorSpecific, effString2Parameter, m_owner.GetIndex(), buffer.text, 0.0f);
        if (Supported(answer, buffer))
        {
            return DataModel::Objects::ParseValueText(buffer.text, value, DataModel::Objects::kParamTypeReal);
        }
    }
    // Once the probe found the display extension, shown texts are not percentages, and reading one
    // as such would give a wrong value.
    if (!m_percentText)
    {
        return false;
    }
    return ReadPercentText(text, value);
}

void CVSTHostParamAdapter::Init(CVSTEffectCaller* effect, CHostCallback host, std::int32_t index)
{
    m_effect = effect;
    m_host = host;
    m_index = index;
    // Refresh reaches the effect and index through the owner, so both must be set before this
    // call.
    m_info.Refresh();
    CTextBuffer label;
    if (m_effect != nullptr)
    {
        m_effect->Dispatch(effGetParamLabel, m_index, 0, label.text);
    }
    m_label = label.Get();
    MakeValidUTF8(m_label);
}

double CVSTHostParamAdapter::GetValue() const
{
    return m_effect != nullptr ? double(m_effect->GetParameter(m_index)) : 0.0;
}

// Joins the effect's reading and its label, such as "-6.0" and "dB" into "-6.0 dB". It uses
// m_label rather than the info's unit, which Refresh may have replaced with "%". An empty reading
// gives the percentage instead.
char* CVSTHostParamAdapter::GetValueAsText() const
{
    CTextBuffer display;
    if (m_effect != nullptr)
    {
        m_effect->Dispatch(effGetParamDisplay, m_index, 0, display.text);
    }
    std::string text = display.Get();
    if (!text.empty())
    {
        if (!m_label.empty())
        {
            text += " " + m_label;
        }
    }
    else
    {
        text = PercentText(GetValue());
    }
    MakeValidUTF8(text);
    return NewText(text);
}

void CVSTHostParamAdapter::SetValue(double value)
{
    if (m_effect == nullptr)
    {
        return;
    }
    // Compared as floats, the precision the effect holds: 0.1 as a double differs from 0.1 as a
    // float and would look like a change every time. Written as two comparisons, the test also
    // refuses NaN, for which both are false.
    const auto single = float(value);
    const float held = m_effect->GetParameter(m_index);
    if (!(single < held || single > held))
    {
        return;
    }
    m_effect->SetParameter(m_index, single);
    if (m_host != nullptr)
    {
        // Comes after the effect has the value, so that whoever reads it back on this call gets
        // the new one.
        m_host(m_effect->GetEffect(), audioMasterAutomate, m_index, 0, nullptr, single);
    }
}

void CVSTHostParamAdapter::BeginCapture()
{
    // The exchange lets only the first of repeated begins reach the host; EndCapture likewise
    // reports only an end that follows a begin.
    if (m_capturing.exchange(true))
    {
        return;
    }
    if (m_host != nullptr && m_effect != nullptr)
    {
        m_host(m_effect->GetEffect(), audioMasterBeginEdit, m_index, 0, nullptr, 0.0f);
    }
}

void CVSTHostParamAdapter::EndCapture()
{
    if (!m_capturing.exchange(false))
    {
        return;
    }
    if (m_host != nullptr && m_effect != nullptr)
    {
        m_host(m_effect->GetEffect(), audioMasterEndEdit, m_index, 0, nullptr, 0.0f);
    }
}

void CVSTHostParamAdapter::SetValueFromText(const char* text)
{
    if (m_effect == nullptr || text == nullptr)
    {
        return;
    }
    CTextBuffer buffer;
    std::strncpy(buffer.text, text, kTextSize - 1);
    // A nonzero answer means the effect took the text itself, so no value is set and the host is
    // not called from here.
    if (m_effect->Dispatch(effString2Parameter, m_index, 0, buffer.text) != 0)
    {
        return;
    }
    double value = 0.0;
    if (!ReadPercentText(text, value))
    {
        return;
    }
    // A text of "150" reads as 1.5 and is clamped to 1.0 before it reaches the effect.
    SetValue(std::clamp(value, m_info.GetMin(), m_info.GetMax()));
}

void CVSTHostParamAdapter::SetUsePluginDisplay(bool use)
{
    if (use != m_info.UsesPluginDisplay())
    {
        m_info.SetUsePluginDisplay(use);
        // The unit and the percentage flag depend on this choice, so they are read again.
        m_info.Refresh();
    }
}

void CVSTHostParamAdapter::SetValueDirect(double value)
{
    if (m_effect != nullptr)
    {
        m_effect->SetParameter(m_index, float(value));
    }
}

void CVSTHostParamAdapter::OnBeginEdit()
{
    // Set before the event fires, so that a listener asking IsCaptured sees the new state. The
    // host is not called, as this news came from it.
    m_capturing.store(true);
    m_beginCapture.Notify();
}

void CVSTHostParamAdapter::OnEndEdit()
{
    m_capturing.store(false);
    m_endCapture.Notify();
}
} // namespace Orvik::Audio::VSTHost
