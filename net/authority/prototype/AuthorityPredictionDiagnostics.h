#pragma once
// How far the prototype client's predictions of its own mage were from the
// host: every predicted pose is kept by tick, and each frame that arrives for
// that tick is compared with it, with the input windows both sides saw.
#include <array>
#include <cstdint>
#include <limits>

#include "net/authority/prototype/AuthorityEntity.h"

namespace net {

struct AuthorityPredictionSample {
  std::int32_t Tick = 0;
  std::int32_t BaselineTick = 0;
  std::int32_t PredictedX = 0, PredictedY = 0;
  std::int32_t HostX = 0, HostY = 0;
  std::int32_t MissingCommands = 0;
  std::int32_t UnexpectedCommands = 0;
  std::int32_t DashEnd = 0;
  std::int32_t Root = 0;
  std::int32_t Health = 0;
  float Error = 0;
};

class AuthorityPredictionDiagnostics {
 public:
  struct Pose {
    std::int32_t Epoch = 0, Tick = 0, Baseline = 0;
    std::int32_t X = 0, Y = 0;
    std::uint64_t Expected = 0;
  };
  static constexpr int Poses = 256;
  static constexpr std::array<float, 10> Bounds{
      0.02f, 0.05f, 0.1f, 0.25f, 0.5f,
      1.0f,  2.0f,  4.0f, 8.0f,  std::numeric_limits<float>::infinity()};

  void Record(std::int32_t epoch, std::int32_t tick, std::int32_t baselineTick,
              const AuthorityEntity& entity, std::uint64_t expected) noexcept;
  void Observe(const AuthorityFrame& frame, std::int32_t playerId) noexcept;
  void ClearHistory() noexcept;
  static int Bits(std::uint64_t value) noexcept;
  float P95UpperBound() const noexcept;
  std::int64_t Histogram(int bound) const { return _histogram.at(static_cast<std::size_t>(bound)); }

  std::int64_t Samples = 0;
  std::int64_t Unmatched = 0;
  std::int64_t UnknownInputWindows = 0;
  std::int64_t InputMismatchSamples = 0;
  float MaxError = 0;
  float MaxMatchedInputError = 0;
  float MaxMismatchedInputError = 0;
  AuthorityPredictionSample Worst{};

 private:
  std::array<Pose, Poses> _poses{};
  std::array<std::int64_t, Bounds.size()> _histogram{};
};

}  // namespace net
