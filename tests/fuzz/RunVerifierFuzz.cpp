// The replay verifier end to end on arbitrary files: it never throws and
// always gives a defined verdict. An observer stops each replay after 150
// steps, so an input costs at most that many ticks.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/recording/RunVerifier.h"
#include "tests/fuzz/RunRecordingSeeds.h"

namespace {

struct Budget final : net::IRunReplayObserver {
  int Steps = 0;
  void Started(sim::Simulation&) override {}
  void Stepped(const sim::SimWorld&, std::span<const sim::SimEvent>) override {
    if (++Steps > 150) throw std::runtime_error("over the budget");
  }
};

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  return {Record(3, 1, 140).File, Record(8, 2, 100).File, Record(21, 4, 60).File};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
  Budget budget;
  const net::RunVerdict verdict = net::RunVerifier::Verify(stream, {}, &budget);
  if (net::NameOf(verdict.Kind).empty()) std::abort();
  if (verdict.Kind == net::RunVerdictKind::Verified && !verdict.Detail.empty()) std::abort();
  return 0;
}
