#pragma once
// Text from outside that does not have the form it must have: a report or a
// record that cannot be read as one. The message says what was wrong.
#include <string>

#include "sim/core/Errors.h"

namespace net {

class FormatException : public sim::Exception {
 public:
  using sim::Exception::Exception;
};

}  // namespace net
