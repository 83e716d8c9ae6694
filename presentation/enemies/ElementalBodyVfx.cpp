/*
 * Dresses a body in crystals, emitters and arcs that stay attached as it moves. Create measures
 * the body, ties seven anchors to bones near guessed points and builds the parts on them; it has
 * to run before Animate, which returns at once while there is no material. Animate then turns the
 * anchors into world points each time it is called, draws the arcs between them and pulses the
 * crystals' emission. Disabling hides the arcs and empties the emitters, and enabling resets the
 * arc timer.
 */
#include "presentation/enemies/ElementalBodyVfx.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

#include <glm/geometric.hpp>

#include "game/profile/Preferences.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "presentation/kit/ElementPalette.h"

namespace presentation {

namespace {

using platform::Vector3;

// A lower-case piece of a bone's name and a point given in shares of the body box: Across and
// Depth are measured from its centre, Up from its bottom.
struct Row {
  const char* Bone;
  float Across, Up, Depth;
};

// The order is relied on by index: 0 and 1 carry the crystals and start the arcs, 2 and 3 end the
// arcs, and 2 also takes a shielder's third emitter. Left and right share a name, so the nearest
// bone to the point settles the side.
constexpr std::array<Row, ElementalBodyVfx::AnchorCount> kRows{{
    {"upperarm", -0.28f, 0.76f, 0.0f},
    {"upperarm", 0.28f, 0.76f, 0.0f},
    {"lowerarm", -0.42f, 0.52f, 0.1f},
    {"lowerarm", 0.42f, 0.52f, 0.1f},
    {"lowerleg", -0.2f, 0.24f, 0.04f},
    {"lowerleg", 0.2f, 0.24f, 0.04f},
    {"torso", 0.0f, 0.76f, -0.21f},
}};

// Whether the name holds `part` (lower case) in any case, read in place: an
// elite taken from the reserve looks its bones up without copying a name.
bool NamedLike(std::string_view name, std::string_view part) {
  // The unsigned char parameters matter: std::tolower is undefined for negative values other than
  // EOF, which a plain char above 127 can be.
  const auto at = std::search(name.begin(), name.end(), part.begin(), part.end(),
                              [](unsigned char a, unsigned char b) {
                                return static_cast<unsigned char>(std::tolower(a)) == b;
                              });
  // An empty part counts as found even in an empty name, where begin and end are the same.
  return at != name.end() || part.empty();
}

// Parents come before their children and the root is included, so the list is never empty; at
// equal distance the earlier bone wins in Create.
void Bones(platform::Transform& node, std::vector<platform::Transform*>& into) {
  into.push_back(&node);
  for (int i = 0; i < node.ChildCount(); ++i) Bones(node.Child(i), into);
}

}  // namespace

// Built on the first call and shared from then on. Corners are repeated for each face rather than
// shared, so the recalculated normals stay flat per facet instead of being smoothed across edges.
platform::MeshPtr ElementalBodyVfx::Crystal() {
  static const platform::MeshPtr mesh = [] {
    const Vector3 p[6] = {{0.0f, -0.3f, 0.0f}, {-0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, -0.5f},
                          {0.5f, 0.0f, 0.0f},  {0.0f, 0.0f, 0.5f},  {0.08f, 1.0f, 0.04f}};
    const int faces[8][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1},
                             {5, 2, 1}, {5, 3, 2}, {5, 4, 3}, {5, 1, 4}};
    std::vector<Vector3> positions;
    std::vector<std::uint32_t> indices;
    for (const auto& face : faces)
      for (const int corner : face) {
        indices.push_back(static_cast<std::uint32_t>(positions.size()));
        positions.push_back(p[corner]);
      }
    auto crystal = std::make_shared<platform::Mesh>("Affinity faceted crystal");
    crystal->SetPositions(std::move(positions));
    crystal->SetIndices(0, std::move(indices));
    crystal->RecalculateNormals();
    crystal->RecalculateBounds();
    return crystal;
  }();
  return mesh;
}

// To be called once per component: materials, accents and arcs are appended to their lists, not
// replaced.
void ElementalBodyVfx::Create(platform::Transform& bodyRoot,
                              const std::vector<platform::Ref<platform::Renderer>>& body,
                              const std::vector<platform::Ref<platform::ParticleSystem>>& statuses,
                              sim::Element element, bool shielder) {
  _element = element;
  _shielder = shielder;
  _body = body;
  // The body box in world space.
  bool any = false;
  Vector3 lo{0.0f}, hi{0.0f};
  for (const auto& ref : body) {
    const auto* renderer = dynamic_cast<const platform::MeshRenderer*>(ref.Get());
    if (renderer == nullptr || renderer->SharedMesh() == nullptr) continue;
    const platform::Bounds b =
        renderer->SharedMesh()->Bounds().Transformed(renderer->Transform().LocalToWorld());
    // The first box seeds both corners; starting from the zero vectors would stretch the result to
    // the world origin.
    lo = any ? glm::min(lo, b.Min()) : b.Min();
    hi = any ? glm::max(hi, b.Max()) : b.Max();
    any = true;
  }
  if (!any) {
    // With no usable mesh a box 1 wide, 2 high and 0.7 deep stands on the root's position.
    lo = bodyRoot.Position() + Vector3(-0.5f, 0.0f, -0.35f);
    hi = bodyRoot.Position() + Vector3(0.5f, 2.0f, 0.35f);
  }
  const Vector3 centre = (lo + hi) * 0.5f;
  const Vector3 size = hi - lo;
  std::vector<platform::Transform*> bones;
  Bones(bodyRoot, bones);

  const Colour glow = ElementPalette::For(element);
  // A material of its own for this component, so Animate can change the emission without
  // recolouring another elite.
  auto material = std::make_shared<platform::Material>("Velmora/Lit", "Affinity crystal");
  material->SetColor("_Color",
                     {glow.r * 0.6f + 0.2f, glow.g * 0.6f + 0.2f, glow.b * 0.6f + 0.2f, 1.0f});
  material->EnableKeyword("_EMISSION");
  material->SetColor("_EmissionColor", {glow.r * 1.6f, glow.g * 1.6f, glow.b * 1.6f, 1.0f});
  material->SetFloat("_Glossiness", 0.8f);
  _materials.push_back(material);

  // Index into the status list, which the caller must pass in the order fire, frost, storm.
  const int source = element == sim::Element::Fire ? 0 : element == sim::Element::Frost ? 1 : 2;
  for (int k = 0; k < AnchorCount; ++k) {
    const Row& row = kRows[static_cast<std::size_t>(k)];
    // For a box 1 wide and 2 high standing at height 0, the first row lands 0.28 left of the
    // centre and 1.52 up.
    const Vector3 guess{centre.x + row.Across * size.x, lo.y + row.Up * size.y,
                        centre.z + row.Depth * size.z};
    platform::Transform* best = nullptr;
    float bestDistance = 1e30f;
    // Bones with a matching name are tried first; all bones are tried only if none matched, so a
    // rig with other names still gets its nearest bone.
    for (const bool named : {true, false}) {
      for (platform::Transform* bone : bones) {
        if (named && !NamedLike(bone->GameObject().Name(), row.Bone)) continue;
        const float d = glm::dot(bone->Position() - guess, bone->Position() - guess);
        if (d < bestDistance) {
          bestDistance = d;
          best = bone;
        }
      }
      if (best != nullptr) break;
    }
    if (best == nullptr) best = &bodyRoot;
    Anchor& anchor = _anchors[static_cast<std::size_t>(k)];
    anchor.Bone = best;
    // Kept in the bone's own space, so that Animate recovers the point after the bone has moved or
    // turned.
    anchor.Offset = Vector3(best->WorldToLocal() * platform::Vector4(guess, 1.0f));
    // Emitters go on both shoulders, and on anchor 2 as well for a shielder; the other anchors
    // only hold points.
    if (k > 1 && !(k == 2 && shielder)) continue;
    // A small copy of the body's own status emitter over the limb.
    if (static_cast<std::size_t>(source) < statuses.size())
      if (const platform::ParticleSystem* from = statuses[static_cast<std::size_t>(source)].Get()) {
        auto& holder = platform::GameObject::Create("Affinity emitter " + std::to_string(k), best);
        // Set in world space after parenting, so the bone's own offset and scale do not displace
        // it.
        holder.Transform().SetPosition(guess);
        auto& copy = holder.AddComponent<platform::ParticleSystem>();
        platform::ParticleSettings settings = from->Settings();
        settings.Main.PlayOnAwake = true;
        // A ceiling, not a target: a source limited to 10 particles keeps its 10.
        settings.Main.MaxParticles = std::min(settings.Main.MaxParticles, 24);
        settings.Emission.RateOverTime = platform::MinMaxCurve(k == 2 ? 10.0f : 7.0f);
        copy.SetSettings(settings);
        copy.SetMaterials(from->Materials());
        copy.Play();
        anchor.Emitter = &holder.Transform();
      }
  }
  // Crystals rise out of both shoulders.
  for (int k = 0; k < 2; ++k) {
    const Anchor& anchor = _anchors[static_cast<std::size_t>(k)];
    auto& root =
        platform::GameObject::Create("Affinity shoulder " + std::to_string(k), anchor.Bone.Get());
    root.Transform().SetLocalPosition(anchor.Offset);
    const float side = k == 0 ? -1.0f : 1.0f;
    // 16% of the body's height, within 0.18 and 0.5, divided by the root's scale because the
    // pieces inherit it. A body 2 high at scale 2 gives 0.32 / 2 = 0.16; the 0.01 floor avoids
    // division by zero.
    const float height =
        std::clamp(size.y * 0.16f, 0.18f, 0.5f) / std::max(0.01f, bodyRoot.LossyScale().y);
    for (int c = 0; c < 3; ++c) {
      auto& piece = platform::GameObject::Create("Crystal", &root.Transform());
      // The three pieces step outwards and fan from back to front, leaning 18, 32 and 46 degrees;
      // side mirrors both step and lean on the other shoulder.
      piece.Transform().SetLocalPosition({side * 0.06f * c, 0.0f, 0.07f * (c - 1)});
      piece.Transform().SetLocalRotation(
          platform::Euler(-12.0f * (c - 1), 0.0f, side * (-18.0f - 14.0f * c)));
      const float s = height * (c == 0 ? 1.0f : 0.62f);
      piece.Transform().SetLocalScale({s * 0.45f, s, s * 0.45f});
      piece.AddComponent<platform::MeshRenderer>(Crystal(), material);
    }
    _accents.emplace_back(&root.Transform());
  }
  // A body 2 high gives arcs 0.056 wide.
  _width = std::clamp(size.y * 0.028f, 0.035f, 0.075f);
  if (element == sim::Element::Storm && statuses.size() == 3)
    if (const platform::ParticleSystem* shock = statuses[2].Get())
      if (!shock->Materials().empty() && shock->Materials().front() != nullptr)
        for (std::size_t k = 0; k < ArcFrom.size(); ++k) {
          auto arc = std::make_unique<BoltLines>(Transform(), shock->Materials().front(), nullptr,
                                                 ArcPoints, 0, 5);
          arc->SetHeat(0.95f, 0.15f);
          _arcs.push_back(std::move(arc));
        }
  // Fills the positions and first colours now, so they hold real values before the first frame.
  Animate(0.0f);
}

void ElementalBodyVfx::Animate(float time) {
  if (_materials.empty()) return;
  // Anchors follow their bones but never leave the body's box.
  bool boxed = false;
  Vector3 lo{0.0f}, hi{0.0f};
  for (const auto& ref : _body) {
    const auto* renderer = dynamic_cast<const platform::MeshRenderer*>(ref.Get());
    if (renderer == nullptr || renderer->SharedMesh() == nullptr) continue;
    const platform::Bounds b =
        renderer->SharedMesh()->Bounds().Transformed(renderer->Transform().LocalToWorld());
    lo = boxed ? glm::min(lo, b.Min()) : b.Min();
    hi = boxed ? glm::max(hi, b.Max()) : b.Max();
    boxed = true;
  }
  for (std::size_t k = 0; k < _anchors.size(); ++k) {
    const platform::Transform* bone = _anchors[k].Bone.Get();
    if (bone == nullptr) continue;
    Vector3 p = Vector3(bone->LocalToWorld() * platform::Vector4(_anchors[k].Offset, 1.0f));
    if (boxed) p = glm::clamp(p, lo - Vector3(0.12f), hi + Vector3(0.12f));
    _positions[k] = p;
  }
  if (!_arcs.empty()) {
    // A new jagged shape at most about 15 times a second, with the old one following the limbs in
    // between. The second test catches a clock that has gone back, which would otherwise freeze
    // the shape until it caught up.
    const bool jag = time - _lastJag >= 0.065f || time < _lastJag;
    if (jag) _lastJag = time;
    const float flash = game::Preferences::FlashScale();
    const Colour storm = ElementPalette::For(sim::Element::Storm);
    for (std::size_t k = 0; k < _arcs.size(); ++k) {
      const Vector3 from = _positions[static_cast<std::size_t>(ArcFrom[k])];
      const Vector3 to = _positions[static_cast<std::size_t>(ArcTo[k])];
      BoltLines& arc = *_arcs[k];
      if (jag)
        arc.Jag(from, to, 0.075f * glm::length(to - from), 0.0f, 0.0f);
      else
        arc.Follow(from, to, Vector3(0.0f));
      // The offset of 2.1 radians keeps the two arcs from pulsing together.
      const float s = 0.5f + 0.5f * std::sin(13.0f * time + 2.1f * static_cast<float>(k));
      const float thicker = _shielder && k == 0 ? 1.45f : 1.0f;
      // The flash setting scales just the pulsing part: at 0 the arc holds 0.85 of its width and
      // an alpha of 0.58, at 1 it swings up to 1.1 and 0.86.
      arc.Show((0.85f + 0.25f * s * flash) * _width * thicker,
               {storm.r, storm.g, storm.b, 0.58f + 0.28f * s * flash}, false);
    }
  }
  const Colour glow = ElementPalette::For(_element);
  // Storm flickers between 0.4 and 1 nearly four times a second; other elements breathe between
  // 0.7 and 1 about every two seconds.
  const float beat = _element == sim::Element::Storm ? 0.7f + 0.3f * std::sin(time * 23.0f)
                                                     : 0.85f + 0.15f * std::sin(time * 3.1f);
  _materials.front()->SetColor(
      "_EmissionColor", {glow.r * 1.6f * beat, glow.g * 1.6f * beat, glow.b * 1.6f * beat, 1.0f});
}

// Minus infinity makes the next Animate draw a new arc shape whatever its time.
void ElementalBodyVfx::OnEnable() { _lastJag = -std::numeric_limits<float>::infinity(); }

void ElementalBodyVfx::OnDisable() {
  for (const auto& arc : _arcs) arc->Hide();
  for (const Anchor& anchor : _anchors)
    if (platform::Transform* emitter = anchor.Emitter.Get())
      if (auto* system = emitter->GameObject().GetComponent<platform::ParticleSystem>())
        system->Stop(true, platform::ParticleStopBehavior::StopEmittingAndClear);
}

}  // namespace presentation
