#pragma once
// What a PID controller remembers between updates; copied by value to snapshot and resume one.

namespace Parvo {

template <class T>
struct PidState {
    T prevE{};  // error of the previous update
    T eSum{};   // running (trapezoidal) integral of the error

    PidState() = default;
    PidState(const T& prevE, const T& eSum) : prevE(prevE), eSum(eSum) {}

    friend bool operator==(const PidState&, const PidState&) = default;
};

}  // namespace Parvo
