#pragma once
// Marks an object attached to an enemy part that is not a body part itself (a hat, a weapon, a
// decoration): when the part is cut, the attachment goes with the side its position is on.

#include "engine/core/Component.h"

class EnemyAttachment final : public Engine::Component {
public:
    template <class Archive> void Fields(Archive&) {}
};
