#pragma once

// A seeded fault model for datagram forwarding (loss, delay with jitter,
// duplicates, reordering), shared by the relay and the in-memory test link.

#include <cstdint>
#include <optional>
#include <random>
#include <string_view>

namespace platform::online::wire {

struct Impairment {
  double Loss = 0;
  std::int64_t DelayMs = 0;
  std::int64_t JitterMs = 0;
  double Duplicate = 0;
  double Reorder = 0;
  std::uint64_t Seed = 0;

  bool Active() const noexcept {
    return Loss > 0 || DelayMs > 0 || JitterMs > 0 || Duplicate > 0 || Reorder > 0;
  }
  // "loss=0.1,delay=40,jitter=20,duplicate=0.02,reorder=0.02,seed=7"
  static std::optional<Impairment> Parse(std::string_view text);
};

// What becomes of one datagram: lost (Copies 0), or delivered once or twice at the due times.
struct ImpairedFate {
  int Copies = 1;
  std::int64_t DueMs[2] = {0, 0};
};

class Impairer {
 public:
  explicit Impairer(const Impairment& impairment)
      : _impairment(impairment), _random(impairment.Seed) {}
  const Impairment& Settings() const noexcept { return _impairment; }
  ImpairedFate Decide(std::int64_t nowMs);

 private:
  std::int64_t Due(std::int64_t nowMs);
  Impairment _impairment;
  std::mt19937_64 _random;
};

}  // namespace platform::online::wire
