#pragma once
// Seeds and reads for the record kinds whose functions take the record by
// address: a seed is one selector byte, then the record's body.
#include <cstdint>
#include <span>

#include "net/wire/BossRecords.h"
#include "net/wire/EntityRecords.h"
#include "net/wire/GameRecords.h"
#include "net/wire/MinorRecords.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

template <class R>
Bytes Seed(std::uint8_t selector, const R& record) {
  Bytes b(static_cast<std::size_t>(net::WorldSnapshot::GameRecordBytes(&record)) + 1);
  b[0] = selector;
  net::WorldSnapshot::WriteGameRecord(&record, std::span<std::uint8_t>(b).subspan(1), 0);
  return b;
}

// Into a fresh object, as a guest reads into staging.
template <class R>
void Read(std::span<const std::uint8_t> body) {
  R into;
  net::WorldSnapshot::ReadGameRecordInto(&into, body, 0, static_cast<int>(body.size()));
}

}  // namespace fuzz
