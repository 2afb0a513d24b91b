#pragma once

#include "skin/model/CChangeNesting.h"

#include "datamodel/CaptureIdentities.h"
#include "datamodel/TIConstCaptureObjectWrapper.h"
#include "foundation/core/INotify.h"
#include "foundation/core/TCommand.h"
#include "math/TIParametrizedFunction.h"

#include <map>
#include <memory>
#include <string>

namespace Orvik::DataModel::Objects
{
// A read-only model object whose value is a formula over other model objects:
// bare names of the formula stand for parameters, names called with one
// argument for curves and names called with two for surfaces. Each bound input
// pushes its value into the formula and makes the object notify once per
// change; input gestures are relayed as one gesture from the first begin to
// the last end.
//
// B is the capture that presents the formula's function (not owning it), W
// the read-only wrapper interface the model registers. The inputs are
// borrowed and must be disconnected before they go. No lock: everything runs
// on the model's thread.
template <class F, class B, class W> class TParametrizedCaptureObject : public B, public virtual W
{
public:
    using Function = Math::TIParametrizedFunction<F>;

    // Takes the formula over.
    explicit TParametrizedCaptureObject(Function* function)
        : B(function->GetFunction(), false), m_function(function)
    {
    }
    TParametrizedCaptureObject(const TParametrizedCaptureObject&) = delete;
    TParametrizedCaptureObject& operator=(const TParametrizedCaptureObject&) = delete;
    ~TParametrizedCaptureObject() override { Disconnect(); }

    // Bind the name to the input, replacing a previous binding of that name.
    void ConnectParam(const char* name, IConstCaptureParam& input) { Connect(m_params, name, input); }
    void ConnectCurve(const char* name, IConstCaptureCurve& input) { Connect(m_curves, name, input); }
    void ConnectSurface(const char* name, IConstCaptureSurface& input) { Connect(m_surfaces, name, input); }

    // Drops the bindings of the input (an input that goes); the formula keeps
    // the values it last received. A gesture of the input ends here.
    template <class I> void DisconnectInput(const I& input)
    {
        Release(m_params, input);
        Release(m_curves, input);
        Release(m_surfaces, input);
    }

    // Drops every binding without any event; the formula keeps the values it
    // last received.
    void Disconnect() override
    {
        m_captureDepth = 0;
        m_params.clear();
        m_curves.clear();
        m_surfaces.clear();
    }

    int GetCaptureDepth() const { return m_captureDepth; }
    const Function& GetParametrizedFunction() const { return *m_function; }

private:
    template <class I> class THandler
    {
    public:
        THandler(const char* name, TParametrizedCaptureObject* owner, I* input)
            : m_owner(owner), m_name(name), m_input(input), m_begin(this, &THandler::OnBeginCapture),
              m_end(this, &THandler::OnEndCapture), m_changed(this, &THandler::OnValueChanged)
        {
            m_input->GetBeginCaptureEvent().AddListener(&m_begin);
            m_input->GetEndCaptureEvent().AddListener(&m_end);
            m_input->GetValueChangedEvent().AddListener(&m_changed);
            if (m_input->IsCaptured())
            {
                OnBeginCapture();
            }
            OnValueChanged();
        }
        THandler(const THandler&) = delete;
        THandler& operator=(const THandler&) = delete;
        ~THandler()
        {
            m_input->GetBeginCaptureEvent().RemoveAllOf(&m_begin);
            m_input->GetEndCaptureEvent().RemoveAllOf(&m_end);
            m_input->GetValueChangedEvent().RemoveAllOf(&m_changed);
        }

        const I* GetInput() const { return m_input; }

        void OnBeginCapture()
        {
            if (m_owner->m_captureDepth++ == 0)
            {
                m_owner->Fire(m_owner->GetBeginCaptureEvent());
            }
        }
        void OnEndCapture()
        {
            if (--m_owner->m_captureDepth == 0)
            {
                m_owner->Fire(m_owner->GetEndCaptureEvent());
            }
        }
        void OnValueChanged()
        {
            const AppEngine::CChangeNesting nesting;
            if (!nesting.IsTooDeep() && m_owner->Push(m_name.c_str(), m_input->GetValue()))
            {
                m_owner->Fire(m_owner->GetValueChangedEvent());
            }
        }

    private:
        TParametrizedCaptureObject* m_owner;
        std::string m_name;
        I* m_input;
        Core::TCommand<THandler> m_begin;
        Core::TCommand<THandler> m_end;
        Core::TCommand<THandler> m_changed;
    };

    template <class I> using Handlers = std::map<std::string, std::unique_ptr<THandler<I>>>;

    template <class I> void Connect(Handlers<I>& handlers, const char* name, I& input)
    {
        handlers.erase(name);
        auto handler = std::make_unique<THandler<I>>(name, this, &input);
        handlers[name] = std::move(handler);
    }

    template <class H, class I> void Release(Handlers<H>& handlers, const I& input)
    {
        for (auto it = handlers.begin(); it != handlers.end();)
        {
            if (dynamic_cast<const void*>(it->second->GetInput()) != dynamic_cast<const void*>(&input))
            {
                ++it;
                continue;
            }
            const bool captured = it->second->GetInput()->IsCaptured();
            it = handlers.erase(it);
            if (captured)
            {
                EndInputGesture();
            }
        }
    }

    void EndInputGesture()
    {
        if (m_captureDepth > 0 && --m_captureDepth == 0)
        {
            Fire(this->GetEndCaptureEvent());
        }
    }

    bool Push(const char* name, double value) { return m_function->SetParameter(name, value); }
    bool Push(const char* name, const Math::IFunction& value)
    {
        return m_function->SetFunctionParameter(name, value);
    }
    bool Push(const char* name, const Math::IBinaryFunction& value)
    {
        return m_function->SetBinaryFunctionParameter(name, value);
    }

    static void Fire(Core::IEventProvider& event)
    {
        if (auto* notify = dynamic_cast<Core::INotify*>(&event))
        {
            notify->Notify();
        }
    }

    std::unique_ptr<Function> m_function;
    Handlers<IConstCaptureParam> m_params;
    Handlers<IConstCaptureCurve> m_curves;
    Handlers<IConstCaptureSurface> m_surfaces;
    int m_captureDepth = 0;
};
} // namespace Orvik::DataModel::Objects
