/*
 * Moves the mage's staff and hat between being carried and lying on the floor, following the death
 * and rise states of the animator. Two shares drive it: _w runs from carried (0) to floor (1), and
 * _h from hovering (0) to in the hand (1). Each frame Step picks targets for both, moves them at a
 * limited rate and calls Apply, which poses everything from the shares. Snap, UseHat and UseStaff
 * change the shares or the meshes and end in the same Apply. Nothing is posed until TestReady has
 * found its references and stored the staff's carried pose.
 */
#include "presentation/kit/MageProps.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "platform/anim/NameHash.h"
#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "presentation/kit/MageLook.h"

namespace presentation {

namespace {

const std::int32_t kDeath = platform::StringToHash("Death");
const std::int32_t kRise = platform::StringToHash("Rise");

// Lands exactly on the target once within a step, which lets _w come back to a true 0; Apply tests
// for that to show the worn hat again.
float Toward(float from, float to, float step) {
  if (std::abs(to - from) <= step) return to;
  return from + (to > from ? step : -step);
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void MageProps::OnAfterFrame() { Step(platform::Time::DeltaTime()); }

// Reads evenly spaced samples with linear blending. With five samples, t = 0.6 gives x = 2.4, so
// samples 2 and 3 mix at 0.4. At t = 1 the index is held at n - 2 and the fraction is 1, which
// gives the last sample without reading past the end.
float MageProps::Eval(const std::vector<float>& curve, float t) noexcept {
  const int n = static_cast<int>(curve.size());
  if (n == 0) return 0.0f;
  if (n == 1) return curve[0];
  const float x = Clamp01(t) * static_cast<float>(n - 1);
  const int i = std::min(n - 2, static_cast<int>(x));
  const float a = curve[static_cast<std::size_t>(i)];
  const float b = curve[static_cast<std::size_t>(i + 1)];
  return a + (b - a) * Clamp01(x - static_cast<float>(i));
}

float MageProps::Window(float x, float from, float to) noexcept {
  const float u = Clamp01((x - from) / std::max(to - from, 1e-4f));
  return u * u * (3.0f - 2.0f * u);
}

bool MageProps::TestReady() {
  if (_ready) return true;
  if (_s.Staff.Get() == nullptr || _s.Hat.Get() == nullptr || _s.Head.Get() == nullptr ||
      _s.LooseHat.Get() == nullptr || _s.Animator.Get() == nullptr || _s.FallCurve.size() < 2 ||
      _s.RiseCurve.size() < 2)
    return false;
  // Taken once, under a flag of its own: this is the set that UseHat and UseStaff go back to when
  // given null.
  if (!_defaults) {
    _defaults = true;
    _defaultHat = _s.Hat;
    _defaultLoose = _s.LooseHat->SharedMesh();
    _defaultCentre = _s.HatCentre;
    _defaultSpot = _s.HatSpot;
    if (_s.StaffMesh.Get() != nullptr) _defaultStaffMesh = _s.StaffMesh->SharedMesh();
  }
  _staffLocalPos = _s.Staff->LocalPosition();
  _staffLocalRot = _s.Staff->LocalRotation();
  CacheStaffVertices();
  GatherHatParticles();
  _ready = true;
  return true;
}

// Apply measures these points against the floor, so they must be copied again whenever the staff's
// mesh changes. An empty list turns that measurement off.
void MageProps::CacheStaffVertices() {
  _staffVerts.clear();
  if (_s.StaffMesh.Get() == nullptr || _s.StaffMesh->SharedMesh() == nullptr) return;
  const auto positions = _s.StaffMesh->SharedMesh()->Positions();
  _staffVerts.assign(positions.begin(), positions.end());
}

void MageProps::GatherHatParticles() {
  _hatParticles.clear();
  platform::MeshRenderer* hat = _s.Hat.Get();
  if (hat == nullptr) return;
  // Inactive children count: a hat's sparkles may be switched off for now.
  std::vector<platform::Transform*> stack{&hat->Transform()};
  while (!stack.empty()) {
    platform::Transform* at = stack.back();
    stack.pop_back();
    for (auto* system : at->GameObject().GetComponents<platform::ParticleSystem>())
      _hatParticles.emplace_back(system);
    for (int i = 0; i < at->ChildCount(); ++i) stack.push_back(&at->Child(i));
  }
}

void MageProps::SetHatParticles(bool playing) {
  for (const auto& ref : _hatParticles)
    if (platform::ParticleSystem* system = ref.Get()) {
      if (playing)
        system->Play();
      else
        system->Stop(true, platform::ParticleStopBehavior::StopEmitting);
    }
}

void MageProps::Step(float deltaTime) {
  if (!TestReady()) return;
  // Carried and in the hand are the targets for any state but death and rise, and also when the
  // animator is off, so the props then drift back.
  float wTarget = 0.0f;
  float hTarget = 1.0f;
  platform::Animator* animator = _s.Animator.Get();
  if (animator->GameObject().ActiveInHierarchy() && animator->Enabled() &&
      animator->HasController()) {
    platform::AnimatorStateInfo state = animator->GetCurrentStateInfo(0);
    if (animator->IsInTransition(0)) {
      const platform::AnimatorStateInfo next = animator->GetNextStateInfo(0);
      // A rise is followed to its end unless the mage dies again.
      if (!state.IsName(kRise) || next.IsName(kDeath)) state = next;
    }
    const float t = state.NormalizedTime;
    if (state.IsName(kDeath)) {
      // Never below the present _w: a mage dying again mid-rise at 0.6 keeps the props there until
      // the fall's own window passes 0.6, instead of lifting them first.
      wTarget = std::max(_w, Window(Eval(_s.FallCurve, t), MageLook::FallFrom, MageLook::FallTo));
    } else if (state.IsName(kRise)) {
      wTarget = 1.0f - Window(Eval(_s.RiseCurve, t), MageLook::RiseFrom, MageLook::RiseTo);
      hTarget = Window(t, MageLook::HandFrom, MageLook::HandTo);
    }
  }
  // A frame of 1/60 s allows a change of about 0.133, so a full swing takes eight frames even if
  // the animator jumps.
  const float step = MageLook::PropMaxRate * deltaTime;
  _w = Toward(_w, wTarget, step);
  // At _w = 1 the floor pose hides _h completely, so it may jump; a rise that starts from the
  // floor can thus switch the staff from hand to hover unseen.
  _h = _w < 1.0f ? Toward(_h, hTarget, step) : hTarget;
  Apply();
}

void MageProps::Snap(bool dead) {
  if (!TestReady()) return;
  _h = 1.0f;
  _w = dead ? 1.0f : 0.0f;
  platform::Animator* animator = _s.Animator.Get();
  // Starting the death state at its end makes the next Step read the end of the fall curve, in
  // keeping with the _w set here.
  if (dead && animator->GameObject().ActiveInHierarchy() && animator->HasController() &&
      animator->HasState(0, kDeath))
    animator->Play(kDeath, 0, 1.0f);
  Apply();
}

void MageProps::UseHat(platform::MeshRenderer* hat, platform::MeshPtr loose,
                       platform::Vector3 centre, platform::Vector3 spot) {
  if (hat == nullptr || loose == nullptr) {
    hat = _defaultHat.Get() != nullptr ? _defaultHat.Get() : _s.Hat.Get();
    loose = _defaultLoose;
    centre = _defaultCentre;
    spot = _defaultSpot;
  }
  platform::MeshRenderer* old = _s.Hat.Get();
  // Must come before the new hat's particles are gathered, while the list still belongs to the old
  // one. Apply only touches the current hat, so the old one is given back its visibility and
  // sparkles here.
  if (old != nullptr && old != hat) {
    old->SetEnabled(true);
    if (_hatOff) SetHatParticles(true);
  }
  _s.Hat = hat;
  GatherHatParticles();
  // Apply switches particles only when _hatOff changes, so a hat put on while the props are down
  // has to be silenced here.
  if (_hatOff) SetHatParticles(false);
  _s.HatCentre = centre;
  _s.HatSpot = spot;
  if (platform::MeshRenderer* looseHat = _s.LooseHat.Get()) {
    if (loose != nullptr) looseHat->SetMesh(loose);
    if (hat != nullptr) looseHat->SetMaterials(hat->Materials());
  }
  if (_ready) Apply();
}

void MageProps::UseStaff(platform::MeshPtr mesh) {
  if (mesh == nullptr) mesh = _defaultStaffMesh;
  if (_s.StaffMesh.Get() != nullptr && mesh != nullptr) _s.StaffMesh->SetMesh(mesh);
  CacheStaffVertices();
  if (_ready) Apply();
}

void MageProps::Apply() {
  platform::Transform& staff = *_s.Staff;
  platform::Transform& mage = Transform();
  // Back to the carried pose first, because handPos and handRot are read from it below; otherwise
  // each frame would blend from the last result and the floor lift would add up.
  staff.SetLocalPosition(_staffLocalPos);
  staff.SetLocalRotation(_staffLocalRot);
  if (_w > 0.0f || _h < 1.0f) {
    const float w = Clamp01(_w);
    const float h = Clamp01(_h);
    const platform::Quaternion mageRot = mage.Rotation();
    const platform::Vector3 hoverPos = mage.TransformPoint(_s.StaffHover.Position);
    const platform::Vector3 floorPos = mage.TransformPoint(_s.StaffFloor.Position);
    const platform::Quaternion hoverRot = mageRot * _s.StaffHover.Rotation;
    const platform::Quaternion floorRot = mageRot * _s.StaffFloor.Rotation;
    const platform::Vector3 handPos = staff.Position();
    const platform::Quaternion handRot = staff.Rotation();
    // The floor blend is outermost, so w = 1 gives the floor pose whatever h is.
    staff.SetPosition(glm::mix(glm::mix(hoverPos, handPos, h), floorPos, w));
    staff.SetRotation(glm::slerp(glm::slerp(hoverRot, handRot, h), floorRot, w));
  }

  platform::MeshRenderer* staffMesh = _s.StaffMesh.Get();
  const float floor = mage.Position().y + MageLook::StaffFloorLift;
  if (!_staffVerts.empty() && staffMesh != nullptr && staffMesh->Enabled() &&
      staffMesh->GameObject().ActiveInHierarchy() && staffMesh->SharedMesh() != nullptr) {
    const platform::Matrix4 toWorld = staffMesh->Transform().LocalToWorld();
    const platform::Bounds bounds = staffMesh->SharedMesh()->Bounds().Transformed(toWorld);
    // The box's bottom is never above the lowest vertex, so the full vertex scan runs only when
    // the box dips below the floor. A lowest point at -0.02 with the floor at 0.005 raises the
    // staff by 0.025.
    if (bounds.Min().y < floor) {
      float lowest = std::numeric_limits<float>::infinity();
      for (const platform::Vector3& v : _staffVerts)
        lowest = std::min(lowest, (toWorld * platform::Vector4(v, 1.0f)).y);
      if (lowest < floor)
        staff.SetPosition(staff.Position() + platform::Vector3(0, floor - lowest, 0));
    }
  }

  platform::MeshRenderer* hat = _s.Hat.Get();
  if (hat != nullptr) hat->SetEnabled(_w <= 0.0f);
  const bool off = _w > 0.0f;
  platform::MeshRenderer* loose = _s.LooseHat.Get();
  // Acts on the change alone, so particles are not restarted or stopped every frame.
  if (off != _hatOff) {
    _hatOff = off;
    SetHatParticles(!off);
    // The worn hat may have been dyed since it was handed over.
    if (off && hat != nullptr) loose->SetMaterials(hat->Materials());
  }
  loose->GameObject().SetActive(_hatOff);
  if (_hatOff && hat != nullptr) {
    const float s = mage.LossyScale().x;
    const float w = Clamp01(_w);
    const platform::Transform& head = *_s.Head;
    const platform::Quaternion r = glm::slerp(head.Rotation(), mage.Rotation() * _s.HatFloorRot, w);
    const platform::Vector3 from = head.Position() + head.Rotation() * (s * _s.HatCentre);
    const platform::Vector3 to = mage.TransformPoint(_s.HatSpot);
    platform::Vector3 centre = glm::mix(from, to, w);
    // The factor is 0 at both ends and 1 at _w = 0.5; at 0.25 it is 0.75, a rise of 0.1875.
    centre.y += _w * (1.0f - _w) * 4.0f * MageLook::HatArc;
    loose->Transform().SetRotation(r);
    // The path is that of the hat's centre, so the pivot is set back from it by the rotated
    // offset. At w = 0 this comes out as the head's own position, and the loose hat takes over
    // without a jump.
    loose->Transform().SetPosition(centre - r * (s * _s.HatCentre));
  }
}

void MageProps::EachReference(platform::ReferenceWalk& walk) {
  walk(_s.Animator);
  walk(_s.Staff);
  walk(_s.StaffMesh);
  walk(_s.Hat);
  walk(_s.Head);
  walk(_s.LooseHat);
}

}  // namespace presentation
