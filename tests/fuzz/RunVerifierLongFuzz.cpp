// The replay verifier end to end on arbitrary files with no cap on the steps:
// a replay runs as long as its recording says, so a recording that makes one
// step of the archive's verifier slow is found. A step over the budget fails
// the input; the whole input stays under libFuzzer's -timeout.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "net/recording/RunVerifier.h"
#include "tests/fuzz/RunRecordingSeeds.h"

namespace {

// Far above a step of a real run under the sanitizers (a few milliseconds).
constexpr auto StepBudget = std::chrono::milliseconds(250);

struct StepTimer final : net::IRunReplayObserver {
  std::chrono::steady_clock::time_point Last = std::chrono::steady_clock::now();
  int Steps = 0;
  void Started(sim::Simulation&) override { Last = std::chrono::steady_clock::now(); }
  void Stepped(const sim::SimWorld&, std::span<const sim::SimEvent>) override {
    const auto now = std::chrono::steady_clock::now();
    ++Steps;
    if (now - Last > StepBudget) {
      std::fprintf(stderr, "replay step %d took %lld ms\n", Steps,
                   static_cast<long long>(
                       std::chrono::duration_cast<std::chrono::milliseconds>(now - Last).count()));
      std::abort();
    }
    Last = now;
  }
};

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  return {Record(3, 1, 1800).File, Record(8, 4, 1200).File, Record(21, 2, 900).File};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 18) return 0;
  std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
  StepTimer timer;
  const net::RunVerdict verdict = net::RunVerifier::Verify(stream, {}, &timer);
  if (net::NameOf(verdict.Kind).empty()) std::abort();
  return 0;
}
