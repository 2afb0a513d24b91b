/*
 * Loads a model object's value from a stream with a way back, and brackets such a load as a
 * gesture. ReadObjectContentOrKeep writes the current value to memory before it reads, and a
 * failed read is undone from that copy. CLoadGesture opens the captures in its constructor and
 * closes them in reverse order in its destructor, so the object, the parameter and the user
 * capture passed in must outlive it.
 */
#include "skin/app/gui_actions/ObjectContent.h"
#include "skin/app/gui_actions/ViewOf.h"

#include "datamodel/CDataModelPersistencyPolicy.h"
#include "datamodel/IObjectsGroup.h"
#include "datamodel/core/ICapture.h"
#include "datamodel/proxies/IProxyValueUpdate.h"
#include "datamodel/serialization/ModelValues.h"
#include "foundation/serialization/CMemDataObject.h"
#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/IReadDataStream.h"

namespace Orvik::AppEngine::GUIActions
{
namespace
{
// Reads a group's objects and fails when any of them fails, where the
// group's own reader takes what it can.
class CGroupContentReader : public Serialization::IDeSerialize
{
public:
    explicit CGroupContentReader(DataModel::IObjectsGroup& group) : m_group(group) {}
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        return DataModel::ReadModelObjects(stream, m_group.GetObjects(),
                                           &DataModel::CDataModelPersistencyPolicy::GetInstance());
    }

private:
    DataModel::IObjectsGroup& m_group;
};

bool ReadContent(const Serialization::IReadDataStream& stream, Runtime::IDynamicObject& object)
{
    // An object that can be seen as a group is read through the strict reader above; any other is
    // read as a single object.
    if (DataModel::IObjectsGroup* group = ViewOf<DataModel::IObjectsGroup>(object))
    {
        CGroupContentReader reader(*group);
        return stream.ReadObject("content", reader);
    }
    return DataModel::ReadModelObject(stream, "content", object,
                                      &DataModel::CDataModelPersistencyPolicy::GetInstance());
}
} // namespace

bool ReadObjectContentOrKeep(const Serialization::IReadDataStream& stream, Runtime::IDynamicObject& object)
{
    Serialization::CMemDataObject before;
    // The copy has to be made before ReadContent, which may change part of the object before it
    // fails. It is written and read back with a null policy, unlike the load itself.
    const bool saved = DataModel::WriteModelObject(before, "content", object, nullptr);
    if (ReadContent(stream, object))
    {
        return true;
    }
    if (saved)
    {
        DataModel::ReadModelObject(before, "content", object, nullptr);
    }
    // The result tells about the load, so it is false even when the old value was put back.
    return false;
}

CLoadGesture::CLoadGesture(Runtime::IDynamicObject& object, DataModel::ICaptureParam* alive,
                           Core::ICapture* userCapture)
    : m_userCapture(userCapture), m_capture(ViewOf<Core::ICapture>(object))
{
    // The user capture begins first and ends last, so the object's own gesture lies wholly within
    // the skin's.
    if (m_userCapture != nullptr)
    {
        m_userCapture->BeginCapture();
    }
    if (m_capture != nullptr)
    {
        m_capture->BeginCapture();
    }
    // The parameter is remembered only when it was not 0, so the destructor does not switch on one
    // that was already off.
    if (alive != nullptr && alive->GetValue() != 0.0)
    {
        m_heldAlive = alive;
        m_heldAlive->SetValue(0.0);
    }
}

CLoadGesture::~CLoadGesture()
{
    // The parameter is raised again while both captures are still open, so this change too falls
    // within the gesture.
    if (m_heldAlive != nullptr)
    {
        m_heldAlive->SetValue(1.0);
    }
    if (m_capture != nullptr)
    {
        // A proxy of the object takes the loaded value now rather than at its
        // next refresh, so that the skin counts the change within the gesture.
        if (auto* proxy = dynamic_cast<DataModel::IProxyValueUpdate*>(m_capture))
        {
            proxy->UpdateProxyValue();
        }
        m_capture->EndCapture();
    }
    if (m_userCapture != nullptr)
    {
        m_userCapture->EndCapture();
    }
}
} // namespace Orvik::AppEngine::GUIActions
