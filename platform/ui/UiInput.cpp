/*
 * Buffers device events and routes them to panels when Deliver runs. The Queue functions only
 * append; Deliver takes the whole batch and, before each event, gathers the live panels again.
 * Pointer events go by ownership or a hit test, the wheel by a hit test, keys and text by
 * KeyTarget. Owners, Keys and Hovered last from frame to frame as raw pointers, so a stored target
 * must pass Alive before it is used. Nothing here locks, so queueing and delivery belong on one
 * thread.
 */
#include "platform/ui/UiInput.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Objects.h"
#include "platform/render/Camera.h"
#include "platform/ui/ScreenPanel.h"
#include "platform/ui/WorldPanel.h"

namespace platform::ui::UiInput {

namespace {

enum class Kind : std::uint8_t { Pointer, Wheel, Leave, KeyPress, Text };

// One record serves every kind of event: What tells which fields count, and the rest keep their
// defaults.
struct Queued {
  Kind What = Kind::Pointer;
  PointerPhase Phase = PointerPhase::Move;
  int Id = 0;
  Vector2 At{0.0f};
  int Button = 0;
  Vector2 Delta{0.0f};
  Key Code = Key::None;
  bool Down = false;
  bool Shift = false;
  bool Control = false;
  std::string Text{};
};

// A screen panel, or a world panel (then `World` is set too).
struct Target {
  Panel* Ui = nullptr;
  WorldPanel* World = nullptr;
  explicit operator bool() const noexcept { return Ui != nullptr; }
  friend bool operator==(const Target&, const Target&) = default;
};

struct State {
  std::vector<Queued> Queue;
  std::vector<Queued> Running;
  // Pointer id and the panel holding it, at most one entry for an id.
  std::vector<std::pair<int, Target>> Owners;
  Target Keys;
  // Hover leaves at most one panel in here.
  std::vector<Target> Hovered;
  Vector2 Mouse{0.0f};
  std::vector<Target> Live;  // screen panels top first, then world panels
};

State& S() {
  static State state;
  return state;
}

// Rebuilds Live in the order Hit and KeyTarget depend on. Reversing before a stable sort puts the
// later of two equal panels first: A, B and C with orders 0, 1 and 0 become C, B, A and then B, C,
// A.
void Gather(State& s) {
  s.Live.clear();
  std::vector<ScreenPanel*> screens = Objects::FindAll<ScreenPanel>();
  std::erase_if(screens, [](ScreenPanel* p) { return !p->Live(); });
  // Later panels paint over earlier ones of the same order.
  std::reverse(screens.begin(), screens.end());
  std::stable_sort(screens.begin(), screens.end(), [](ScreenPanel* a, ScreenPanel* b) {
    return a->Panel().Settings().SortOrder > b->Panel().Settings().SortOrder;
  });
  for (ScreenPanel* p : screens) s.Live.push_back({&p->Panel(), nullptr});
  for (WorldPanel* w : Objects::FindAll<WorldPanel>())
    if (w->Live()) s.Live.push_back({&w->Panel(), w});
}

// Looks the address up in Live without following it, so it can be asked about a panel that is
// already gone.
bool Alive(const State& s, const Target& t) {
  return t && std::find(s.Live.begin(), s.Live.end(), t) != s.Live.end();
}

// Where the screen point lies in the target's panel; none when a world
// panel's plane is behind the ray or there is no camera.
std::optional<Vector2> PointIn(const Target& t, Vector2 screen, const Camera* camera) {
  if (t.World == nullptr) return t.Ui->ScreenToPanel(screen);
  if (camera == nullptr) return std::nullopt;
  // The plane has no edges, unlike ScreenToPanel, so a drag held by a world panel goes on past its
  // border.
  return t.World->ScreenToPlane(screen, *camera);
}

// Screen panels come first in Live, so the first one with a hit wins over every world panel. A
// screen panel that picks only its root lets the point through, while for a world panel the root
// counts as a hit.
Target Hit(State& s, Vector2 screen, const Camera* camera) {
  Target nearest;
  float best = 0.0f;
  for (const Target& t : s.Live) {
    if (t.World == nullptr) {
      t.Ui->Refresh();
      const Element* picked = t.Ui->Pick(t.Ui->ScreenToPanel(screen));
      if (picked != nullptr && picked != &t.Ui->Root()) return t;
      continue;
    }
    if (camera == nullptr) continue;
    const std::optional<Vector2> at = t.World->ScreenToPanel(screen, *camera);
    if (!at) continue;
    t.Ui->Refresh();
    if (t.Ui->Pick(*at) == nullptr) continue;
    const Vector3 eye = camera->Transform().Position();
    const Vector3 d = t.World->PanelToWorld(*at) - eye;
    const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
    // Squared distances order the panels just as well: 3 and 5 units compare as 9 and 25. The
    // first hit is taken whatever its distance.
    if (!nearest || distance < best) {
      nearest = t;
      best = distance;
    }
  }
  return nearest;
}

// The result points into Owners and is lost with the next add or erase there, so callers copy the
// target before they release it or call into the panel.
Target* OwnerOf(State& s, int id) {
  for (auto& [pointer, owner] : s.Owners)
    if (pointer == id) return &owner;
  return nullptr;
}

void Release(State& s, int id) {
  std::erase_if(s.Owners, [id](const auto& o) { return o.first == id; });
}

// Tells the panels left behind and remembers the new one. An empty target leaves them all, and a
// panel no longer live is dropped without a call.
void Hover(State& s, const Target& target) {
  for (const Target& t : s.Hovered)
    if (!(t == target) && Alive(s, t)) t.Ui->PointerLeave();
  s.Hovered.clear();
  if (target) s.Hovered.push_back(target);
}

// Live is sorted, so the first match in each pass is the topmost screen panel. The focus pass can
// also end at a world panel; the last pass cannot.
Target KeyTarget(State& s) {
  if (Alive(s, s.Keys)) return s.Keys;
  for (const Target& t : s.Live)
    if (t.Ui->Focused() != nullptr) return t;
  for (const Target& t : s.Live)
    if (t.World == nullptr) return t;
  return {};
}

void Pointer(State& s, const Queued& q, const Camera* camera) {
  const bool mouse = q.Id == MousePointerId;
  if (mouse) s.Mouse = q.At;
  Target* owner = OwnerOf(s, q.Id);
  // The holder went away in mid-press. The pointer is freed, so a later move or press starts
  // afresh and a lone lift is ignored.
  if (owner != nullptr && !Alive(s, *owner)) {
    Release(s, q.Id);
    owner = nullptr;
  }
  switch (q.Phase) {
    case PointerPhase::Down: {
      if (owner != nullptr) {
        // Another button of a held mouse: the holder hears it.
        const Target held = *owner;
        if (const std::optional<Vector2> at = PointIn(held, q.At, camera))
          held.Ui->PointerDown(q.Id, *at, q.Button);
        break;
      }
      const Target target = Hit(s, q.At, camera);
      for (const Target& t : s.Live)
        if (!(t == target) && t.Ui->Focused() != nullptr) t.Ui->Focus(nullptr);
      // An empty target is stored as well: after a press on nothing, KeyTarget falls through to
      // its searches.
      s.Keys = target;
      if (!target) break;
      const std::optional<Vector2> at = PointIn(target, q.At, camera);
      if (!at) break;
      s.Owners.emplace_back(q.Id, target);
      // A press can arrive with no move before it, so the hover is brought up to date here too.
      if (mouse) Hover(s, target);
      target.Ui->PointerDown(q.Id, *at, q.Button);
      break;
    }
    case PointerPhase::Move: {
      if (owner != nullptr) {
        const Target held = *owner;
        if (const std::optional<Vector2> at = PointIn(held, q.At, camera))
          held.Ui->PointerMove(q.Id, *at);
        break;
      }
      // A finger that holds no panel has nothing to hover.
      if (!mouse) break;
      const Target target = Hit(s, q.At, camera);
      Hover(s, target);
      if (!target) break;
      if (const std::optional<Vector2> at = PointIn(target, q.At, camera))
        target.Ui->PointerMove(q.Id, *at);
      break;
    }
    case PointerPhase::Up: {
      // The press landed on no live panel, so no panel is waiting for the lift.
      if (owner == nullptr) break;
      const Target held = *owner;
      Release(s, q.Id);
      const std::optional<Vector2> at = PointIn(held, q.At, camera);
      if (at) {
        held.Ui->PointerUp(q.Id, *at, q.Button);
      } else {
        // With no point on the plane, as when the ray misses it or there is no camera, the press
        // ends as a cancel, so the panel is not left with it open.
        held.Ui->PointerCancel(q.Id);
      }
      break;
    }
    case PointerPhase::Cancel:
      if (owner == nullptr) break;
      {
        const Target held = *owner;
        Release(s, q.Id);
        held.Ui->PointerCancel(q.Id);
      }
      break;
  }
}

}  // namespace

void QueuePointer(PointerPhase phase, int pointerId, Vector2 screen, int button) {
  S().Queue.push_back(
      {.What = Kind::Pointer, .Phase = phase, .Id = pointerId, .At = screen, .Button = button});
}

void QueueWheel(Vector2 delta) { S().Queue.push_back({.What = Kind::Wheel, .Delta = delta}); }

void QueueMouseLeave() { S().Queue.push_back({.What = Kind::Leave}); }

void QueueKey(Key key, bool down, bool shift, bool control) {
  S().Queue.push_back(
      {.What = Kind::KeyPress, .Code = key, .Down = down, .Shift = shift, .Control = control});
}

// The text is copied, so the caller's view need only last for this call.
void QueueText(std::string_view text) {
  if (!text.empty()) S().Queue.push_back({.What = Kind::Text, .Text = std::string(text)});
}

void Deliver(const Camera* camera) {
  State& s = S();
  if (s.Queue.empty()) return;
  // What handlers queue meanwhile waits for the next frame.
  s.Running.clear();
  // Handlers push into the other vector, so the one being walked does not grow and q stays valid.
  // Both vectors keep their storage for later frames.
  std::swap(s.Running, s.Queue);
  for (const Queued& q : s.Running) {
    // Handlers may add or remove panels.
    Gather(s);
    switch (q.What) {
      case Kind::Pointer:
        Pointer(s, q, camera);
        break;
      case Kind::Wheel: {
        // Goes by the position of the last mouse event, and by what lies there now, even while
        // another panel holds the mouse.
        const Target target = Hit(s, s.Mouse, camera);
        if (!target) break;
        if (const std::optional<Vector2> at = PointIn(target, s.Mouse, camera))
          target.Ui->Wheel(*at, q.Delta);
        break;
      }
      case Kind::Leave:
        Hover(s, {});
        break;
      case Kind::KeyPress: {
        const Target target = KeyTarget(s);
        if (!target) break;
        if (q.Down) {
          target.Ui->KeyDown(q.Code, q.Shift, q.Control);
        } else {
          target.Ui->KeyUp(q.Code, q.Shift, q.Control);
        }
        break;
      }
      case Kind::Text: {
        const Target target = KeyTarget(s);
        if (target) target.Ui->TextInput(q.Text);
        break;
      }
    }
  }
  s.Running.clear();
  // The list is valid for one event only; clearing it leaves no stale panel pointers in it between
  // frames.
  s.Live.clear();
}

// Forgets everything without telling the panels: no leave or cancel is sent.
void Reset() {
  State& s = S();
  s.Queue.clear();
  s.Running.clear();
  s.Owners.clear();
  s.Keys = {};
  s.Hovered.clear();
  s.Mouse = Vector2{0.0f};
  s.Live.clear();
}

}  // namespace platform::ui::UiInput
