#pragma once
// The report screens' figures: "," thousands, at most one decimal in
// percentages, whatever the process locale.
#include <string>

namespace ui::ReportText {

// Rounded half away from zero; below 0 reads 0 ("12,480").
std::string Number(double value);
// amount / total as a percentage with at most one decimal; 0% without a total.
std::string Percent(double amount, double total);
// Exactly one decimal ("9.0").
std::string OneDecimal(double value);

}  // namespace ui::ReportText
