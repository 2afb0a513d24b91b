#pragma once

#include "math/CBinaryFunctionFormulaBuilder.h"
#include "math/CBinaryFunctionProxy.h"
#include "math/CConstantFormulaBuilder.h"
#include "math/CFunctionFormulaBuilder.h"
#include "math/CFunctionProxy.h"
#include "math/TParametrizedFunction.h"

#include <memory>

// The builder of plain formulas of each kind, which the parametrized builder
// of that kind extends.
template <class T> struct TFormulaBuilderOf;

template <> struct TFormulaBuilderOf<Orvik::Math::IConstant>
{
    using Type = CConstantFormulaBuilder;
};

template <> struct TFormulaBuilderOf<Orvik::Math::IFunction>
{
    using Type = CFunctionFormulaBuilder;
};

template <> struct TFormulaBuilderOf<Orvik::Math::IBinaryFunction>
{
    using Type = CBinaryFunctionFormulaBuilder;
};

// Builds a formula of kind T whose unknown names are parameters of a
// parametrized function, the target: each occurrence of a bare name that the
// plain builder does not know becomes a constant 0 of the kind, of a name
// called with one argument a function proxy, and of a name called with two
// arguments a binary function proxy; each is registered in the target under
// its name. Library names keep their meaning ("sin" with one argument is the
// sine), and a call with three arguments other than "if" still fails.
//
// The target must outlive the builder. When the build fails the target holds
// pointers to deleted placeholders and must be deleted without being used.
template <class T> class TParametrizedFunctionFormulaBuilder : public TFormulaBuilderOf<T>::Type
{
    using Base = typename TFormulaBuilderOf<T>::Type;
    using Node = typename Base::Node;

public:
    // The variable names, if any, as the plain builder of the kind takes them.
    template <class... VariableNames>
    explicit TParametrizedFunctionFormulaBuilder(TParametrizedFunction<T>& target, VariableNames... names)
        : Base(names...), m_target(target)
    {
    }

protected:
    T* BuildIdentifier(const Node& node) override
    {
        T* built = Base::BuildIdentifier(node);
        const char* name = Base::GetIdentifierName(node);
        if (built != nullptr || name == nullptr)
        {
            return built;
        }
        auto placeholder = std::make_unique<typename Base::Kind::Constant>(0.0);
        return m_target.AddParameter(name, placeholder.get()) ? placeholder.release() : nullptr;
    }

    T* BuildFunctionCall(const Node& node) override
    {
        const char* name = node.GetText();
        if (name == nullptr || Base::FindFunction(name) != nullptr)
        {
            return Base::BuildFunctionCall(node);
        }
        auto proxy = std::make_unique<Orvik::Math::CFunctionProxy>();
        if (!m_target.AddFunctionParameter(name, proxy.get()))
        {
            return nullptr;
        }
        return this->ApplyFunction(node, std::move(proxy));
    }

    T* BuildBinaryCall(const Node& node) override
    {
        const char* name = node.GetText();
        if (name == nullptr || Base::FindBinaryFunction(name) != nullptr)
        {
            return Base::BuildBinaryCall(node);
        }
        auto proxy = std::make_unique<Orvik::Math::CBinaryFunctionProxy>();
        if (!m_target.AddBinaryFunctionParameter(name, proxy.get()))
        {
            return nullptr;
        }
        return this->Combine(node, std::move(proxy));
    }

private:
    TParametrizedFunction<T>& m_target;
};

// The parametrized builders of functions of one and of two variables.
using CParametrizedFunctionFormulaBuilder = TParametrizedFunctionFormulaBuilder<Orvik::Math::IFunction>;
using CParametrizedBinaryFunctionFormulaBuilder =
    TParametrizedFunctionFormulaBuilder<Orvik::Math::IBinaryFunction>;
