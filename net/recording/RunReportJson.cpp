/*
 * Converts run reports to JSON and back by walking each record's Visit list, so a field listed
 * there is both written and read without a change here. Writing recurses through the Value
 * overloads. Reading recurses through Reader, which fills a default report and tracks its place in
 * the document so that an error can name the value at fault. Text that does not parse and values
 * that do not fit both end in a FormatException.
 */
#include "net/recording/RunReportJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include "net/recording/FormatException.h"

namespace net::RunReportJson {

namespace {

using platform::Json;

// A float read back from a double is the IEEE rounding of it, and a value too
// large for a float becomes infinite rather than undefined.
static_assert(std::numeric_limits<float>::is_iec559);

// Matches a type with a static Visit, which keeps the record overloads below apart from those for
// numbers, texts and arrays.
template <class T>
concept Record = requires(T& record) {
  T::Visit(record, [](const char*, auto&) {});
};

// The shortest decimal that reads back as the same float, so the text is
// the float's, not its longer double's.
Json FloatValue(float value) {
  // For 0.1f the text is "0.1", which is stored as the double 0.1; converting the float directly
  // would store 0.10000000149011612.
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  double shortest = 0;
  const auto read = std::from_chars(text, written.ptr, shortest);
  // Double rounding could in principle land the decimal on the other float.
  if (written.ec != std::errc{} || read.ec != std::errc{} || static_cast<float>(shortest) != value)
    shortest = value;
  return shortest;
}

Json Value(std::int32_t value) { return value; }
Json Value(bool value) { return value; }
Json Value(float value) { return FloatValue(value); }
Json Value(const std::string& value) { return value; }

// Declared ahead because records hold arrays and arrays hold records: the record template below
// calls this one, and argument lookup would not search this namespace for it.
template <class T>
Json Value(const std::vector<T>& values);

template <Record R>
Json Value(const R& record) {
  Json object = Json::object();
  R::Visit(record, [&](const char* key, const auto& field) { object[key] = Value(field); });
  return object;
}

template <class T>
Json Value(const std::vector<T>& values) {
  Json array = Json::array();
  for (const T& value : values) array.push_back(Value(value));
  return array;
}

// Reads into a fresh report, so an absent value is simply left as it is.
class Reader {
 public:
  // The root must be a report itself, never null.
  void Root(const Json& value, RunReport& into) { Element(value, into); }

 private:
  // A null text, array or record keeps its default, while a null number or bool goes on to Element
  // and fails. Array items do not pass through here, so a null item is refused whatever its type.
  template <class T>
  void Field(const Json& value, T& into) {
    if (value.is_null() && Nullable<T>) return;
    Element(value, into);
  }

  template <class T>
  static constexpr bool Nullable = !std::is_arithmetic_v<T>;

  struct Step {
    const char* Key = nullptr;  // null for an array index
    std::size_t Index = 0;
  };

  // Joins the steps into a path: the keys and indexes Players, 1, Build, Kit, 0 become
  // "Players[1].Build.Kit[0]". The path is empty only at the root.
  [[noreturn]] void Fail(const char* must) const {
    std::string path;
    for (const Step& step : _path) {
      if (step.Key != nullptr) {
        if (!path.empty()) path += '.';
        path += step.Key;
      } else {
        path += '[' + std::to_string(step.Index) + ']';
      }
    }
    if (path.empty()) path = "the report";
    throw FormatException("Run report JSON: " + path + " must be " + must + ".");
  }

  void Element(const Json& value, std::int32_t& into) {
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    bool fits = false;
    // Unsigned values are tested first, as unsigned: 18446744073709551615 read as a signed 64-bit
    // number would be -1 and seem to fit. A number stored as floating point, such as 3.0, matches
    // neither branch and is refused.
    if (value.is_number_unsigned()) {
      fits = value.get<std::uint64_t>() <= static_cast<std::uint64_t>(high);
    } else if (value.is_number_integer()) {
      const auto number = value.get<std::int64_t>();
      fits = number >= low && number <= high;
    }
    if (!fits) Fail("a whole number from -2147483648 to 2147483647");
    into = static_cast<std::int32_t>(value.get<std::int64_t>());
  }

  void Element(const Json& value, float& into) {
    // Anything but a number becomes NaN, so the one finite check refuses it together with values
    // too large for a float, such as 1e39.
    const float number = value.is_number() ? static_cast<float>(value.get<double>())
                                           : std::numeric_limits<float>::quiet_NaN();
    if (!std::isfinite(number)) Fail("a number within the range of a 32-bit float");
    into = number;
  }

  void Element(const Json& value, bool& into) {
    if (!value.is_boolean()) Fail("true or false");
    into = value.get<bool>();
  }

  void Element(const Json& value, std::string& into) {
    if (!value.is_string()) Fail("a text");
    into = value.get<std::string>();
  }

  template <class T>
  void Element(const Json& value, std::vector<T>& into) {
    if (!value.is_array()) Fail("an array");
    // New items start from their defaults, which is what a record in the array keeps for its
    // absent fields.
    into.resize(value.size());
    for (std::size_t i = 0; i < into.size(); ++i) {
      // Every push is matched by a pop once the value is read. A throw skips the pop, which does
      // no harm because FromJson makes a new Reader for each report.
      _path.push_back({nullptr, i});
      Element(value[i], into[i]);
      _path.pop_back();
    }
  }

  template <Record R>
  void Element(const Json& value, R& into) {
    if (!value.is_object()) Fail("an object");
    // The walk follows the record's list, not the JSON object, so key order does not matter and
    // unknown keys are ignored.
    R::Visit(into, [&](const char* key, auto& field) {
      const auto found = value.find(key);
      if (found == value.end()) return;
      _path.push_back({key, 0});
      Field(*found, field);
      _path.pop_back();
    });
  }

  std::vector<Step> _path;
};

}  // namespace

Json ToJson(const RunReport& report) { return Value(report); }
Json ToJson(const RunReportPlayer& player) { return Value(player); }
Json ToJson(const RunReportBuild& build) { return Value(build); }
Json FloatJson(float value) { return FloatValue(value); }

std::string Write(const RunReport& report) {
  return platform::WriteJson(ToJson(report), platform::JsonStyle::Compact);
}

RunReport FromJson(const Json& value) {
  RunReport report;
  // Starting at Element instead of Field makes a null root fail with "the report must be an
  // object".
  Reader().Root(value, report);
  return report;
}

RunReport Read(std::string_view text) {
  const std::optional<Json> value = platform::ParseJson(text);
  // ParseJson reports bad text by an empty result; turning it into a FormatException gives callers
  // one type to catch for bad text and for bad values.
  if (!value) throw FormatException("Run report JSON: the text is not valid JSON.");
  return FromJson(*value);
}

}  // namespace net::RunReportJson
