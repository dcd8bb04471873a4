#pragma once

namespace engine {

// Keeps the loop at 60 frames a second when presenting does not wait for the
// display. Some renderers claim vsync and return at once (software ones, a
// virtual display): a run of frames far shorter than a refresh gives them away,
// and from then on the loop sleeps to each frame's deadline.
class FramePacer {
  public:
    static constexpr double kFrameMs = 1000.0 / 60.0;
    // Frames this much shorter than a refresh cannot have waited for it.
    static constexpr double kFastShare = 0.6;
    // This many of them in a row: one quick frame may be a late vsync catching up.
    static constexpr int kFastRun = 8;

    // `vsync`: the renderer says its present waits for the display.
    explicit FramePacer(bool vsync) : pacing_(!vsync) {}

    // Called right after presenting, with a steady clock in ms; returns how
    // long to sleep before the next frame starts (0: go on at once).
    double afterPresent(double nowMs) {
        double interval = nowMs - last_;
        last_ = nowMs;
        if (!started_) {
            started_ = true;
            deadline_ = nowMs;
            return 0;
        }
        if (!pacing_) {
            fastRun_ = interval < kFrameMs * kFastShare ? fastRun_ + 1 : 0;
            if (fastRun_ < kFastRun) return 0;
            pacing_ = true;
            deadline_ = nowMs;
        }
        // Deadlines follow each other, so a frame that wakes a little early or
        // ends a little late still leaves 60 a second; after a stall of more
        // than a frame start afresh rather than rush to catch up.
        deadline_ += kFrameMs;
        if (deadline_ > nowMs) return deadline_ - nowMs;
        if (nowMs - deadline_ > kFrameMs) deadline_ = nowMs;
        return 0;
    }

    bool pacing() const { return pacing_; }

  private:
    bool pacing_;
    bool started_ = false;
    int fastRun_ = 0;
    double last_ = 0, deadline_ = 0;
};

}  // namespace engine
