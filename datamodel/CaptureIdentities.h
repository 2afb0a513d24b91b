/*
 * Gives the capture views of parameters, strings, curves, surfaces and custom properties, and the
 * action interface, the name and identifier by which they are requested at run time. The aliases
 * pair a value type with a description interface, and a TTypeIdentity specialization attaches Name
 * and Id to the resulting type. A caller passes the Id to a factory and casts the result to the
 * type it belongs to, as ReadMetaDataParam does, so an Id and its type must stay together. Code
 * that uses TTypeIdentity for one of these types has to include this header first.
 */
#pragma once

#include "datamodel/TICaptureObject.h"
#include "datamodel/TIConstCaptureObject.h"
#include "datamodel/objects/IConstAction.h"
#include "datamodel/objects/IConstCurveInfo.h"
#include "datamodel/objects/IConstCustomPropertyInfo.h"
#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/IConstStringInfo.h"
#include "datamodel/objects/IConstSurfaceInfo.h"

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Math
{
// Declarations are enough, because the aliases only name references to these types and call
// nothing on them.
class IFunction;
class IBinaryFunction;
} // namespace Orvik::Math

namespace Orvik::DataModel::Objects
{
class IDynamicPropertyValue;
}

namespace Orvik::DataModel
{
// The capture views of each kind of model object, as dynamic objects and
// metadata are asked for them.
using IConstCaptureParam = TIConstCaptureObject<double, Objects::IConstParamInfo>;
using ICaptureParam = TICaptureObject<double, Objects::IConstParamInfo>;
using IConstCaptureString = TIConstCaptureObject<const char*, Objects::IConstStringInfo>;
using ICaptureString = TICaptureObject<const char*, Objects::IConstStringInfo>;
using IConstCaptureCurve = TIConstCaptureObject<const Math::IFunction&, Objects::IConstCurveInfo>;
using ICaptureCurve = TICaptureObject<const Math::IFunction&, Objects::IConstCurveInfo>;
using IConstCaptureSurface = TIConstCaptureObject<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>;
using ICaptureSurface = TICaptureObject<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>;
using IConstCaptureCustomProperty =
    TIConstCaptureObject<const Objects::IDynamicPropertyValue&, Objects::IConstCustomPropertyInfo>;
using ICaptureCustomProperty =
    TICaptureObject<const Objects::IDynamicPropertyValue&, Objects::IConstCustomPropertyInfo>;
} // namespace Orvik::DataModel

namespace Orvik::Runtime
{
// The identity belongs to the type, not to the alias: MetaDataItemValues.cpp spells out the same
// template arguments as ParamItem and still gets this Id.
template <> struct TTypeIdentity<DataModel::IConstCaptureParam>
{
    static constexpr const char* Name = "IConstCaptureParam";
    // Must differ from the other Ids, since a factory call such as Create learns the wanted type
    // from this text alone.
    static constexpr const char* Id = "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}";
};

// The writable view is a separate type from the read-only one, so it carries its own Id and does
// not share the one above.
template <> struct TTypeIdentity<DataModel::ICaptureParam>
{
    static constexpr const char* Name = "ICaptureParam";
    static constexpr const char* Id = "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}";
};

template <> struct TTypeIdentity<DataModel::IConstCaptureString>
{
    static constexpr const char* Name = "IConstCaptureString";
    static constexpr const char* Id = "{30196F3F-B5D5-4571-930A-83D3F0E32D16}";
};

template <> struct TTypeIdentity<DataModel::ICaptureString>
{
    static constexpr const char* Name = "ICaptureString";
    static constexpr const char* Id = "{1D41C51D-D802-4836-BFC9-14D33EDE6974}";
};

// The value type is part of the key, const and reference included: the same view over a plain
// Math::IFunction would not match this specialization.
template <> struct TTypeIdentity<DataModel::IConstCaptureCurve>
{
    static constexpr const char* Name = "IConstCaptureCurve";
    static constexpr const char* Id = "{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}";
};

template <> struct TTypeIdentity<DataModel::ICaptureCurve>
{
    static constexpr const char* Name = "ICaptureCurve";
    static constexpr const char* Id = "{AED469E0-03FF-49c1-B1C6-EE8EFB1A691B}";
};

template <> struct TTypeIdentity<DataModel::IConstCaptureSurface>
{
    static constexpr const char* Name = "IConstCaptureSurface";
    static constexpr const char* Id = "{72BCFC64-1048-4321-BA13-3A56808BD2F3}";
};

template <> struct TTypeIdentity<DataModel::ICaptureSurface>
{
    static constexpr const char* Name = "ICaptureSurface";
    static constexpr const char* Id = "{98B642F9-935C-4f63-94FD-66A23E6E11B2}";
};

template <> struct TTypeIdentity<DataModel::IConstCaptureCustomProperty>
{
    static constexpr const char* Name = "IConstCaptureCustomProperty";
    static constexpr const char* Id = "{3DBC9638-F75F-40c4-866D-74377031ECC8}";
};

template <> struct TTypeIdentity<DataModel::ICaptureCustomProperty>
{
    static constexpr const char* Name = "ICaptureCustomProperty";
    static constexpr const char* Id = "{D6F430BF-27F2-4412-95D9-BFCACAB3FDDD}";
};

// Not a capture view: the interface is the key itself, with no value type paired to it.
template <> struct TTypeIdentity<DataModel::Objects::IConstAction>
{
    static constexpr const char* Name = "IConstAction";
    static constexpr const char* Id = "{4C631B07-8FDD-4987-9124-736B79C0F3E0}";
};
} // namespace Orvik::Runtime
