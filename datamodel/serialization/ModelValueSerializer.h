#pragma once

#include "datamodel/TICaptureObject.h"
#include "datamodel/TIConstCaptureObject.h"
#include "datamodel/serialization/IValueSerializable.h"

#include "foundation/serialization/IReadDataHolder.h"
#include "foundation/serialization/IWriteDataHolder.h"

#include <cmath>
#include <memory>
#include <type_traits>

namespace Orvik::DataModel
{
// Writes the value of a parameter (a double) or a string capture (not owned).
template <class V, class IConstInfo>
class ModelValueSerializer : public virtual Serialization::IValueSerialize
{
    static_assert(std::is_same_v<V, double> || std::is_same_v<V, const char*>);

public:
    explicit ModelValueSerializer(const TIConstCaptureObject<V, IConstInfo>* capture) : m_source(capture) {}

    bool Serialize(Serialization::IWriteDataHolder& holder) const override
    {
        if constexpr (std::is_same_v<V, double>)
        {
            return holder.WriteDouble(m_source->GetValue());
        }
        else
        {
            return holder.WriteString(m_source->GetValue());
        }
    }

private:
    const TIConstCaptureObject<V, IConstInfo>* m_source;
};

// Writes and reads the value of a writable parameter or string capture (not
// owned). A value that is missing, or a parameter value that is not a finite
// number (a stored "nan" or "inf", which a clamping capture would turn into
// an extreme), counts as missing: on a complete holder the capture returns to
// its default and the read fails; on a partial one it keeps its value and the
// read succeeds.
template <class V, class IConstInfo>
class ModelValueDeSerializer : public ModelValueSerializer<V, IConstInfo>,
                               public virtual Serialization::IValueSerializable
{
public:
    explicit ModelValueDeSerializer(TICaptureObject<V, IConstInfo>* capture)
        : ModelValueSerializer<V, IConstInfo>(capture), m_target(capture)
    {
    }

    bool DeSerialize(const Serialization::IReadDataHolder& holder) override
    {
        if constexpr (std::is_same_v<V, double>)
        {
            double value = 0.0;
            if (holder.ReadDouble(value) && std::isfinite(value))
            {
                m_target->SetValue(value);
                return true;
            }
        }
        else
        {
            char* text = nullptr;
            if (holder.ReadString(text))
            {
                const std::unique_ptr<char[]> owned(text);
                m_target->SetValue(owned.get());
                return true;
            }
        }
        if (holder.GetFlag())
        {
            return true;
        }
        m_target->SetValue(m_target->GetInfo().GetDefaultValue());
        return false;
    }

private:
    TICaptureObject<V, IConstInfo>* m_target;
};
} // namespace Orvik::DataModel
