#pragma once

#include "foundation/serialization/ISerializable.h"
#include "plugin/IMIDICCSetting.h"
#include "system/CMTEventProvider.h"

#include <atomic>

namespace Orvik::Audio::Plugin
{
// A MIDI CC assignment of one parameter, stored as a versioned record
// (version 3: "channel", "version", "number", "midiEnabled",
// "automationEnabled", "curve" and "type" by name, "min", "max"; version 2
// has "enabled" for the MIDI flag and no automation flag; version 1 has no
// "type" either). The fields are atomics because the audio thread reads the
// assignments while the GUI or a state restore changes them.
class CMIDICCSetting : public virtual IMIDICCSetting, public virtual Serialization::ISerializable
{
public:
    // Automation on or off as given; the same value is what an old record
    // without an automation flag restores.
    explicit CMIDICCSetting(bool automationDefault = false);
    CMIDICCSetting(const CMIDICCSetting& other);
    // Copies through the interface; the automation default becomes false.
    explicit CMIDICCSetting(const IMIDICCSetting& other);
    // Copies every field without firing the changed event.
    CMIDICCSetting& operator=(const CMIDICCSetting& other);

    void SetMIDIEnabled(bool enabled) override;
    bool IsMIDIEnabled() const override { return m_midiEnabled.load(std::memory_order_relaxed); }
    int GetType() const override { return m_type.load(std::memory_order_relaxed); }
    void SetType(int type) override;
    int GetChannel() const override { return m_channel.load(std::memory_order_relaxed); }
    void SetChannel(int channel) override;
    int GetNumber() const override { return m_number.load(std::memory_order_relaxed); }
    void SetNumber(int number) override;
    void SetAutomationEnabled(bool enabled) override;
    bool IsAutomationEnabled() const override { return m_automationEnabled.load(std::memory_order_relaxed); }
    DataModel::Objects::EParamValueCurve GetCurve() const override;
    void SetCurve(int curve) override;
    double GetMin() const override { return m_min.load(std::memory_order_relaxed); }
    void SetMin(double value) override;
    double GetMax() const override { return m_max.load(std::memory_order_relaxed); }
    void SetMax(double value) override;
    Core::IEventProvider& GetChangedEvent() override { return m_changed; }

    // False, with that key left out, for a curve or type outside its names.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Reads what is there; a missing or unknown key, a channel outside 0..16,
    // a number outside 0..127 or a range bound that is not finite leaves its
    // field and makes the result false. Fires the changed event
    // once when anything changed.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    template <class T> void Store(std::atomic<T>& field, T value);

    std::atomic<int> m_channel{0};
    std::atomic<int> m_number{0};
    std::atomic<bool> m_midiEnabled{false};
    std::atomic<bool> m_automationEnabled;
    bool m_automationDefault;
    std::atomic<double> m_min{0.0};
    std::atomic<double> m_max{0.0};
    std::atomic<int> m_curve{DataModel::Objects::kCurveLinear};
    std::atomic<int> m_type{0};
    System::CMTEventProvider m_changed;
};

// The stored name of a response curve, null outside 0 to 12.
const char* GetCurveName(int curve);
} // namespace Orvik::Audio::Plugin
