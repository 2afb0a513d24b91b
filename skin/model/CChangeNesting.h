#pragma once

namespace Orvik::AppEngine
{
// Counts, per thread, how deep model objects that relay changes to each other
// (formula objects feeding links feeding formula objects, say) are nested in
// one change. A relay stops passing the change on beyond kMaxDepth levels, so
// objects that feed each other end the change instead of overflowing the stack,
// while a loop-free chain of kMaxDepth relays passes every change through.
class CChangeNesting
{
public:
    static constexpr int kMaxDepth = 16;

    CChangeNesting() { ++s_depth; }
    ~CChangeNesting() { --s_depth; }
    CChangeNesting(const CChangeNesting&) = delete;
    CChangeNesting& operator=(const CChangeNesting&) = delete;

    // True when this level lies beyond the bound.
    bool IsTooDeep() const { return s_depth > kMaxDepth; }

private:
    static inline thread_local int s_depth = 0;
};
} // namespace Orvik::AppEngine
