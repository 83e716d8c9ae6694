/*
 * Turns report figures into text by rounding them first and then printing with snprintf, whose
 * decimal mark Dotted evens out.
 */
#include "ui/reports/ReportText.h"

#include <cmath>
#include <cstdio>

namespace ui::ReportText {
namespace {

// Whatever decimal mark the C locale of the process uses becomes ".".
std::string Dotted(const char* text) {
  std::string out = text;
  // In "33,3%" only the comma is replaced.
  for (char& c : out)
    if (!(c >= '0' && c <= '9') && c != '-' && c != '%') c = '.';
  return out;
}

}  // namespace

std::string Number(double value) {
  // Written as a negated test so that NaN also reads 0.
  if (!(value > 0.0)) return "0";
  const double whole = std::round(value);
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.0f", whole);
  const std::string plain = digits;
  std::string out;
  const std::size_t n = plain.size();
  for (std::size_t i = 0; i < n; ++i) {
    // For 12480 the comma goes in at i = 2, where three digits remain.
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += plain[i];
  }
  return out;
}

std::string Percent(double amount, double total) {
  const double share = total > 0.0 ? amount / total * 100.0 : 0.0;
  const double tenths = std::round(share * 10.0);
  char text[64];
  // 1 of 2 gives 500 tenths and "50%"; 1 of 3 gives 333 and "33.3%".
  if (std::fmod(tenths, 10.0) == 0.0)
    std::snprintf(text, sizeof text, "%.0f%%", tenths / 10.0);
  else
    std::snprintf(text, sizeof text, "%.1f%%", tenths / 10.0);
  std::string out = Dotted(text);
  // A tiny negative share rounds to minus zero.
  return out == "-0%" ? "0%" : out;
}

std::string OneDecimal(double value) {
  char text[64];
  // Rounding first sends 0.25 to "0.3"; printf alone would round that tie to "0.2".
  std::snprintf(text, sizeof text, "%.1f", std::round(value * 10.0) / 10.0);
  return Dotted(text);
}

}  // namespace ui::ReportText
