#pragma once

#include "datamodel/TICaptureObject.h"
#include "datamodel/links/IDisconnectAndPause.h"
#include "datamodel/links/IReverse.h"
#include "datamodel/objects/IConstParamInfo.h"

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/IEnable.h"
#include "foundation/core/TCommand.h"

#include <memory>

namespace Orvik::Math
{
class IFunction;
}

namespace Orvik::DataModel::Objects
{
// Ties two parameters both ways: a change of either end is mapped onto the
// other (response curve, normalisation, reverse, difference mode as the
// parameter link has them), and a gesture on either end is passed to the
// other. From the first end to the second the forward curve maps; the way
// back is the exact inverse (reversal undone, then the inverse curve).
//
// A depth counter stops the echo of the connection's own writes. With the
// constraint in normal mode, an end that the other end cannot follow (it
// clamps or quantises) is pulled back to what the other end took.
//
// Created disabled; it listens to the ends only while enabled with both ends
// present, and enabling applies the first end to the second. No lock.
class CCaptureParamConnection : public virtual Core::IEnable,
                                public virtual IReverse,
                                public virtual IDisconnectAndPause
{
public:
    using Param = TICaptureObject<double, IConstParamInfo>;

    // The first argument becomes the second end and the second argument the
    // first end; both may be null.
    CCaptureParamConnection(Param* second, Param* first);
    CCaptureParamConnection(const CCaptureParamConnection&) = delete;
    CCaptureParamConnection& operator=(const CCaptureParamConnection&) = delete;
    ~CCaptureParamConnection() override;

    // Replace an end (null allowed), re-enabling an enabled connection.
    void SetFirstParam(Param* param);
    void SetSecondParam(Param* param);
    Param* GetFirstParam() const { return m_first; }
    Param* GetSecondParam() const { return m_second; }

    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_enableChanged; }
    // Resuming an enabled connection disables and re-enables it.
    void SetPaused(bool paused) override;
    // Drops both ends; the enabled state stays.
    void Disconnect() override;

    // True for difference mode.
    void SetMode(bool difference);
    bool GetMode() const { return m_difference; }
    void SetNormalized(bool normalized);
    void SetConstraint(bool constraint) { m_constraint = constraint; }
    // The forward and inverse curves of the response-curve index.
    void SetResponseCurve(int index);
    void SetReverse(bool reverse) override;
    bool IsReversed() const override { return m_reverse; }
    Core::IEventProvider& GetReverseChangedEvent() override { return m_reverseChanged; }

protected:
    virtual void OnFirstBeginCapture();
    virtual void OnFirstValueChanged();
    virtual void OnFirstEndCapture();
    virtual void OnSecondBeginCapture();
    virtual void OnSecondValueChanged();
    virtual void OnSecondEndCapture();

private:
    using CListener = Core::TCommand<CCaptureParamConnection>;

    void Enable();
    void Disable();
    void Listen(Param* end, std::unique_ptr<CListener>* listeners, void (CCaptureParamConnection::*changed)(),
                void (CCaptureParamConnection::*begin)(), void (CCaptureParamConnection::*finish)());
    void StopListening(Param* end, std::unique_ptr<CListener>* listeners);
    void Propagate(bool fromFirst);
    double Map(double value, bool fromFirst) const;

    // Every write or gesture of an end may destroy the connection: a listener
    // of that end deletes it.
    Core::CDestroyGuard m_destroyGuard;
    Param* m_first;
    Param* m_second;
    // Value changed, begin capture, end capture of the first end, then of
    // the second; present only while enabled with both ends.
    std::unique_ptr<CListener> m_listeners[6];
    bool m_enabled;
    const Math::IFunction* m_forward;
    const Math::IFunction* m_inverse;
    bool m_reverse;
    Core::CEventProvider m_reverseChanged;
    bool m_normalized;
    bool m_constraint;
    int m_depth;
    bool m_difference;
    double m_lastFirst;
    double m_lastSecond;
    Core::CEventProvider m_enableChanged;
    bool m_paused;
    bool m_firstGesturePassed;
    bool m_secondGesturePassed;
};
} // namespace Orvik::DataModel::Objects
