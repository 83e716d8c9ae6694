// An ice-spear volley's wind-up of seed 1's Lich fight through the real
// backend, written as a PNG, and with --winter a frame of the same fight's
// Absolute Winter gathering, 2 s in; with --frost instead, a run with the
// room views to a frame of a Shatter past half its wind-up over the frost,
// and with --frost-game the same frame under the game's own camera.
// With --ice, after those, a close frame of its crown's ice at the
// strongest hit flash seen (two tones of ice flashing white):
//   velmora_lich_smoke [--out PATH] [--frames N] [--winter PATH] [--frost PATH]
//                      [--frost-game PATH] [--ice PATH] [--ice-frames N]
// The run is played by the bots (the local seat too), fast until the
// Catacomb Lich rises, then one tick a frame under a camera close over the
// Lich. At the first volley past 50 % of its wind-up the frame is written;
// the floor along the five spear lanes must be redder than the floor beside
// them, and the pixel at the Lich's chest must not be the clear colour. In
// the winter frame the floor inside the pillars' shadows must be darker than
// the arena's floor around them; in the frost frame the frost's centre lines
// must differ from the floor well away from it, the floor inside the blast
// area from the same floor in the frame before the wind-up (under the held
// camera), and the blast's red must stop at the arena's edge. The frost
// run draws only the frames it looks at: those that may be the last before a
// wind-up, and the two it writes, each drawn once it has run and shown itself
// to be one.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/lich/LichFrostView.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/kit/CameraRig.h"
#include "sim/combat/LichFrost.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/rooms/RoomGen.h"

#include "tests/presentation/smoke/BossFightSmoke.h"

namespace {

using boss_smoke::Pixel;
using boss_smoke::Project;
using boss_smoke::Runner;

// The Catacomb Lich's body while it fights, else nullptr.
const sim::EnemyState* LichBody(const sim::SimWorld& world) {
  const sim::BossState* s = world.Boss.get();
  return s != nullptr && s->Kind == sim::EnemyKind::CatacombBoss ? world.FindEnemy(s->EnemyId)
                                                                 : nullptr;
}

// The Lich's state and the tick before the coming frame, or null.
const sim::BossState* LichBefore(int& tick) {
  game::SimRunner* runner = Runner();
  if (runner == nullptr || runner->Loop() == nullptr) return nullptr;
  const sim::SimWorld& world = runner->Loop()->World();
  tick = world.Tick;
  const sim::BossState* s = world.Boss.get();
  return s != nullptr && s->Kind == sim::EnemyKind::CatacombBoss ? s : nullptr;
}

bool Volley(platform::Window& window, const std::string& out, int maxFrames) {
  boss_smoke::StartBotRun(window, 1, 1);
  bool fighting = false;
  for (int f = 0; f < maxFrames; ++f) {
    // Only the frames about a volley's wind-up half through are drawn.
    int tick = 0;
    const sim::BossState* before = fighting ? LichBefore(tick) : nullptr;
    const bool shown = boss_smoke::DrawIf(
        window,
        before != nullptr && before->Ai.State.Attack == sim::AiAttack::IceSpearVolley &&
            before->Ai.State.Stage == sim::AiStage::WindUp &&
            boss_smoke::ShareNear(tick, before->Ai.StateStartTick, before->Ai.StateEndTick, 0.5f));
    window.Frame();
    game::SimRunner* runner = Runner();
    if (runner == nullptr || runner->Loop() == nullptr) continue;
    const sim::SimWorld& world = runner->Loop()->World();
    const sim::BossState* s = world.Boss.get();
    const sim::EnemyState* body = LichBody(world);
    platform::Camera* camera = platform::Cameras::Main();
    if (body == nullptr || camera == nullptr) continue;
    const sim::Vec2 drawn = runner->Loop()->Interpolated(body->Id, body->Position);
    if (!fighting) {
      fighting = true;
      platform::Time::SetCaptureRate(30);
      if (auto* rig = camera->GetComponent<presentation::CameraRig>()) rig->SetEnabled(false);
      camera->SetFieldOfView(55.0f);
    }
    // Follow the Lich from the south, close enough to read its body.
    const platform::Vector3 focus = game::SimSpace::ToWorld(drawn, 0.0f);
    camera->Transform().SetPosition(focus + platform::Vector3(0.0f, 17.0f, -13.0f));
    camera->Transform().SetRotation(platform::Euler(50.0f, 0.0f, 0.0f));
    const auto views = platform::Objects::FindAll<presentation::LichView>(false);
    if (views.empty() || s->Ai.State.Attack != sim::AiAttack::IceSpearVolley ||
        s->Ai.State.Stage != sim::AiStage::WindUp || views.front()->Live().empty())
      continue;
    const float phase = (static_cast<float>(world.Tick - s->Ai.StateStartTick)) /
                        std::max(1, s->Ai.StateEndTick - s->Ai.StateStartTick);
    if (phase < 0.5f || !shown) continue;
    const presentation::LichView& view = *views.front();
    const std::vector<std::uint8_t>& rgba = window.CapturedPixels();
    const int w = window.Width(), h = window.Height();
    const float cx = sim::ToSingle(drawn.X), cy = sim::ToSingle(drawn.Y);
    const float facing = std::atan2(sim::ToSingle(s->Facing.Y), sim::ToSingle(s->Facing.X));
    double in[3] = {0, 0, 0}, outside[3] = {0, 0, 0};
    long nIn = 0, nOut = 0;
    for (float y = cy - 10.0f; y <= cy + 10.0f; y += 0.2f)
      for (float x = cx - 10.0f; x <= cx + 10.0f; x += 0.2f) {
        const float dx = x - cx, dy = y - cy, d = std::hypot(dx, dy);
        if (d < sim::ToSingle(body->Radius) + 1.5f || d > 7.0f) continue;
        float off = std::atan2(dy, dx) - facing;
        off = std::remainder(off, 6.2831853f) * 57.29578f;
        // Lanes every 10 degrees across the fan; the gaps wide of it.
        const float lane = std::abs(off - 10.0f * std::round(off / 10.0f));
        const bool inside = std::abs(off) <= 20.5f && lane * d / 57.3f < 0.2f;
        const bool clearOut = std::abs(off) > 40.0f;
        if (!inside && !clearOut) continue;
        const Pixel p = Project(*camera, platform::Vector3(x, 0.0f, y), w, h);
        if (!p.On) continue;
        const std::size_t at = (static_cast<std::size_t>(p.Y) * w + p.X) * 4;
        double* sum = inside ? in : outside;
        for (int k = 0; k < 3; ++k) sum[k] += rgba[at + k];
        (inside ? nIn : nOut) += 1;
      }
    for (int k = 0; k < 3; ++k) {
      in[k] /= std::max(1L, nIn);
      outside[k] /= std::max(1L, nOut);
    }
    const double redIn = in[0] - 0.5 * (in[1] + in[2]);
    const double redOut = outside[0] - 0.5 * (outside[1] + outside[2]);
    const platform::Transform* chestBone = view.Bone(1);
    const platform::Vector3 chestAt = chestBone != nullptr
                                          ? chestBone->Position() + platform::Vector3(0, 0.4f, 0)
                                          : game::SimSpace::ToWorld(drawn, 3.5f);
    const Pixel chest = Project(*camera, chestAt, w, h);
    const platform::Color clear = camera->Background();
    int chestRgb[3] = {0, 0, 0};
    bool isClear = false;
    if (chest.On) {
      const std::size_t at = (static_cast<std::size_t>(chest.Y) * w + chest.X) * 4;
      isClear = true;
      for (int k = 0; k < 3; ++k) {
        chestRgb[k] = rgba[at + k];
        isClear = isClear &&
                  std::abs(rgba[at + k] - static_cast<int>(std::lround(clear[k] * 255.0f))) <= 2;
      }
    }
    std::printf(
        "lich volley at tick %d, wind-up %.0f %%: along the lanes mean (%.1f, %.1f, %.1f) "
        "redness %.1f over %ld points, beside them (%.1f, %.1f, %.1f) redness %.1f over %ld; "
        "chest pixel (%d, %d) = (%d, %d, %d)%s\n",
        world.Tick, 100.0f * phase, in[0], in[1], in[2], redIn, nIn, outside[0], outside[1],
        outside[2], redOut, nOut, chest.X, chest.Y, chestRgb[0], chestRgb[1], chestRgb[2],
        isClear ? " (clear colour)" : "");
    if (!platform::Capture::WritePng(out, w, h, rgba)) {
      std::fprintf(stderr, "lich smoke: cannot write %s\n", out.c_str());
      return false;
    }
    std::printf("screenshot %s\n", out.c_str());
    if (!(redIn > redOut)) {
      std::fprintf(stderr,
                   "lich smoke: the spear lanes are not redder than the floor beside them\n");
      return false;
    }
    if (!chest.On || isClear) {
      std::fprintf(stderr, "lich smoke: nothing drawn at the Lich's chest\n");
      return false;
    }
    return true;
  }
  std::fprintf(stderr, "lich smoke: no ice-spear volley seen\n");
  return false;
}

// Mean colour of the floor points, projected.
std::array<double, 3> MeanColour(const platform::Camera& camera,
                                 const std::vector<std::uint8_t>& rgba, int w, int h,
                                 const std::vector<platform::Vector2>& points, long& n) {
  std::array<double, 3> sum{0.0, 0.0, 0.0};
  n = 0;
  for (const platform::Vector2 q : points) {
    const Pixel p = Project(camera, platform::Vector3(q.x, 0.0f, q.y), w, h);
    if (!p.On || p.X < 0 || p.Y < 0 || p.X >= w || p.Y >= h) continue;
    const std::size_t at = (static_cast<std::size_t>(p.Y) * w + p.X) * 4;
    for (std::size_t k = 0; k < 3; ++k) sum[k] += rgba[at + k];
    ++n;
  }
  for (double& v : sum) v /= static_cast<double>(std::max(1L, n));
  return sum;
}

// Mean per-pixel difference (over red, green and blue summed) at the floor
// points, projected, between two frames seen from the same camera.
double MeanDifference(const platform::Camera& camera, const std::vector<std::uint8_t>& now,
                      const std::vector<std::uint8_t>& before, int w, int h,
                      const std::vector<platform::Vector2>& points, long& n) {
  double sum = 0.0;
  n = 0;
  if (now.size() != before.size()) return 0.0;
  for (const platform::Vector2 q : points) {
    const Pixel p = Project(camera, platform::Vector3(q.x, 0.0f, q.y), w, h);
    if (!p.On || p.X < 0 || p.Y < 0 || p.X >= w || p.Y >= h) continue;
    const std::size_t at = (static_cast<std::size_t>(p.Y) * w + p.X) * 4;
    for (std::size_t k = 0; k < 3; ++k) sum += std::abs(int{now[at + k]} - int{before[at + k]});
    ++n;
  }
  return sum / static_cast<double>(std::max(1L, n));
}

// Mean brightness of the floor points, projected.
double Brightness(const platform::Camera& camera, const std::vector<std::uint8_t>& rgba, int w,
                  int h, const std::vector<platform::Vector2>& points, long& n) {
  const std::array<double, 3> c = MeanColour(camera, rgba, w, h, points, n);
  return n > 0 ? (c[0] + c[1] + c[2]) / 3.0 : 0.0;
}

// One captured frame of the Lich fight seen from high in the south over the
// whole ring of pillars (left undrawn unless `draw`); null before the Lich's
// fight.
const sim::BossState* ArenaFrame(platform::Window& window, platform::Camera*& camera,
                                 const sim::SimWorld*& world, bool draw = true,
                                 bool gameCamera = false) {
  boss_smoke::DrawIf(window, draw);
  window.Frame();
  game::SimRunner* runner = Runner();
  if (runner == nullptr || runner->Loop() == nullptr) return nullptr;
  world = &runner->Loop()->World();
  const sim::BossState* s = world->Boss.get();
  camera = platform::Cameras::Main();
  if (s == nullptr || camera == nullptr || s->Kind != sim::EnemyKind::CatacombBoss) return nullptr;
  if (gameCamera) return s;
  // Held still, so two frames show the floor at the same pixels.
  if (auto* rig = camera->GetComponent<presentation::CameraRig>(); rig != nullptr && rig->Enabled())
    rig->SetEnabled(false);
  const platform::Vector3 seat = game::SimSpace::ToWorld(s->Seat, 0.0f);
  camera->Transform().SetPosition(seat + platform::Vector3(0.0f, 24.0f, -15.0f));
  camera->Transform().SetRotation(platform::Euler(58.0f, 0.0f, 0.0f));
  return s;
}

bool Winter(platform::Window& window, const std::string& out, int maxFrames) {
  const float length = sim::ToSingle(sim::Tuning::WinterShadowLength);
  const float half = sim::ToSingle(sim::Tuning::WinterShadowWidth) * 0.5f;
  const float pillarHalf = sim::ToSingle(sim::Tuning::GravePillarHalf);
  for (int f = 0; f < maxFrames; ++f) {
    platform::Camera* camera = nullptr;
    const sim::SimWorld* fight = nullptr;
    // Only the frames about 2 s into a gathering are drawn.
    int tick = 0;
    const sim::BossState* before = LichBefore(tick);
    const bool shown = before != nullptr &&
                       before->Ai.State.Attack == sim::AiAttack::AbsoluteWinter &&
                       before->Ai.State.Stage == sim::AiStage::Gathering &&
                       tick + 2 >= before->Ai.StateStartTick + 60;
    const sim::BossState* s = ArenaFrame(window, camera, fight, shown);
    if (s == nullptr) continue;
    const sim::SimWorld& world = *fight;
    if (s->Ai.State.Attack != sim::AiAttack::AbsoluteWinter ||
        s->Ai.State.Stage != sim::AiStage::Gathering || world.Tick < s->Ai.StateStartTick + 60 ||
        !s->Pillars || !shown)
      continue;
    // Points well inside each shadow (past the pillar), and arena floor clear
    // of every shadow, pillar and the Lich's body.
    const platform::Vector2 light(sim::ToSingle(s->Lich.WinterSeat.X),
                                  sim::ToSingle(s->Lich.WinterSeat.Y));
    const platform::Vector2 centre(sim::ToSingle(s->Seat.X), sim::ToSingle(s->Seat.Y));
    std::vector<platform::Vector2> pillars, dirs;
    for (const sim::Vec2& p : sim::RoomGen::GravePillars(s->Seat)) {
      const platform::Vector2 at(sim::ToSingle(p.X), sim::ToSingle(p.Y));
      pillars.push_back(at);
      dirs.push_back(glm::normalize(at - light));
    }
    const auto nearShadow = [&](platform::Vector2 q, float margin) {
      for (std::size_t i = 0; i < pillars.size(); ++i) {
        const platform::Vector2 d = q - pillars[i], u = dirs[i];
        const float a = d.x * u.x + d.y * u.y, c = std::abs(d.x * u.y - d.y * u.x);
        if (a > -margin - pillarHalf && a < length + margin && c < half + margin) return true;
      }
      return false;
    };
    std::vector<platform::Vector2> in, around;
    for (std::size_t i = 0; i < pillars.size(); ++i)
      for (float a = pillarHalf + 0.5f; a <= length - 0.4f; a += 0.25f)
        for (float c = -half + 0.4f; c <= half - 0.4f; c += 0.2f)
          in.push_back(pillars[i] + dirs[i] * a + platform::Vector2(-dirs[i].y, dirs[i].x) * c);
    const sim::EnemyState* body = world.FindEnemy(s->EnemyId);
    const platform::Vector2 bodyAt =
        body != nullptr
            ? platform::Vector2(sim::ToSingle(body->Position.X), sim::ToSingle(body->Position.Y))
            : centre;
    for (float y = -13.0f; y <= 13.0f; y += 0.4f)
      for (float x = -13.0f; x <= 13.0f; x += 0.4f) {
        const platform::Vector2 q = centre + platform::Vector2(x, y);
        if (glm::length(q - centre) > 13.0f || glm::length(q - bodyAt) < 3.0f) continue;
        if (nearShadow(q, 0.6f)) continue;
        around.push_back(q);
      }
    const std::vector<std::uint8_t>& rgba = window.CapturedPixels();
    const int w = window.Width(), h = window.Height();
    long nIn = 0, nAround = 0;
    const double inside = Brightness(*camera, rgba, w, h, in, nIn);
    const double outside = Brightness(*camera, rgba, w, h, around, nAround);
    std::printf(
        "lich winter gathering at tick %d (%d in), light (%.2f, %.2f): inside the pillar "
        "shadows mean brightness %.1f over %ld points, the arena around them %.1f over %ld\n",
        world.Tick, world.Tick - s->Ai.StateStartTick, light.x, light.y, inside, nIn, outside,
        nAround);
    if (!platform::Capture::WritePng(out, w, h, rgba)) {
      std::fprintf(stderr, "lich smoke: cannot write %s\n", out.c_str());
      return false;
    }
    std::printf("screenshot %s\n", out.c_str());
    if (nIn == 0 || nAround == 0 || !(inside < outside)) {
      std::fprintf(stderr, "lich smoke: the pillar shadows are not darker than the arena\n");
      return false;
    }
    return true;
  }
  std::fprintf(stderr, "lich smoke: no Absolute Winter gathering seen\n");
  return false;
}

// Points of the blast capsules from 0.35 m to 2 m past the arena's edge:
// over the wall and beyond it, where no frost or blast may be drawn.
std::vector<platform::Vector2> PastTheEdge(const sim::BossState& s) {
  const platform::Vector2 centre(sim::ToSingle(s.Seat.X), sim::ToSingle(s.Seat.Y));
  const float edge = sim::ToSingle(sim::Tuning::BossArenaRadius);
  std::vector<platform::Vector2> past;
  for (const sim::FrostPatch& p : s.Lich.Frost) {
    const sim::Capsule c = sim::LichFrost::Blast(p);
    const platform::Vector2 a(sim::ToSingle(c.A.X), sim::ToSingle(c.A.Y));
    const platform::Vector2 d = platform::Vector2(sim::ToSingle(c.B.X), sim::ToSingle(c.B.Y)) - a;
    const float r = sim::ToSingle(c.Radius) - 0.1f, length = glm::length(d);
    const platform::Vector2 u = length > 1e-4f ? d / length : platform::Vector2(1.0f, 0.0f);
    for (float t = -r; t <= length + r; t += 0.1f)
      for (float k = -r; k <= r; k += 0.1f) {
        const platform::Vector2 q = a + u * t + platform::Vector2(-u.y, u.x) * k;
        const float along = std::clamp(glm::dot(q - a, u), 0.0f, length);
        const float out = glm::length(q - centre) - edge;
        if (glm::length(q - a - u * along) <= r && out >= 0.35f && out <= 2.0f) past.push_back(q);
      }
  }
  return past;
}

// The Shatter's wind-up of seed 1 past half, with the room views: the frost
// and the blast over it stand out from the floor and stop at the arena's
// edge. Under the smoke's camera held over the arena the blast area also
// differs from the frame before the wind-up; under the game's own camera
// (gameCamera) only what one frame shows is judged.
bool Frost(platform::Window& window, const std::string& out, int maxFrames,
           bool gameCamera = false) {
  // Its own run, with the room views: the frost floor takes the room
  // theme's frost layers.
  boss_smoke::StartBotRun(window, 1, 1, true);
  // And the frost lying still before it, beside the main picture.
  std::string still = out;
  if (still.size() > 4 && still.ends_with(".png")) still.resize(still.size() - 4);
  still += "_still.png";
  bool stillWritten = false;
  // The last frame before the Shatter's wind-up.
  boss_smoke::LastDrawn before;
  // The most ticks a frame has stepped (the run goes at five frames a second).
  int ticksAFrame = 1;
  int lastTick = -1;
  for (int f = 0; f < maxFrames; ++f) {
    platform::Camera* camera = nullptr;
    const sim::SimWorld* fight = nullptr;
    // Drawn ahead: the frames that may be the last before a wind-up begins.
    int tick = -1;
    const sim::BossState* ahead = LichBefore(tick);
    if (lastTick >= 0) ticksAFrame = std::max(ticksAFrame, tick - lastTick);
    lastTick = tick;
    bool drawn = ahead != nullptr && boss_smoke::AttackMayStart(*ahead, tick, ticksAFrame);
    const sim::BossState* s = ArenaFrame(window, camera, fight, drawn, gameCamera);
    if (s == nullptr) continue;
    const sim::SimWorld& world = *fight;
    const bool windingUp =
        s->Ai.State.Attack == sim::AiAttack::Shatter && s->Ai.State.Stage == sim::AiStage::WindUp;
    if (!stillWritten && s->Lich.Frost.size() >= 20 &&
        s->Ai.State.Attack != sim::AiAttack::Shatter) {
      drawn = window.DrawSkippedFrame() || drawn;
      stillWritten = platform::Capture::WritePng(still, window.Width(), window.Height(),
                                                 window.CapturedPixels());
      if (stillWritten)
        std::printf("frost lying at tick %d, %zu patches: screenshot %s\n", world.Tick,
                    s->Lich.Frost.size(), still.c_str());
    }
    if (!windingUp) before.Offer(drawn, window.CapturedPixels(), world.Tick);
    if (s->Lich.Frost.empty() || s->Ai.State.Attack != sim::AiAttack::Shatter ||
        s->Ai.State.Stage != sim::AiStage::WindUp)
      continue;
    const float phase = (static_cast<float>(world.Tick - s->Ai.StateStartTick)) /
                        std::max(1, s->Ai.StateEndTick - s->Ai.StateStartTick);
    if (phase < 0.5f) continue;
    if (before.Missed()) {
      std::fprintf(stderr, "lich smoke: the frame before the wind-up went undrawn\n");
      return false;
    }
    window.DrawSkippedFrame();
    // Points on each patch's centre line, and floor 3 m and more from all.
    const auto v2 = [](sim::Vec2 p) {
      return platform::Vector2(sim::ToSingle(p.X), sim::ToSingle(p.Y));
    };
    std::vector<platform::Vector2> on, away;
    for (const sim::FrostPatch& p : s->Lich.Frost) {
      const platform::Vector2 a = v2(p.A), b = v2(p.B);
      const platform::Vector2 from = p.Shape == sim::FrostShape::Box ? a - b : a;
      const platform::Vector2 to = p.Shape == sim::FrostShape::Box ? a + b : b;
      for (float t = 0.0f; t <= 1.0f; t += 0.05f) on.push_back(from + (to - from) * t);
    }
    // Floor 2 m and more past every patch's edge (clear of the blast).
    const platform::Vector2 centre = v2(s->Seat);
    for (float y = -15.0f; y <= 15.0f; y += 0.4f)
      for (float x = -15.0f; x <= 15.0f; x += 0.4f) {
        const platform::Vector2 q = centre + platform::Vector2(x, y);
        bool far = glm::length(q - centre) <= 15.0f;
        for (const sim::FrostPatch& p : s->Lich.Frost) {
          const platform::Vector2 a = v2(p.A), b = v2(p.B);
          const platform::Vector2 from = p.Shape == sim::FrostShape::Box ? a - b : a;
          const platform::Vector2 d = (p.Shape == sim::FrostShape::Box ? a + b : b) - from;
          const float dd = glm::dot(d, d);
          const float t = dd > 1e-8f ? std::clamp(glm::dot(q - from, d) / dd, 0.0f, 1.0f) : 0.0f;
          far = far && glm::length(q - from - d * t) > sim::ToSingle(p.HalfWidth) + 2.0f;
        }
        if (far) away.push_back(q);
      }
    // Points inside the blast capsules, 0.25 m and more from their edges.
    std::vector<platform::Vector2> blast;
    for (const sim::FrostPatch& p : s->Lich.Frost) {
      const sim::Capsule c = sim::LichFrost::Blast(p);
      const platform::Vector2 a = v2(c.A), d = v2(c.B) - a;
      const float r = sim::ToSingle(c.Radius) - 0.25f;
      const float length = glm::length(d);
      const platform::Vector2 u = length > 1e-4f ? d / length : platform::Vector2(1.0f, 0.0f);
      const platform::Vector2 across(-u.y, u.x);
      for (float t = -r; t <= length + r; t += 0.25f)
        for (float k = -r; k <= r; k += 0.25f) {
          const platform::Vector2 q = a + u * t + across * k;
          const float along = std::clamp(glm::dot(q - a, u), 0.0f, length);
          if (glm::length(q - a - u * along) <= r) blast.push_back(q);
        }
    }
    const std::vector<std::uint8_t>& rgba = window.CapturedPixels();
    const int w = window.Width(), h = window.Height();
    long nBlast = 0, nCalm = 0;
    const double changed = MeanDifference(*camera, rgba, before.Pixels(), w, h, blast, nBlast);
    const double calm = MeanDifference(*camera, rgba, before.Pixels(), w, h, away, nCalm);
    if (!gameCamera)
      std::printf(
          "inside the blast area the frame differs from the one before the wind-up by %.1f a "
          "pixel over %ld points, the floor away from it by %.1f over %ld\n",
          changed, nBlast, calm, nCalm);
    // The blast is drawn red; past the edge only wall and sky may show.
    const auto redness = [](const std::array<double, 3>& c) { return c[0] - 0.5 * (c[1] + c[2]); };
    long nBlastSeen = 0, nPast = 0;
    const double blastRed = redness(MeanColour(*camera, rgba, w, h, blast, nBlastSeen));
    const double pastRed = redness(MeanColour(*camera, rgba, w, h, PastTheEdge(*s), nPast));
    std::printf(
        "redness inside the blast area %.1f over %ld points, past the arena's edge %.1f over %ld\n",
        blastRed, nBlastSeen, pastRed, nPast);
    long nOn = 0, nAway = 0;
    const auto frost = MeanColour(*camera, rgba, w, h, on, nOn);
    const auto floor = MeanColour(*camera, rgba, w, h, away, nAway);
    double apart = 0.0;
    for (std::size_t k = 0; k < 3; ++k) apart += std::abs(frost[k] - floor[k]);
    std::printf(
        "lich shatter wind-up at tick %d, %.0f %%, %zu frost patches: on the frost mean (%.1f, "
        "%.1f, %.1f) over %ld points, the floor away from it (%.1f, %.1f, %.1f) over %ld\n",
        world.Tick, 100.0f * phase, s->Lich.Frost.size(), frost[0], frost[1], frost[2], nOn,
        floor[0], floor[1], floor[2], nAway);
    if (!platform::Capture::WritePng(out, w, h, rgba)) {
      std::fprintf(stderr, "lich smoke: cannot write %s\n", out.c_str());
      return false;
    }
    std::printf("screenshot %s\n", out.c_str());
    std::string earlier = out;
    if (earlier.size() > 4 && earlier.ends_with(".png")) earlier.resize(earlier.size() - 4);
    earlier += "_before.png";
    if (before.Pixels().size() == rgba.size() &&
        platform::Capture::WritePng(earlier, w, h, before.Pixels()))
      std::printf("the frame before the wind-up: screenshot %s\n", earlier.c_str());
    const auto views = platform::Objects::FindAll<presentation::LichView>(false);
    if (!views.empty() && views.front()->Frost() != nullptr) {
      const presentation::LichFrostView& fv = *views.front()->Frost();
      int shown = 0;
      for (const platform::MeshRenderer* layer : fv.Layers()) shown += layer->Enabled();
      std::printf(
          "frost floor: %zu vertices, %d of %zu layers on, ground surface %s; decal %d "
          "vertices %s; first patch (%.2f, %.2f)-(%.2f, %.2f) half %.2f\n",
          fv.PackedVertices().size(), shown, fv.Layers().size(),
          fv.GroundSurface() != nullptr ? "yes" : "no", fv.BlastVertexCount(),
          fv.BlastRenderer() != nullptr && fv.BlastRenderer()->Enabled() ? "on" : "off",
          sim::ToSingle(s->Lich.Frost[0].A.X), sim::ToSingle(s->Lich.Frost[0].A.Y),
          sim::ToSingle(s->Lich.Frost[0].B.X), sim::ToSingle(s->Lich.Frost[0].B.Y),
          sim::ToSingle(s->Lich.Frost[0].HalfWidth));
    }
    if (nOn == 0 || nAway == 0 || apart < 30.0) {
      std::fprintf(stderr, "lich smoke: the frost does not stand out from the floor\n");
      return false;
    }
    if (nPast > 0 && !(pastRed < 20.0 && pastRed < blastRed - 30.0)) {
      std::fprintf(stderr, "lich smoke: the blast is drawn past the arena's edge\n");
      return false;
    }
    if (!gameCamera && (nBlast == 0 || !(changed > calm + 10.0))) {
      std::fprintf(stderr, "lich smoke: the blast area looks as it did before the wind-up\n");
      return false;
    }
    return true;
  }
  std::fprintf(stderr, "lich smoke: no Shatter over frost seen\n");
  return false;
}

// Continues the fight with the camera close over the Lich until the ice of
// its crown flashes from a hit (or the frames run out, keeping the strongest
// flash seen), and writes that frame: the ice must be drawn bluish, not the
// clear colour, in the frame written.
bool IceFlash(platform::Window& window, const std::string& out, int maxFrames) {
  std::vector<std::uint8_t> best;
  float bestFlash = -1.0f;
  int bestX = 0, bestY = 0;
  for (int f = 0; f < maxFrames && bestFlash < 0.35f; ++f) {
    window.CaptureNextFrame();
    window.Frame();
    game::SimRunner* runner = Runner();
    if (runner == nullptr || runner->Loop() == nullptr) continue;
    const sim::SimWorld& world = runner->Loop()->World();
    const sim::EnemyState* body = LichBody(world);
    platform::Camera* camera = platform::Cameras::Main();
    const auto views = platform::Objects::FindAll<presentation::LichView>(false);
    if (body == nullptr || camera == nullptr || views.empty()) continue;
    const sim::Vec2 drawn = runner->Loop()->Interpolated(body->Id, body->Position);
    const bool placed = f >= 2;  // the frames drawn so far were under the close camera
    const platform::Vector3 focus = game::SimSpace::ToWorld(drawn, 3.0f);
    camera->Transform().SetPosition(focus + platform::Vector3(0.0f, 7.0f, -7.5f));
    camera->Transform().SetRotation(platform::Euler(42.0f, 0.0f, 0.0f));
    // The frame just drawn was placed by last frame's camera: judge it by
    // the crystal as it stands now, a frame's motion apart at most.
    // The crown's ice takes the hit flash; the orbiting crystals do not.
    for (const auto& ref : views.front()->TemplateParts().Ice) {
      const platform::Renderer* crystal = ref.Get();
      if (crystal == nullptr || !crystal->GameObject().ActiveInHierarchy()) continue;
      const auto value = crystal->GetPropertyBlock().Get("_Flash");
      // A renderer whose block holds no flash draws with none.
      const float* held = value.has_value() ? std::get_if<float>(&*value) : nullptr;
      const float flash = held != nullptr ? *held : 0.0f;
      if (!placed || flash <= bestFlash) continue;
      const Pixel p =
          Project(*camera, crystal->Transform().Position(), window.Width(), window.Height());
      if (!p.On) continue;
      bestFlash = flash;
      best = window.CapturedPixels();
      bestX = p.X;
      bestY = p.Y;
    }
  }
  if (best.empty()) {
    std::fprintf(stderr, "lich smoke: no crown ice seen\n");
    return false;
  }
  const int w = window.Width(), h = window.Height();
  const std::size_t at = (static_cast<std::size_t>(bestY) * w + bestX) * 4;
  const int r = best[at], g = best[at + 1], b = best[at + 2];
  std::printf("lich ice: crown flash %.2f, its pixel (%d, %d) = (%d, %d, %d)\n", bestFlash, bestX,
              bestY, r, g, b);
  if (!platform::Capture::WritePng(out, w, h, best)) {
    std::fprintf(stderr, "lich smoke: cannot write %s\n", out.c_str());
    return false;
  }
  std::printf("screenshot %s\n", out.c_str());
  if (!(b > r)) {
    std::fprintf(stderr, "lich smoke: the crown is not drawn as ice\n");
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = "lich.png";
  std::string winter, frost, frostGame, ice;
  int frames = 12000;
  // Frames to wait for a hit flash on the ice; the strongest seen is kept.
  int iceFrames = 450;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    if (std::strcmp(argv[i], "--winter") == 0) winter = argv[i + 1];
    if (std::strcmp(argv[i], "--frost") == 0) frost = argv[i + 1];
    if (std::strcmp(argv[i], "--frost-game") == 0) frostGame = argv[i + 1];
    if (std::strcmp(argv[i], "--ice") == 0) ice = argv[i + 1];
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(2, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--ice-frames") == 0) iceFrames = std::max(2, std::atoi(argv[i + 1]));
  }
  try {
    platform::Window window({.Title = "Velmora Lich smoke",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    if (!frost.empty()) return Frost(window, frost, frames) ? 0 : 1;
    if (!frostGame.empty()) return Frost(window, frostGame, frames, true) ? 0 : 1;
    if (!Volley(window, out, frames)) return 1;
    if (!winter.empty() && !Winter(window, winter, frames)) return 1;
    if (!ice.empty() && !IceFlash(window, ice, iceFrames)) return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lich smoke: %s\n", e.what());
    return 1;
  }
  return 0;
}
