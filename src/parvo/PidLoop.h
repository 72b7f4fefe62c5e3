#pragma once
// The control law shared by every PID controller, with its state and gains. T is float or a
// 3-vector; vectors run the law on each component independently.

#include "parvo/IPidController.h"

namespace Parvo {

template <class T>
class PidLoop : public IPidController<T> {
public:
    // The output split by term, for diagnostics.
    struct Terms {
        T p{}, i{}, d{};
        T Output() const { return p + i + d; }
    };

    explicit PidLoop(PidSettingsPtr settings) : settings(std::move(settings)) {}

    PidState<T> State() const override { return state; }
    T ErrorSum() const override { return state.eSum; }
    T PrevError() const override { return state.prevE; }
    void Restore(const PidState<T>& value) override { state = value; }
    void Reset() override {
        state = PidState<T>();
        started = false;
    }
    void SetSettings(PidSettingsPtr value) override { settings = std::move(value); }

    const PidSettingsPtr& Settings() const { return settings; }
    bool Started() const { return started; }

protected:
    // One update with error e over a step of dt seconds. The integral term uses the sum as it
    // stood before this update; the derivative needs a previous error and a positive step.
    Terms Step(const T& e, float dt) {
        static const PidSettings none;
        const PidSettings& gains = settings ? *settings : none;
        Terms terms;
        terms.p = gains.kp * e;
        terms.i = gains.ki * state.eSum;
        state.eSum = state.eSum + (e + state.prevE) * 0.5f * dt;
        if (dt > 0.0f && started) terms.d = gains.kd * (e - state.prevE) / dt;
        state.prevE = e;
        started = true;
        return terms;
    }

    PidState<T> state;
    PidSettingsPtr settings;
    bool started = false;
};

}  // namespace Parvo
