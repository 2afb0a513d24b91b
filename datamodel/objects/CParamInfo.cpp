#include "datamodel/objects/CParamInfo.h"

#include "datamodel/OwnedText.h"
#include "datamodel/objects/CParamValueToText.h"

#include <cmath>
#include <typeinfo>

namespace Orvik::DataModel::Objects
{
namespace
{
// The default converters are never changed, so every description without a
// converter of its own borrows one of these two instead of making its own:
// descriptions are made by the thousand (every skin model companion has one).
// They go with the library's other static objects when it is unloaded (a
// host may load and unload the plug-in many times); a description destroyed
// after them only compares its borrowed pointer with theirs.
IParamValueToText* DefaultConverter(int type)
{
    static CParamValueToText real("%.2f", false, "{value}");
    static CParamValueToText whole("%.0f", false, "{value}");
    return type == kParamTypeReal || type > kParamTypeTrigger ? &real : &whole;
}

bool IsDefaultConverter(const IParamValueToText* converter)
{
    return converter == DefaultConverter(kParamTypeReal) || converter == DefaultConverter(kParamTypeInteger);
}

// A copy of the converter, owned; a default converter is borrowed again.
IParamValueToText* CopyOf(const IParamValueToText& converter)
{
    return IsDefaultConverter(&converter) ? const_cast<IParamValueToText*>(&converter) : converter.Clone();
}

// A number changes a stored one unless it is NaN or equal; a held NaN
// differs from every number.
bool Changes(double stored, double offered)
{
    return !std::isnan(offered) && !(stored == offered);
}

const CParamInfo* AsParamInfo(const IConstParamInfo& info)
{
    // Most descriptions are exactly CParamInfo objects: their complete object
    // is found without searching the class hierarchy.
    if (typeid(info) == typeid(CParamInfo))
    {
        return static_cast<const CParamInfo*>(dynamic_cast<const void*>(&info));
    }
    return dynamic_cast<const CParamInfo*>(&info);
}
} // namespace

CParamInfo::CParamInfo(int type, double min, double max, double defaultValue, const char* name,
                       const char* unit, const char* description, IParamValueToText* converter,
                       IParamPositionMapper* mapper, const Runtime::IClonableNamedObjectsFactory* metadata)
    : CObjectInfo(name, description, metadata), m_type(type), m_unit(CopyText(unit)), m_min(min), m_max(max),
      m_default(defaultValue), m_linearMapper(type, min, max),
      m_converter(converter != nullptr ? converter : DefaultConverter(type), converter != nullptr),
      m_mapper(mapper != nullptr ? mapper : &m_linearMapper, mapper != nullptr)
{
}

CParamInfo::CParamInfo(const CParamInfo& other)
    : IConstObjectInfo(), IObjectInfo(), IConstParamInfo(), IParamInfo(), CObjectInfo(other),
      m_type(other.m_type), m_unit(CopyText(other.m_unit)), m_min(other.m_min), m_max(other.m_max),
      m_default(other.m_default), m_linearMapper(other.m_linearMapper),
      m_converter(CopyOf(*other.m_converter.Get()), !IsDefaultConverter(other.m_converter.Get()))
{
    AdoptMapperOf(other);
}

CParamInfo::CParamInfo(const IConstParamInfo& other) : CParamInfo(other, other.GetName()) {}

CParamInfo::CParamInfo(const IConstParamInfo& other, const char* name)
    : CObjectInfo(static_cast<const IConstObjectInfo&>(other), name), m_type(other.GetType()),
      m_unit(CopyText(other.GetUnit())), m_min(other.GetMin()), m_max(other.GetMax()),
      m_default(other.GetDefaultValue()), m_linearMapper(other.GetType(), other.GetMin(), other.GetMax()),
      m_converter(CopyOf(other.GetValueToText()), !IsDefaultConverter(&other.GetValueToText()))
{
    AdoptMapperOf(other);
}

CParamInfo& CParamInfo::operator=(const CParamInfo& other)
{
    static_cast<IParamInfo&>(*this).Copy(static_cast<const IConstParamInfo&>(other));
    return *this;
}

CParamInfo::~CParamInfo()
{
    FreeText(m_unit);
}

const char* CParamInfo::GetUnit() const
{
    return m_unit != nullptr ? m_unit : "";
}

void CParamInfo::SetType(int type)
{
    if (m_type != type)
    {
        m_type = type;
        m_linearMapper.SetType(type);
        NotifyChanged();
    }
}

void CParamInfo::SetUnit(const char* unit)
{
    SetText(&m_unit, unit);
    NotifyChanged();
}

void CParamInfo::SetMin(double min)
{
    if (Changes(m_min, min))
    {
        m_min = min;
        m_linearMapper.SetMin(min);
        NotifyChanged();
    }
}

void CParamInfo::SetDefaultValue(double value)
{
    if (Changes(m_default, value))
    {
        m_default = value;
        NotifyChanged();
    }
}

void CParamInfo::SetMax(double max)
{
    if (Changes(m_max, max))
    {
        m_max = max;
        m_linearMapper.SetMax(max);
        NotifyChanged();
    }
}

void CParamInfo::SetValueToText(IParamValueToText* converter, bool owned)
{
    m_converter.Set(converter, owned);
    NotifyChanged();
}

void CParamInfo::SetPositionMapper(IParamPositionMapper* mapper, bool owned)
{
    m_mapper.Set(mapper, owned && mapper != &m_linearMapper);
    NotifyChanged();
}

void CParamInfo::Copy(const IConstParamInfo& other)
{
    CopyObjectInfo(other);
    CopyValueFields(other);
    NotifyChanged();
}

void CParamInfo::CopyParamFields(const IConstParamInfo& other)
{
    CopyTexts(other);
    CopyValueFields(other);
    NotifyChanged();
}

void CParamInfo::CopyValueFields(const IConstParamInfo& other)
{
    if (&other == static_cast<const IConstParamInfo*>(this))
    {
        return;
    }
    m_default = other.GetDefaultValue();
    m_max = other.GetMax();
    m_linearMapper.SetMax(m_max);
    m_min = other.GetMin();
    m_linearMapper.SetMin(m_min);
    m_type = other.GetType();
    m_linearMapper.SetType(m_type);
    SetText(&m_unit, other.GetUnit());
    m_converter.Set(CopyOf(other.GetValueToText()), !IsDefaultConverter(&other.GetValueToText()));
    AdoptMapperOf(other);
}

void CParamInfo::AdoptMapperOf(const IConstParamInfo& other)
{
    const CParamInfo* source = AsParamInfo(other);
    if (source != nullptr && source->UsesEmbeddedMapper())
    {
        m_mapper.Set(&m_linearMapper, false);
    }
    else
    {
        m_mapper.Set(other.GetPositionMapper().Clone(), true);
    }
}
} // namespace Orvik::DataModel::Objects
