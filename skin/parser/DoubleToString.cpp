/*
 * Writes a double with more digits than the 17 a round trip needs.
 */
#include "skin/parser/DoubleToString.h"

namespace Orvik::AppEngine
{
void DoubleToString(double value, Core::CCharString& text)
{
    text.Format("%.20g", value);
}
} // namespace Orvik::AppEngine
