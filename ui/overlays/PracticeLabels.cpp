/*
 * Hangs signs, badges and key prompts over the props of the practice room, and hides them while no
 * practice run is showing or no camera is found. Enabling the component builds one element layer
 * on the panel's root; after each frame Gather copies the runner's state into a Frame, and Draw
 * turns that into display, text and position writes. ShowPrompt and PropBounds serve Draw. Display
 * flags, prompt texts, the camera and measured prop boxes are kept between frames, so Build and
 * Teardown have to reset whatever belongs to the old layer.
 */
#include "ui/overlays/PracticeLabels.h"

#include <algorithm>

#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/ui/ScreenPanel.h"
#include "presentation/rooms/PracticeProps.h"
#include "presentation/rooms/PracticeRings.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/TuningSpells.h"
#include "sim/runs/practice/PracticeArena.h"
#include "ui/kit/Kit.h"
#include "ui/kit/OverlayWrite.h"
#include "ui/kit/ShapeElement.h"
#include "ui/kit/UiLayers.h"
#include "ui/overlays/HealthBarModel.h"
#include "ui/overlays/OverlayStyles.h"

namespace ui {

using platform::Vector3;
using platform::ui::Element;
using platform::ui::Label;
using platform::ui::PickingMode;

namespace {

// Returns the element it was given, so a freshly made child can be styled and kept in one
// expression. Ignoring picks keeps the label from taking the pointer from what lies under it.
Element& Quiet(Element& e, std::string_view className) {
  e.AddClass(className);
  e.SetPicking(PickingMode::Ignore);
  return e;
}

// Turns the pixel position into a fraction of the camera's rectangle before the test: with X 100
// and Width 800, a screen x of 500 becomes 0.5. Depth passes through unscaled. An empty rectangle
// counts as off screen, which also avoids dividing by zero.
bool OnScreen(const platform::Camera& camera, Vector3 world) {
  const Vector3 screen = camera.WorldToScreenPoint(world);
  const platform::Rect pixels = camera.PixelRect();
  if (pixels.Width <= 0.0f || pixels.Height <= 0.0f) return false;
  return HealthBarModel::OnScreen(
      {(screen.x - pixels.X) / pixels.Width, (screen.y - pixels.Y) / pixels.Height, screen.z});
}

// The union of the world bounds of the meshes on an object and its active
// children.
void MeshBounds(const platform::Transform& t, bool& any, Vector3& lo, Vector3& hi) {
  if (const auto* renderer = t.GameObject().GetComponent<platform::MeshRenderer>())
    if (renderer->SharedMesh() != nullptr && renderer->SharedMesh()->VertexCount() > 0) {
      const platform::Bounds b = renderer->SharedMesh()->Bounds().Transformed(t.LocalToWorld());
      const Vector3 bl = b.Min(), bh = b.Max();
      // The first mesh replaces lo and hi instead of joining them; otherwise the caller's zero
      // start values would stretch every box to the world origin.
      lo = any ? Vector3{std::min(lo.x, bl.x), std::min(lo.y, bl.y), std::min(lo.z, bl.z)} : bl;
      hi = any ? Vector3{std::max(hi.x, bh.x), std::max(hi.y, bh.y), std::max(hi.z, bh.z)} : bh;
      any = true;
    }
  // An inactive child is skipped with its whole subtree. The starting object's own state is not
  // tested here; PropBounds does that before calling.
  for (int i = 0; i < t.ChildCount(); ++i)
    if (t.Child(i).GameObject().ActiveSelf()) MeshBounds(t.Child(i), any, lo, hi);
}

// Maps a prop to its index in the practice geometry. Pedestals and None give -1, which ShowPrompt
// takes as nothing to show; a pedestal's prompt is drawn by its own marker in Draw.
int BoxOf(game::PracticeProp prop) noexcept {
  switch (prop) {
    case game::PracticeProp::Shrine:
      return PracticeLabels::ShrineProp;
    case game::PracticeProp::Lever:
      return PracticeLabels::LeverProp;
    case game::PracticeProp::Spawner:
      return PracticeLabels::SpawnerProp;
    case game::PracticeProp::Rack:
      return PracticeLabels::RackProp;
    default:
      return -1;
  }
}

}  // namespace

PracticeLabels::PracticeLabels(Setup setup) : _setup(setup) {}

PracticeLabels::~PracticeLabels() = default;

void PracticeLabels::OnEnable() {
  // Searched for only when the setup named none, and kept for later enables. If none is found,
  // PropBounds has no boxes to give and the plates stand at their layout positions.
  if (_setup.Props == nullptr)
    _setup.Props = platform::Objects::FindFirst<presentation::PracticeProps>();
  // Without a screen panel on this object nothing is built, and OnAfterFrame then draws nothing.
  if (auto* panel = GameObject().GetComponent<platform::ui::ScreenPanel>()) Build(panel->Root());
}

void PracticeLabels::OnDisable() { Teardown(); }

void PracticeLabels::OnAfterFrame() {
  if (Built()) Draw(Gather());
}

std::string PracticeLabels::LeverText(bool noCooldowns) {
  return game::PracticeInteract::LeverText(noCooldowns);
}

void PracticeLabels::Build(Element& root) {
  // A second call is ignored, so the first layer and the pointers into it stay valid.
  if (Built()) return;
  auto layer = std::make_unique<Element>("practice-labels");
  Quiet(*layer, "enemy-layer");
  // The tree takes ownership of the layer here; the member is a plain pointer into it, as are
  // those to the elements added below.
  _layer = &UiLayers::Add(root, std::move(layer), UiLayer::StationLabels);
  OverlayStyles::Use(root);

  auto exit = InteractPrompt::New();
  exit->AddClass("portal-countdown");
  exit->Set(ExitText);
  _exit = &static_cast<KeyPrompt&>(_layer->Add(std::move(exit)));
  _exitShown = 0;

  platform::Transform* parent = &Transform();
  for (auto& marker : _markers) {
    marker = std::make_unique<InteractableMarker>(parent, *_layer, nullptr);
    marker->SetPinToEdge(false);
  }
  for (std::size_t i = 0; i < _plates.size(); ++i) {
    Element& plate = Quiet(_layer->Make<Element>(), "marker-plate");
    Element& holder = Quiet(plate.Make<Element>(), "marker-name-plate");
    Kit::Framed(holder, ShapeKind::Chamfer);
    _plateNames[i] = &static_cast<Label&>(Quiet(holder.Make<Label>(""), "marker-name"));
    plate.SetStyle("display", "none");
    _plates[i] = &plate;
    // Matches the hidden style just written. Teardown leaves the flag alone, so after a rebuild it
    // would otherwise still describe the previous plate.
    _plateShown[i] = 0;
  }
  _propBounds = {};
  _promptPlate = &Quiet(_layer->Make<Element>(), "marker-plate");
  _promptPlate->SetStyle("display", "none");
  _promptShown = 0;
  auto prompt = InteractPrompt::New();
  prompt->AddClass("marker-prompt");
  prompt->SetStyle("display", "flex");
  _prompt = &static_cast<KeyPrompt&>(_promptPlate->Add(std::move(prompt)));
}

void PracticeLabels::Teardown() {
  if (!Built()) return;
  // The markers go before the layer, since they were built on a reference to it.
  for (auto& marker : _markers) {
    if (marker != nullptr) marker->Dispose();
    marker.reset();
  }
  // RemoveFromParent hands back ownership, and dropping the result destroys the layer with its
  // children; every pointer into it is cleared right after.
  if (_layer->Parent() != nullptr) _layer->RemoveFromParent();
  _layer = nullptr;
  _exit = nullptr;
  _plates = {};
  _plateNames = {};
  _promptPlate = nullptr;
  _prompt = nullptr;
  _camera = nullptr;
  _propBounds = {};
}

PracticeLabels::Frame PracticeLabels::Gather() const {
  Frame f;
  f.DeltaTime = platform::Time::UnscaledDeltaTime();
  f.Time = platform::Time::UnscaledTime();
  f.Camera = _camera;
  const game::SimRunner* runner = _setup.Runner;
  // With no runner, Run stays null and the frame still carries times and camera, so Draw runs and
  // hides the labels.
  if (runner == nullptr) return f;
  f.Run = runner->Run();
  f.ScreenOpen = runner->Screens().Current() != game::RunScreen::None;
  if (const game::GameLoop* loop = runner->Loop()) f.World = &loop->World();
  f.Reach = runner->PracticePrompt();
  return f;
}

// Measures a prop's meshes once and keeps the box until the next Build or Teardown, so a later
// move does not change it. Failures are not stored: a prop that is missing, inactive or without
// meshes is tried again at the next call. Indices 0 to 2 are pedestals, 3 to 6 the named props,
// and others give nothing.
std::optional<platform::Bounds> PracticeLabels::PropBounds(int index) {
  if (index < 0 || index >= Props) return std::nullopt;
  auto& stored = _propBounds[static_cast<std::size_t>(index)];
  if (stored.has_value()) return stored;
  const presentation::PracticeProps* props = _setup.Props;
  if (props == nullptr) return std::nullopt;
  platform::GameObject* object = index == ShrineProp    ? props->Shrine()
                                 : index == LeverProp   ? props->Lever()
                                 : index == SpawnerProp ? props->Spawner()
                                 : index == RackProp    ? props->Rack()
                                                        : props->Pedestal(index);
  if (object == nullptr || !object->ActiveInHierarchy()) return std::nullopt;
  bool any = false;
  Vector3 lo{0.0f}, hi{0.0f};
  MeshBounds(object->Transform(), any, lo, hi);
  if (!any) return std::nullopt;
  stored = platform::Bounds::FromMinMax(lo, hi);
  return stored;
}

// Needs a built layer, as it writes to the prompt plate even when hiding it.
void PracticeLabels::ShowPrompt(const sim::RunState* run, const game::PracticePrompt& reach,
                                const platform::Camera* camera) {
  const int box = BoxOf(reach.Prop);
  if (box < 0 || run == nullptr || run->Layout == nullptr) {
    OverlayWrite::Display(*_promptPlate, false, _promptShown);
    return;
  }
  const sim::Box bounds = game::PracticeInteract::GeometryFor(run->Layout).Bounds(box);
  // The prompt stands at the middle of the box's low-Y side, moved out by the service gap: a box
  // from X 2 to 6 puts it at X 4.
  const sim::Vec2 point((bounds.Min.X + bounds.Max.X) / sim::SimScalar(2),
                        bounds.Min.Y - sim::Tuning::ServicePointGap);
  // The text is composed again only when the reach changes. The starting value has no prop and so
  // never gets this far, which means the first real reach always fills the text.
  if (!(reach == _reachShown)) {
    _reachShown = reach;
    _reachText = game::Interactables::Prompt(game::PracticeInteract::Label(reach));
  }
  _prompt->Set(_reachText);
  OverlayWrite::Display(*_promptPlate, true, _promptShown);
  InteractPrompt::Place(_promptPlate, _layer, camera, point, InteractPrompt::Height);
}

void PracticeLabels::Draw(const Frame& frame) {
  if (!Built() || _layer->OwnerPanel() == nullptr) return;
  const sim::RunState* run = frame.Run;
  // A camera in the frame wins, then the one kept from earlier frames; the main camera is looked
  // up only when neither exists. Gather passes the kept one back in, so the lookup normally
  // happens once per build.
  if (frame.Camera != nullptr) _camera = frame.Camera;
  if (_camera == nullptr) _camera = platform::Cameras::Main();
  const platform::Camera* camera = _camera;
  // Guards every use of the layout and the camera below; both are dereferenced without another
  // check.
  const bool showing = presentation::PracticeRings::Showing(run) && camera != nullptr;

  bool exitShown = false;
  if (showing) {
    const Vector3 at =
        game::SimSpace::ToWorld(sim::PracticeArena::Portal(*run->Layout).Position, ExitHeight);
    exitShown = OnScreen(*camera, at);
    if (exitShown) InteractPrompt::Place(_exit, _layer, camera, at);
  }
  OverlayWrite::Display(*_exit, exitShown, _exitShown);

  // An open screen drops the reach to None, which removes the key prompts while badges and name
  // plates stay up.
  const game::PracticePrompt reach =
      showing && !frame.ScreenOpen ? frame.Reach : game::PracticePrompt::None;
  ShowPrompt(showing ? run : nullptr, reach, camera);

  for (int i = 0; i < Pedestals; ++i) {
    InteractableMarker& marker = *_markers[static_cast<std::size_t>(i)];
    if (!showing) {
      marker.Hide();
      continue;
    }
    const auto& geometry = game::PracticeInteract::GeometryFor(run->Layout);
    const sim::ClassId classId = Classes[static_cast<std::size_t>(i)];
    std::string& prompt = _pedestalPrompts[static_cast<std::size_t>(i)];
    const bool inReach = reach.Prop == game::PracticeProp::Pedestal && reach.Class == classId;
    // Each pedestal has a fixed class, so an empty string is enough to tell that the prompt must
    // be composed: once on coming into reach, then reused until the player leaves.
    if (!inReach)
      prompt.clear();
    else if (prompt.empty())
      prompt = game::Interactables::Prompt(game::PracticeInteract::Label(reach));
    InteractableMarker::Showing s;
    s.Camera = camera;
    s.Point = geometry.Position(i);
    s.PromptPoint = s.Point + sim::Vec2(sim::SimScalar(0), sim::Tuning::PedestalStandoff);
    s.State = MarkerState::Ready;
    if (_setup.Icons != nullptr) s.Icon = _setup.Icons->ForClass(classId);
    s.Name = sim::NameOf(classId);
    // A view into the member string, not a temporary, so it stays valid throughout Show.
    s.Prompt = inReach ? std::string_view(prompt) : std::string_view{};
    s.IconOver = PropBounds(i);
    s.PromptHeight = InteractPrompt::Height;
    s.IconHeight = InteractableMarker::IconHeight;
    s.RingWidth = 0.1f;
    s.DeltaTime = frame.DeltaTime;
    s.Time = frame.Time;
    marker.Show(s);
  }

  for (int i = 0; i < 4; ++i) {
    Element& plate = *_plates[static_cast<std::size_t>(i)];
    int& shown = _plateShown[static_cast<std::size_t>(i)];
    if (!showing) {
      OverlayWrite::Display(plate, false, shown);
      continue;
    }
    // The plates follow the pedestals in prop numbering: plate 0 is prop 3, the shrine, and plate
    // 3 is prop 6, the rack.
    const int prop = i + ShrineProp;
    Vector3 at;
    // Height is counted from the foot of the measured box, so a prop whose base is at 0.5 gets its
    // plate at 2.6. With no box, the layout position takes its place.
    if (const std::optional<platform::Bounds> box = PropBounds(prop))
      at = {box->Center.x, box->Min().y + PlateHeight, box->Center.z};
    else
      at = game::SimSpace::ToWorld(game::PracticeInteract::GeometryFor(run->Layout).Position(prop),
                                   PlateHeight);
    // A plate out of view skips its text as well; both text and place are brought up to date in
    // the frame it returns.
    if (!OnScreen(*camera, at)) {
      OverlayWrite::Display(plate, false, shown);
      continue;
    }
    OverlayWrite::Display(plate, true, shown);
    const std::string_view text =
        prop == ShrineProp ? ShrineText
        : prop == LeverProp
            ? (presentation::PracticeProps::NoCooldowns(frame.World) ? CooldownOffText
                                                                     : CooldownOnText)
        : prop == SpawnerProp ? SpawnerText
                              : RackText;
    Label& name = *_plateNames[static_cast<std::size_t>(i)];
    // Compared first, so a string is built and set only when the words change, as when the lever
    // is switched.
    if (name.Text() != text) name.SetText(std::string(text));
    InteractPrompt::Place(&plate, _layer, camera, at);
  }
}

}  // namespace ui
