#pragma once
// A report or a run the archive will not take, with the reason to show the
// player. A kind of FormatException, so callers that only care that a
// document was unreadable need not tell the two apart.
#include "net/recording/FormatException.h"

namespace net {

class RunArchiveRejectedException : public FormatException {
 public:
  using FormatException::FormatException;
};

}  // namespace net
