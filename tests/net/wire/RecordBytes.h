#pragma once
// A record written into exactly its bytes, and read back from all of them,
// for the record kinds whose functions take the record by address.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "net/wire/BossRecords.h"
#include "net/wire/EntityRecords.h"
#include "net/wire/GameRecords.h"
#include "net/wire/MinorRecords.h"

namespace wire_testing {

using Bytes = std::vector<std::uint8_t>;

// Spare bytes are 0xEE, so a short write shows.
template <class R>
Bytes Record(const R& record) {
  Bytes b(static_cast<std::size_t>(net::WorldSnapshot::GameRecordBytes(&record)), 0xEE);
  EXPECT_EQ(net::WorldSnapshot::WriteGameRecord(&record, b, 0), static_cast<int>(b.size()));
  return b;
}

template <class R>
int Read(R& into, const Bytes& b) {
  return net::WorldSnapshot::ReadGameRecordInto(&into, b, 0, static_cast<int>(b.size()));
}

}  // namespace wire_testing
