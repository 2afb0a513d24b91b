#pragma once

namespace Orvik::Serialization
{
class IReadDataStream;
}

namespace Orvik::Math
{
// The ring arithmetic shared by the swept histories (CSweptValues and
// CSweptCurvesFunction): a power-of-two ring of samples whose newest sample
// is in slot currentIndex and whose pointsCount valid samples end there. A
// sample counter k designates slot k AND mask, so counters below 0 wrap.

// The largest ring; a ring of this size still reads back from a stored form.
int GetSweptMaxCapacity();

// The ring size for a requested number of samples: n itself when it is a
// power of two of at least 2, else 2 raised to the number of significant bits
// of n (0 gives 1, 1 gives 2, 5 gives 8), at most GetSweptMaxCapacity().
int GetSweptCapacity(unsigned n);

enum class ESweptState
{
    // Rings of the same power-of-two size, mask + 1, or the empty rings of a
    // new history (mask 0); counts and the newest slot within the ring.
    Valid,
    // Rings of different sizes, or a size that is not a power of two or not
    // mask + 1: the history reloads empty.
    Inconsistent,
    // Consistent rings with a newest slot or a count outside them: refused.
    OutOfRange,
};

ESweptState CheckSweptState(int valuesCount, int timesCount, int mask, int currentIndex, int pointsCount);

// The two samples around the moment t seconds from the newest sample (t < 0)
// among n >= 2 valid samples: the later slot's time is above that moment, the
// earlier one's at most it, and the moment lies at weight of the way from the
// first to the second. The search starts where the sampling rate predicts and
// usually takes a step or two. False when the moment precedes the oldest
// valid sample.
struct CSweptSpan
{
    int first;
    int second;
    double weight;
};

bool LocateSweptTime(const double* times, int mask, int currentIndex, int pointsCount, double pointsPerSecond,
                     double t, CSweptSpan& span);

// Reads one stored number of a history. A number missing from a complete
// stream becomes 0 and one missing from a partial stream keeps its value;
// either way the result is false.
bool ReadSweptField(const Serialization::IReadDataStream& stream, const char* name, int& value);
bool ReadSweptField(const Serialization::IReadDataStream& stream, const char* name, double& value);
} // namespace Orvik::Math
