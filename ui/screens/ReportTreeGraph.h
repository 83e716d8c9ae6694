#pragma once
// The run report's learned tree drawn by the skill tree screen's graph,
// read-only: learned nodes lit, the rest locked, the start node as the tree
// screen draws it.
#include <memory>

#include "ui/kit/IconCatalogs.h"
#include "ui/reports/RunReportTree.h"

namespace sim {
class SkillTree;
}

namespace ui {

std::unique_ptr<RunReportTree::Graph> MakeReportTreeGraph(const sim::SkillTree& tree,
                                                          const AbilityIcons* abilities,
                                                          const RunIcons* icons);
// Installs MakeReportTreeGraph as the report's graph unless one is installed.
void InstallReportTreeGraph();

}  // namespace ui
