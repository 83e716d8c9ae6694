/*
 * Writes a record as {key=value key=value}, a vector as [a, b] and a string in quotes. The record
 * overload walks R::Visit and calls Print on each field, which leads back to itself for nested
 * records and to the vector overload for lists. The PrintTo functions hand whole records to it for
 * GoogleTest.
 */
#pragma once
// Test output of report records, field by field from their Visit lists, so a
// failed comparison shows which field differs.
#include <iomanip>
#include <ostream>
#include <string>
#include <vector>

#include "net/recording/RunReport.h"

namespace net {

namespace report_printing {

inline void Print(std::ostream& out, std::int32_t value) { out << value; }
inline void Print(std::ostream& out, bool value) { out << (value ? "true" : "false"); }
// Nine digits tell any two floats apart.
inline void Print(std::ostream& out, float value) { out << std::setprecision(9) << value; }
inline void Print(std::ostream& out, const std::string& value) { out << '"' << value << '"'; }

// Declared ahead because the record overload calls it for vector fields, and argument-dependent
// lookup would search std and the element's namespace but not report_printing.
template <class T>
void Print(std::ostream& out, const std::vector<T>& values);

template <class R>
requires requires(const R& record) {
  R::Visit(record, [](const char*, const auto&) {});
}
void Print(std::ostream& out, const R& record) {
  out << '{';
  // Empty before the first field, then a space; the lambda changes it by reference.
  const char* separator = "";
  R::Visit(record, [&](const char* key, const auto& field) {
    out << separator << key << '=';
    Print(out, field);
    separator = " ";
  });
  out << '}';
}

template <class T>
void Print(std::ostream& out, const std::vector<T>& values) {
  out << '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out << ", ";
    Print(out, values[i]);
  }
  out << ']';
}

}  // namespace report_printing

// These overloads sit in namespace net because GoogleTest finds PrintTo through the record's own
// namespace.
inline void PrintTo(const RunReport& r, std::ostream* out) { report_printing::Print(*out, r); }
inline void PrintTo(const RunReportPlayer& r, std::ostream* out) {
  report_printing::Print(*out, r);
}
inline void PrintTo(const RunReportBuild& r, std::ostream* out) { report_printing::Print(*out, r); }
inline void PrintTo(const RunReportSource& r, std::ostream* out) {
  report_printing::Print(*out, r);
}
inline void PrintTo(const RunReportCheckpoint& r, std::ostream* out) {
  report_printing::Print(*out, r);
}

}  // namespace net
