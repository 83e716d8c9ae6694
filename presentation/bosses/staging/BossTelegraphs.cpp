#include "presentation/bosses/staging/BossTelegraphs.h"

#include <algorithm>
#include <utility>

#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/shaders/DangerShaders.h"
#include "presentation/bosses/staging/TelegraphView.h"
#include "sim/core/SimScalarFloat.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;

float Clamp01(float x) noexcept { return std::clamp(x, 0.0f, 1.0f); }

}  // namespace

BossTelegraphs::BossTelegraphs(platform::MeshRenderer* prototype, platform::Transform& parent,
                               std::string name)
    : _prototype(prototype) {
  platform::GameObject& root = platform::GameObject::Create(std::move(name), &parent);
  root.Transform().SetLocalPosition(Vector3(0.0f));
  _root = root;
}

platform::MeshRenderer* BossTelegraphs::Quad(int index) const {
  if (index < 0 || index >= QuadCount()) return nullptr;
  return _quads[static_cast<std::size_t>(index)].Get();
}

platform::MeshRenderer* BossTelegraphs::TakeQuad() {
  // Quads destroyed behind the painter's back are dropped and made again.
  while (_drawn < QuadCount() && !_quads[static_cast<std::size_t>(_drawn)])
    _quads.erase(_quads.begin() + _drawn);
  if (_drawn < QuadCount()) return _quads[static_cast<std::size_t>(_drawn++)].Get();
  platform::MeshRenderer* prototype = _prototype.Get();
  platform::GameObject* root = _root.Get();
  if (prototype == nullptr || root == nullptr) return nullptr;
  platform::GameObject& copy =
      platform::Assets::Instantiate(prototype->GameObject(), &root->Transform());
  copy.SetName("Telegraph quad");
  copy.Transform().SetLocalRotation(prototype->Transform().Rotation());
  auto* quad = copy.GetComponent<platform::MeshRenderer>();
  if (quad == nullptr) {
    platform::Destroy(copy);
    return nullptr;
  }
  quad->SetCastShadows(false);
  quad->SetReceiveShadows(false);
  _quads.emplace_back(quad);
  ++_drawn;
  return quad;
}

void BossTelegraphs::Paint(const Shape& shape, Color colour, float progress, float flash,
                           float alpha, float grow) {
  platform::MeshRenderer* quad = TakeQuad();
  if (quad == nullptr) return;
  quad->GameObject().SetActive(true);
  const Vector3 centre = game::SimSpace::ToWorld(shape.Centre, TelegraphView::Lift);
  const float w = std::max(sim::ToSingle(shape.Size.X), 1e-3f) * grow;
  const float d = std::max(sim::ToSingle(shape.Size.Y), 1e-3f) * grow;
  quad->Transform().SetPosition(centre);
  quad->Transform().SetLocalScale(Vector3(w, d, 1.0f));
  _block.Clear();
  _block.SetColor("_Color", Color(colour.r, colour.g, colour.b, colour.a * alpha));
  _block.SetVector("_Size", platform::Vector4(w, d, 0.0f, 0.0f));
  _block.SetFloat("_Shape", shape.Kind);
  _block.SetFloat("_Progress", progress);
  _block.SetFloat("_Flash", flash);
  _block.SetFloat("_Part", 0.0f);
  if (shape.Kind == PolygonKind) {
    // Offsets scale with the quad so a popping polygon swells as a whole.
    _block.SetVector("_PolyInfo",
                     platform::Vector4(shape.PolyInfo.x, shape.PolyInfo.y * grow,
                                       shape.PolyInfo.z * grow, shape.PolyInfo.w * grow));
    const int count =
        std::min<int>(static_cast<int>(shape.Poly.size()), platform::DangerShaders::PolyPoints);
    for (int i = 0; i < count; ++i)
      _block.SetVector(platform::DangerShaders::PolyPoint(i),
                       shape.Poly[static_cast<std::size_t>(i)] * grow);
  }
  quad->SetPropertyBlock(_block);
}

void BossTelegraphs::HideFrom(int used) {
  for (int i = used; i < QuadCount(); ++i)
    if (platform::MeshRenderer* quad = _quads[static_cast<std::size_t>(i)].Get())
      quad->GameObject().SetActive(false);
}

void BossTelegraphs::Telegraph(std::span<const Shape> shapes, Color colour, float progress,
                               float secondsLeft, bool cancelled, int key) {
  if (_hasKey && key != _key && !_live.empty()) {
    Fading out;
    out.Shapes = std::move(_live);
    out.Colour = _liveColour;
    out.Progress = _liveProgress;
    out.Since = platform::Time::ScaledTime();
    out.Seconds = OutgoingSeconds;
    out.Kind = 0;
    _fading.push_back(std::move(out));
    _live.clear();
  }
  _hasKey = true;
  _key = key;
  Telegraph(shapes, colour, progress, secondsLeft, cancelled);
}

void BossTelegraphs::Telegraph(std::span<const Shape> shapes, Color colour, float progress,
                               float secondsLeft, bool cancelled) {
  const float now = platform::Time::ScaledTime();
  if (shapes.empty() && !_live.empty()) {
    // The live warning ends: a pop when its attack went off, a shatter when not.
    Fading end;
    end.Shapes = std::move(_live);
    end.Colour = cancelled ? TelegraphView::CancelColour : _liveColour;
    end.Progress = _liveProgress;
    end.Since = now;
    end.Seconds = cancelled ? ShatterSeconds : PopSeconds;
    end.Kind = cancelled ? 2 : 1;
    _fading.push_back(std::move(end));
    _live.clear();
  } else if (!shapes.empty()) {
    _live.assign(shapes.begin(), shapes.end());
    _liveColour = colour;
    _liveProgress = Clamp01(progress);
  }
  _drawn = 0;
  const float flash = TelegraphView::CommitFlash(secondsLeft);
  for (const Shape& shape : _live) Paint(shape, _liveColour, _liveProgress, flash, 1.0f, 1.0f);
  std::erase_if(_fading, [now](const Fading& f) { return now - f.Since >= f.Seconds; });
  for (const Fading& f : _fading) {
    const float t = Clamp01((now - f.Since) / f.Seconds);
    const float alpha = 1.0f - t;
    const float grow = f.Kind == 1 ? 1.0f + 0.12f * t : (f.Kind == 2 ? 1.0f - 0.08f * t : 1.0f);
    const float pop = f.Kind == 1 ? 1.0f - t : 0.0f;
    for (const Shape& shape : f.Shapes) Paint(shape, f.Colour, f.Progress, pop, alpha, grow);
  }
  HideFrom(_drawn);
}

bool BossTelegraphs::Showing() const {
  if (!_live.empty()) return true;
  const float now = platform::Time::ScaledTime();
  return std::any_of(_fading.begin(), _fading.end(),
                     [now](const Fading& f) { return now - f.Since < f.Seconds; });
}

void BossTelegraphs::Clear() {
  _live.clear();
  _fading.clear();
  _hasKey = false;
  _drawn = 0;
  HideFrom(0);
}

}  // namespace presentation
