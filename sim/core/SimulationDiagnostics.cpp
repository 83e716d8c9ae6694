/*
 * Forwards profiler marks to the installed observers and skips empty ones.
 */
#include "sim/core/SimulationDiagnostics.h"

#include <utility>

namespace sim::SimulationDiagnostics {

std::function<void(SimProfilePhase)> Observer;
std::function<void(SimProfileOperation, bool)> OperationObserver;

void Phase(SimProfilePhase phase) {
  if (Observer) Observer(phase);
}

// Holding a copy keeps the closing call working even if the global is replaced or emptied
// meanwhile.
OperationScope::OperationScope(SimProfileOperation operation)
    : _operation(operation), _observer(OperationObserver) {
  if (_observer) _observer(_operation, true);
}

OperationScope::~OperationScope() {
  if (_observer) _observer(_operation, false);
}

}  // namespace sim::SimulationDiagnostics
