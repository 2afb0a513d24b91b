#pragma once

#include "datamodel/objects/IDynamicPropertyValue.h"
#include "math/analysis/CPCAMap.h"
#include "math/analysis/CPCAModel.h"

#include <cstdint>
#include <memory>

namespace Orvik::AppEngine::ModelActions
{
// The preset analysis that the preset-map actions share through a custom
// property: the analysed presets (one row each, one column per variable),
// their principal components and the map of the presets on the two
// strongest ones. Stored as "variables_count", "values_count" and
// "binary_data" (the samples, column after column, as doubles); the
// components and the map are computed again after a read.
class CPCADataPropertyValue : public virtual DataModel::Objects::IDynamicPropertyValue
{
public:
    // Bounds of a stored value, so that reading one at the bounds (which
    // analyses it again) stays short on the thread that reads a preset.
    static constexpr std::int64_t kMaxVariables = 128;
    static constexpr std::int64_t kMaxPresets = 32768;
    static constexpr std::int64_t kMaxValues = 1024 * 1024;

    CPCADataPropertyValue();
    CPCADataPropertyValue(const CPCADataPropertyValue& other);
    CPCADataPropertyValue& operator=(const CPCADataPropertyValue&) = delete;
    ~CPCADataPropertyValue() override;

    const Math::CPCAModel& GetModel() const { return m_model; }
    const Math::CPCAMap& GetMap() const { return *m_map; }
    int GetVariableCount() const { return m_model.GetDimension(); }
    int GetPresetCount() const { return static_cast<int>(m_model.GetData().rows()); }

    // Drops the presets and sets the number of variables.
    void Reset(int variables);
    // False, and nothing changed, unless the values are as many as the
    // variables, all finite.
    bool AddPreset(std::span<const double> values);
    // Computes the components and the map of the current presets.
    void Analyse();

    // IDynamicObject: itself for its own class identifier, else null.
    const void* GetInterface(const char* typeId) const override;
    void* GetInterface(const char* typeId) override;
    // ITypeSerializable
    const char* GetTypeId() const override;
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Fails, with the value unchanged, for counts out of bounds, stored
    // samples of another size or samples that are not finite.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;
    // IDynamicPropertyValue: equal when the other is a preset analysis with
    // the same samples.
    DataModel::Objects::IDynamicPropertyValue* Clone() const override;
    bool IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const override;

private:
    Math::CPCAModel m_model;
    std::unique_ptr<Math::CPCAMap> m_map;
};
} // namespace Orvik::AppEngine::ModelActions

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<AppEngine::ModelActions::CPCADataPropertyValue>
{
    static constexpr const char* Name = "CPCADataPropertyValue";
    static constexpr const char* Id = "{8A0BC79F-ADAB-4435-9537-FBEF9CBB138C}";
};
} // namespace Orvik::Runtime
