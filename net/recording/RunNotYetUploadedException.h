#pragma once
// A guest's claim reached the run archive before the host's upload of that
// run. Only claims wait and try again on it.
#include "sim/core/Errors.h"

namespace net {

class RunNotYetUploadedException : public sim::InvalidOperationException {
 public:
  using sim::InvalidOperationException::InvalidOperationException;
};

}  // namespace net
