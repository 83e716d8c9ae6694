#pragma once
// Printing, comparing and filling records through their field lists, so a
// test that checks a copy, a snapshot or a printout sees every field,
// including ones added after the test was written.
//
// FieldsText(r): "{Id=3, Position=(1, -2.5 [raw -0x280000000]), ...}"; gtest
// prints the records below the same way, after the record's name.
// SameFields(a, b): an assertion naming each field path that differs.
// FillFields(r): gives every field a value unlike the one it had; shared
// objects, const fields and missing owned parts are left as they are.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "sim/core/IdSet.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalar.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/FieldList.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/PendingSplit.h"
#include "sim/core/records/PickupState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/records/WardenState.h"

namespace sim_testing {

namespace fields_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};

template <class T>
constexpr bool IsSequence = IsVector<T>::value || IsArray<T>::value;

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

using sim::IsOwned;
using sim::IsOwnedList;

// Immutable objects a record shares by pointer; their identity is the value.
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<const T>> : std::true_type {};

inline std::string Join(const std::string& path, std::string_view name) {
  return path.empty() ? std::string(name) : path + "." + std::string(name);
}

inline void WriteScalar(std::ostream& os, sim::SimScalar value) {
  // Whole numbers are exact as text; anything else also shows its raw bits.
  if (value.Raw % sim::SimScalar::Scale == 0) {
    os << value.Raw / sim::SimScalar::Scale;
    return;
  }
  const std::uint64_t magnitude = value.Raw < 0 ? 0 - static_cast<std::uint64_t>(value.Raw)
                                                : static_cast<std::uint64_t>(value.Raw);
  os << sim::ToString(value) << " [raw " << (value.Raw < 0 ? "-" : "") << "0x" << std::hex
     << std::uppercase << magnitude << std::dec << std::nouppercase << "]";
}

template <class T>
void Write(std::ostream& os, const T& value);

template <class T>
void WriteSequence(std::ostream& os, const T& values) {
  os << "[";
  bool first = true;
  for (const auto& item : values) {
    if (!first) os << ", ";
    first = false;
    Write(os, item);
  }
  os << "]";
}

template <class T>
void Write(std::ostream& os, const T& value) {
  if constexpr (std::is_same_v<T, sim::Vec2>) {
    os << "(";
    WriteScalar(os, value.X);
    os << ", ";
    WriteScalar(os, value.Y);
    os << ")";
  } else if constexpr (sim::HasFields<T>) {
    os << "{";
    bool first = true;
    T::Fields(
        [&](const char* name, const auto& field) {
          if (!first) os << ", ";
          first = false;
          os << name << "=";
          Write(os, field);
        },
        value);
    os << "}";
  } else if constexpr (std::is_same_v<T, sim::SimScalar>) {
    WriteScalar(os, value);
  } else if constexpr (std::is_same_v<T, bool>) {
    os << (value ? "true" : "false");
  } else if constexpr (std::is_enum_v<T>) {
    if constexpr (requires { NameOf(value); }) {
      const std::string_view name = NameOf(value);
      if (!name.empty()) {
        os << name;
        return;
      }
    }
    os << static_cast<std::int64_t>(static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_integral_v<T>) {
    os << static_cast<std::int64_t>(value);
  } else if constexpr (IsSequence<T> || std::is_same_v<T, sim::IdSet>) {
    WriteSequence(os, value);
  } else if constexpr (IsOptional<T>::value || IsOwned<T>::value) {
    if (value) {
      Write(os, *value);
    } else {
      os << "none";
    }
  } else if constexpr (IsShared<T>::value) {
    if (value) {
      os << "shared@" << static_cast<const void*>(value.get());
    } else {
      os << "none";
    }
  } else {
    static_assert(sizeof(T) == 0, "no text for this field type");
  }
}

template <class T>
void Diff(const std::string& path, const T& a, const T& b, std::vector<std::string>& out) {
  if constexpr (sim::HasFields<T>) {
    T::Fields(
        [&](const char* name, const auto& x, const auto& y) { Diff(Join(path, name), x, y, out); },
        a, b);
  } else if constexpr (IsSequence<T>) {
    if (a.size() != b.size()) {
      std::ostringstream os;
      os << path << ": " << a.size() << " items vs " << b.size();
      out.push_back(os.str());
      return;
    }
    for (std::size_t i = 0; i < a.size(); ++i)
      Diff(path + "[" + std::to_string(i) + "]", a[i], b[i], out);
  } else if constexpr (IsOptional<T>::value || IsOwned<T>::value) {
    if (a && b) {
      Diff(path, *a, *b, out);
    } else if (static_cast<bool>(a) != static_cast<bool>(b)) {
      std::ostringstream os;
      os << path << ": " << (a ? "set" : "none") << " vs " << (b ? "set" : "none");
      out.push_back(os.str());
    }
  } else {
    if (a == b) return;
    std::ostringstream os;
    os << path << ": ";
    Write(os, a);
    os << " vs ";
    Write(os, b);
    out.push_back(os.str());
  }
}

// Each leaf moves by a different step, so no two fields end up alike by chance.
class Filler {
 public:
  template <class T>
  void Fill(T& value) {
    if constexpr (IsShared<T>::value || std::is_const_v<T>) {
      // Shared objects are never changed through a record, and const fields
      // are the constructor's.
    } else if constexpr (sim::HasFields<T>) {
      T::Fields([&](const char*, auto& field) { Fill(field); }, value);
    } else if constexpr (std::is_same_v<T, sim::SimScalar>) {
      value = sim::SimScalar::FromRaw(value.Raw + Step());
    } else if constexpr (std::is_same_v<T, bool>) {
      value = !value;
    } else if constexpr (std::is_enum_v<T>) {
      using U = std::underlying_type_t<T>;
      value =
          static_cast<T>(static_cast<U>(static_cast<U>(value) + static_cast<U>(1 + Step() % 100)));
    } else if constexpr (std::is_integral_v<T>) {
      value = static_cast<T>(value + static_cast<T>(Step() % 100 + 1));
    } else if constexpr (IsOwnedList<T>::value) {
      for (auto& item : value) Fill(item);
    } else if constexpr (IsVector<T>::value) {
      value.emplace_back();
      Fill(value.back());
    } else if constexpr (IsOptional<T>::value) {
      if (!value) value.emplace();
      Fill(*value);
    } else if constexpr (IsOwned<T>::value) {
      // Only what is there: how to make a missing one is the test's to say.
      if (value) Fill(*value);
    } else if constexpr (IsArray<T>::value) {
      for (auto& item : value) Fill(item);
    } else if constexpr (std::is_same_v<T, sim::IdSet>) {
      int id = 1;
      for (const int present : value) id = present + 1;
      value.Add(id + static_cast<int>(Step()));
    } else {
      static_assert(sizeof(T) == 0, "no way to fill this field type");
    }
  }

 private:
  std::int64_t Step() { return _next++; }

  std::int64_t _next = 1;
};

}  // namespace fields_detail

template <sim::HasFields R>
std::string FieldsText(const R& record) {
  std::ostringstream os;
  fields_detail::Write(os, record);
  return os.str();
}

// Every field path at which a and b differ, with both values.
template <sim::HasFields R>
std::vector<std::string> DifferingFields(const R& a, const R& b) {
  std::vector<std::string> out;
  fields_detail::Diff("", a, b, out);
  return out;
}

template <sim::HasFields R>
::testing::AssertionResult SameFields(const R& a, const R& b) {
  const std::vector<std::string> differ = DifferingFields(a, b);
  if (differ.empty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "fields differ:";
  for (const std::string& line : differ) failure << "\n  " << line;
  return failure;
}

template <sim::HasFields R>
void FillFields(R& record) {
  fields_detail::Filler().Fill(record);
}

}  // namespace sim_testing

// What gtest prints for a record: every listed field.
namespace sim {

#define SIM_TESTING_PRINT_FIELDS(R)                        \
  inline void PrintTo(const R& record, std::ostream* os) { \
    *os << #R << ::sim_testing::FieldsText(record);        \
  }
SIM_TESTING_PRINT_FIELDS(PlayerState)
SIM_TESTING_PRINT_FIELDS(EnemyState)
SIM_TESTING_PRINT_FIELDS(EffectState)
SIM_TESTING_PRINT_FIELDS(HostileState)
SIM_TESTING_PRINT_FIELDS(HazardState)
SIM_TESTING_PRINT_FIELDS(EffigyState)
SIM_TESTING_PRINT_FIELDS(OrbitState)
SIM_TESTING_PRINT_FIELDS(PickupState)
SIM_TESTING_PRINT_FIELDS(EnemyDeliveryState)
SIM_TESTING_PRINT_FIELDS(PendingSplit)
SIM_TESTING_PRINT_FIELDS(BossState)
SIM_TESTING_PRINT_FIELDS(WardenState)
SIM_TESTING_PRINT_FIELDS(LichState)
SIM_TESTING_PRINT_FIELDS(HoundState)
SIM_TESTING_PRINT_FIELDS(RunState)
SIM_TESTING_PRINT_FIELDS(RunPlayer)
SIM_TESTING_PRINT_FIELDS(RunStats)
SIM_TESTING_PRINT_FIELDS(PracticeState)
SIM_TESTING_PRINT_FIELDS(DummyMeter)
SIM_TESTING_PRINT_FIELDS(HubState)
#undef SIM_TESTING_PRINT_FIELDS

}  // namespace sim
