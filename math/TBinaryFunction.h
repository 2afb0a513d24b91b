/*
 * Turns a plain two-argument function into a storable, clonable object by making the function a
 * template argument. Evaluation goes straight to F, while the type's identity comes from its
 * TTypeIdentity specialisation, so the object's own stream content is empty. The identity is
 * looked up only when GetTypeId is instantiated, which lets the specialisations stand after the
 * template. One for a further library function must likewise be declared before any code uses its
 * class.
 */
#pragma once

#include "math/FunctionsLibrary.h"
#include "math/IBinaryFunction.h"

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Math
{
// The storable class of the two-variable library function F. It has no data,
// so all instances of one class are interchangeable; it stores nothing but its
// class GUID, which the identity below gives for each F.
template <double (*F)(double, double)> class TBinaryFunction : public IBinaryFunction
{
public:
    TBinaryFunction() = default;
    TBinaryFunction(const TBinaryFunction&) = default;

    // F is fixed by the type, so the object holds no pointer and evaluation touches no member. x
    // and y are passed on in order, which matters wherever F is not symmetric.
    double Evaluate(double x, double y) const override { return F(x, y); }
    // A fresh object equals a copy only because there are no data members; the value of a member
    // added here would be lost unless this copied *this, as TCircularLUTFunction's Clone does.
    IBinaryFunction* Clone() const override { return new TBinaryFunction(); }
    // Points to a string with static lifetime, so the caller neither copies nor frees it.
    const char* GetTypeId() const override { return Runtime::TTypeIdentity<TBinaryFunction>::Id; }
    // Reports success with nothing written, so a container that combines the results of its parts
    // does not fail on this one.
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    // Reads nothing, so complete and partial streams both succeed and the object is unchanged.
    bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }
};
} // namespace Orvik::Math

namespace Orvik::Runtime
{
// The class GUIDs of the two-variable library classes, part of the stored formats.
template <> struct TTypeIdentity<Math::TBinaryFunction<&Math::FunctionsLibrary::And>>
{
    // GetTypeId returns this exact text, mixed letter case included. Changing it gives the class
    // another identity, and data stored under the old one no longer name it.
    static constexpr const char* Id = "{CB069C1A-0CF5-46e2-B43F-E0DDDCDC739F}";
};

template <> struct TTypeIdentity<Math::TBinaryFunction<&Math::FunctionsLibrary::Average>>
{
    static constexpr const char* Id = "{9038848C-7E52-4f6e-AE4A-ED90434DA85A}";
};

template <> struct TTypeIdentity<Math::TBinaryFunction<&Math::FunctionsLibrary::BitValue>>
{
    static constexpr const char* Id = "{4DBEFED1-6F7A-4A1A-9611-87AC7CB54F66}";
};

template <> struct TTypeIdentity<Math::TBinaryFunction<&Math::FunctionsLibrary::Difference>>
{
    static constexpr const char* Id = "{B32E9916-D75D-4a9f-B240-C07B49A87E16}";
};

template <> struct TTypeIdentity<Math::TBinaryFunction<&Math::FunctionsLibrary::Distance>>
{
    static constexpr const char* Id = "{9704DD1D-629D-45ea-AB62-D54657D47EC9}";
};

template <> struct TTypeIdentity<Math::TBinaryFunction<&Math::FunctionsLibrary::Division>>
{
    static constexpr const char* Id = "{B5669294-5F80-4c67-B405-5D4B61363532}";
};

template <> struct TTypeIdentity<Math::TBinaryFunction<&Math::FunctionsLibrary::Equality>>
{
    static constexpr const char* Id = "{63B8D979-D152-438a-87B6-B48231AA2B6E}";
};

template <> struct TTypeIdentity<Math::TBinaryFunction<&Math::FunctionsLibrary::GreaterThan>>
{
    static constexpr const char* Id = "{7C4EE5B2-03D0-4d5c-A040-35E565535C0A}";
};

template <> struct TTypeIdentity<Math::TBinaryFunction<&Math::FunctionsLibrary::GreaterThanEqual>>
{
    static constexpr const char* Id = "{1840E00F-B2A7-46e7-B48B-79ECC2E61AEA}";
};

template <> struct TTypeIdentity<Math::TBinaryFunction<&Math::FunctionsLibrary::LowerThan>>
{
    static constexpr const char* Id = "{A8DC6D2E-36B4-4c13-859A-A79594E40ABA}";
};

template <> struct TTypeIdentity<Math::TBinaryFunction<&Math::FunctionsLibrary::LowerThanEqual>>
{
    static constexpr const char* Id = "{AEE0F237-8EEC-43fc-B440-EFA3DC05AA2E}";
};

template <> struct TTypeIdentity<Math::TBinaryFunction<&Math::FunctionsLibrary::Max>>
{
    static constexpr const char* Id = "{B48E24EF-CB0D-4bc6-B55E-370474A89CE7}";
};

template <> struct TTypeIdentity<Math::TBinaryFunction<&Math::FunctionsLibrary::Min>>
{
    static constexpr const char* Id = "{95C6E20A-3D3C-4087-AE9E-33900A0BE55C}";
};

// Module and Modulo, which follows, are different functions with different GUIDs; exchanging the
// two would make stored objects come back evaluating the other function.
template <> struct TTypeIdentity<Math::TBinaryFunction<&Math::FunctionsLibrary::Module>>
{
    static constexpr const char* Id = "{5300A115-1DD0-4694-B21A-6D6E1232AF8A}";
};

template <> struct TTypeIdentity<Math::TBinaryFunction<&Math::FunctionsLibrary::Modulo>>
{
    static constexpr const char* Id = "{531FD5C1-F795-41af-8E20-BB3B4C1DAEA4}";
};

template <> struct TTypeIdentity<Math::TBinaryFunction<&Math::FunctionsLibrary::NotEqual>>
{
    static constexpr const char* Id = "{BA4B3571-18B4-41af-90BE-C43889CFB186}";
};

template <> struct TTypeIdentity<Math::TBinaryFunction<&Math::FunctionsLibrary::Or>>
{
    static constexpr const char* Id = "{31547569-62DE-4f2d-817B-E272ACD7E188}";
};

template <> struct TTypeIdentity<Math::TBinaryFunction<&Math::FunctionsLibrary::Power>>
{
    static constexpr const char* Id = "{F9BD87B6-6B43-4678-BF35-84EB34DC47C2}";
};

template <> struct TTypeIdentity<Math::TBinaryFunction<&Math::FunctionsLibrary::Product>>
{
    static constexpr const char* Id = "{6CD1764A-CCA1-4872-B522-E5D286388A08}";
};

template <> struct TTypeIdentity<Math::TBinaryFunction<&Math::FunctionsLibrary::Sum>>
{
    static constexpr const char* Id = "{A5E6BA89-DBC5-4659-BCAB-6CAD11C0FDB3}";
};

template <> struct TTypeIdentity<Math::TBinaryFunction<&Math::FunctionsLibrary::X>>
{
    static constexpr const char* Id = "{665E9CCB-3130-40d1-A010-CF45501EF826}";
};

// Each F needs a GUID that no other class uses, since a reader given a duplicate could not tell
// the two classes apart.
template <> struct TTypeIdentity<Math::TBinaryFunction<&Math::FunctionsLibrary::Y>>
{
    static constexpr const char* Id = "{5B8476AC-CC3B-4cd5-9F3B-3AB71CE7E2D0}";
};
} // namespace Orvik::Runtime
