#pragma once

#include "plugin/TMTCaptureObjectFactory.h"
#include "plugin/TMTRefCountCaptureObjectFactory.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/objects/CCurveInfo.h"
#include "datamodel/objects/CCustomPropertyInfo.h"
#include "datamodel/objects/CMTCaptureParam.h"
#include "datamodel/objects/CStringInfo.h"
#include "datamodel/objects/CSurfaceInfo.h"

#include "foundation/containers/IConstValueVector.h"
#include "foundation/containers/IVector.h"

#include <memory>
#include <vector>

namespace Orvik::Audio::Plugin
{
// An owned list of factories seen as a vector of their interface; sized
// once, when the internals are built.
template <class Factory, class Interface>
class TCaptureObjectFactoryList : public virtual Containers::IVector<Interface>
{
public:
    int GetCount() const override { return static_cast<int>(m_factories.size()); }
    const Interface* GetAt(int index) const override { return m_factories[index].get(); }
    Interface* GetAt(int index) override { return m_factories[index].get(); }
    Factory& operator[](int index) const { return *m_factories[index]; }

protected:
    void Resize(int count)
    {
        m_factories.clear();
        for (int i = 0; i < count; ++i)
        {
            m_factories.push_back(std::make_unique<Factory>());
        }
    }

private:
    std::vector<std::unique_ptr<Factory>> m_factories;
};

// The input objects of one kind: one factory per filter description, each
// on the shared lock and holding a copy of the description's default.
template <class IConstInfo, class CInfo>
class TMTRefCountCaptureObjectFactories
    : public TCaptureObjectFactoryList<
          TMTRefCountCaptureObjectFactory<IConstInfo, CInfo>,
          DataModel::TICaptureObject<typename DataModel::TCaptureTraits<IConstInfo>::Value, IConstInfo>>
{
public:
    void Build(const Containers::IConstVector<IConstInfo>& infos, Core::ILock* lock)
    {
        this->Resize(infos.GetCount());
        for (int i = 0; i < infos.GetCount(); ++i)
        {
            (*this)[i].Init(*infos.GetAt(i), lock);
        }
    }
};

// The output objects of one kind: one factory per filter description,
// pointing at the filter's current value, on the shared lock.
template <class IConstInfo, class CInfo>
class TConstMTCaptureObjectFactories
    : public TCaptureObjectFactoryList<
          TMTCaptureObjectFactory<IConstInfo, CInfo>,
          DataModel::TIConstCaptureObject<typename DataModel::TCaptureTraits<IConstInfo>::Value, IConstInfo>>
{
public:
    using Value = typename DataModel::TCaptureTraits<IConstInfo>::Value;

    void Build(const Containers::IConstVector<IConstInfo>& infos,
               const Containers::IConstValueVector<Value>& values, Core::ILock* lock)
    {
        this->Resize(infos.GetCount());
        for (int i = 0; i < infos.GetCount(); ++i)
        {
            (*this)[i].Init(*infos.GetAt(i), values.GetAt(i), lock);
        }
    }
};

// The private output parameters: one capture per filter description, holding
// the value the last outputs refresh read from the filter.
class CPrivateOutputParams
    : public TCaptureObjectFactoryList<DataModel::Objects::CMTCaptureParam, DataModel::IConstCaptureParam>
{
public:
    void Build(const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& infos)
    {
        this->Resize(infos.GetCount());
        for (int i = 0; i < infos.GetCount(); ++i)
        {
            (*this)[i].GetWritableInfo().CopyParamFields(*infos.GetAt(i));
            (*this)[i].SetValue(infos.GetAt(i)->GetDefaultValue());
        }
    }
};

using CInputStrings =
    TMTRefCountCaptureObjectFactories<DataModel::Objects::IConstStringInfo, DataModel::Objects::CStringInfo>;
using CInputCurves =
    TMTRefCountCaptureObjectFactories<DataModel::Objects::IConstCurveInfo, DataModel::Objects::CCurveInfo>;
using CInputSurfaces = TMTRefCountCaptureObjectFactories<DataModel::Objects::IConstSurfaceInfo,
                                                         DataModel::Objects::CSurfaceInfo>;
using CInputCustomProperties = TMTRefCountCaptureObjectFactories<DataModel::Objects::IConstCustomPropertyInfo,
                                                                 DataModel::Objects::CCustomPropertyInfo>;
using COutputStrings =
    TConstMTCaptureObjectFactories<DataModel::Objects::IConstStringInfo, DataModel::Objects::CStringInfo>;
using COutputCurves =
    TConstMTCaptureObjectFactories<DataModel::Objects::IConstCurveInfo, DataModel::Objects::CCurveInfo>;
using COutputSurfaces =
    TConstMTCaptureObjectFactories<DataModel::Objects::IConstSurfaceInfo, DataModel::Objects::CSurfaceInfo>;
using COutputCustomProperties = TConstMTCaptureObjectFactories<DataModel::Objects::IConstCustomPropertyInfo,
                                                               DataModel::Objects::CCustomPropertyInfo>;
} // namespace Orvik::Audio::Plugin
