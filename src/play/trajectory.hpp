#pragma once
#include <vector>

namespace bingle::trajectory {

// The ideal throw under constant gravity, y up, angles in degrees
// counter-clockwise from +x.
inline constexpr double g = 9.8;

struct Point {
    double x = 0, y = 0, time = 0, velocityx = 0, velocityy = 0;
};

struct RangeHeightTime {
    double range = 0, height = 0, time = 0;
};
RangeHeightTime totalRangeHeightFlightTime(double v, double a);

Point positionAtTime(double v, double a, double t);

struct Trajectory {
    std::vector<Point> points;
    double range = 0, height = 0, time = 0;
};
// Points from t = 0 in steps of `step` while t does not exceed the flight
// time times `factor`. The launch point is the caller's origin.
Trajectory calcTrajectoryPoints(double launchX, double launchY, double v, double a,
                                double step = 0.1, double factor = 1);

}  // namespace bingle::trajectory
