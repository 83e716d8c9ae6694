#pragma once
// The answers of the bots' own path questions (the step toward a goal, the
// step that keeps a range from a threat, and how many escape headings round
// a point are open) since the navigation last changed. Its answers are a
// function of the question and of what it was refreshed with, and its
// revision moves on every real change, so a question asked again of the
// same revision is answered from here: a goal chosen as reachable and then
// walked to, or a bot and its target standing still from one tick to the
// next. A fixed table: a question whose slot holds another overwrites it,
// and nothing is allocated after it is made.
#include <array>
#include <cstddef>
#include <cstdint>

#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

class BotPathMemo {
 public:
  enum class Kind : std::uint8_t { Toward, TowardBlocked, Reposition, Open };

  // ask() puts the question to the navigation at `revision`; `range` is the
  // range a reposition keeps, zero for a step toward a goal.
  template <typename Ask>
  Vec2 Answer(std::int32_t revision, Kind kind, Vec2 from, Vec2 to, SimScalar range,
              const Ask& ask) {
    Entry& entry = _entries[Hash(kind, from, to, range) & (kSlots - 1)];
    if (entry.Held && entry.Revision == revision && entry.Asked == kind && entry.From == from &&
        entry.To == to && entry.Range == range)
      return entry.Step;
    const Vec2 step = ask();
    entry = {from, to, range, step, revision, kind, true};
    return step;
  }

  // count() is how many escape headings round `point` are open, up to
  // `enough`, at `revision`.
  template <typename Count>
  int Open(std::int32_t revision, Vec2 point, int enough, const Count& count) {
    const Vec2 answer = Answer(revision, Kind::Open, point, Vec2::Zero, SimScalar(enough),
                               [&] { return Vec2(SimScalar::FromRaw(count()), SimScalar::Zero); });
    return static_cast<int>(answer.X.Raw);
  }

 private:
  static constexpr std::size_t kSlots = 256;
  struct Entry {
    Vec2 From{};
    Vec2 To{};
    SimScalar Range{};
    Vec2 Step{};
    std::int32_t Revision = 0;
    Kind Asked = Kind::Toward;
    bool Held = false;
  };

  static std::size_t Hash(Kind kind, Vec2 from, Vec2 to, SimScalar range) {
    // The splitmix64 finaliser's multipliers over the raw words.
    std::uint64_t h = static_cast<std::uint64_t>(from.X.Raw) ^ static_cast<std::uint64_t>(kind);
    h = (h ^ (h >> 31) ^ static_cast<std::uint64_t>(from.Y.Raw)) * 0xBF58476D1CE4E5B9u;
    h = (h ^ (h >> 29) ^ static_cast<std::uint64_t>(to.X.Raw)) * 0x94D049BB133111EBu;
    h = (h ^ (h >> 32) ^ static_cast<std::uint64_t>(to.Y.Raw)) * 0xBF58476D1CE4E5B9u;
    h = (h ^ (h >> 29) ^ static_cast<std::uint64_t>(range.Raw)) * 0x94D049BB133111EBu;
    return static_cast<std::size_t>(h ^ (h >> 31));
  }

  std::array<Entry, kSlots> _entries{};
};

}  // namespace sim
