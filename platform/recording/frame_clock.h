// A recording's time: the program's clock in the GIF's centiseconds, a frame's delay carried to
// the next when too short to show, and delays longer than a GIF holds split.
#pragma once

#include <cstdint>
#include <vector>

namespace frame_clock {

// The last screen has no change after it to end it: after its own time, up to the run's end,
// it is held for this long more, in centiseconds, so that a viewer sees where the run ended.
inline constexpr int hold_cs = 300;

// A frame of less than 2 cs is not written: browsers show a delay of 0 or 1 cs as 10 cs. Its
// time goes to the frame after it, so no time is lost (the program's own frames last 50 ms or
// more; only a change that is replaced at once, and so never seen, is that short).
inline constexpr int shortest_cs = 2;

// What a GIF's 16-bit delay holds.
inline constexpr int longest_delay_cs = 65535;

// The program's clock in centiseconds, to the nearest. Frames end where the clock does, so the
// rounding of one frame is made good by the next and never adds up.
constexpr std::int64_t centiseconds(std::int64_t t_us) {
    return (t_us + 5000) / 10000;
}

class Clock {
  public:
    // The delay of a screen that ends at end_us, the frames before it written: 0 when it is
    // too short to be shown, its time then going to the next.
    std::int64_t delay_until(std::int64_t end_us) const {
        const std::int64_t cs = centiseconds(end_us) - written_cs_;
        return cs < shortest_cs ? 0 : cs;
    }
    // The time of a screen that ends at end_us, however short: the last one's own time.
    std::int64_t left_until(std::int64_t end_us) const {
        const std::int64_t left = centiseconds(end_us) - written_cs_;
        return left < 0 ? 0 : left;
    }
    // A frame of delay_cs has been written.
    void written(std::int64_t delay_cs) { written_cs_ += delay_cs; }

  private:
    std::int64_t written_cs_ = 0;
};

// A delay as the delays of consecutive GIF frames: as many of the longest as it takes, the rest
// last; one piece for a delay that fits.
inline std::vector<int> pieces(std::int64_t delay_cs) {
    std::vector<int> out;
    do {
        const std::int64_t piece = delay_cs < longest_delay_cs ? delay_cs : longest_delay_cs;
        out.push_back(static_cast<int>(piece));
        delay_cs -= piece;
    } while (delay_cs > 0);
    return out;
}

} // namespace frame_clock
