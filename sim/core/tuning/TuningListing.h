#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/core/SimScalar.h"

namespace sim::Tuning {

// One listed scalar by raw value; Name is "X" or "X[i]" for a table entry.
struct ListedScalar {
  std::string Name;
  std::int64_t Raw = 0;
};

// Every Tuning member by name, for the print tool and the tests.
class Listing {
 public:
  void Add(std::string_view name, SimScalar value);
  void Add(std::string_view name, int value);
  void Add(std::string_view name, std::span<const SimScalar> table);
  void Add(std::string_view name, std::span<const int> table);
  void AddNested(std::string_view name);  // a table of tables or of bools: counted, not printed

  const std::vector<ListedScalar>& Scalars()
      const;  // scalars and scalar-table entries, in the order added
  int ScalarCount() const;
  int IntegerCount() const;
  int TableCount() const;

 private:
  std::vector<ListedScalar> _scalars;
  int _scalarCount = 0;
  int _integerCount = 0;
  int _tableCount = 0;
};

#define VELMORA_LIST_TUNING(listing, name) (listing).Add(#name, ::sim::Tuning::name)

void ListCore(Listing& listing);         // TuningCoreListing.cpp
void ListSpells(Listing& listing);       // TuningSpellsListing.cpp
void ListShop(Listing& listing);         // TuningShopListing.cpp
void ListBossStaging(Listing& listing);  // TuningBossStagingListing.cpp
void ListBosses(Listing& listing);       // TuningBossesListing.cpp

Listing ListAll();  // every area in declaration order
std::vector<ListedScalar>
SortedScalars();  // ListAll().Scalars() sorted by name (then index as number)

}  // namespace sim::Tuning
