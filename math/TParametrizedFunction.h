#pragma once

#include "math/CBinaryFunctionProxy.h"
#include "math/CFunctionProxy.h"
#include "math/ISetConstantValue.h"
#include "math/TIParametrizedFunction.h"

#include "foundation/containers/TStdConstValueIterator.h"
#include "foundation/coreutilities/Fnv1a.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The parametrized function that the formula builders fill: the built tree,
// which it owns, and for each unknown name of the formula the list of
// placeholders that stand for its occurrences. The placeholders are nodes of
// the tree; the lists only point at them.
//
// Value names are bound through the placeholders' SetConstantValue (the
// constant of the kind being built), one-argument names through function
// proxies and two-argument names through binary function proxies. A name may
// be registered in more than one kind; the kinds are independent. Names are
// compared byte for byte, so letter case matters.
//
// No lock: the owner keeps setting names and evaluating the tree apart.
template <class T> class TParametrizedFunction : public virtual Orvik::Math::TIParametrizedFunction<T>
{
public:
    using NameIterator = Orvik::Containers::IConstValueIterator<const char*>;

    TParametrizedFunction() = default;
    TParametrizedFunction(const TParametrizedFunction&) = delete;
    TParametrizedFunction& operator=(const TParametrizedFunction&) = delete;

    // The lists go first; deleting the tree then deletes the placeholders.
    ~TParametrizedFunction() override
    {
        m_valueParameters.clear();
        m_functionParameters.clear();
        m_binaryFunctionParameters.clear();
        m_function.reset();
    }

    // Takes ownership of the built tree, deleting the previous one. The
    // placeholders registered are nodes of the tree it is given.
    virtual void SetFunction(T* function) { m_function.reset(function); }

    // Registration of the placeholders of one occurrence of a name, in the
    // order of the occurrences. False, with nothing registered, for a null or
    // empty name or a null placeholder.
    bool AddParameter(const char* name, Orvik::Math::ISetConstantValue* placeholder)
    {
        return Register(m_valueParameters, name, placeholder);
    }

    bool AddFunctionParameter(const char* name, Orvik::Math::CFunctionProxy* placeholder)
    {
        return Register(m_functionParameters, name, placeholder);
    }

    bool AddBinaryFunctionParameter(const char* name, Orvik::Math::CBinaryFunctionProxy* placeholder)
    {
        return Register(m_binaryFunctionParameters, name, placeholder);
    }

    T* GetFunction() const override { return m_function.get(); }

    bool SetParameter(const char* name, double value) override
    {
        const auto* placeholders = Find(m_valueParameters, name);
        if (placeholders == nullptr)
        {
            return false;
        }
        for (Orvik::Math::ISetConstantValue* placeholder : *placeholders)
        {
            placeholder->SetConstantValue(value);
        }
        return true;
    }

    bool SetFunctionParameter(const char* name, const Orvik::Math::IFunction& function) override
    {
        return Bind(m_functionParameters, name, function);
    }

    bool SetBinaryFunctionParameter(const char* name, const Orvik::Math::IBinaryFunction& function) override
    {
        return Bind(m_binaryFunctionParameters, name, function);
    }

    NameIterator* GetParameterNames() const override { return Names(m_valueParameters); }
    NameIterator* GetFunctionParameterNames() const override { return Names(m_functionParameters); }
    NameIterator* GetBinaryFunctionParameterNames() const override
    {
        return Names(m_binaryFunctionParameters);
    }

private:
    // The framework's hash of names, usable on a C string without copying it.
    struct NameHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return Orvik::CoreUtilities::Fnv1a64(name); }
    };

    template <class P>
    using NameMap = std::unordered_map<std::string, std::vector<P*>, NameHash, std::equal_to<>>;

    struct KeyText
    {
        template <class Entry> const char* operator()(const Entry& entry) const
        {
            return entry.first.c_str();
        }
    };

    template <class P> static bool Register(NameMap<P>& map, const char* name, P* placeholder)
    {
        if (name == nullptr || *name == '\0' || placeholder == nullptr)
        {
            return false;
        }
        auto entry = map.find(std::string_view(name));
        if (entry == map.end())
        {
            entry = map.emplace(name, std::vector<P*>()).first;
        }
        entry->second.push_back(placeholder);
        return true;
    }

    template <class P> static const std::vector<P*>* Find(const NameMap<P>& map, const char* name)
    {
        if (name == nullptr)
        {
            return nullptr;
        }
        const auto entry = map.find(std::string_view(name));
        return entry != map.end() ? &entry->second : nullptr;
    }

    // One clone serves every occurrence: the first proxy owns it, the others
    // borrow it. Each proxy deletes a previous clone that it owned.
    template <class Proxy, class F>
    static bool Bind(const NameMap<Proxy>& map, const char* name, const F& function)
    {
        const auto* proxies = Find(map, name);
        if (proxies == nullptr)
        {
            return false;
        }
        const F* clone = function.Clone();
        bool owned = true;
        for (Proxy* proxy : *proxies)
        {
            proxy->SetFunction(clone, owned);
            owned = false;
        }
        return true;
    }

    template <class P> static NameIterator* Names(const NameMap<P>& map)
    {
        return new Orvik::Containers::TStdConstValueIterator<const char*, NameMap<P>, KeyText>(map);
    }

    NameMap<Orvik::Math::ISetConstantValue> m_valueParameters;
    NameMap<Orvik::Math::CFunctionProxy> m_functionParameters;
    NameMap<Orvik::Math::CBinaryFunctionProxy> m_binaryFunctionParameters;
    std::unique_ptr<T> m_function;
};
