/*
 * Plays a bot run in a live simulation and builds the matching recording in memory as it goes, so
 * the fuzz targets start from well-formed input. Record drives the run and passes each payload to
 * AppendFrame, which adds it to the file behind the prologue. The header payload and the chunks
 * before deflating are also kept on their own, for targets that read those layers directly.
 */
#pragma once
// Recordings of seeded bot runs, written with the project's record writer
// and frame layout the way the game writes them: a checkpoint closes a
// chunk at every multiple of 300 ticks and when the run is over, and the
// end frame closes the file.
#include <cstdint>
#include <vector>

#include "net/recording/RunRecordWriter.h"
#include "net/recording/RunRecordingFormat.h"
#include "net/wire/WorldHash.h"
#include "platform/sys/Deflate.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/common/SeatDriver.h"

namespace fuzz {

namespace RF = net::RunRecordingFormat;

inline void AppendFrame(Bytes& into, net::RunRecordingFrameType type,
                        std::span<const std::uint8_t> payload) {
  const auto head = RF::FrameHead(type, static_cast<std::int32_t>(payload.size()));
  // The checksum covers the payload as stored, so for a chunk it is taken over the deflated bytes,
  // and the head is not part of it.
  const auto crc = RF::CrcOf(payload);
  into.insert(into.end(), head.begin(), head.end());
  into.insert(into.end(), payload.begin(), payload.end());
  into.insert(into.end(), crc.begin(), crc.end());
}

struct Recording {
  Bytes File;
  Bytes Header;               // the header frame's payload
  std::vector<Bytes> Chunks;  // inflated
};

inline Recording Record(std::int32_t seed, int seats, int ticks) {
  std::vector<sim::ClassId> classes;
  // Classes repeat after three seats: four seats get 0, 1, 2, 0.
  for (int i = 0; i < seats; ++i) classes.push_back(static_cast<sim::ClassId>(i % 3));
  sim::Simulation simulation(nullptr, seed);
  simulation.StartRun(seed, classes);
  sim::SimWorld& world = simulation.World();
  // Built after StartRun and before the first Step, so StartHash describes the world the first
  // recorded commands act on.
  net::RunRecordingHeader header{.GameVersion = "fuzz",
                                 .Fingerprint = "",
                                 .RunId = "0123456789abcdef0123456789abcdef",
                                 .BuildKind = net::RunBuildKind::Development,
                                 .WorldSeed = seed,
                                 .RunSeed = seed,
                                 .Classes = classes,
                                 .StartHash = net::WorldHash::Of(world),
                                 .Seats = {}};
  for (int i = 0; i < seats; ++i)
    header.Seats.push_back({.SeatId = i + 1,
                            .ActorId = i + 1,
                            .Kind = net::RunSeatKind::Human,
                            .ClaimedPlayerId = i == 0 ? "player" : ""});
  Recording out;
  out.Header = RF::EncodeHeader(header);
  const auto prologue = RF::Prologue();
  out.File.assign(prologue.begin(), prologue.end());
  AppendFrame(out.File, net::RunRecordingFrameType::Header, out.Header);
  headless::SeatDriver driver(seats);
  net::RunRecordWriter records;
  // Closes the current chunk. The checkpoint goes in first so that it is the chunk's last record,
  // and Clear comes last because both the plain copy and the deflated frame are made from the
  // writer's bytes; without it the next chunk would repeat these records.
  const auto flush = [&] {
    records.Checkpoint(world.Tick, net::WorldHash::Of(world));
    out.Chunks.emplace_back(records.Bytes().begin(), records.Bytes().end());
    Bytes deflated;
    platform::Deflate(records.Bytes(), platform::DeflateDefault, deflated);
    AppendFrame(out.File, net::RunRecordingFrameType::Chunk, deflated);
    records.Clear();
  };
  for (int i = 0; i < ticks && !world.Run->Over; ++i) {
    const std::vector<sim::PlayerCommand>& commands = driver.Commands(world);
    // Commands are recorded before the step that uses them, while the checkpoint in flush hashes
    // the world after it.
    records.Step(commands);
    simulation.Step(commands);
    if (world.Tick % RF::ChunkTicks == 0 || world.Run->Over) flush();
  }
  // Writes the steps left since the last checkpoint; when the loop ended on one, the writer is
  // empty and no extra chunk is added.
  if (records.Length() > 0) flush();
  // Reaching the tick limit with the run still going ends the file as Closed.
  const auto end =
      RF::EndPayload(world.Run->Over ? net::RunEndReason::RunOver : net::RunEndReason::Closed,
                     world.Tick, net::WorldHash::Of(world));
  AppendFrame(out.File, net::RunRecordingFrameType::End, end);
  return out;
}

}  // namespace fuzz
