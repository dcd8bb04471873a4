/*
 * Computes drag-free flight from speed and an angle in degrees, with points relative to the launch
 * and y growing upwards. calcTrajectoryPoints() samples positionAtTime() over the flight time
 * times factor, so 0.5 ends at the peak.
 */
#include "play/trajectory.hpp"

#include <cmath>

namespace bingle::trajectory {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

RangeHeightTime totalRangeHeightFlightTime(double v, double a) {
    double r = a * kPi / 180;
    double s = std::sin(r);
    return {v * v * std::sin(2 * r) / g, (v * s) * (v * s) / (2 * g), 2 * v * s / g};
}

Point positionAtTime(double v, double a, double t) {
    double r = a * kPi / 180;
    double s = std::sin(r), k = std::cos(r);
    return {v * k * t, v * s * t - 0.5 * g * t * t, t, v * k, v * s - g * t};
}

Trajectory calcTrajectoryPoints(double, double, double v, double a, double step, double factor) {
    Trajectory out;
    auto rht = totalRangeHeightFlightTime(v, a);
    out.range = rht.range;
    out.height = rht.height;
    out.time = rht.time;
    // A zero or negative step would never reach the end time.
    if (step <= 0) step = 0.1;
    double end = rht.time * factor;
    // Count steps rather than add them up, so the last point is not lost to rounding.
    for (long i = 0;; ++i) {
        double t = static_cast<double>(i) * step;
        // The margin keeps an end point that rounds up: 3 * 0.1 comes out just above 0.3.
        if (t > end + 1e-9) break;
        out.points.push_back(positionAtTime(v, a, t));
        if (i > 100000) break;
    }
    return out;
}

}  // namespace bingle::trajectory
