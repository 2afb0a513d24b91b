/*
 * Provides small serialisable classes with fixed ids and registers a factory for each under its
 * interface. The same id constants serve the objects' GetTypeId, the compile-time identities and
 * the registry, which keeps the three in agreement. RegisterTestShapes has to run before a test
 * relies on the registry to create these objects by id.
 */
#pragma once

#include "foundation/runtime/ClassRegistry.h"
#include "foundation/runtime/TObjectFactory.h"
#include "foundation/runtime/TTypeIdentity.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/ITypeSerializable.h"
#include "foundation/serialization/IWriteDataStream.h"

#include <memory>

// Polymorphic test objects for the typed values, the XML data object and the
// object clipboard: shapes stored through the class registry.
namespace Orvik::Serialization::XmlTesting
{
class IShape : public virtual ITypeSerializable
{
public:
    virtual double Area() const = 0;
};

// A circle of a radius; a class registered under IShape.
class CCircle final : public virtual IShape
{
public:
    double m_radius = 0.0;

    const char* GetTypeId() const override;
    // The factor 3 keeps areas of whole radii whole: radius 2 gives 3 * 2 * 2 = 12.
    double Area() const override { return 3.0 * m_radius * m_radius; }
    // Writing and reading must use the same key, or a stored radius is not found again.
    bool Serialize(IWriteDataStream& stream) const override { return stream.WriteDouble("radius", m_radius); }
    bool DeSerialize(const IReadDataStream& stream) override { return stream.ReadDouble("radius", m_radius); }
};

// A rectangle, registered under IShape; its reads fail without "width".
class CRectangle final : public virtual IShape
{
public:
    int m_width = 0;
    int m_height = 0;

    const char* GetTypeId() const override;
    double Area() const override { return m_width * m_height; }
    bool Serialize(IWriteDataStream& stream) const override
    {
        // A failed write of the width ends the call before the height is tried.
        return stream.WriteInt("width", m_width) && stream.WriteInt("height", m_height);
    }
    bool DeSerialize(const IReadDataStream& stream) override
    {
        // Both reads run before the result is formed, so the height is read even when the width
        // fails. A failed height is accepted if the stream's flag is set; a failed width is not.
        const bool width = stream.ReadInt("width", m_width);
        const bool height = stream.ReadInt("height", m_height);
        return width && (height || stream.GetFlag());
    }
};

// Another interface under which nothing but the label is registered.
class ILabel : public virtual ITypeSerializable
{
};

// Holds no data, so both directions succeed without touching the stream and the type id is all
// that identifies it.
class CLabel final : public virtual ILabel
{
public:
    const char* GetTypeId() const override;
    bool Serialize(IWriteDataStream&) const override { return true; }
    bool DeSerialize(const IReadDataStream&) override { return true; }
};

// The ids of the two interfaces serve as registration keys and identities; no object here returns
// them from GetTypeId.
inline constexpr const char* kShapeId = "{3E0B6D51-7A2C-4f19-9B8E-5C1D2A3F4E60}";
inline constexpr const char* kCircleId = "{8A41C2E7-0D3B-4c5a-A6F9-1B2E3D4C5F70}";
inline constexpr const char* kRectangleId = "{C5D6E7F8-1A2B-4c3d-8E9F-0A1B2C3D4E80}";
inline constexpr const char* kLabelInterfaceId = "{71A2B3C4-D5E6-4f70-8192-A3B4C5D6E790}";
inline constexpr const char* kLabelId = "{0B1C2D3E-4F50-4617-a829-3A4B5C6D7E8F}";

// Defined after the constants it needs, and inline so that several sources can include the header.
inline const char* CCircle::GetTypeId() const
{
    return kCircleId;
}

inline const char* CRectangle::GetTypeId() const
{
    return kRectangleId;
}

inline const char* CLabel::GetTypeId() const
{
    return kLabelId;
}
} // namespace Orvik::Serialization::XmlTesting

// The specialisations stand outside the testing namespace, as the language requires for a template
// of another namespace, and before the registration code that may use them.
template <> struct Orvik::Runtime::TTypeIdentity<Orvik::Serialization::XmlTesting::IShape>
{
    static constexpr const char* Id = Orvik::Serialization::XmlTesting::kShapeId;
};
template <> struct Orvik::Runtime::TTypeIdentity<Orvik::Serialization::XmlTesting::CCircle>
{
    static constexpr const char* Id = Orvik::Serialization::XmlTesting::kCircleId;
};
template <> struct Orvik::Runtime::TTypeIdentity<Orvik::Serialization::XmlTesting::CRectangle>
{
    static constexpr const char* Id = Orvik::Serialization::XmlTesting::kRectangleId;
};
template <> struct Orvik::Runtime::TTypeIdentity<Orvik::Serialization::XmlTesting::ILabel>
{
    static constexpr const char* Id = Orvik::Serialization::XmlTesting::kLabelInterfaceId;
};
template <> struct Orvik::Runtime::TTypeIdentity<Orvik::Serialization::XmlTesting::CLabel>
{
    static constexpr const char* Id = Orvik::Serialization::XmlTesting::kLabelId;
};

namespace Orvik::Serialization::XmlTesting
{
// Registers the shapes under IShape and the label under ILabel, once.
inline void RegisterTestShapes()
{
    // The initialiser of a static local runs on the first call only, so later calls register
    // nothing twice.
    static const bool registered = []
    {
        using Runtime::TObjectFactory;
        // The class id comes first, then the interface id, then the factory that creates the class
        // as that interface.
        Runtime::RegisterStaticFactory(kCircleId, kShapeId, TObjectFactory<CCircle, IShape>::Instance());
        Runtime::RegisterStaticFactory(kRectangleId, kShapeId,
                                       TObjectFactory<CRectangle, IShape>::Instance());
        Runtime::RegisterStaticFactory(kLabelId, kLabelInterfaceId,
                                       TObjectFactory<CLabel, ILabel>::Instance());
        // The value merely gives the static something to hold.
        return true;
    }();
    (void)registered;
}
} // namespace Orvik::Serialization::XmlTesting
