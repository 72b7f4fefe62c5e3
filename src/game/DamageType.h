#pragma once
// What kind of hit an enemy took (Enemy::DamageType); the game controller turns Impale, Cut and
// Kill into hit-stop.

enum class DamageType { Deflect = 0, Impale = 1, Cut = 2, Kill = 3, Impact = 4, Unknown = 5 };
