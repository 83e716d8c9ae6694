#pragma once
// Matchers that assert a simulation failure exactly: its type, its message
// and, when the failure names one, its parameter.
#include <gmock/gmock.h>

#include <string>

#include "sim/core/Errors.h"
#include "sim/core/Shapes.h"

namespace sim_testing {

template <class E>
auto ThrowsSim(const std::string& message) {
  return ::testing::Throws<E>(::testing::Property(&E::Message, ::testing::Eq(message)));
}

template <class E>
auto ThrowsSim(const std::string& message, const std::string& paramName) {
  return ::testing::Throws<E>(
      ::testing::AllOf(::testing::Property(&E::Message, ::testing::Eq(message)),
                       ::testing::Property(&E::ParamName, ::testing::Eq(paramName))));
}

// A capsule with exactly these ends and radius.
inline auto IsCapsule(const sim::Capsule& expected) {
  return ::testing::AllOf(::testing::Field("A", &sim::Capsule::A, expected.A),
                          ::testing::Field("B", &sim::Capsule::B, expected.B),
                          ::testing::Field("Radius", &sim::Capsule::Radius, expected.Radius));
}

}  // namespace sim_testing

using sim_testing::ThrowsSim;
