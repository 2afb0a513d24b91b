#pragma once

// The HTTP client library. It brings in <resolv.h>, whose macro "_res"
// breaks the Eigen headers of a source included after it (unity builds); no
// code here uses the resolver's state.
#include <httplib.h>
#undef _res
