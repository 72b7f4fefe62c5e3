#pragma once
// Anything the camera or the aiming must keep clear of: where it is and how big it is.

#include "engine/core/Math.h"

class IEnemyObject {
public:
    virtual ~IEnemyObject() = default;
    virtual Engine::Vector3 Position() const = 0;
    // Radius of a sphere that roughly holds the object (world units).
    virtual float ApproxRadius() const = 0;
};
