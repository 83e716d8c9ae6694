// One boss fight staged in its own room through the real backend, with the
// room views as the game adds them, written as a PNG:
//   velmora_boss_room_smoke --boss warden|forge|lich|hound [--out PATH] [--frames N]
// The run is played by the bots (the local seat too), undrawn until the
// boss's telling moment: the Warden's rift slam 40 % into its wind-up, the
// Forge Colossus's first blow a third through its strike, the Lich's
// ice-spear volley half through its wind-up among the grave pillars, the
// Hound's thunder charge 60 % into its wind-up among the bookcases. Only
// the frames about that moment are drawn, under a fixed camera high over the
// arena. The room view must be live with pieces of the boss room's theme
// (and the Lich's grave pillars), and the pixels of the floor round the
// boss and of the walls round the room must differ from the clear colour.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/MathTypes.h"
#include "platform/render/Camera.h"
#include "presentation/kit/ThemeKit.h"
#include "presentation/rooms/RoomView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"

#include "tests/presentation/smoke/BossFightSmoke.h"

namespace {

using boss_smoke::Pixel;
using boss_smoke::Project;
using boss_smoke::Runner;

// A boss's run and the moment of its fight the picture is taken at.
struct Staging {
  std::string_view Name;
  int Seed = 0;
  int BotSeed = 0;
  bool Warden = false;    // the Warden keeps a state of its own
  sim::EnemyKind Kind{};  // the other bosses' body
  sim::RoomTheme Theme{};
  std::vector<sim::AiAttack> Attacks;
  sim::AiStage Stage{};
  float Share = 0.0f;
};

const Staging Bosses[] = {
    {.Name = "warden",
     .Seed = 3,
     .BotSeed = 3,
     .Warden = true,
     .Theme = sim::RoomTheme::Sanctum,
     .Attacks = {sim::AiAttack::RiftSlam},
     .Stage = sim::AiStage::WindUp,
     .Share = 0.4f},
    {.Name = "forge",
     .Seed = 8,
     .BotSeed = 3,
     .Kind = sim::EnemyKind::ForgeBoss,
     .Theme = sim::RoomTheme::Forge,
     .Attacks = {sim::AiAttack::HammerSlam, sim::AiAttack::ForgeSweep, sim::AiAttack::Stomp},
     .Stage = sim::AiStage::Active,
     .Share = 0.34f},
    {.Name = "lich",
     .Seed = 1,
     .BotSeed = 1,
     .Kind = sim::EnemyKind::CatacombBoss,
     .Theme = sim::RoomTheme::Catacomb,
     .Attacks = {sim::AiAttack::IceSpearVolley},
     .Stage = sim::AiStage::WindUp,
     .Share = 0.5f},
    {.Name = "hound",
     .Seed = 2,
     .BotSeed = 2,
     .Kind = sim::EnemyKind::LibraryBoss,
     .Theme = sim::RoomTheme::Library,
     .Attacks = {sim::AiAttack::ThunderCharge},
     .Stage = sim::AiStage::WindUp,
     .Share = 0.6f},
};

// The fighting boss's state machine, body and seat, once it stands.
struct Fight {
  const sim::AiState* Ai = nullptr;
  const sim::EnemyState* Body = nullptr;
  sim::Vec2 Seat{};
};

Fight Fighting(const sim::SimWorld& world, const Staging& boss) {
  if (boss.Warden) {
    const sim::WardenState* s = world.Warden.get();
    const sim::EnemyState* body = s != nullptr ? world.FindEnemy(s->EnemyId) : nullptr;
    return body != nullptr ? Fight{&s->Ai, body, s->Rift} : Fight{};
  }
  const sim::EnemyState* body = boss_smoke::BossBody(world, boss.Kind);
  return body != nullptr ? Fight{&world.Boss->Ai, body, world.Boss->Seat} : Fight{};
}

bool InMoment(const Staging& boss, const sim::AiState& ai) {
  return ai.State.Stage == boss.Stage &&
         std::find(boss.Attacks.begin(), boss.Attacks.end(), ai.State.Attack) != boss.Attacks.end();
}

// How many of the points fall on screen, and how many of those differ from
// the clear colour.
struct Seen {
  long On = 0, Drawn = 0;
};

Seen Differing(const platform::Camera& camera, const std::vector<std::uint8_t>& rgba, int w, int h,
               const std::vector<platform::Vector3>& points) {
  const platform::Color clear = camera.Background();
  Seen seen;
  for (const platform::Vector3& q : points) {
    const Pixel p = Project(camera, q, w, h);
    if (!p.On) continue;
    const std::size_t at = (static_cast<std::size_t>(p.Y) * w + p.X) * 4;
    int apart = 0;
    for (int k = 0; k < 3; ++k)
      apart += std::abs(rgba[at + k] - static_cast<int>(std::lround(clear[k] * 255.0f)));
    ++seen.On;
    seen.Drawn += apart > 6;
  }
  return seen;
}

// The rock cells next to the room's floor, a metre up: where its walls stand.
std::vector<platform::Vector3> WallPoints(const sim::RoomGrid& grid) {
  std::vector<platform::Vector3> points;
  for (int r = 0; r < grid.Rows; ++r)
    for (int c = 0; c < grid.Columns; ++c) {
      if (grid.IsFloor(c, r)) continue;
      const bool edge = grid.IsFloor(c - 1, r) || grid.IsFloor(c + 1, r) ||
                        grid.IsFloor(c, r - 1) || grid.IsFloor(c, r + 1);
      if (edge) points.push_back(game::SimSpace::ToWorld(grid.Centre(c, r), 1.0f));
    }
  return points;
}

// The floor 3 to 9 m round the seat, clear of the boss's body.
std::vector<platform::Vector3> FloorPoints(const sim::RoomGrid& grid, const Fight& fight) {
  std::vector<platform::Vector3> points;
  const float sx = sim::ToSingle(fight.Seat.X), sy = sim::ToSingle(fight.Seat.Y);
  const float bx = sim::ToSingle(fight.Body->Position.X);
  const float by = sim::ToSingle(fight.Body->Position.Y);
  const float keep = sim::ToSingle(fight.Body->Radius) + 1.5f;
  for (float y = -9.0f; y <= 9.0f; y += 0.5f)
    for (float x = -9.0f; x <= 9.0f; x += 0.5f) {
      const float d = std::hypot(x, y);
      if (d < 3.0f || d > 9.0f || std::hypot(sx + x - bx, sy + y - by) < keep) continue;
      const sim::Vec2 at(sim::FromSingle(sx + x), sim::FromSingle(sy + y));
      if (!grid.IsPlain(grid.ColumnOf(at.X), grid.RowOf(at.Y))) continue;
      points.emplace_back(sx + x, 0.0f, sy + y);
    }
  return points;
}

bool Stage(platform::Window& window, const Staging& boss, const std::string& out, int maxFrames) {
  boss_smoke::StartBotRun(window, boss.Seed, boss.BotSeed, true);
  bool fighting = false;
  for (int f = 0; f < maxFrames; ++f) {
    game::SimRunner* runner = Runner();
    const sim::SimWorld* was =
        runner != nullptr && runner->Loop() != nullptr ? &runner->Loop()->World() : nullptr;
    const Fight before = fighting && was != nullptr ? Fighting(*was, boss) : Fight{};
    const bool drawn =
        boss_smoke::DrawIf(window, before.Ai != nullptr && InMoment(boss, *before.Ai) &&
                                       boss_smoke::ShareNear(was->Tick, before.Ai->StateStartTick,
                                                             before.Ai->StateEndTick, boss.Share));
    window.Frame();
    runner = Runner();
    if (runner == nullptr || runner->Loop() == nullptr) continue;
    const sim::SimWorld& world = runner->Loop()->World();
    const Fight fight = Fighting(world, boss);
    platform::Camera* camera = platform::Cameras::Main();
    if (fight.Ai == nullptr || camera == nullptr) continue;
    if (!fighting) {
      fighting = true;
      boss_smoke::OverArena(*camera, fight.Seat);
      continue;
    }
    const sim::AiState& ai = *fight.Ai;
    const float share = static_cast<float>(world.Tick - ai.StateStartTick) /
                        std::max(1, ai.StateEndTick - ai.StateStartTick);
    if (!drawn || !InMoment(boss, ai) || share < boss.Share) continue;
    const presentation::RoomView* room = presentation::RoomView::Find();
    if (room == nullptr || !room->Built() || room->Kit() == nullptr) {
      std::fprintf(stderr, "boss room smoke: no room view drew the %s's room\n", boss.Name.data());
      return false;
    }
    const sim::RoomLayout& layout = *room->Layout();
    const std::size_t pieces = room->Pieces().size();
    const std::size_t pillars = room->GravePillarPieces().size();
    const std::vector<std::uint8_t>& rgba = window.CapturedPixels();
    const int w = window.Width(), h = window.Height();
    const Seen floor = Differing(*camera, rgba, w, h, FloorPoints(*layout.Grid, fight));
    const Seen walls = Differing(*camera, rgba, w, h, WallPoints(*layout.Grid));
    const Pixel body = Project(*camera, game::SimSpace::ToWorld(fight.Body->Position, 0.0f), w, h);
    std::printf(
        "%s at tick %d, attack %d stage %d %.0f %% through: room of theme %d (kit \"%s\" of "
        "theme %d), %zu pieces, %zu grave pillars; boss at pixel (%d, %d); floor %ld of %ld "
        "points drawn, walls %ld of %ld\n",
        boss.Name.data(), world.Tick, static_cast<int>(ai.State.Attack),
        static_cast<int>(ai.State.Stage), 100.0f * share, static_cast<int>(layout.Theme),
        room->Kit()->Name.c_str(), static_cast<int>(room->Kit()->Theme), pieces, pillars, body.X,
        body.Y, floor.Drawn, floor.On, walls.Drawn, walls.On);
    if (!platform::Capture::WritePng(out, w, h, rgba)) {
      std::fprintf(stderr, "boss room smoke: cannot write %s\n", out.c_str());
      return false;
    }
    std::printf("screenshot %s\n", out.c_str());
    if (layout.Theme != boss.Theme || room->Kit()->Theme != layout.Theme || pieces == 0) {
      std::fprintf(stderr, "boss room smoke: the room is not drawn with its theme's kit\n");
      return false;
    }
    if (boss.Theme == sim::RoomTheme::Catacomb && pillars == 0) {
      std::fprintf(stderr, "boss room smoke: the Lich's room has no grave pillars\n");
      return false;
    }
    if (floor.On < 50 || 10 * floor.Drawn < 9 * floor.On) {
      std::fprintf(stderr, "boss room smoke: the floor round the boss is not drawn\n");
      return false;
    }
    if (walls.On < 20 || 4 * walls.Drawn < 3 * walls.On) {
      std::fprintf(stderr, "boss room smoke: the room's walls are not drawn\n");
      return false;
    }
    return true;
  }
  std::fprintf(stderr, "boss room smoke: the %s's moment was not seen\n", boss.Name.data());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = "boss_room.png";
  std::string name;
  int frames = 12000;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--boss") == 0) name = argv[i + 1];
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(2, std::atoi(argv[i + 1]));
  }
  const Staging* boss = nullptr;
  for (const Staging& b : Bosses)
    if (b.Name == name) boss = &b;
  if (boss == nullptr) {
    std::fprintf(stderr, "boss room smoke: --boss takes warden, forge, lich or hound\n");
    return 2;
  }
  return boss_smoke::InWindow(
      "Velmora boss room smoke", "boss room smoke",
      [&](platform::Window& window) { return Stage(window, *boss, out, frames); });
}
