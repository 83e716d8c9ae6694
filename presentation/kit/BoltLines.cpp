/*
 * Draws a lightning bolt as a core line, an optional wider halo and a set of forks. Jag makes the
 * shape, Follow moves that shape to new ends without new jags, and a Show call sets widths and
 * colours and switches the lines on. Clip comes after these, since it trims what they left and
 * reuses the colours they remembered. The full shape stays in the point lists, while scratch
 * buffers sized in the constructor serve the clipping and the gradients.
 */
#include "presentation/kit/BoltLines.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Random.h"
#include "platform/render/LineRenderer.h"
#include "presentation/kit/Lightning.h"

namespace presentation {

using platform::Color;
using platform::Gradient;
using platform::LineRenderer;
using platform::Vector3;

namespace {

// Holds full width to 0.76 of the length, then eases to nothing at the tip.
const platform::WidthCurve& TipWidth() {
  static const platform::WidthCurve curve(
      {{0.0f, 1.0f}, {0.76f, 1.0f}, {0.88f, 0.5f}, {0.95f, 0.15f}, {1.0f, 0.0f}});
  return curve;
}

// Unlike TipWidth, this also starts from nothing, reaching full width at 0.23 of the length.
const platform::WidthCurve& TaperedWidth() {
  static const platform::WidthCurve curve(
      {{0.0f, 0.0f}, {0.07f, 0.09f}, {0.14f, 0.36f}, {0.23f, 1.0f}, {0.76f, 1.0f}, {1.0f, 0.0f}});
  return curve;
}

// A squared distance: ends less than about 0.00001 apart count as the same.
constexpr float SameEnds = 9.99999944e-11f;

float Squared(Vector3 v) noexcept { return glm::dot(v, v); }

// Very short vectors give zero rather than a division by almost nothing, so callers must allow for
// a zero result.
Vector3 Normalised(Vector3 v) noexcept {
  const float length = std::sqrt(Squared(v));
  return length > 1e-5f ? v / length : Vector3(0.0f);
}

Color Times(Color colour, float alpha) noexcept {
  return {colour.r, colour.g, colour.b, colour.a * alpha};
}

// One scratch gradient for every flat line; the copy into the line keeps
// the line's own buffers.
void Flat(LineRenderer& line, Color colour) {
  static Gradient flat;
  flat.Set(colour);
  line.SetGradient(flat);
}

}  // namespace

// Lines are held to at least two points, which also keeps the divisions by count - 1 valid. A null
// halo material means no halo, and a negative fork count means none.
BoltLines::BoltLines(platform::Transform& parent, platform::MaterialPtr core,
                     platform::MaterialPtr halo, int points, int forks, int forkPoints)
    : _points(static_cast<std::size_t>(std::max(points, 2)), Vector3(0.0f)),
      _forkPoints(static_cast<std::size_t>(std::max(forks, 0)),
                  std::vector<Vector3>(static_cast<std::size_t>(std::max(forkPoints, 2)))),
      _forkAnchors(static_cast<std::size_t>(std::max(forks, 0)), 0),
      _count(std::max(points, 2)),
      _forkCount(std::max(forkPoints, 2)),
      _colourKeys(2),
      _alphaKeys(2),
      _radialKeys(RadialKeys) {
  _core = &Lightning::Line(parent, "Bolt", core, _count);
  if (halo != nullptr) _halo = &Lightning::Line(parent, "Halo", halo, _count);
  _forks.reserve(static_cast<std::size_t>(std::max(forks, 0)));
  for (int i = 0; i < forks; ++i)
    _forks.push_back(&Lightning::Line(parent, "Fork", core, _forkCount));
  _used = _forks.size();
  MakeRoom();
}

void BoltLines::MakeRoom() {
  // The widest gradient a bolt shows is the radial fade's (two colour keys,
  // RadialKeys alphas); the split colour and the forks' fade are narrower.
  // Every scratch and every line takes that room now, so the first split,
  // fade or follow in a fight grows nothing. Each is rekeyed before it
  // shows, and the lines get back the gradient they had.
  _offsets.resize(_points.size());
  // Bolt and forks are both cut into this one buffer, so it takes the longer of the two.
  _clip.resize(static_cast<std::size_t>(std::max(_count, _forkCount)));
  _lengths.resize(_clip.size());
  _gradient.AssignKeys(_colourKeys, _radialKeys);
  _forkGradient.AssignKeys(_colourKeys, _radialKeys);
  auto widen = [this](LineRenderer& line) {
    const Gradient had = line.ColorGradient();
    line.SetGradient(_gradient);
    line.SetGradient(had);
  };
  widen(*_core);
  if (_halo != nullptr) widen(*_halo);
  for (LineRenderer* fork : _forks) widen(*fork);
}

void BoltLines::Renew() {
  platform::Lifecycle::Renew(_core->GameObject());
  if (_halo != nullptr) platform::Lifecycle::Renew(_halo->GameObject());
  for (LineRenderer* fork : _forks) platform::Lifecycle::Renew(fork->GameObject());
}

// Forks past the count are switched off here because Jag, Follow and Show touch only the used
// ones. Raising the count shows nothing by itself: the added forks wait for the next Jag and Show.
void BoltLines::UseForks(int forks) {
  const std::size_t used = std::min(static_cast<std::size_t>(std::max(forks, 0)), _forks.size());
  for (std::size_t f = used; f < _forks.size(); ++f) _forks[f]->SetEnabled(false);
  _used = used;
}

void BoltLines::SetForkStyle(float width, float alpha) noexcept {
  _forkWidth = width;
  _forkAlpha = alpha;
}

// The count may be less than the list's size, as a clipped line fills only the front of its
// buffer.
void BoltLines::Draw(LineRenderer& line, const std::vector<Vector3>& points, int count) {
  // Point by point: handing the line a whole array would copy it, and
  // re-jagging happens every few frames.
  if (line.PositionCount() != count) line.SetPositionCount(count);
  for (int i = 0; i < count; ++i) line.SetPosition(i, points[static_cast<std::size_t>(i)]);
}

void BoltLines::DrawCore(const std::vector<Vector3>& points, int count) {
  Draw(*_core, points, count);
  if (_halo != nullptr) Draw(*_halo, points, count);
}

// The bolt is jagged first because the forks start on its points. A fan places forks at set spots
// on alternating sides; otherwise Lightning::Fork picks the anchor and each length is drawn at
// random from 0.6 to 1.1 of forkLength.
void BoltLines::Jag(bool fan, Vector3 from, Vector3 to, float amplitude, float forkLength,
                    float bend, Vector3 forkInward) {
  Lightning::Jag(_points.data(), _count, from, to, amplitude, bend);
  _from = from;
  _to = to;
  // The stored offsets belong to the old shape; Follow takes new ones when it next needs them.
  _offsetsValid = false;
  DrawCore(_points, _count);
  _forked = forkLength > 0.0f;
  const Vector3 dir = Normalised(to - from);
  for (std::size_t i = 0; i < _used; ++i) {
    if (!_forked) {
      _forks[i]->SetEnabled(false);
      continue;
    }
    std::vector<Vector3>& fork = _forkPoints[i];
    int anchor = 0;
    if (fan) {
      // With 21 points the first two forks start at point 11 and the later ones at point 6, nearer
      // the start and shorter.
      const float share = i < 2 ? 0.55f : 0.3f;
      anchor = static_cast<int>(std::nearbyint(share * static_cast<float>(_count - 1)));
      Vector3 side = Normalised(glm::cross(dir, platform::Axes::Up));
      // A bolt along world up has no sideways cross product, so the right axis stands in.
      if (Squared(side) < 1e-6f) side = platform::Axes::Right;
      const float length = i < 2 ? forkLength : 0.72f * forkLength;
      const float sign = i % 2 == 0 ? -1.0f : 1.0f;
      const Vector3 start = _points[static_cast<std::size_t>(anchor)];
      const Vector3 end = start + side * (sign * length) + dir * (0.35f * forkLength);
      Lightning::Jag(fork.data(), _forkCount, start, end, 0.25f * amplitude, 0.0f);
    } else {
      const float length = platform::Random::Global().Range(0.6f, 1.1f) * forkLength;
      anchor = Lightning::Fork(_points.data(), _count, fork.data(), _forkCount, length,
                               0.7f * amplitude, forkInward);
    }
    // Follow needs the anchor to carry the fork along with its point.
    _forkAnchors[i] = anchor;
    Draw(*_forks[i], fork, _forkCount);
  }
}

// Keeps each point's offset from the straight line and lays it on the new line. If a bolt from x 0
// to 10 has its middle at x 5, z 0.5 and the end moves to x 20, the middle goes to x 10, z 0.5 and
// a fork anchored there shifts by 10 - 5 = 5.
void BoltLines::Follow(Vector3 from, Vector3 to, Vector3 forkInward) {
  if (Squared(from - _from) < SameEnds && Squared(to - _to) < SameEnds) {
    FaceForksInward(forkInward);
    return;
  }
  const float last = static_cast<float>(_count - 1);
  if (!_offsetsValid) {
    // Must run before the new ends are stored, as the offsets are measured from the old line. They
    // are taken once per Jag, so rounding doesn't build up over many moves.
    for (int j = 0; j < _count; ++j)
      _offsets[static_cast<std::size_t>(j)] =
          _points[static_cast<std::size_t>(j)] - glm::mix(_from, _to, static_cast<float>(j) / last);
    _offsetsValid = true;
  }
  _from = from;
  _to = to;
  for (int i = 0; i < _count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const Vector3 p = glm::mix(from, to, static_cast<float>(i) / last) + _offsets[at];
    // Measured before the point is overwritten below, for it is the step the anchored forks take.
    const Vector3 moved = p - _points[at];
    for (std::size_t f = 0; f < _used; ++f) {
      if (_forkAnchors[f] != i) continue;
      for (Vector3& q : _forkPoints[f]) q += moved;
      Draw(*_forks[f], _forkPoints[f], _forkCount);
    }
    _points[at] = p;
  }
  DrawCore(_points, _count);
  FaceForksInward(forkInward);
}

// Mirrors a fork whose tip points away from inward, through the plane at its first point, which
// stays on the bolt. A point 2 behind that plane has a dot of -2, so it moves by 4 and ends 2 in
// front.
void BoltLines::FaceForksInward(Vector3 inward) {
  if (!_forked || Squared(inward) < 1e-6f) return;
  inward = Normalised(inward);
  for (std::size_t f = 0; f < _used; ++f) {
    std::vector<Vector3>& fork = _forkPoints[f];
    const Vector3 first = fork.front();
    if (glm::dot(inward, fork.back() - first) >= 0.0f) continue;
    for (std::size_t k = 1; k < fork.size(); ++k)
      fork[k] -= inward * (2.0f * glm::dot(inward, fork[k] - first));
    Draw(*_forks[f], fork, _forkCount);
  }
}

void BoltLines::Show(float width, Color colour, bool forks) {
  _core->SetEnabled(true);
  _core->SetWidthMultiplier(width);
  Flat(*_core, colour);
  // Clip rebuilds the gradients from this colour, so it is remembered along with the halo's and
  // the forks'.
  _shown = colour;
  if (_halo != nullptr) {
    _halo->SetEnabled(true);
    _halo->SetWidthMultiplier(width * 2.6f);
    _shownHalo = Times(Lightning::Halo, colour.a);
    Flat(*_halo, _shownHalo);
  }
  ShowForks(width, colour, forks);
}

void BoltLines::Show(float width, const Gradient& core, const Gradient* halo, Color forkColour,
                     bool forks) {
  _core->SetEnabled(true);
  _core->SetWidthMultiplier(width);
  _core->SetGradient(core);
  if (_halo != nullptr) {
    _halo->SetEnabled(true);
    _halo->SetWidthMultiplier(width * 2.6f);
    if (halo != nullptr)
      _halo->SetGradient(*halo);
    else
      Flat(*_halo, Lightning::Halo);
  }
  ShowForks(width, forkColour, forks);
}

// Shows one colour up to the split and another after it. The forks take the first colour, and the
// halo takes the stronger alpha of the two.
void BoltLines::Show(bool forks, float width, Color colour, Color afterColour,
                     float splitFraction) {
  splitFraction = std::max(splitFraction, 0.0f);
  // A split at the end or two matching colours need no step, so the flat version serves.
  if (splitFraction >= 1.0f || Squared(Vector3(colour - afterColour)) +
                                       (colour.a - afterColour.a) * (colour.a - afterColour.a) <
                                   SameEnds) {
    Show(width, colour, forks);
    return;
  }
  // The cap leaves room for the second key: a split of 1 or more has already returned, and 0.9995
  // becomes keys at 0.998 and 0.999. A split of 0.4 puts them at 0.4 and 0.401, which looks like a
  // hard edge.
  const float s = std::min(splitFraction, 0.998f);
  _colourKeys[0] = {Vector3(colour), s};
  _colourKeys[1] = {Vector3(afterColour), s + 0.001f};
  _alphaKeys[0] = {colour.a, s};
  _alphaKeys[1] = {afterColour.a, s + 0.001f};
  _gradient.AssignKeys(_colourKeys, _alphaKeys);
  _core->SetEnabled(true);
  _core->SetWidthMultiplier(width);
  _core->SetGradient(_gradient);
  if (_halo != nullptr) {
    _halo->SetEnabled(true);
    _halo->SetWidthMultiplier(width * 2.6f);
    Flat(*_halo, Times(Lightning::Halo, std::max(colour.a, afterColour.a)));
  }
  ShowForks(width, colour, forks);
}

void BoltLines::ShowForks(float width, Color colour, bool forks) {
  _shownFork = Times(colour, _forkAlpha);
  for (LineRenderer* fork : Used()) {
    // A caller can ask for forks that the last Jag didn't make; those stay off.
    const bool on = forks && _forked;
    fork->SetEnabled(on);
    if (!on) continue;
    fork->SetWidthMultiplier(_forkWidth * width);
    // Each fork fades to clear at its tip.
    _forkGradient.Set(_shownFork, Times(_shownFork, 0.0f));
    fork->SetGradient(_forkGradient);
  }
}

void BoltLines::SetOpacity(float alpha) {
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  if (alpha == _opacity) return;
  _opacity = alpha;
  // Through one kept block, so repainting keeps each line's own storage.
  auto paint = [this, alpha](LineRenderer& line) {
    platform::PropertyBlock& block = _paint;
    line.SwapPropertyBlock(block);
    // Starts from the material's own colour, or white without one, and not from the last painted
    // value, so repeated calls don't multiply up.
    Color colour{1.0f, 1.0f, 1.0f, 1.0f};
    const platform::MaterialPtr material = line.SharedMaterial();
    if (material != nullptr && material->HasProperty("_Color"))
      colour = material->GetVector("_Color");
    colour.a *= alpha;
    block.SetColor("_Color", colour);
    line.SwapPropertyBlock(block);
  };
  paint(*_core);
  if (_halo != nullptr) paint(*_halo);
  for (LineRenderer* fork : Used()) paint(*fork);
}

// Only the core and halo change; the forks keep their width curve.
void BoltLines::Taper(bool atStart) {
  const platform::WidthCurve& curve = atStart ? TaperedWidth() : TipWidth();
  _core->SetWidthCurve(curve);
  if (_halo != nullptr) _halo->SetWidthCurve(curve);
}

void BoltLines::SetHeat(float intensity, float core) {
  // An unchanged heat costs nothing, but after ClearHeat the same values are written again.
  if (_heated && intensity == _heatIntensity && core == _heatCore) return;
  _heated = true;
  _heatIntensity = intensity;
  _heatCore = core;
  // Written into each line's own block, so the opacity stays with it.
  auto heat = [this](LineRenderer& line) {
    line.SwapPropertyBlock(_heat);
    _heat.SetFloat("_Intensity", _heatIntensity);
    _heat.SetFloat("_Core", _heatCore);
    line.SwapPropertyBlock(_heat);
  };
  heat(*_core);
  for (LineRenderer* fork : Used()) heat(*fork);
}

// Clearing the blocks drops the opacity with the heat, so it is painted again. All forks are
// cleared, not just the used ones, since the count may have shrunk after they were heated.
void BoltLines::ClearHeat() {
  if (!_heated) return;
  _heated = false;
  _core->ClearPropertyBlock();
  for (LineRenderer* fork : _forks) fork->ClearPropertyBlock();
  // The opacity goes back on the cleared lines.
  const float opacity = _opacity;
  // No clamped alpha equals -1, so SetOpacity can't return early as unchanged.
  _opacity = -1.0f;
  if (opacity >= 0.0f) SetOpacity(opacity);
}

void BoltLines::Hide() {
  _core->SetEnabled(false);
  if (_halo != nullptr) _halo->SetEnabled(false);
  for (LineRenderer* fork : _forks) fork->SetEnabled(false);
}

// Cuts into the scratch list and leaves the full points alone, so a later Follow still moves the
// whole bolt. Call it after Show: it skips forks that are off and fades from the remembered
// colours.
void BoltLines::Clip(Vector3 centre, float radius, float fadeRadius) {
  const int kept = Lightning::Within(_points.data(), _count, centre, radius, _clip.data());
  // Fewer than two points make no line, so the forks go too.
  if (kept < 2) {
    Hide();
    return;
  }
  DrawCore(_clip, kept);
  if (fadeRadius > 0.0f) {
    Radial(*_core, _clip, kept, centre, fadeRadius, _shown, false);
    if (_halo != nullptr) Radial(*_halo, _clip, kept, centre, fadeRadius, _shownHalo, false);
  }
  for (std::size_t f = 0; f < _used; ++f) {
    LineRenderer& fork = *_forks[f];
    if (!fork.Enabled()) continue;
    const int cut =
        Lightning::Within(_forkPoints[f].data(), _forkCount, centre, radius, _clip.data());
    if (cut < 2) {
      fork.SetEnabled(false);
      continue;
    }
    Draw(fork, _clip, cut);
    if (fadeRadius > 0.0f) Radial(fork, _clip, cut, centre, fadeRadius, _shownFork, true);
  }
}

// Sets alpha keys at even shares of the line's length, each from its point's distance to the
// centre. Needs at least two points, which Clip ensures. With taper the alpha also falls to zero
// at the far end.
void BoltLines::Radial(LineRenderer& line, const std::vector<Vector3>& points, int count,
                       Vector3 centre, float fadeRadius, Color colour, bool taper) {
  if (_lengths.size() < points.size()) _lengths.resize(points.size());
  _lengths[0] = 0.0f;
  for (int i = 1; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    _lengths[at] = _lengths[at - 1] + std::sqrt(Squared(points[at] - points[at - 1]));
  }
  const float total = _lengths[static_cast<std::size_t>(count - 1)];
  std::vector<platform::GradientAlphaKey>& alphas = _radialKeys;
  for (int k = 0; k < RadialKeys; ++k) {
    const float s = static_cast<float>(k) / static_cast<float>(RadialKeys - 1);
    const float want = total * s;
    // Finds the segment holding the wanted length. With running lengths 0, 1, 3, 8 and a want of
    // 2, seg is 2 and the point lies (2 - 1) / 2, or halfway, between points 1 and 2.
    int seg = 1;
    while (seg < count - 1 && _lengths[static_cast<std::size_t>(seg)] < want) ++seg;
    const auto at = static_cast<std::size_t>(seg);
    const float span = _lengths[at] - _lengths[at - 1];
    // Two points in the same place have no span to divide by, so the point itself is used.
    const Vector3 p = span < 1e-6f
                          ? points[at]
                          : glm::mix(points[at - 1], points[at],
                                     std::clamp((want - _lengths[at - 1]) / span, 0.0f, 1.0f));
    const float distance = std::sqrt(Lightning::Flat(p - centre));
    alphas[static_cast<std::size_t>(k)] = {
        colour.a * Lightning::RadialFade(distance / fadeRadius) * (taper ? 1.0f - s : 1.0f), s};
  }
  _colourKeys[0] = {Vector3(colour), 0.0f};
  _colourKeys[1] = {Vector3(colour), 1.0f};
  _gradient.AssignKeys(_colourKeys, alphas);
  line.SetGradient(_gradient);
}

// Flattens all forks, including unused ones, so no old shape is left if the count is raised. The
// opacity, fork count and fork style stay as they were.
void BoltLines::ResetForReuse() {
  std::fill(_points.begin(), _points.end(), Vector3(0.0f));
  for (auto& fork : _forkPoints) std::fill(fork.begin(), fork.end(), Vector3(0.0f));
  std::fill(_forkAnchors.begin(), _forkAnchors.end(), 0);
  _from = _to = Vector3(0.0f);
  _offsetsValid = false;
  _forked = false;
  DrawCore(_points, _count);
  for (std::size_t f = 0; f < _forks.size(); ++f) Draw(*_forks[f], _forkPoints[f], _forkCount);
  ClearHeat();
  Hide();
}

}  // namespace presentation
