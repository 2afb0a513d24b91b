/*
 * Walks a sequence that holds a single string, the stored name, with one flag marking whether it
 * has been passed. A new iterator starts in the done state, so Reset must be called before the
 * name can be read.
 */
#pragma once

#include "foundation/containers/IConstValueIterator.h"

#include <string>

namespace Orvik::AppEngine
{
// Iterates over one clipboard format name (a copy).
class CFormatNameIterator : public Containers::IConstValueIterator<const char*>
{
public:
    explicit CFormatNameIterator(std::string name) : m_name(std::move(name)) {}

    bool IsDone() const override { return m_done; }
    void End() override { m_done = true; }
    void Reset() override { m_done = false; }
    void Next() override { m_done = true; }
    // The pointer leads into m_name and is valid only as long as the iterator; past the end the
    // value is "", not null.
    const char* GetValue() const override { return m_done ? "" : m_name.c_str(); }

private:
    std::string m_name;
    bool m_done = true;
};
} // namespace Orvik::AppEngine
