#pragma once

namespace engine {

// The one clock of a runtime, in milliseconds. The game advances it from
// real time; tests and tools advance it by hand.
class Clock {
  public:
    double now() const { return now_; }
    void set(double t) {
        if (t > now_) now_ = t;
    }

  private:
    double now_ = 0;
};

}  // namespace engine
