#include "engine/render/Light.h"

#include "engine/core/Transform.h"

namespace Engine {

Vector3 Light::Direction() const { return Math::Forward(GetTransform().Rotation()); }

}  // namespace Engine
