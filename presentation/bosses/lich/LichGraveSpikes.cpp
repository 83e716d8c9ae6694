// The grave spikes' pool: taking a spike (the oldest when full), the queue's
// release and each spike's rise, hold and sink.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "presentation/bosses/lich/LichGraveSpikes.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/lich/LichViewShared.h"
#include "sim/core/SimScalarFloat.h"

namespace presentation {

using namespace LichViewShared;

using platform::Vector3;
using sim::Vec2;

// Runs a fixed pool of spikes through rise, hold and sink, moving each between the live and spare
// lists instead of building new objects. Bind comes first, as Add does nothing without a holder,
// mesh and ice. Add and ReleaseDue start spikes; Draw shapes them every frame and hands finished
// ones back to the spares. Live spikes stay in the order they were started, which is how a full
// pool finds its oldest.
void LichGraveSpikes::Bind(platform::Transform* holder, platform::MeshPtr mesh,
                           platform::MaterialPtr ice) {
  _holder = holder;
  _mesh = std::move(mesh);
  _ice = std::move(ice);
  _live.reserve(MaxLive);
  _spare.reserve(MaxLive);
  // Made here, with the room, so a crowded fight takes spares and never builds one;
  // stacked so the first made is taken first, in the order the fight would have made them.
  if (_mesh == nullptr || _ice == nullptr || holder == nullptr) return;
  // Only the spikes made in this call are reversed; spares already there keep their places beneath
  // them.
  const auto made = static_cast<std::ptrdiff_t>(_spare.size());
  while (_live.size() + _spare.size() < static_cast<std::size_t>(MaxLive)) {
    _spare.push_back(Make());
    if (platform::Transform* t = _spare.back().T.Get()) t->GameObject().SetActive(false);
  }
  std::reverse(_spare.begin() + made, _spare.end());
}

LichGraveSpikes::Spike LichGraveSpikes::Make() {
  platform::GameObject& object = platform::GameObject::Create("GraveSpike", _holder.Get());
  Spike spike;
  spike.T = &object.Transform();
  spike.Renderer = &object.AddComponent<platform::MeshRenderer>(_mesh, _ice);
  return spike;
}

void LichGraveSpikes::Add(Vec2 at, float height, Vector3 lean, float life, bool shadows,
                          bool rooted, float rise, float width, float flash) {
  platform::Transform* holder = _holder.Get();
  if (_mesh == nullptr || _ice == nullptr || holder == nullptr) return;
  Spike spike;
  if (static_cast<int>(_live.size()) > MaxLive - 1) {
    // New spikes go on the back, so the front is the one started longest ago. It is cut short
    // wherever it stands in its life.
    spike = std::move(_live.front());
    _live.erase(_live.begin());
  } else if (!_spare.empty()) {
    spike = std::move(_spare.back());
    _spare.pop_back();
  } else {
    spike = Make();
  }
  platform::Transform* t = spike.T.Get();
  platform::MeshRenderer* renderer = spike.Renderer.Get();
  // A spike whose object is gone is let go here and joins neither list.
  if (t == nullptr || renderer == nullptr) return;
  t->GameObject().SetActive(true);
  t->SetPosition(game::SimSpace::ToWorld(at, -0.1f));
  // Nearly nothing until Draw gives it a size. Draw also replaces the height above the floor but
  // keeps the x and z set here.
  t->SetLocalScale(Vector3(0.001f));
  renderer->SetCastShadows(shadows);
  spike.Rooted = rooted;
  spike.Born = Now();
  spike.Height = height;
  spike.Width = width;
  spike.Flash = flash;
  spike.Life = life;
  // Draw divides the age by Rise, so it must stay above zero.
  spike.Rise = std::max(rise, 0.02f);
  // A reused spike may still carry the colours and flash of its last rooted life.
  if (flash <= 0.0f) renderer->ClearPropertyBlock();
  // The random spin about the spike's own axis applies first, then the tilt toward lean, so the
  // spin never changes where it points.
  spike.Turn = platform::FromToRotation(platform::Axes::Up, Normalised(lean)) *
               platform::AngleAxis(Dice().Range(0.0f, 360.0f), platform::Axes::Up);
  _live.push_back(std::move(spike));
}

void LichGraveSpikes::Ring(Vec2 at, float radius, int count, float height, float life) {
  const float start = Dice().Value() * 360.0f;
  for (int i = 0; i < count; ++i) {
    // Even steps from the random start: six spikes stand 60 degrees apart. A count of zero skips
    // the loop and leaves just the centre spike.
    const float angle =
        (start + 360.0f * static_cast<float>(i) / static_cast<float>(count)) * 0.0174532925f;
    const float ux = std::cos(angle);
    const float uy = std::sin(angle);
    const float reach = radius * Dice().Range(0.7f, 1.0f);
    const Vec2 point = at + Vec2(sim::FromSingle(ux * reach), sim::FromSingle(uy * reach));
    const Vec2 u(sim::FromSingle(ux), sim::FromSingle(uy));
    const Vector3 lean = game::SimSpace::ToWorld(u, 0.0f) * 0.55f + platform::Axes::Up;
    Add(point, height * Dice().Range(0.8f, 1.2f), lean, life, true, false, 0.1f, 0.55f, 0.0f);
  }
  Add(at, 1.3f * height, platform::Axes::Up, life, true, false, 0.1f, 0.55f, 0.0f);
}

void LichGraveSpikes::ReleaseDue() {
  const float now = Now();
  int started = 0;
  for (std::size_t i = 0; i < _queue.size() && started < PerFrame;) {
    // Copied out, since the erase below removes the slot before Add uses the values.
    const Queued q = _queue[i];
    if (q.Due > now) {
      ++i;
      continue;
    }
    // The next entry slides into slot i, so i stays put. Due spikes past PerFrame wait for a later
    // frame and still rise in full, as Add stamps Born when they start.
    _queue.erase(_queue.begin() + static_cast<std::ptrdiff_t>(i));
    if (q.Rooted)
      Add(q.At, q.Height, q.Lean, q.Life, false, true, StrikeRiseSeconds, StrikeWidth, StrikeFlash);
    else
      Add(q.At, q.Height, q.Lean, q.Life, false, false, 0.1f, 0.55f, 0.0f);
    ++started;
  }
}

void LichGraveSpikes::Draw() {
  ReleaseDue();
  const float now = Now();
  // Walked from the back, so erasing one never moves a spike still to be visited.
  for (std::size_t j = _live.size(); j-- > 0;) {
    Spike& s = _live[j];
    const float age = now - s.Born;
    platform::Transform* t = s.T.Get();
    platform::MeshRenderer* renderer = s.Renderer.Get();
    // Life counts from Born and includes the rise; the extra 0.3 seconds is the sink.
    if (t == nullptr || renderer == nullptr || age > s.Life + 0.3f) {
      if (t != nullptr) {
        t->GameObject().SetActive(false);
        _spare.push_back(std::move(s));
      }
      _live.erase(_live.begin() + static_cast<std::ptrdiff_t>(j));
      continue;
    }
    const float a = Clamp01(age / s.Rise);
    const float b = Clamp01((age - s.Life) / 0.3f);
    t->SetRotation(s.Turn);
    Vector3 at = t->Position();
    if (!s.Rooted) {
      // Rises fast and settles slowly: halfway through the rise it already has 0.875 of its
      // height.
      const float h = s.Height * (1.0f - (1.0f - a) * (1.0f - a) * (1.0f - a)) * (1.0f - b);
      t->SetLocalScale({0.55f * h, h, 0.55f * h});
      at.y = 0.5f * h - 0.15f;
    } else {
      const float d = a - 1.0f;
      // The cubic starts at 0, peaks near 1.04 two thirds through the rise and settles at 1, a
      // slight overshoot.
      const float tall =
          std::max((1.0f - b) * s.Height * (1.0f + d * d + 2.0f * d * d * d) / 0.6f, 0.001f);
      // Full width comes at 0.4 of the rise; sinking narrows it to 0.6 of that.
      const float wide = std::max((1.0f - 0.4f * b) * s.Width * Clamp01(2.5f * a), 0.001f);
      t->SetLocalScale({wide, tall, wide});
      at.y = 0.1f * tall;
      // Traded with the renderer, so a warm frame writes in place.
      renderer->SwapPropertyBlock(_block);
      _block.SetColor("_Mid", platform::Color(LichLook::TraceSpikeMid));
      _block.SetColor("_Deep", platform::Color(LichLook::TraceSpikeDeep));
      // Brightest at birth, then down to 0.35 of the spike's Flash once risen: 0.55 fades to about
      // 0.19.
      _block.SetFloat("_Flash", (0.35f + 0.65f * (1.0f - a)) * s.Flash);
      renderer->SwapPropertyBlock(_block);
    }
    t->SetPosition(at);
  }
}

// Leaves the queue alone, so waiting spikes still come up unless DropQueue is called too.
void LichGraveSpikes::Clear() {
  for (Spike& spike : _live)
    if (platform::Transform* t = spike.T.Get()) t->GameObject().SetActive(false);
  for (Spike& spike : _live)
    if (spike.T.Get() != nullptr) _spare.push_back(std::move(spike));
  _live.clear();
}

void LichGraveSpikes::Destroy() {
  _live.clear();
  _spare.clear();
}

}  // namespace presentation
