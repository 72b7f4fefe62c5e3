#pragma once
// Color32 lives in engine/core beside the mesh data it belongs to; this path stays for code that
// still includes it from here.

#include "engine/core/Color32.h"
