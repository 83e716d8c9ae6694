/*
 * Throws short lightning arcs over a strip of floor: a line of points widened by a radius. Play
 * copies the points, turns their area into a rate and lets Owe convert the frame's time into whole
 * arcs; for each one Fire picks a start with Sample, an end with ArcEnd, and emits the arc with
 * its crackle and, for some arcs, sparks. The unfired fraction waits in _due, so slow rates still
 * add up over many frames. The area tests work in x and z, so height plays no part in them.
 */
#include "presentation/looks/storm/StormGroundSparks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/assets/CopyHooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/core/Transform.h"
#include "presentation/kit/Lightning.h"
#include "presentation/looks/ArcHopView.h"
#include "presentation/looks/DangerLook.h"

namespace presentation {

namespace {

using platform::Vector3;

float FlatLength(Vector3 v) noexcept { return std::sqrt(v.x * v.x + v.z * v.z); }

float SegmentDistance(Vector3 p, Vector3 a, Vector3 b) noexcept {
  const float dx = b.x - a.x;
  const float dz = b.z - a.z;
  const float dd = dx * dx + dz * dz;
  float t = 0.0f;
  // A repeated point makes dd zero; t then stays 0 and the distance is taken to a, with no
  // division by zero. The clamp keeps the nearest point on the segment rather than on the line
  // beyond it.
  if (dd > 0.0f) t = std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / dd, 0.0f, 1.0f);
  return FlatLength(Vector3(p.x - (a.x + dx * t), 0.0f, p.z - (a.z + dz * t)));
}

}  // namespace

float StormGroundSparks::SpineLength(Spine spine) noexcept {
  float length = 0.0f;
  for (std::size_t i = 1; i < spine.size(); ++i) length += FlatLength(spine[i] - spine[i - 1]);
  return length;
}

float StormGroundSparks::Area(Spine spine, float radius) noexcept {
  // One full circle for the two round ends plus a rectangle per segment. Radius 2 and length 3
  // give 12.57 + 12 = 24.57; overlap at bends is counted twice.
  return std::numbers::pi_v<float> * radius * radius + 2.0f * SpineLength(spine) * radius;
}

float StormGroundSparks::ArcsPerSecond(float area) noexcept {
  if (!(area > 0.0f)) return 0.0f;
  // An area of 24.57 gives 3.19 arcs a second. Below about 11.5 square metres the minimum holds,
  // above about 69 the maximum.
  return std::clamp(area * ArcsPerSquareMetre, MinArcsPerSecond, MaxArcsPerSecond);
}

int StormGroundSparks::Owe(float& due, float rate, float seconds) noexcept {
  // The cap drops what a long frame would pile up: 0.3 due plus 9 a second for 0.5 s is 4.8, cut
  // to 2, so two arcs fire and nothing is left.
  due = std::min(due + rate * seconds, MaxOwed);
  int fire = 0;
  while (due >= 1.0f) {
    due -= 1.0f;
    ++fire;
  }
  return fire;
}

bool StormGroundSparks::Inside(Spine spine, float radius, Vector3 point) noexcept {
  if (spine.empty()) return false;
  float nearest = FlatLength(point - spine[0]);
  for (std::size_t i = 1; i < spine.size(); ++i)
    nearest = std::min(nearest, SegmentDistance(point, spine[i - 1], spine[i]));
  return nearest <= EdgeShare * radius;
}

Vector3 StormGroundSparks::Sample(Spine spine, float radius, float u, float v, float w) noexcept {
  const float length = SpineLength(spine);
  const float side = 2.0f * length * radius;
  const float whole = std::numbers::pi_v<float> * radius * radius + side;
  // u picks strip or round ends by their share of the area: at 12 of 24.57, draws under about 0.49
  // land in the strip. A spine of no length has side 0 and goes on to the caps.
  if (spine.size() > 1 && side > whole * u) {
    float walk = v * length;
    std::size_t segment = 1;
    for (; segment + 1 < spine.size(); ++segment) {
      const float piece = FlatLength(spine[segment] - spine[segment - 1]);
      if (walk <= piece) break;
      walk -= piece;
    }
    const Vector3 a = spine[segment - 1];
    const Vector3 d = Flat(spine[segment] - a);
    const float piece = FlatLength(d);
    Vector3 along(0.0f);
    Vector3 across(1.0f, 0.0f, 0.0f);
    if (piece >= 1e-5f) {
      along = d * (std::min(walk, piece) / piece);
      across = Vector3(-d.z / piece, 0.0f, d.x / piece);
    }
    return a + along + across * (EdgeShare * radius * (2.0f * w - 1.0f));
  }
  // v does double duty: its half picks the end, and that half rescaled to 0..1 gives the angle.
  // 0.75 means the back end at half a turn.
  const bool first = v < 0.5f;
  const Vector3 cap = first ? spine.front() : spine.back();
  const float turn = 2.0f * std::numbers::pi_v<float> * (first ? 2.0f * v : 2.0f * v - 1.0f);
  // Without the root the points would crowd the centre, since outer rings hold more area.
  const float reach = EdgeShare * radius * std::sqrt(w);
  return cap + Vector3(std::cos(turn) * reach, 0.0f, std::sin(turn) * reach);
}

std::optional<Vector3> StormGroundSparks::ArcEnd(Spine spine, float radius, Vector3 start,
                                                 Vector3 direction, float length) noexcept {
  Vector3 end = start + direction * length;
  if (!Inside(spine, radius, end)) end = start - direction * length;
  for (int i = 0; i < 3; ++i) {
    if (Inside(spine, radius, end)) return end;
    end = start + (end - start) * 0.5f;
  }
  // The loop halves after its third test, so the last, eighth-length end still needs checking.
  if (Inside(spine, radius, end)) return end;
  return std::nullopt;
}

platform::Color StormGroundSparks::CoreColour(float alpha) noexcept {
  const platform::Color glow = Lightning::Glow;
  auto channel = [](float c) { return (c + (1.0f - c) * CoreWhite) * CoreBoost; };
  return {channel(glow.r), channel(glow.g), channel(glow.b), glow.a * alpha};
}

void StormGroundSparks::Play(Spine spine, float radius, float seconds, float alpha) {
  // Written as negated comparisons so that NaN is turned away too.
  if (spine.empty() || !(seconds > 0.0f) || !(radius > 0.0f)) return;
  _spine.assign(spine.begin(), spine.end());
  const float rate = ArcsPerSecond(Area(_spine, radius));
  for (int owed = Owe(_due, rate, seconds); owed > 0; --owed) Fire(radius, alpha);
}

void StormGroundSparks::Fire(float radius, float alpha) {
  platform::Random& random = platform::Random::Global();
  const float u = random.Value();
  const float v = random.Value();
  const float w = random.Value();
  const Vector3 start = Sample(_spine, radius, u, v, w);
  const float length = random.Range(0.7f, 1.25f) * std::clamp(0.48f * radius, 0.55f, 1.1f);
  const float turn = 2.0f * std::numbers::pi_v<float> * random.Value();
  const auto end =
      ArcEnd(_spine, radius, start, Vector3(std::cos(turn), 0.0f, std::sin(turn)), length);
  // The arc was already taken off _due, so it is skipped rather than tried again.
  if (!end) return;
  const Vector3 lift(0.0f, 0.035f, 0.0f);
  const Vector3 from = start + lift;
  const Vector3 to = *end + lift;
  const platform::Color colour = CoreColour(alpha);
  if (Core != nullptr) ArcHopView::Floor(Core, Halo, from, to, colour);
  ++_fired;
  platform::Color dim = colour;
  dim.a *= 0.58f;
  if (platform::ParticleSystem* crackle = Crackle.Get()) {
    if (!crackle->IsPlaying()) crackle->Play();
    platform::EmitParams params;
    params.Position = (from + to) * 0.5f + Vector3(0.0f, 0.02f, 0.0f);
    params.StartSize = glm::length(to - from) * random.Range(0.35f, 0.55f);
    params.StartColor = platform::Color32::From(dim);
    crackle->Emit(params, 1);
  }
  platform::ParticleSystem* sparks = Sparks.Get();
  if (sparks == nullptr || !(random.Value() < SparkShare)) return;
  if (!sparks->IsPlaying()) sparks->Play();
  const Vector3 at = random.Value() < 0.5f ? from : to;
  const int count = random.Range(2, 4);
  for (int i = 0; i < count; ++i) {
    const platform::Vector2 c = random.InsideUnitCircle();
    platform::EmitParams params;
    params.Position = at;
    params.Velocity = Vector3(0.4f * c.x, random.Range(0.8f, 1.55f), 0.4f * c.y);
    params.StartColor = platform::Color32::From(dim);
    sparks->Emit(params, 1);
  }
}

void StormGroundSparks::SetRenderQueue(int queue) {
  Core = DangerLook::Queued(Core, queue);
  Halo = DangerLook::Queued(Halo, queue);
  for (platform::ParticleSystem* system : {Crackle.Get(), Sparks.Get()}) {
    if (system == nullptr) continue;
    std::vector<platform::MaterialPtr> materials = system->Materials();
    for (auto& material : materials) material = DangerLook::Queued(material, queue);
    system->SetMaterials(std::move(materials));
  }
}

void StormGroundSparks::RegisterCopyHook() {
  // Only the authored references cross over; _due, _spine and _fired start fresh on the copy.
  platform::CopyHooks::Register<StormGroundSparks>(
      [](const StormGroundSparks& from, platform::GameObject& to,
         const platform::CopyMap&) -> StormGroundSparks& {
        auto& made = to.AddComponent<StormGroundSparks>();
        made.Core = from.Core;
        made.Halo = from.Halo;
        made.Crackle = from.Crackle;
        made.Sparks = from.Sparks;
        return made;
      });
}

void StormGroundSparks::EachReference(platform::ReferenceWalk& walk) {
  walk(Crackle);
  walk(Sparks);
}

}  // namespace presentation
