/*
 * Keeps named values in one list per kind, where groups and meta entries hold whole states of
 * their own. Changes to the property init factory therefore travel down recursively through those
 * two lists. The factory is borrowed and outlasts a Clear, while the entries and the context do
 * not.
 */
#include "skin/parser/skinmodel/CModelState.h"

#include "datamodel/objects/ICustomPropertyInit.h"
#include "datamodel/objects/ICustomPropertyInitFactory.h"

#include <algorithm>

namespace Orvik::AppEngine
{
namespace
{
// Stable, so entries with equal names keep their relative order. The order is by byte, which puts
// "B" (66) before "a" (97).
template <class Entry> void SortByName(std::vector<Entry>& entries)
{
    // std::string compares its bytes as unsigned char.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& left, const Entry& right) { return left.name < right.name; });
}

// Without a factory the init is null, so setting a null factory takes the inits off the
// properties.
DataModel::Objects::ICustomPropertyInit* CreateInit(DataModel::Objects::ICustomPropertyInitFactory* factory)
{
    return factory != nullptr ? factory->Create() : nullptr;
}
} // namespace

CModelState::CModelState(DataModel::Objects::ICustomPropertyInitFactory* factory)
    : m_factory(factory), m_initsDone(false), m_partial(false)
{
}

CModelState::CModelState(const CModelState& other) = default;

CModelState& CModelState::operator=(const CModelState& other)
{
    if (this != &other)
    {
        m_params = other.m_params;
        m_curves = other.m_curves;
        m_surfaces = other.m_surfaces;
        m_strings = other.m_strings;
        m_properties = other.m_properties;
        m_collectionCounts = other.m_collectionCounts;
        m_groups = other.m_groups;
        m_meta = other.m_meta;
        m_factory = other.m_factory;
        m_initsDone = other.m_initsDone;
        m_context = other.m_context;
        m_partial = other.m_partial;
    }
    return *this;
}

CModelState::~CModelState()
{
    Clear();
}

// Leaves m_factory as it is, so a cleared state can be filled again with the same factory.
void CModelState::Clear()
{
    m_params.clear();
    m_curves.clear();
    m_surfaces.clear();
    m_strings.clear();
    m_properties.clear();
    m_collectionCounts.clear();
    m_groups.clear();
    m_meta.clear();
    m_context.Clear();
    m_initsDone = false;
    m_partial = false;
}

DataModel::Objects::ICustomPropertyInitFactory*
CModelState::SetCustomPropertyInitFactory(DataModel::Objects::ICustomPropertyInitFactory* factory)
{
    DataModel::Objects::ICustomPropertyInitFactory* previous = m_factory;
    // The same factory again keeps the present inits, here and in nested states;
    // ResetCustomPropertyInits is the call that renews them.
    if (factory == previous)
    {
        return previous;
    }
    m_factory = factory;
    for (Property& entry : m_properties)
    {
        // Each property gets an init of its own from the new factory, replacing the one from the
        // former factory.
        entry.SetValueInit(CreateInit(m_factory));
    }
    for (Nested& entry : m_groups)
    {
        entry.value.SetCustomPropertyInitFactory(factory);
    }
    for (Nested& entry : m_meta)
    {
        entry.value.SetCustomPropertyInitFactory(factory);
    }
    return previous;
}

// Unlike setting the factory, this makes new inits even though the factory is unchanged. Nested
// states use their own factory for theirs.
void CModelState::ResetCustomPropertyInits()
{
    for (Property& entry : m_properties)
    {
        entry.SetValueInit(CreateInit(m_factory));
    }
    for (Nested& entry : m_groups)
    {
        entry.value.ResetCustomPropertyInits();
    }
    for (Nested& entry : m_meta)
    {
        entry.value.ResetCustomPropertyInits();
    }
    m_initsDone = false;
}

// Sorts this state's lists only: a nested state moves with its entry, but the lists inside it keep
// their order.
void CModelState::SortEntries()
{
    SortByName(m_params);
    SortByName(m_strings);
    SortByName(m_curves);
    SortByName(m_surfaces);
    SortByName(m_properties);
    SortByName(m_collectionCounts);
    SortByName(m_groups);
    SortByName(m_meta);
}
} // namespace Orvik::AppEngine
