#pragma once

namespace Orvik::AppEngine
{
// The type ids under which the model's entries answer interfaces that have no
// type identity of their own.
inline constexpr const char* kParamInfoTypeId = "{DFBF1DCC-A091-49ea-A2A0-6A347FDEB201}";
inline constexpr const char* kRefreshTimeTypeId = "{27D125AE-F5BF-49a3-BFC1-50C5E94910B9}";
} // namespace Orvik::AppEngine
