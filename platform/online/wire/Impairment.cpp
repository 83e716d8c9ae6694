/*
 * Parse turns settings text into an Impairment, and Decide then draws each datagram's fate from
 * one seeded generator. Each draw advances _random, so a run repeats only with the same settings
 * and the same sequence of calls; adding or moving a draw changes every later fate.
 */
#include "platform/online/wire/Impairment.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace platform::online::wire {

// Empty text gives the defaults, a trailing comma is accepted, and a repeated name takes its last
// value. An unknown name fails the whole text.
std::optional<Impairment> Impairment::Parse(std::string_view text) {
  Impairment impairment;
  while (!text.empty()) {
    const auto comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    const auto equals = item.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view name = item.substr(0, equals);
    const std::string value(item.substr(equals + 1));
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    // The negated comparison also refuses NaN, which a plain number < 0 would let through.
    if (value.empty() || end != value.c_str() + value.size() || !(number >= 0)) return std::nullopt;
    if (name == "loss" || name == "duplicate" || name == "reorder") {
      if (number > 1) return std::nullopt;
      (name == "loss"        ? impairment.Loss
       : name == "duplicate" ? impairment.Duplicate
                             : impairment.Reorder) = number;
    } else if (name == "delay" || name == "jitter") {
      if (number > 10000) return std::nullopt;
      (name == "delay" ? impairment.DelayMs : impairment.JitterMs) =
          static_cast<std::int64_t>(number);
    } else if (name == "seed") {
      if (number > 1e15) return std::nullopt;
      impairment.Seed = static_cast<std::uint64_t>(number);
    } else {
      return std::nullopt;
    }
  }
  return impairment;
}

std::int64_t Impairer::Due(std::int64_t nowMs) {
  std::int64_t delay = _impairment.DelayMs;
  if (_impairment.JitterMs > 0)
    delay += std::uniform_int_distribution<std::int64_t>(-_impairment.JitterMs,
                                                         _impairment.JitterMs)(_random);
  // Jitter larger than the delay can make the sum negative; the clamp keeps a datagram from being
  // due before nowMs.
  return nowMs + std::max<std::int64_t>(0, delay);
}

ImpairedFate Impairer::Decide(std::int64_t nowMs) {
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  ImpairedFate fate;
  if (chance(_random) < _impairment.Loss) {
    fate.Copies = 0;
    return fate;
  }
  fate.DueMs[0] = Due(nowMs);
  // A reordered datagram is held back past those sent just after it.
  if (chance(_random) < _impairment.Reorder)
    fate.DueMs[0] += _impairment.DelayMs / 2 + _impairment.JitterMs + 10;
  // The second copy draws its own jitter and is not held back, so it can be due before the first.
  // With delay 40 and jitter 20, a reordered first copy is due after 70 to 110 ms, the second
  // after 20 to 60.
  if (chance(_random) < _impairment.Duplicate) {
    fate.Copies = 2;
    fate.DueMs[1] = Due(nowMs);
  }
  return fate;
}

}  // namespace platform::online::wire
