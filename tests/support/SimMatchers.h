#pragma once
// Matchers that assert a simulation failure exactly: its type, its message
// and, when the failure names one, its parameter.
#include <gmock/gmock.h>

#include <string>

#include "sim/core/Errors.h"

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

}  // namespace sim_testing

using sim_testing::ThrowsSim;
