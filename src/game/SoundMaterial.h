#pragma once
// Collision sound family of an enemy part: which knock the game controller plays on contact.

#include <cstdint>

enum class SoundMaterial : std::int32_t { MetalChunk = 0, Wood = 1 };
