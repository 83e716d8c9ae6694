/*
 * Lends the scene's directional key light to one room view at a time and gives it back. Apply
 * drops what the instance held, notes the kit, queues a request and calls Acquire, which saves the
 * light's values and the global fill before writing the kit's. Release writes the saved values
 * back and lets the waiting requests try in turn. All instances share one process-wide record of
 * owners, requests and the fill's holder, so an instance must leave that record before it dies.
 * Disabling releases the light, and enabling applies the remembered kit again.
 */
#include "presentation/rooms/RoomKeyLighting.h"

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Transform.h"
#include "platform/render/Atmosphere.h"
#include "platform/render/GlobalProperties.h"
#include "platform/render/Light.h"
#include "platform/render/Shader.h"
#include "presentation/kit/ThemeKit.h"

namespace presentation {
namespace {

// Holds plain pointers and owns nothing: Release and the destructor take an instance out, or later
// look-ups would reach a dead object.
struct Shared {
  std::unordered_map<const platform::Light*, RoomKeyLighting*> Owners;
  std::vector<RoomKeyLighting*> Requests;
  RoomKeyLighting* FillOwner = nullptr;
};

Shared& State() {
  static Shared shared;
  return shared;
}

// The fill as the room shaders would read it now: the global, else the lit
// shader's default.
platform::Vector4 CurrentFill(bool& present) {
  // A global stored under this name with another type than Vector4 counts as absent and gives the
  // default too.
  const auto value = platform::GlobalProperties::Get(RoomKeyLighting::FillName);
  present = value.has_value();
  if (present)
    if (const auto* v = std::get_if<platform::Vector4>(&*value)) return *v;
  present = false;
  return {0.25f, 0.27f, 0.32f, 1.0f};
}

}  // namespace

RoomKeyLighting::~RoomKeyLighting() {
  Shared& s = State();
  // Only drops the pointers to this instance. Writing the light's old values back is the work of
  // Release, which OnDestroy calls.
  std::erase(s.Requests, this);
  std::erase_if(s.Owners, [this](const auto& entry) { return entry.second == this; });
  if (s.FillOwner == this) s.FillOwner = nullptr;
}

RoomKeyLighting* RoomKeyLighting::OwnerOf(const platform::Light* light) {
  const auto found = State().Owners.find(light);
  return found != State().Owners.end() ? found->second : nullptr;
}

const std::vector<RoomKeyLighting*>& RoomKeyLighting::Requests() { return State().Requests; }

platform::AtmosphereVolume* RoomKeyLighting::Atmosphere() const noexcept {
  platform::GameObject* object = _atmosphere.Get();
  return object != nullptr ? object->GetComponent<platform::AtmosphereVolume>() : nullptr;
}

void RoomKeyLighting::Apply(const ThemeKit* kit) {
  // Releasing first means the values saved next are the light's own, not those of the previous
  // kit. It also puts a repeated Apply at the back of the queue, behind instances already waiting.
  Release();
  // Kept even when the component is not live, so that OnEnable can apply it later.
  _kit = kit;
  if (!Live() || _kit == nullptr || !_kit->OverrideKeyLight) return;
  State().Requests.push_back(this);
  Acquire();
}

void RoomKeyLighting::Acquire() {
  if (_key || !Live() || _kit == nullptr || !_kit->OverrideKeyLight) return;
  platform::Light* candidate = nullptr;
  for (platform::Light* light : platform::Objects::FindAll<platform::Light>()) {
    if (!light->Live() || light->Type() != platform::LightType::Directional ||
        light->GameObject().Name() != KeyLightName)
      continue;
    // Two key lights: which one is meant is unclear, so touch neither.
    if (candidate != nullptr) return;
    candidate = light;
  }
  Shared& s = State();
  // FillOwner is tested as well as the light, so a second light of the same name cannot give two
  // instances the one global fill.
  if (candidate == nullptr || s.Owners.contains(candidate) || s.FillOwner != nullptr) return;
  _key = candidate;
  // Every value is saved before the first write below; saved later, Release would restore the
  // kit's own settings.
  _color = candidate->LightColor();
  _intensity = candidate->Intensity();
  _shadow = candidate->ShadowStrength();
  _rotation = candidate->Transform().Rotation();
  _depthBias = candidate->ShadowBias();
  _normalBias = candidate->ShadowNormalBias();
  s.Owners[candidate] = this;
  s.FillOwner = this;
  _previousFill = CurrentFill(_hadFill);
  platform::GlobalProperties::SetVector(std::string(FillName), _kit->AmbientFill);
  candidate->SetColor(_kit->KeyLightColor);
  candidate->SetIntensity(_kit->KeyLightIntensity);
  candidate->SetShadowStrength(_kit->KeyShadowStrength);
  candidate->SetShadowBias(0.8f);
  candidate->SetShadowNormalBias(0.5f);
  if (_kit->OverrideKeyDirection)
    candidate->Transform().SetRotation(platform::Euler(_kit->KeyLightEuler));
  if (_kit->AtmosphereProfile != nullptr) {
    // The volume's object is made once and kept; Release only disables it and the next Acquire
    // enables it again.
    if (!_atmosphere) {
      auto& object = platform::GameObject::Create(std::string(AtmosphereName), &Transform());
      auto& volume = object.AddComponent<platform::AtmosphereVolume>();
      volume.SetPriority(AtmospherePriority);
      _atmosphere = &object;
    }
    if (platform::AtmosphereVolume* volume = Atmosphere()) {
      volume->SetProfile(_kit->AtmosphereProfile);
      volume->SetEnabled(true);
    }
  }
}

void RoomKeyLighting::Release() {
  // Stands before the early return, so the volume goes off even when no light is held.
  if (platform::AtmosphereVolume* volume = Atmosphere()) volume->SetEnabled(false);
  Shared& s = State();
  std::erase(s.Requests, this);
  if (!_key.Assigned()) return;
  platform::Light* light = _key.Get();
  // Searched by owner and not by light, because the light may have been destroyed meanwhile. The
  // record and the fill are then still cleared.
  const auto owner = std::find_if(s.Owners.begin(), s.Owners.end(),
                                  [this](const auto& entry) { return entry.second == this; });
  if (owner != s.Owners.end()) {
    if (light != nullptr) {
      light->SetColor(_color);
      light->SetIntensity(_intensity);
      light->SetShadowStrength(_shadow);
      light->Transform().SetRotation(_rotation);
      light->SetShadowBias(_depthBias);
      light->SetShadowNormalBias(_normalBias);
    }
    s.Owners.erase(owner);
    if (s.FillOwner == this) {
      platform::GlobalProperties::SetVector(std::string(FillName), _previousFill);
      s.FillOwner = nullptr;
    }
  }
  _key = nullptr;
  // A waiting room view takes the light over.
  const std::vector<RoomKeyLighting*> waiting = s.Requests;
  // The first to succeed becomes FillOwner, which makes the later calls return early, so request
  // order decides.
  for (RoomKeyLighting* next : waiting) next->Acquire();
}

void RoomKeyLighting::OnEnable() {
  if (_kit != nullptr) Apply(_kit);
}

void RoomKeyLighting::OnDisable() { Release(); }

void RoomKeyLighting::OnDestroy() {
  Release();
  if (platform::GameObject* object = _atmosphere.Get()) platform::Destroy(*object);
}

}  // namespace presentation
