// One-Euro low-pass filter (Casiez, Roussel, Vogel, CHI 2012): smooths hard
// when a value is still and follows closely when it moves fast. The recogniser
// runs one per corner coordinate.
#pragma once

#include <cmath>

namespace vision {

class OneEuroFilter {
public:
    OneEuroFilter(double minCutoffHz = 1.0, double beta = 0.0, double derivativeCutoffHz = 1.0)
        : minCutoff_(minCutoffHz), beta_(beta), dCutoff_(derivativeCutoffHz) {}

    void reset() { initialised_ = false; }
    bool initialised() const { return initialised_; }

    // Filters `value` sampled `dt` seconds after the previous one.
    double filter(double value, double dt) {
        if (!initialised_) {
            initialised_ = true;
            x_ = value;
            dx_ = 0;
            return x_;
        }
        if (dt <= 0) return x_;
        const double rawDx = (value - x_) / dt;
        dx_ += alpha(dCutoff_, dt) * (rawDx - dx_);
        const double cutoff = minCutoff_ + beta_ * std::abs(dx_);
        x_ += alpha(cutoff, dt) * (value - x_);
        return x_;
    }

    double value() const { return x_; }

private:
    static double alpha(double cutoffHz, double dt) {
        const double tau = 1.0 / (2.0 * 3.14159265358979323846 * cutoffHz);
        return 1.0 / (1.0 + tau / dt);
    }

    double minCutoff_, beta_, dCutoff_;
    bool initialised_ = false;
    double x_ = 0, dx_ = 0;
};

}  // namespace vision
