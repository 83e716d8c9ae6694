#pragma once
// The face that the reaction code sees of anything that can take part in an
// elemental reaction.
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"

namespace sim {

class IReactor {
 public:
  virtual ~IReactor() = default;

  virtual int GetId() const = 0;
  virtual sim::Element GetElement() const = 0;
  virtual ReactedState GetReacted() const = 0;
  virtual void SetReacted(ReactedState value) = 0;
  virtual SimScalar GetReactionB() const = 0;
  virtual void SetReactionB(SimScalar value) = 0;
  virtual SimScalar GetReactionC() const = 0;
  virtual void SetReactionC(SimScalar value) = 0;

 protected:
  IReactor() = default;
  IReactor(const IReactor&) = default;
  IReactor& operator=(const IReactor&) = default;
};

}  // namespace sim
