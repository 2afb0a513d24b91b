#pragma once

#include "datamodel/CObjectInfo.h"
#include "datamodel/objects/CLinearPositionMapper.h"
#include "datamodel/objects/IParamInfo.h"
#include "datamodel/objects/ParamValueType.h"

namespace Orvik::DataModel::Objects
{
// The description of a double-valued model object. Nothing keeps min below
// max or the default inside the range. The embedded linear mapper always
// follows the current type and range; it is the mapper in use unless another
// one was given.
class CParamInfo : public CObjectInfo, public virtual IParamInfo
{
public:
    // Takes over a converter and a mapper given here. Without a converter the
    // description borrows a shared, never changed default one ("%.2f" for
    // real types, "%.0f" for the others, no suffix, template "{value}"), which
    // copies borrow too; without a mapper it uses its embedded linear mapper.
    explicit CParamInfo(int type = kParamTypeReal, double min = 0.0, double max = 0.0,
                        double defaultValue = 0.0, const char* name = nullptr, const char* unit = nullptr,
                        const char* description = nullptr, IParamValueToText* converter = nullptr,
                        IParamPositionMapper* mapper = nullptr,
                        const Runtime::IClonableNamedObjectsFactory* metadata = nullptr);
    // A source that uses its embedded mapper gives a copy that uses its own.
    CParamInfo(const CParamInfo& other);
    explicit CParamInfo(const IConstParamInfo& other);
    // As the copy above, under the name given: the other's name is never
    // copied (companion descriptions are made by the thousand).
    CParamInfo(const IConstParamInfo& other, const char* name);
    CParamInfo& operator=(const CParamInfo& other);
    ~CParamInfo() override;

    using CObjectInfo::Copy;

    int GetType() const override { return m_type; }
    const char* GetUnit() const override;
    const IParamValueToText& GetValueToText() const override { return *m_converter.Get(); }
    const IParamPositionMapper& GetPositionMapper() const override { return *m_mapper.Get(); }
    double GetMin() const override { return m_min; }
    double GetDefaultValue() const override { return m_default; }
    double GetMax() const override { return m_max; }

    void SetType(int type) override;
    void SetUnit(const char* unit) override;
    void SetMin(double min) override;
    void SetDefaultValue(double value) override;
    void SetMax(double max) override;
    void SetValueToText(IParamValueToText* converter, bool owned) override;
    void SetPositionMapper(IParamPositionMapper* mapper, bool owned) override;
    void Copy(const IConstParamInfo& other) override;

    // As Copy, but of the common part only name and description: the own
    // metadata stays.
    virtual void CopyParamFields(const IConstParamInfo& other);

    // True while the embedded linear mapper is the mapper in use.
    bool UsesEmbeddedMapper() const { return m_mapper.Get() == &m_linearMapper; }

private:
    void CopyValueFields(const IConstParamInfo& other);
    void AdoptMapperOf(const IConstParamInfo& other);

    int m_type;
    char* m_unit;
    double m_min;
    double m_max;
    double m_default;
    CLinearPositionMapper m_linearMapper;
    Core::TOwnership<IParamValueToText> m_converter;
    Core::TOwnership<IParamPositionMapper> m_mapper;
};
} // namespace Orvik::DataModel::Objects
