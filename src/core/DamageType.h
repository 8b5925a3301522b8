// The kinds of damage. The kind picks the death effect; Ulti is shown as Basic.
#pragma once

enum class DamageType { Basic = 0, Explosive = 1, Laser = 2, Ulti = 3 };
