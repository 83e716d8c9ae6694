/*
 * Draws the backdrop as one quad under the component and keeps the room's foundation beneath that
 * quad's object. ApplyLayout serves rooms built from a layout, ConfigureCourtyard serves a fixed
 * scene with textures handed in; both call EnsureBody first, write their values into this
 * component's own material and then bring the foundation up to date. Enabling and disabling show
 * and hide the two parts together, and OnDestroy takes them down.
 */
#include "presentation/rooms/RoomBackdrop.h"

#include <string>

#include "platform/assets/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "presentation/rooms/RoomAssets.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/space/RoomGrid.h"

namespace presentation {

namespace {

// These names are part of the texture names, so Forge leads to "RoomBackdrops/Forge-far" and
// "RoomBackdrops/Forge-near". A value outside the enum falls back to Sanctum.
std::string_view ThemeName(sim::RoomTheme theme) {
  switch (theme) {
    case sim::RoomTheme::Sanctum:
      return "Sanctum";
    case sim::RoomTheme::Library:
      return "Library";
    case sim::RoomTheme::Forge:
      return "Forge";
    case sim::RoomTheme::Catacomb:
      return "Catacomb";
  }
  return "Sanctum";
}

// The textures must be registered by now; EnsureBody sees to that when it builds the quad.
platform::TexturePtr Load(std::string_view name) {
  return platform::Assets::Find<platform::Texture>("RoomBackdrops/" + std::string(name));
}

}  // namespace

RoomBackdrop::~RoomBackdrop() = default;

// Null is turned away first, because a lost quad also reads as null and would otherwise match.
bool RoomBackdrop::Owns(const platform::Renderer* renderer) const noexcept {
  if (renderer == nullptr) return false;
  return renderer == _renderer.Get() || (_foundation != nullptr && _foundation->Owns(renderer));
}

// The quad counts as whole only if object, mesh, material and renderer are all there. If one is
// missing, everything is torn down and rebuilt, so no half-valid mix survives. The foundation goes
// first, since it was built under the body's transform.
void RoomBackdrop::EnsureBody() {
  if (_body.Get() != nullptr && _mesh != nullptr && _material != nullptr &&
      _renderer.Get() != nullptr)
    return;
  if (_foundation != nullptr) {
    _foundation->Dispose();
    _foundation.reset();
  }
  if (platform::GameObject* body = _body.Get()) platform::Destroy(*body);
  RoomAssets::Register();
  auto& body = platform::GameObject::Create("Room parallax backdrop", &Transform());
  _body = &body;
  _mesh = std::make_shared<platform::Mesh>("Backdrop screen");
  // A square from -1 to 1, cut into two triangles along the diagonal from corner 0 to corner 2.
  const platform::Vector3 corners[4] = {
      {-1.0f, -1.0f, 0.0f}, {-1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}};
  _mesh->SetPositions({corners, corners + 4});
  _mesh->SetSubmeshCount(1);
  _mesh->SetIndices(0, {0, 1, 2, 0, 2, 3});
  // Never culled: its program places it on the screen.
  _mesh->WriteVertices(corners, {}, {},
                       platform::Bounds{{0.0f, 0.0f, 0.0f}, {50000.0f, 50000.0f, 50000.0f}});
  // The registered material is shared by name, so a copy is taken; writing textures and exposure
  // into the original would change it for every other user. Without a registered one, the shader's
  // defaults serve.
  const platform::MaterialPtr source = platform::Assets::Find<platform::Material>("RoomBackdrop");
  _material = source != nullptr ? std::make_shared<platform::Material>(*source)
                                : std::make_shared<platform::Material>(RoomAssets::BackdropShader);
  _material->SetName("Room parallax");
  auto& renderer = body.AddComponent<platform::MeshRenderer>(_mesh, _material);
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  _renderer = &renderer;
}

// Call after EnsureBody, as the body's transform is dereferenced here. A foundation that is no
// longer alive is disposed of and replaced.
void RoomBackdrop::EnsureFoundation() {
  if (_foundation != nullptr && _foundation->IsAlive()) return;
  if (_foundation != nullptr) _foundation->Dispose();
  _foundation = std::make_unique<RoomFoundation>(_body.Get()->Transform());
}

// The position is read at this moment; if the component moves later, the anchor stays put until
// the next layout or courtyard call.
void RoomBackdrop::SetAnchor() {
  const platform::Vector3 p = Transform().Position();
  _material->SetVector("_AnchorWS", {p, 0.0f});
}

// The layout's grid must be set. In practice mode the valley textures replace the theme's.
void RoomBackdrop::ApplyLayout(const sim::RoomLayout& layout, bool practice) {
  EnsureBody();
  const std::string far = practice ? "ValleyFar" : std::string(ThemeName(layout.Theme)) + "-far";
  const std::string near = practice ? "ValleyNear" : std::string(ThemeName(layout.Theme)) + "-near";
  _material->SetTexture("_FarTex", Load(far));
  _material->SetTexture("_NearTex", Load(near));
  SetAnchor();
  const float cell = sim::ToSingle(sim::RoomGrid::CellSize);
  // Half the room's extent in world units: 20 columns with a cell size of 1 would give 10.
  _material->SetVector("_RoomHalfSize",
                       {static_cast<float>(layout.Grid->Columns) * cell * 0.5f,
                        static_cast<float>(layout.Grid->Rows) * cell * 0.5f, 0.0f, 0.0f});
  // Practice is tested first, so a practice room with the Sanctum theme gets 1.05 and not 1.15.
  _material->SetFloat("_Exposure", practice                                  ? PracticeExposure
                                   : layout.Theme == sim::RoomTheme::Sanctum ? SanctumExposure
                                                                             : RoomExposure);
  // Drops a time left behind by Sample, back to the shader's default.
  _material->SetFloat("_SampleTime", -1.0f);
  // A layout applied while the component is disabled stays hidden until OnEnable shows it.
  _renderer.Get()->SetEnabled(Live());
  EnsureFoundation();
  _foundation->Apply(layout);
  _foundation->SetVisible(Live());
}

// The textures are kept so that OnEnable can repeat the setup. It passes the stored members
// themselves, which works because the parameters are copies made before the moves overwrite them.
void RoomBackdrop::ConfigureCourtyard(platform::TexturePtr far, platform::TexturePtr near) {
  _courtyardFar = std::move(far);
  _courtyardNear = std::move(near);
  EnsureBody();
  _material->SetTexture("_FarTex", _courtyardFar);
  _material->SetTexture("_NearTex", _courtyardNear);
  SetAnchor();
  _material->SetVector("_RoomHalfSize", {11.0f, 9.0f, 0.0f, 0.0f});
  _material->SetFloat("_Exposure", CourtyardExposure);
  _material->SetFloat("_SampleTime", -1.0f);
  EnsureFoundation();
  _foundation->ApplyCourtyard({10.4f, 8.3f});
}

// Does nothing until a body has been built.
void RoomBackdrop::Sample(float seconds) {
  if (_material != nullptr) _material->SetFloat("_SampleTime", seconds);
}

// A stored far texture marks a courtyard, whose setup is replayed and whose quad is rebuilt if it
// was lost. Layout rooms are just shown again with the values they had.
void RoomBackdrop::OnEnable() {
  if (_courtyardFar != nullptr) ConfigureCourtyard(_courtyardFar, _courtyardNear);
  if (platform::MeshRenderer* renderer = _renderer.Get()) renderer->SetEnabled(true);
  if (_foundation != nullptr) _foundation->SetVisible(true);
}

void RoomBackdrop::OnDisable() {
  if (platform::MeshRenderer* renderer = _renderer.Get()) renderer->SetEnabled(false);
  if (_foundation != nullptr) _foundation->SetVisible(false);
}

// Clearing the handles makes a later EnsureBody start from nothing.
void RoomBackdrop::OnDestroy() {
  if (_foundation != nullptr) {
    _foundation->Dispose();
    _foundation.reset();
  }
  if (platform::GameObject* body = _body.Get()) platform::Destroy(*body);
  _body = nullptr;
  _material = nullptr;
  _mesh = nullptr;
}

}  // namespace presentation
