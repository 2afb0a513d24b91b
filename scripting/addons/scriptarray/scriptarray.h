#pragma once
// Forwards the file-system add-on's relative include to Debian's header.
#include <angelscript/scriptarray.h>
