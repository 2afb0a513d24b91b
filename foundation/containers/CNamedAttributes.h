#pragma once

#include "foundation/containers/INamedAttributes.h"
#include "foundation/coreutilities/CCharEquals.h"
#include "foundation/coreutilities/Fnv1a.h"

#include <boost/unordered_map.hpp>

namespace Orvik::Containers
{
// A set of named attributes held in a hash map of owned copies of the names
// and values. Names are case-sensitive.
class CNamedAttributes : public virtual INamedAttributes
{
public:
    CNamedAttributes();
    // Copies every attribute of the other set; null gives an empty set.
    explicit CNamedAttributes(const IConstNamedAttributes* other);
    CNamedAttributes(const CNamedAttributes& other);
    ~CNamedAttributes() override;

    // Clear, then a copy of every attribute of the other set (null: only Clear).
    // Assigning the set to itself changes nothing.
    CNamedAttributes& operator=(const CNamedAttributes& other);
    CNamedAttributes& operator=(const IConstNamedAttributes& other);
    CNamedAttributes& operator=(const IConstNamedAttributes* other);

    const char* GetValue(const char* name) const override;
    IConstValueIterator<const char*>* GetNames() const override;
    IConstValueIterator<const char*>* GetValues() const override;

    void SetAttribute(const char* name, const char* value) override;
    void RemoveAttribute(const char* name) override;
    void Clear() override;

    virtual int GetCount() const;

private:
    void CopyFrom(const IConstNamedAttributes& other);

    // Name to value; both are arrays allocated by the set, the value may be null.
    boost::unordered_map<const char*, char*, CoreUtilities::CCharHash, CoreUtilities::CCharEquals>
        m_attributes;
};
} // namespace Orvik::Containers
