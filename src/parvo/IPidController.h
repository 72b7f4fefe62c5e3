#pragma once
// The state and gains interface every PID controller offers, over its controlled quantity T.

#include "parvo/PidSettings.h"
#include "parvo/PidState.h"

namespace Parvo {

template <class T>
class IPidController {
public:
    virtual ~IPidController() = default;

    virtual PidState<T> State() const = 0;
    virtual T ErrorSum() const = 0;
    virtual T PrevError() const = 0;
    // Overwrites both fields of the state; whether the derivative term is armed is unchanged.
    virtual void Restore(const PidState<T>& state) = 0;
    // Zero error and integral, and no derivative term on the next update.
    virtual void Reset() = 0;
    // Replaces the gains record; the state is kept.
    virtual void SetSettings(PidSettingsPtr settings) = 0;
};

}  // namespace Parvo
