#pragma once
// Mesh data is plain CPU data and lives in engine/core, so that physics and the mesh library build
// without the renderer; this path stays for code that still includes it from here.

#include "engine/core/Mesh.h"
