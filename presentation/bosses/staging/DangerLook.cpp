/*
 * Supplies the colour, flash strength, material copies and bevelled outline that ground warnings
 * share. Queued and HostileLine each look in their own process-wide cache and build a copy only
 * when it has no entry for that very source, while the remaining functions work purely from their
 * arguments, apart from PublishFlash, which writes a global shader value.
 */
#include "presentation/bosses/staging/DangerLook.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/render/GlobalProperties.h"
#include "platform/render/Texture.h"
#include "presentation/enemies/EnemyLook.h"

namespace presentation::DangerLook {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Keyed by the source's address, but each entry keeps a weak reference to
// its source, so a new material at a freed one's address gets a fresh copy.
struct Copy {
  std::weak_ptr<platform::Material> Source;
  platform::MaterialPtr Made;
};

std::map<std::pair<const platform::Material*, int>, Copy>& Copies() {
  static std::map<std::pair<const platform::Material*, int>, Copy> copies;
  return copies;
}

std::map<const platform::Material*, Copy>& HostileLines() {
  static std::map<const platform::Material*, Copy> lines;
  return lines;
}

// A single 1x1 texture made on first use and shared by all hostile line copies.
platform::TexturePtr White() {
  static const platform::TexturePtr white = [] {
    auto t = std::make_shared<platform::Texture2D>("Danger white", 1, 1);
    t->Fill(platform::Colors::White);
    return platform::TexturePtr(t);
  }();
  return white;
}

}  // namespace

// Only the colour is blended; alpha passes through as given. A cancel of 0.5 lands halfway between
// the two colours, and values above 1 count as 1.
Colour HostileRimAt(float alpha, float cancel) {
  Colour c{HostileRim.r, HostileRim.g, HostileRim.b, alpha};
  if (cancel > 0.0f) {
    const float k = Clamp01(cancel);
    c.r += (EnemyLook::CancelColour.r - c.r) * k;
    c.g += (EnemyLook::CancelColour.g - c.g) * k;
    c.b += (EnemyLook::CancelColour.b - c.b) * k;
  }
  return c;
}

// A negative scale gives 0, and only the flash is capped at 1: scale 0.5 with flash 0.8 gives 0.4.
float Flash(float flash, float flashScale) { return std::max(0.0f, flashScale) * Clamp01(flash); }

void PublishFlash(float flashScale) {
  // Stored as the amount to dim: a scale of 1 or more publishes 0, and 0.25 publishes 0.75.
  platform::GlobalProperties::SetFloat("_VelmoraFlashDim", 1.0f - Clamp01(flashScale));
}

bool InGroundBand(int queue) noexcept { return queue >= 2983 && queue <= 2991; }

platform::MaterialPtr Queued(const platform::MaterialPtr& source, int queue) {
  if (!source) return nullptr;
  if (source->Queue() == queue) return source;
  Copy& entry = Copies()[{source.get(), queue}];
  // The address alone doesn't prove a match, so the weak reference must still lead to this source;
  // otherwise the entry is overwritten below. Callers share the copy, so changing it affects them
  // all, and later changes to the source don't reach it.
  if (entry.Made && entry.Source.lock() == source) return entry.Made;
  auto made = std::make_shared<platform::Material>(*source);
  made->SetName(source->Name() + " (" + std::to_string(queue) + ")");
  made->SetQueue(queue);
  entry = Copy{source, made};
  return made;
}

platform::MaterialPtr HostileLine(const platform::MaterialPtr& line) {
  if (!line) return nullptr;
  Copy& entry = HostileLines()[line.get()];
  if (entry.Made && entry.Source.lock() == line) return entry.Made;
  auto made = std::make_shared<platform::Material>(*line);
  made->SetName(line->Name() + " (hostile rim)");
  made->SetQueue(3010);
  // Properties are set only where the material has them, so lines with different shaders can pass
  // through here.
  if (made->HasProperty("_MainTex")) made->SetTexture("_MainTex", White());
  for (const auto& [name, value] : {std::pair<const char*, float>{"_Intensity", 1.3f},
                                    {"_Core", 0.0f},
                                    {"_SoftFade", 0.0f},
                                    {"_DstBlend", 10.0f}}) {
    if (made->HasProperty(name)) made->SetFloat(name, value);
  }
  entry = Copy{line, made};
  return made;
}

std::array<platform::Vector2, 8> BevelOutline(float half, float bevel) {
  // The inner max keeps the clamp's upper bound from falling below 0. Half 1 with bevel 0.25 gives
  // a = 0.75 and starts (1, -0.75), (1, 0.75), (0.75, 1). Bevel 0 makes corner points coincide,
  // and a bevel of half or more gives a diamond.
  const float b = std::clamp(bevel, 0.0f, std::max(half, 0.0f));
  const float h = half;
  const float a = h - b;
  return {platform::Vector2(h, -a),  platform::Vector2(h, a),  platform::Vector2(a, h),
          platform::Vector2(-a, h),  platform::Vector2(-h, a), platform::Vector2(-h, -a),
          platform::Vector2(-a, -h), platform::Vector2(a, -h)};
}

platform::Vector2 BevelSquarePoint(float half, float bevel, float along) {
  const auto points = BevelOutline(half, bevel);
  float perimeter = 0.0f;
  for (int i = 0; i < 8; ++i) {
    const platform::Vector2 d =
        points[static_cast<std::size_t>((i + 1) % 8)] - points[static_cast<std::size_t>(i)];
    perimeter += std::sqrt(d.x * d.x + d.y * d.y);
  }
  // Subtracting the floor wraps any value into one lap: 1.25 and -0.75 both mean 0.25. With half 1
  // and bevel 0 the perimeter is 8, so 0.25 walks 2 along the first edge to (1, 1).
  float d = Clamp01(along - std::floor(along)) * perimeter;
  for (int i = 0; i < 8; ++i) {
    const platform::Vector2 start = points[static_cast<std::size_t>(i)];
    const platform::Vector2 end = points[static_cast<std::size_t>((i + 1) % 8)];
    const platform::Vector2 e = end - start;
    const float length = std::sqrt(e.x * e.x + e.y * e.y);
    // An edge has no length where two corner points coincide, so its start is returned instead of
    // dividing by zero.
    if (d <= length) return length > 0.0f ? start + e * Clamp01(d / length) : start;
    d -= length;
  }
  // Reached only when rounding leaves a little distance after the last edge; the outline closes at
  // its first point.
  return points[0];
}

}  // namespace presentation::DangerLook
