/*
 * Breaks the hound's visible meshes into chunks, hides the originals, and plays the burst with a
 * fading light, electric arcs and storm effects. The constructor does all the cutting and random
 * choices, then calls Draw(0) so the first frame is complete. After that Draw is driven by the
 * time since death: it runs Advance in fixed steps, then sets each chunk's scale, material values
 * and visibility. Destroy releases everything under the host object and also serves as the
 * destructor's work; the rig's own renderers stay disabled.
 */
#include "presentation/bosses/hound/HoundDeathShatter.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <glm/geometric.hpp>

#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "presentation/bosses/hound/HoundRig.h"
#include "presentation/bosses/staging/ForgeBreak.h"
#include "presentation/kit/Lightning.h"
#include "presentation/looks/EffectLibrary.h"

namespace presentation {

namespace {

using platform::Transform;
using platform::Vector3;

constexpr float Pi = 3.14159265358979f;
constexpr std::string_view BeamShader = "Velmora/Beam";

// A null material counts as not a beam, so the chunk takes the flash and crack path in Paint.
bool IsBeam(const platform::MaterialPtr& material) {
  return material != nullptr && material->Shader().Name() == BeamShader;
}

// Walks depth first and drops a whole subtree when its root is inactive. A renderer whose name
// begins with OutlineHull is left out, but its children are still visited.
void Collect(Transform& at, std::vector<platform::MeshRenderer*>& out) {
  if (!at.GameObject().ActiveInHierarchy()) return;
  if (auto* renderer = at.GameObject().GetComponent<platform::MeshRenderer>()) {
    if (renderer->Enabled() && renderer->SharedMesh() != nullptr &&
        at.GameObject().Name().rfind("OutlineHull", 0) != 0)
      out.push_back(renderer);
  }
  for (int i = 0; i < at.ChildCount(); ++i) Collect(at.Child(i), out);
}

// Turns about the vertical axis: 90 degrees takes +z to +x.
Vector3 Yawed(Vector3 v, float degrees) {
  const float a = degrees * Pi / 180.0f;
  const float c = std::cos(a);
  const float s = std::sin(a);
  return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

}  // namespace

HoundDeathShatter::HoundDeathShatter(HoundRig& rig, Transform* parent, const EffectLibrary* effects,
                                     CastBursts* sharedCasts, GroundMarks* sharedMarks) {
  Transform& host = platform::GameObject::Create("Hound death shatter", parent).Transform();
  _host = host;

  std::vector<platform::MeshRenderer*> sources;
  // All sources are gathered before any is cut, because the bounds and centre below need the whole
  // body.
  for (int i = 0; i < rig.Transform().ChildCount(); ++i) Collect(rig.Transform().Child(i), sources);

  Vector3 low{0.0f};
  Vector3 high{0.0f};
  bool any = false;
  for (platform::MeshRenderer* r : sources) {
    const platform::Bounds& b = r->SharedMesh()->Bounds();
    const platform::Matrix4 m = r->Transform().LocalToWorld();
    for (int corner = 0; corner < 8; ++corner) {
      const Vector3 e = b.Extents;
      // Each bit of corner picks the sign on one axis; corner 5, binary 101, is +x, -y, +z. All
      // eight are transformed, since a rotated box can have any of them outermost.
      const Vector3 at = b.Center + Vector3{corner & 1 ? e.x : -e.x, corner & 2 ? e.y : -e.y,
                                            corner & 4 ? e.z : -e.z};
      const Vector3 w{m * platform::Vector4(at, 1.0f)};
      // The first corner seeds the box. Starting from the zero vector would stretch it to the
      // world origin.
      low = any ? glm::min(low, w) : w;
      high = any ? glm::max(high, w) : w;
      any = true;
    }
  }
  // With nothing to cut, a unit box centred one unit above the rig still gives the light and arcs
  // a centre.
  if (!any) {
    const Vector3 c = rig.Transform().Position() + Vector3{0.0f, 1.0f, 0.0f};
    low = c - Vector3{0.5f};
    high = c + Vector3{0.5f};
  }
  _centre = 0.5f * (low + high);
  // The minimum keeps the division for h finite when the body is flat.
  const float height = std::max(high.y - low.y, 0.1f);
  const float bottom = low.y;

  // A fixed seed gives the same burst for the same pieces. Adding, removing or reordering a draw
  // changes every value after it.
  platform::Random random(Seed);
  for (platform::MeshRenderer* source : sources) {
    const platform::MaterialPtr material = source->SharedMaterial();
    const bool beam = IsBeam(material);
    const float intensity = material != nullptr && material->HasProperty("_Intensity")
                                ? material->GetFloat("_Intensity")
                                : 1.0f;
    for (ForgeBreak::Part& part :
         ForgeBreak::Cut(*source->SharedMesh(), source->Transform().LocalToWorld(), Cell)) {
      platform::MeshRenderer& renderer =
          ForgeBreak::Place(part, "HoundPiece", &host, source->Materials());

      Vector3 out{part.Centre.x - _centre.x, 0.0f, part.Centre.z - _centre.z};
      const float squared = glm::dot(out, out);
      if (squared > 0.001f)
        out /= std::sqrt(squared);
      else
        out = Yawed({0.0f, 0.0f, 1.0f}, random.Value() * 360.0f);
      out = Yawed(out, random.Value() * 50.0f - 25.0f);
      const float h = std::clamp((part.Centre.y - bottom) / height, 0.0f, 1.0f);

      Chunk chunk;
      chunk.T = renderer.Transform();
      // The chunk takes over the cut mesh only after Place has used the part.
      chunk.Mesh = std::move(part.Mesh);
      chunk.R = renderer;
      chunk.Beam = beam;
      chunk.BeamIntensity = intensity;
      const float speed = 2.6f + 4.4f * random.Value();
      // Pieces from the top of the body get up to 2 more upward speed than those from the bottom.
      const float up = 3.0f + 3.5f * random.Value() + 2.0f * h;
      chunk.Velocity = out * speed + Vector3{0.0f, up, 0.0f};
      const float ax = 2.0f * random.Value() - 1.0f;
      const float ay = 2.0f * random.Value() - 1.0f;
      const float az = 2.0f * random.Value() - 1.0f;
      Vector3 axis{ax, ay, az};
      const float length = glm::length(axis);
      // A near-zero axis can't be normalised, so such a chunk simply doesn't spin.
      axis = length > 1e-5f ? axis / length : Vector3{0.0f};
      chunk.Spin = axis * (220.0f + 500.0f * random.Value());
      chunk.Life = LifeMin + (LifeMax - LifeMin) * random.Value();
      _chunks.push_back(std::move(chunk));
    }
    // The whole body is now its pieces.
    source->SetEnabled(false);
  }

  platform::GameObject& flare = platform::GameObject::Create("Hound death flare", &host);
  flare.Transform().SetPosition(_centre + Vector3{0.0f, 1.2f, 0.0f});
  auto& light = flare.AddComponent<platform::Light>(platform::LightType::Point);
  light.SetColor(FlareColour);
  light.SetRange(11.0f);
  light.SetIntensity(0.0f);
  _light = light;

  if (effects != nullptr) {
    _storm = std::make_unique<HoundStormEffects>(&host, effects, sharedCasts, sharedMarks);
    _storm->Landing(game::SimSpace::ToSim(rig.Transform().Position()), LandingRadius);
    _storm->Charge(_centre, 1.0f);
    if (platform::MaterialPtr arc = effects->ArcMaterial()) {
      const platform::MaterialPtr halo = effects->ArcHalo();
      const int count = static_cast<int>(_chunks.size());
      for (int i = 0; i < ArcCount; ++i) {
        _arcs.push_back(std::make_unique<BoltLines>(host, arc, halo, 11, 1, 5));
        // Each arc is tied to one chunk for good; with no chunks the index is a placeholder, and
        // Draw never uses it.
        _arcTargets.push_back(count > 0 ? random.Range(0, count) : 0);
      }
    }
  }
  Draw(0.0f);
}

HoundDeathShatter::~HoundDeathShatter() { Destroy(); }

// Falls off with the square of the time left: 9 at the start, 2.25 halfway, 0 from LightSeconds
// on.
float HoundDeathShatter::FlareIntensity(float since) noexcept {
  if (since >= LightSeconds) return 0.0f;
  const float u = 1.0f - since / LightSeconds;
  return 9.0f * u * u;
}

// Moves the chunks by one step, applying gravity to the speed before the position. Only Draw calls
// it, with the fixed Step, so the result doesn't depend on frame rate.
void HoundDeathShatter::Advance(float dt) {
  for (Chunk& chunk : _chunks) {
    Transform* t = chunk.T.Get();
    if (t == nullptr) continue;
    // Read before this step's bounce, so the slower spin starts on the step after the second
    // bounce, even during the last small hop.
    const bool resting = chunk.Bounces >= 2;
    Vector3& v = chunk.Velocity;
    v.y -= Gravity * dt;
    const Vector3 at = t->Position();
    // Saved before a bounce changes them, so this step still travels at the incoming horizontal
    // speed.
    const float vx = v.x;
    const float vz = v.z;
    float y = at.y + v.y * dt;
    if (y < Floor) {
      if (chunk.Bounces < 2) {
        // A first landing at 10 rebounds at 3.8, and later ones keep 0.18. After two bounces the
        // horizontal speed is about 0.3 of the original; from then on floor contact only slides it
        // to a stop.
        const float keep = chunk.Bounces == 0 ? 0.38f : 0.18f;
        v = {0.55f * v.x, std::abs(v.y) * keep, 0.55f * v.z};
        chunk.Spin *= 0.5f;
        ++chunk.Bounces;
      } else {
        v.y = 0.0f;
        v.x *= 1.0f - 4.0f * dt;
        v.z *= 1.0f - 4.0f * dt;
      }
      y = Floor;
    }
    t->SetPosition({at.x + vx * dt, y, at.z + vz * dt});
    const float turn = dt * (resting ? 0.15f : 1.0f);
    t->SetLocalRotation(t->LocalRotation() * platform::Euler(chunk.Spin * turn));
  }
}

void HoundDeathShatter::Paint(Chunk& chunk, float f2) {
  platform::MeshRenderer* r = chunk.R.Get();
  if (r == nullptr) return;
  const platform::MaterialPtr material = r->SharedMaterial();
  if (material == nullptr) return;
  // Only what the chunk's own shader declares is written.
  r->SwapPropertyBlock(_block);
  if (chunk.Beam) {
    // f2 runs from 1 to 0, so a beam chunk goes from 3 times its source's intensity down to 0.4
    // times.
    if (material->HasProperty("_Intensity"))
      _block.SetFloat("_Intensity", (0.4f + 2.6f * f2) * chunk.BeamIntensity);
  } else {
    if (material->HasProperty("_FlashColor")) _block.SetColor("_FlashColor", FlashColour);
    if (material->HasProperty("_FlashAmount")) _block.SetFloat("_FlashAmount", 0.5f * f2);
    if (material->HasProperty("_CrackColor")) _block.SetColor("_CrackColor", CrackColour);
    if (material->HasProperty("_Crack")) _block.SetFloat("_Crack", 0.55f + 0.45f * f2);
  }
  // Hands the edited block back to the renderer; leaving between the two swaps would strand the
  // values in _block.
  r->SwapPropertyBlock(_block);
}

// since is the total time since death, not a frame delta. Steps are counted, so a long frame runs
// several, a repeated time runs none, and an earlier time doesn't rewind the chunks.
void HoundDeathShatter::Draw(float since) {
  Transform* host = _host.Get();
  if (host == nullptr) return;
  // Counted in whole steps, so 1/30 s is exactly four of them.
  while (since >= static_cast<float>(_steps + 1) * Step) {
    Advance(Step);
    ++_steps;
    _simulated = static_cast<float>(_steps) * Step;
  }
  if (_storm != nullptr) _storm->Prune();
  const float flash = std::clamp(1.0f - since / FlashSeconds, 0.0f, 1.0f);
  const float f2 = flash * flash;
  for (Chunk& chunk : _chunks) {
    Transform* t = chunk.T.Get();
    if (t == nullptr) continue;
    const float left = chunk.Life - since;
    const bool active = left > 0.0f;
    // The object is toggled only when its state changes, not on every frame.
    if (active != chunk.Active) {
      chunk.Active = active;
      t->GameObject().SetActive(active);
    }
    if (!active) continue;
    const float s = std::clamp(left / LightSeconds, 0.0f, 1.0f);
    // Full size until the last LightSeconds of the chunk's life, then an eased shrink: s = 0.5
    // gives 0.75 - 0.25 = 0.5.
    t->SetLocalScale(Vector3((3.0f * s * s - 2.0f * s * s * s) * chunk.Scale));
    Paint(chunk, f2);
  }
  if (platform::Light* light = _light.Get()) light->SetIntensity(FlareIntensity(since));

  // The constructor makes either no arcs or exactly ArcCount, so past this line indexing up to
  // ArcCount is valid.
  if (_arcs.empty()) return;
  const int count = static_cast<int>(_chunks.size());
  if (since < ArcSeconds && count > 0) {
    // Reshapes the arcs every 0.05 s. The second test catches time jumping back: with _nextJag at
    // 0.55 and since at 0.2, they would otherwise wait until 0.55.
    const bool jag = since >= _nextJag || since < _nextJag - 0.1f;
    if (jag) _nextJag = since + 0.05f;
    const platform::Color colour = Lightning::Fading(Lightning::Glow, 2.0f * since);
    for (int i = 0; i < ArcCount; ++i) {
      BoltLines& arc = *_arcs[i];
      Transform* target = _chunks[_arcTargets[i] % count].T.Get();
      if (target == nullptr) continue;
      if (jag)
        arc.Jag(false, _centre, target->Position(), 0.35f, 0.5f, 0.0f, Vector3(0.0f));
      else
        arc.Follow(_centre, target->Position(), Vector3(0.0f));
      arc.Show(0.16f * (1.0f - since), colour, true);
    }
    _arcsHidden = false;
  } else if (!_arcsHidden) {
    // Runs once when the arcs' time is over; _arcsHidden stops it repeating each frame.
    for (auto& arc : _arcs) arc->Hide();
    _arcsHidden = true;
  }
}

// Releases the effects and arcs made under the host before the host itself. A second call finds
// empty lists and a null host, so an explicit call followed by the destructor works, and Draw
// returns early afterwards.
void HoundDeathShatter::Destroy() {
  _storm.reset();
  _arcs.clear();
  for (Chunk& chunk : _chunks) chunk.Mesh.reset();
  _chunks.clear();
  if (Transform* host = _host.Get()) platform::Destroy(host->GameObject());
  _host = nullptr;
}

}  // namespace presentation
