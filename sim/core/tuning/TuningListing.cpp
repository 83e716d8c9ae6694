/*
 * Gathers tuning constants into one Listing and sorts their raw values by name. ListAll passes a
 * single Listing through the area functions, whose Add calls store scalars as rows but merely
 * count integers and tables of integers. SortedScalars orders a copy of those rows.
 */
#include "sim/core/tuning/TuningListing.h"

#include <algorithm>
#include <string>

namespace sim::Tuning {

void Listing::Add(std::string_view name, SimScalar value) {
  _scalars.push_back(ListedScalar{std::string(name), value.Raw});
  ++_scalarCount;
}

void Listing::Add(std::string_view, int) { ++_integerCount; }

void Listing::Add(std::string_view name, std::span<const SimScalar> table) {
  for (std::size_t i = 0; i < table.size(); ++i)
    _scalars.push_back(
        ListedScalar{std::string(name) + "[" + std::to_string(i) + "]", table[i].Raw});
  // A table counts once however many rows it adds, and _scalarCount leaves those rows out, so
  // Scalars() can be longer than ScalarCount().
  ++_tableCount;
}

void Listing::Add(std::string_view, std::span<const int>) { ++_tableCount; }

void Listing::AddNested(std::string_view) { ++_tableCount; }

const std::vector<ListedScalar>& Listing::Scalars() const { return _scalars; }
int Listing::ScalarCount() const { return _scalarCount; }
int Listing::IntegerCount() const { return _integerCount; }
int Listing::TableCount() const { return _tableCount; }

Listing ListAll() {
  Listing listing;
  ListCore(listing);
  ListSpells(listing);
  ListShop(listing);
  ListBossStaging(listing);
  ListBosses(listing);
  return listing;
}

namespace {

// "X[12]" splits into "X" and 12; a plain name has index -1 so it sorts first.
struct SortKey {
  std::string_view Base;
  long long Index = -1;
};

// Base is a view into name, so a key must not outlive the string it was made from.
SortKey KeyOf(const std::string& name) {
  const std::size_t open = name.find('[');
  if (open == std::string::npos) return SortKey{name, -1};
  long long index = 0;
  for (std::size_t i = open + 1; i < name.size() && name[i] != ']'; ++i)
    index = index * 10 + (name[i] - '0');
  return SortKey{std::string_view(name).substr(0, open), index};
}

}  // namespace

std::vector<ListedScalar> SortedScalars() {
  // Copies the rows, since Scalars() refers into a temporary Listing that is destroyed at the end
  // of this statement.
  std::vector<ListedScalar> scalars = ListAll().Scalars();
  std::sort(scalars.begin(), scalars.end(), [](const ListedScalar& a, const ListedScalar& b) {
    const SortKey ka = KeyOf(a.Name);
    const SortKey kb = KeyOf(b.Name);
    if (ka.Base != kb.Base) return ka.Base < kb.Base;
    // Compared as numbers, X[2] comes before X[10]; text order would reverse them.
    if (ka.Index != kb.Index) return ka.Index < kb.Index;
    return a.Raw < b.Raw;  // names are unique; this only keeps the order total
  });
  return scalars;
}

}  // namespace sim::Tuning
