/*
 * Checks how simulation phases and operations are reported to optional observers, and pins the
 * numeric values of selected enumerators. The fixture starts each test with both observers empty.
 * Tests then install lambdas that record calls in local vectors, trigger a report, and compare the
 * recorded sequence including its order.
 */
#include "sim/core/SimulationDiagnostics.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace sim {
namespace {

namespace D = SimulationDiagnostics;

// The observers are process-wide: every test puts back what it found.
class SimulationDiagnostics : public ::testing::Test {
 protected:
  void SetUp() override {
    _phase = D::Observer;
    _operation = D::OperationObserver;
    D::Observer = nullptr;
    D::OperationObserver = nullptr;
  }
  // The test's lambdas refer to vectors that died with the test body, so they must be replaced
  // here before anything reports again.
  void TearDown() override {
    D::Observer = std::move(_phase);
    D::OperationObserver = std::move(_operation);
  }

 private:
  std::function<void(SimProfilePhase)> _phase;
  std::function<void(SimProfileOperation, bool)> _operation;
};

using Call = std::pair<SimProfileOperation, bool>;

TEST_F(SimulationDiagnostics, PhaseReachesTheObserverWhenOneIsSet) {
  // Calling an empty std::function throws std::bad_function_call, so this line fails the test if
  // Phase stops tolerating an unset observer.
  D::Phase(SimProfilePhase::Hits);  // nobody listens: nothing happens
  std::vector<SimProfilePhase> heard;
  D::Observer = [&](SimProfilePhase phase) { heard.push_back(phase); };
  D::Phase(SimProfilePhase::Setup);
  D::Phase(SimProfilePhase::EnemyAllyFlow);
  EXPECT_EQ(heard,
            (std::vector<SimProfilePhase>{SimProfilePhase::Setup, SimProfilePhase::EnemyAllyFlow}));
}

TEST_F(SimulationDiagnostics, OperationScopeBracketsTheOperation) {
  std::vector<Call> calls;
  D::OperationObserver = [&](SimProfileOperation op, bool begins) {
    calls.emplace_back(op, begins);
  };
  {
    D::OperationScope scope(SimProfileOperation::FlowFlood);
    // Checked while the scope is alive, so the begin call must come from construction; the false
    // entry may appear only after the closing brace.
    EXPECT_EQ(calls, (std::vector<Call>{{SimProfileOperation::FlowFlood, true}}));
  }
  EXPECT_EQ(calls, (std::vector<Call>{{SimProfileOperation::FlowFlood, true},
                                      {SimProfileOperation::FlowFlood, false}}));
}

TEST_F(SimulationDiagnostics, OperationScopeKeepsTheObserverCurrentWhenMade) {
  std::vector<Call> first;
  std::vector<Call> second;
  D::OperationObserver = [&](SimProfileOperation op, bool begins) {
    first.emplace_back(op, begins);
  };
  {
    D::OperationScope scope(SimProfileOperation::GridBuild);
    // Swapped while the scope is open: its end call must still go to first, otherwise one observer
    // would see a begin without an end and the other an end without a begin.
    D::OperationObserver = [&](SimProfileOperation op, bool begins) {
      second.emplace_back(op, begins);
    };
  }
  EXPECT_EQ(first, (std::vector<Call>{{SimProfileOperation::GridBuild, true},
                                      {SimProfileOperation::GridBuild, false}}));
  EXPECT_TRUE(second.empty());

  // Made without an observer, it stays silent even if one arrives later.
  D::OperationObserver = nullptr;
  {
    D::OperationScope scope(SimProfileOperation::DashRecovery);
    D::OperationObserver = [&](SimProfileOperation op, bool begins) {
      second.emplace_back(op, begins);
    };
  }
  EXPECT_TRUE(second.empty());
}

// Spot checks at several positions catch renumbering: an enumerator inserted ahead of SpawnEnemy
// that shifts it from 12 to 13 fails here.
TEST_F(SimulationDiagnostics, NumbersAreFixed) {
  EXPECT_EQ(static_cast<int>(SimProfilePhase::End), 0);
  EXPECT_EQ(static_cast<int>(SimProfilePhase::Events), 25);
  EXPECT_EQ(static_cast<int>(SimProfilePhase::EnemyAllyFlow), 30);
  EXPECT_EQ(static_cast<int>(SimProfileOperation::NavigationRefresh), 0);
  EXPECT_EQ(static_cast<int>(SimProfileOperation::SpawnEnemy), 12);
  EXPECT_EQ(static_cast<int>(SimProfileOperation::DashRecovery), 18);
}

}  // namespace
}  // namespace sim
