#include "platform/core/Lifecycle.h"

#include <algorithm>
#include <array>
#include <bit>
#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

// A component's place in the pass order; the key stays when the component
// goes, so the order can be searched with tombstones in it.
// Passes skip a slot whose component is not live without reading the
// component: the pools keep many switched-off objects, and reading each one's
// state every pass would visit them all. Set whenever the component turns
// live, so a slot that reads false is never one a pass would run; one that
// reads true is asked of the component as before.
// Skip holds the passes that have nothing left to do with the component
// (Skips): its type's hook is the empty default, or its first frame has run.
// Both stay true for the component's life, so a pass drops the slot without
// reading the component.
struct Slot {
  int Order = 0;
  std::uint64_t Sequence = 0;
  Component* Live = nullptr;
  bool MaybeLive = true;
  std::uint8_t Skip = 0;
};

bool Before(const Slot& a, const Slot& b) noexcept {
  return a.Order != b.Order ? a.Order < b.Order : a.Sequence < b.Sequence;
}

constexpr std::size_t kSlotsPerWord = 64;

void MarkBit(std::vector<std::uint64_t>& bits, std::size_t at, bool on) noexcept {
  const std::uint64_t bit = std::uint64_t{1} << (at % kSlotsPerWord);
  std::uint64_t& word = bits[at / kSlotsPerWord];
  word = on ? word | bit : word & ~bit;
}

// Made again whenever the order's slots move (a merge, a compaction). Its
// room follows the order's own, so it grows only when the order's list does
// and not at each further 64 slots.
void MirrorMaybeLive(const std::vector<Slot>& ordered, std::vector<std::uint64_t>& bits) {
  bits.reserve((ordered.capacity() + kSlotsPerWord - 1) / kSlotsPerWord);
  bits.assign((ordered.size() + kSlotsPerWord - 1) / kSlotsPerWord, 0);
  for (std::size_t i = 0; i < ordered.size(); ++i)
    if (ordered[i].MaybeLive) MarkBit(bits, i, true);
}

// The first slot from `from` on whose MaybeLive is set, or `count`. Read
// afresh at every step, so a slot a hook switches on further along the order
// is met as the walk over each slot met it.
std::size_t NextMaybeLive(const std::vector<std::uint64_t>& bits, std::size_t from,
                          std::size_t count) noexcept {
  if (from >= count) return count;
  std::size_t word = from / kSlotsPerWord;
  std::uint64_t left = bits[word] & (~std::uint64_t{0} << (from % kSlotsPerWord));
  while (left == 0) {
    if (++word >= bits.size()) return count;
    left = bits[word];
  }
  return std::min(count, word * kSlotsPerWord + static_cast<std::size_t>(std::countr_zero(left)));
}

struct State {
  std::vector<std::unique_ptr<GameObject>> Objects;  // creation order; null once gone
  std::vector<Slot> Ordered;                         // pass order; null once gone
  // Each slot's MaybeLive, 64 slots a word, so that a pass steps over a run
  // of switched-off slots a word at a time rather than reading each one.
  std::vector<std::uint64_t> MaybeLiveBits;
  std::vector<Component*> Incoming;  // attached since the last merge
  std::vector<Ref<Object>> Doomed;   // in the order asked
  std::uint64_t NextSequence = 1;
  int Scopes = 0;
  int Passes = 0;
  int Building = 0;
  int ActiveScene = 1;
  bool Playing = false;
  bool Settling = false;
  // Whether destruction has left a gone slot or object since the last
  // compaction: most frames destroy nothing, and need not walk the lists.
  bool Tombstones = false;
  // The root watch: its scene, and each noted object with whether it was
  // one of that scene's roots when noted (the first note of an object tells
  // its state when the watch began).
  struct RootNote {
    const GameObject* Object;
    std::size_t Order;
    bool WasRoot;
  };
  bool Watching = false;
  int WatchedScene = 0;
  std::vector<RootNote> RootNotes;
};

State& S() {
  static State state;
  return state;
}

// The kind sets. Which sets a dynamic type is in never changes, so it is
// asked of the first component of each type, and again only once a new kind
// is asked for. Made once and never freed: finders may run from statics'
// destructors.
struct KindSets {
  struct Set {
    Lifecycle::KindCast Cast;
    std::vector<Lifecycle::Member> Members;
    bool HasGone = false;
  };
  std::vector<Set> Sets;
  std::unordered_map<const std::type_info*, std::vector<std::uint32_t>> Of;

  const std::vector<std::uint32_t>& SetsOf(Component& component) {
    auto [at, fresh] = Of.try_emplace(&typeid(component));
    if (fresh)
      for (std::uint32_t set = 0; set < Sets.size(); ++set)
        if (Sets[set].Cast(component) != nullptr) at->second.push_back(set);
    return at->second;
  }
};

KindSets& K() {
  static KindSets* sets = new KindSets;
  return *sets;
}

constexpr const char* HookNames[] = {"OnCreate",     "OnEnable", "OnFirstFrame", "OnFrame",
                                     "OnAfterFrame", "OnGui",    "OnDisable",    "OnDestroy",
                                     "OnFocus",      "OnPause",  "OnQuit"};

void CollectTree(GameObject& root, std::vector<GameObject*>& into) {
  into.push_back(&root);
  const Transform& transform = root.Transform();
  for (int i = 0; i < transform.ChildCount(); ++i)
    CollectTree(transform.Child(i).GameObject(), into);
}

// Lists of objects kept across calls, one set a nesting level (a hook run
// from one walk may start another), so that walking trees to switch or
// destroy them allocates nothing once warm.
class KeptLists {
 public:
  static constexpr std::size_t Count = 3;
  using Set = std::array<std::vector<GameObject*>, Count>;

  KeptLists() {
    static std::deque<Set> levels;
    if (levels.size() <= Depth()) levels.emplace_back();
    _set = &levels[Depth()];
    ++Depth();
    for (auto& list : *_set) list.clear();
  }
  ~KeptLists() { --Depth(); }
  KeptLists(const KeptLists&) = delete;
  KeptLists& operator=(const KeptLists&) = delete;
  std::vector<GameObject*>& operator[](std::size_t list) const noexcept { return (*_set)[list]; }

 private:
  static std::size_t& Depth() noexcept {
    static std::size_t depth = 0;
    return depth;
  }
  Set* _set;
};

}  // namespace

Lifecycle::Scope::Scope() noexcept { ++S().Scopes; }

Lifecycle::Scope::~Scope() {
  if (--S().Scopes == 0 && !S().Playing) Settle();
}

void Lifecycle::SettleIfIdle() {
  if (S().Scopes == 0 && !S().Playing) Settle();
}

void Lifecycle::Settle() {
  State& s = S();
  if (s.Settling) return;
  s.Settling = true;
  ++s.Scopes;
  try {
    do {
      Flush();
      if (SceneWork::HasPending()) SceneWork::ApplyPending();
    } while (HasDoomed() || SceneWork::HasPending());
  } catch (...) {
    --s.Scopes;
    s.Settling = false;
    throw;
  }
  --s.Scopes;
  s.Settling = false;
  Compact();
}

namespace {
Lifecycle::HookObserver hookObserver = nullptr;
}  // namespace

void Lifecycle::ObserveHooks(HookObserver observer) noexcept { hookObserver = observer; }

void Lifecycle::Invoke(Component& component, Hook hook, bool flag) {
  // Read once, so a hook that changes the observer still gets its closing call.
  const HookObserver observer = hookObserver;
  if (observer != nullptr) observer(component, false);
  struct Done {
    HookObserver Observer;
    const Component& Of;
    ~Done() {
      if (Observer != nullptr) Observer(Of, true);
    }
  } done{observer, component};
  try {
    switch (hook) {
      case Hook::Create:
        component.OnCreate();
        break;
      case Hook::Enable:
        component.OnEnable();
        break;
      case Hook::FirstFrame:
        component.OnFirstFrame();
        break;
      case Hook::Frame:
        component.OnFrame();
        break;
      case Hook::AfterFrame:
        component.OnAfterFrame();
        break;
      case Hook::Gui:
        component.OnGui();
        break;
      case Hook::Disable:
        component.OnDisable();
        break;
      case Hook::Destroy:
        component.OnDestroy();
        break;
      case Hook::Focus:
        component.OnFocus(flag);
        break;
      case Hook::Pause:
        component.OnPause(flag);
        break;
      case Hook::Quit:
        component.OnQuit();
        break;
    }
  } catch (const std::exception& error) {
    Log::Error("Core",
               std::string(HookNames[static_cast<int>(hook)]) + " of '" + component.Name() +
                   "' threw: " + error.what(),
               &component);
  } catch (...) {
    Log::Error("Core",
               std::string(HookNames[static_cast<int>(hook)]) + " of '" + component.Name() +
                   "' threw something that is not an exception",
               &component);
  }
}

GameObject& Lifecycle::Adopt(std::unique_ptr<GameObject> object) {
  GameObject& adopted = *object;
  State& s = S();
  if (s.Watching) s.RootNotes.push_back({&adopted, s.RootNotes.size(), false});
  adopted._scene = s.ActiveScene;
  adopted._index = S().Objects.size();
  S().Objects.push_back(std::move(object));
  return adopted;
}

void Lifecycle::Attach(GameObject& owner, std::unique_ptr<Component> component, int order) {
  Scope scope;
  State& s = S();
  component->_owner = &owner;
  component->_order = order;
  component->_sequence = s.NextSequence++;
  Component& attached = *component;
  owner._components.push_back(std::move(component));
  KeepInSets(attached, true);
  s.Incoming.push_back(&attached);
  if (owner.Destroying()) attached._destroying = true;
  Refresh(attached);
}

void Lifecycle::Refresh(Component& component) {
  if (component.Destroying()) return;
  GameObject& owner = *component._owner;
  if (!component._created) {
    if (S().Building > 0 || !owner.ActiveInHierarchy()) return;
    component._created = true;
    Invoke(component, Hook::Create);
    if (component.Destroying()) return;
  }
  const bool live = component._enabled && owner.ActiveInHierarchy();
  if (live == component._live) return;
  // Set before the hook, so a hook that flips the state again nests cleanly.
  component._live = live;
  MarkSlot(component, live);
  Invoke(component, live ? Hook::Enable : Hook::Disable);
}

void Lifecycle::RefreshTree(GameObject& root) {
  const KeptLists lists;
  std::vector<GameObject*>& tree = lists[0];
  CollectTree(root, tree);
  for (GameObject* object : tree) {
    if (object->Destroying()) continue;
    for (std::size_t i = 0; i < object->_components.size(); ++i) Refresh(*object->_components[i]);
  }
}

void Lifecycle::MarkDestroy(GameObject& object) {
  if (object.Destroying()) return;
  const KeptLists lists;
  std::vector<GameObject*>& tree = lists[0];
  CollectTree(object, tree);
  for (GameObject* member : tree) {
    member->_destroying = true;
    member->_transform._destroying = true;
    for (const auto& component : member->_components) component->_destroying = true;
  }
  S().Doomed.emplace_back(&object);
}

void Lifecycle::MarkDestroy(Component& component) {
  if (component.Destroying()) return;
  component._destroying = true;
  S().Doomed.emplace_back(&component);
}

bool Lifecycle::HasDoomed() noexcept { return !S().Doomed.empty(); }

void Lifecycle::Flush() {
  State& s = S();
  // Hooks run here may mark more; they join the walk.
  for (std::size_t i = 0; i < s.Doomed.size(); ++i) {
    Object* doomed = s.Doomed[i].Get();
    if (doomed == nullptr) continue;
    if (auto* object = dynamic_cast<GameObject*>(doomed))
      DestroyNow(*object);
    else
      DestroyNow(*static_cast<Component*>(doomed));
  }
  s.Doomed.clear();
  DropGoneMembers();
}

void Lifecycle::DestroyNow(GameObject& object) {
  // The whole tree is disabled before any of it is destroyed. Hooks may hang
  // more objects on the tree; those get their hooks in a further round.
  const KeptLists lists;
  std::vector<GameObject*>& handled = lists[0];
  std::vector<GameObject*>& tree = lists[1];
  std::vector<GameObject*>& fresh = lists[2];
  for (;;) {
    tree.clear();
    CollectTree(object, tree);
    fresh.clear();
    // Kept sorted by address, so a big tree's later rounds find its handled
    // members by halving rather than walking them for each one.
    for (GameObject* member : tree)
      if (!std::binary_search(handled.begin(), handled.end(), member, std::less<>()))
        fresh.push_back(member);
    if (fresh.empty()) break;
    for (GameObject* member : fresh) {
      member->_destroying = true;
      member->_transform._destroying = true;
      for (const auto& component : member->_components) component->_destroying = true;
    }
    for (GameObject* member : fresh)
      for (std::size_t i = 0; i < member->_components.size(); ++i) {
        Component& component = *member->_components[i];
        if (!component._live) continue;
        component._live = false;
        Invoke(component, Hook::Disable);
      }
    for (GameObject* member : fresh)
      for (std::size_t i = 0; i < member->_components.size(); ++i) {
        Component& component = *member->_components[i];
        if (component._created) Invoke(component, Hook::Destroy);
      }
    handled.insert(handled.end(), fresh.begin(), fresh.end());
    std::sort(handled.begin(), handled.end(), std::less<>());
  }

  if (Transform* parent = object._transform._parent) {
    auto& siblings = parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &object._transform),
                   siblings.end());
    object._transform._parent = nullptr;
    object._transform.Moved();
    object.ForgetActivity();
  }
  State& s = S();
  for (GameObject* member : tree) {
    for (const auto& component : member->_components) Forget(*component);
    member->_components.clear();
  }
  // A freed object's address may be taken by one made later in the watch,
  // whose own note must not be read as the freed one's.
  if (s.Watching)
    std::erase_if(s.RootNotes, [&](const State::RootNote& note) {
      return std::find(tree.begin(), tree.end(), note.Object) != tree.end();
    });
  for (GameObject* member : tree) s.Objects[member->_index].reset();
  s.Tombstones = true;
}

void Lifecycle::DestroyNow(Component& component) {
  if (component._live) {
    component._live = false;
    Invoke(component, Hook::Disable);
  }
  if (component._created) Invoke(component, Hook::Destroy);
  Forget(component);
  auto& siblings = component._owner->_components;
  auto found = std::find_if(
      siblings.begin(), siblings.end(),
      [&](const std::unique_ptr<Component>& held) { return held.get() == &component; });
  if (found != siblings.end()) siblings.erase(found);
}

bool Lifecycle::Precedes(const Member& member, const Component& component) noexcept {
  const std::size_t at = member.Holder != nullptr ? member.Holder->_owner->_index : member.GoneAt;
  const std::size_t place = component._owner->_index;
  return at != place ? at < place : member.Sequence < component._sequence;
}

std::vector<Lifecycle::Member>::iterator Lifecycle::PlaceIn(std::vector<Member>& members,
                                                            const Component& component) {
  return std::partition_point(members.begin(), members.end(),
                              [&](const Member& member) { return Precedes(member, component); });
}

void Lifecycle::KeepInSets(Component& component, bool joining) {
  KindSets& kinds = K();
  for (const std::uint32_t set : kinds.SetsOf(component)) {
    std::vector<Member>& members = kinds.Sets[set].Members;
    const Member joined{.Match = kinds.Sets[set].Cast(component),
                        .Holder = &component,
                        .Sequence = component._sequence,
                        .MaybeLive = component._live};
    // Most components join the newest object, at the end.
    if (joining && (members.empty() || Precedes(members.back(), component))) {
      members.push_back(joined);
      continue;
    }
    const auto at = PlaceIn(members, component);
    if (joining) {
      members.insert(at, joined);
    } else if (at != members.end() && at->Holder == &component) {
      // Erased when the destruction under way ends, with every other one.
      *at = {.Match = nullptr,
             .Holder = nullptr,
             .Sequence = component._sequence,
             .MaybeLive = false,
             .GoneAt = static_cast<std::uint32_t>(component._owner->_index)};
      kinds.Sets[set].HasGone = true;
    }
  }
}

void Lifecycle::DropGoneMembers() {
  for (KindSets::Set& set : K().Sets) {
    if (!set.HasGone) continue;
    set.HasGone = false;
    std::erase_if(set.Members, [](const Member& member) { return member.Holder == nullptr; });
  }
}

std::size_t Lifecycle::KindSet(KindCast cast) {
  KindSets& kinds = K();
  const auto set = static_cast<std::uint32_t>(kinds.Sets.size());
  kinds.Sets.push_back({cast, {}});
  // Every type's sets are asked again, this one with them.
  kinds.Of.clear();
  std::vector<Member>& members = kinds.Sets[set].Members;
  for (const auto& object : S().Objects)
    if (object != nullptr)
      for (const auto& component : object->_components) {
        const auto& sets = kinds.SetsOf(*component);
        if (std::find(sets.begin(), sets.end(), set) != sets.end())
          members.push_back({.Match = cast(*component),
                             .Holder = component.get(),
                             .Sequence = component->_sequence,
                             .MaybeLive = component->_live});
      }
  return set;
}

const std::vector<Lifecycle::Member>& Lifecycle::KindMembers(std::size_t set) noexcept {
  return K().Sets[set].Members;
}

void Lifecycle::Forget(Component& component) {
  KeepInSets(component, false);
  State& s = S();
  const Slot key{.Order = component._order, .Sequence = component._sequence, .Live = nullptr};
  auto slot = std::lower_bound(s.Ordered.begin(), s.Ordered.end(), key, Before);
  if (slot != s.Ordered.end() && slot->Sequence == component._sequence) {
    slot->Live = nullptr;
    s.Tombstones = true;
    return;
  }
  std::replace(s.Incoming.begin(), s.Incoming.end(), &component, static_cast<Component*>(nullptr));
}

void Lifecycle::MarkScene(bool includeOutliving) {
  State& s = S();
  const std::size_t count = s.Objects.size();
  for (std::size_t i = 0; i < count; ++i) {
    GameObject* object = s.Objects[i].get();
    if (object == nullptr || object->Destroying() || object->_transform._parent != nullptr)
      continue;
    if (includeOutliving || object->_scene != 0) MarkDestroy(*object);
  }
}

void Lifecycle::RootObjects(std::vector<GameObject*>& into) {
  into.clear();
  const State& s = S();
  for (const auto& owned : s.Objects) {
    GameObject* object = owned.get();
    if (object == nullptr || object->Destroying() || object->_transform._parent != nullptr)
      continue;
    if (object->_scene == s.ActiveScene) into.push_back(object);
  }
}

void Lifecycle::WatchRoots() {
  State& s = S();
  s.Watching = true;
  s.WatchedScene = s.ActiveScene;
  s.RootNotes.clear();
}

void Lifecycle::NoteRootChange(const GameObject& object) {
  State& s = S();
  if (!s.Watching) return;
  const bool root = !object.Destroying() && object._transform._parent == nullptr &&
                    object._scene == s.WatchedScene;
  s.RootNotes.push_back({&object, s.RootNotes.size(), root});
}

void Lifecycle::RootsSinceWatch(std::vector<GameObject*>& into) {
  State& s = S();
  s.Watching = false;
  // Another scene's roots were none of the watched one's.
  if (s.ActiveScene != s.WatchedScene) {
    RootObjects(into);
    return;
  }
  into.clear();
  std::vector<State::RootNote>& notes = s.RootNotes;
  // An object's first note holds its state when the watch began.
  std::sort(notes.begin(), notes.end(), [](const State::RootNote& a, const State::RootNote& b) {
    return a.Object != b.Object ? std::less<>()(a.Object, b.Object) : a.Order < b.Order;
  });
  const GameObject* last = nullptr;
  for (const State::RootNote& note : notes) {
    if (note.Object == last) continue;
    last = note.Object;
    const GameObject& object = *note.Object;
    if (!note.WasRoot && !object.Destroying() && object._transform._parent == nullptr &&
        object._scene == s.ActiveScene)
      into.push_back(s.Objects[object._index].get());
  }
  notes.clear();
  std::sort(into.begin(), into.end(),
            [](const GameObject* a, const GameObject* b) { return a->_index < b->_index; });
}

void Lifecycle::BeginBuild() noexcept { ++S().Building; }

void Lifecycle::EndBuild() {
  State& s = S();
  if (--s.Building > 0) return;
  MergeIncoming();
  ++s.Passes;
  const std::size_t count = s.Ordered.size();
  for (std::size_t i = 0; i < count; ++i)
    if (Component* component = s.Ordered[i].Live; component != nullptr && !component->_created)
      Refresh(*component);
  --s.Passes;
}

void Lifecycle::MarkSlot(Component& component, bool live) {
  State& s = S();
  const Slot key{.Order = component._order, .Sequence = component._sequence};
  const auto slot = std::lower_bound(s.Ordered.begin(), s.Ordered.end(), key, Before);
  // One still incoming takes its state when it is merged.
  if (slot != s.Ordered.end() && slot->Live == &component) {
    slot->MaybeLive = live;
    MarkBit(s.MaybeLiveBits, static_cast<std::size_t>(slot - s.Ordered.begin()), live);
  }
  KindSets& kinds = K();
  for (const std::uint32_t set : kinds.SetsOf(component)) {
    std::vector<Member>& members = kinds.Sets[set].Members;
    const auto at = PlaceIn(members, component);
    if (at != members.end() && at->Holder == &component) at->MaybeLive = live;
  }
}

void Lifecycle::MergeIncoming() {
  State& s = S();
  if (s.Passes > 0 || s.Incoming.empty()) return;
  for (Component* component : s.Incoming) {
    if (component == nullptr) continue;
    const Slot slot{
        .Order = component->_order,
        .Sequence = component->_sequence,
        .Live = component,
        .MaybeLive = component->_live,
        .Skip = static_cast<std::uint8_t>(
            component->_idle |
            (component->_started && !component->_rejoined ? Skips(Hook::FirstFrame) : 0))};
    s.Ordered.insert(std::upper_bound(s.Ordered.begin(), s.Ordered.end(), slot, Before), slot);
  }
  s.Incoming.clear();
  MirrorMaybeLive(s.Ordered, s.MaybeLiveBits);
}

std::uint8_t Lifecycle::Skips(Hook hook) noexcept {
  switch (hook) {
    case Hook::FirstFrame:
      return 8;
    case Hook::Frame:
      return Component::IdleFrame;
    case Hook::AfterFrame:
      return Component::IdleAfterFrame;
    case Hook::Gui:
      return Component::IdleGui;
    default:
      return 0;
  }
}

void Lifecycle::RunPass(Hook hook) {
  State& s = S();
  MergeIncoming();
  ++s.Passes;
  const std::uint8_t skip = Skips(hook);
  // Components attached during the pass wait in Incoming, so the walk never
  // sees the order shift under it.
  const std::size_t count = s.Ordered.size();
  for (std::size_t i = NextMaybeLive(s.MaybeLiveBits, 0, count); i < count;
       i = NextMaybeLive(s.MaybeLiveBits, i + 1, count)) {
    Slot& slot = s.Ordered[i];
    if ((slot.Skip & skip) != 0) continue;
    Component* component = slot.Live;
    if (component == nullptr || component->Destroying() || !component->_live) continue;
    if (hook == Hook::FirstFrame) {
      slot.Skip |= skip;
      component->_rejoined = false;
      if (component->_started) continue;
      component->_started = true;
    } else if (!component->_started || component->_rejoined) {
      continue;
    }
    Invoke(*component, hook);
    // Read again: the hook may have destroyed it, and the slot keeps its place.
    if (Component* ran = s.Ordered[i].Live; ran != nullptr) s.Ordered[i].Skip |= ran->_idle;
  }
  --s.Passes;
}

void Lifecycle::RunFirstFrames() {
  // A component made in another's first frame gets its own in this frame too.
  do {
    RunPass(Hook::FirstFrame);
  } while (!S().Incoming.empty() &&
           std::any_of(S().Incoming.begin(), S().Incoming.end(), [](const Component* component) {
             return component != nullptr && component->_live &&
                    (!component->_started || component->_rejoined);
           }));
}

void Lifecycle::RunFrames() { RunPass(Hook::Frame); }
void Lifecycle::RunAfterFrames() { RunPass(Hook::AfterFrame); }
void Lifecycle::RunGuis() { RunPass(Hook::Gui); }

void Lifecycle::NotifyFocus(bool focused) {
  Scope scope;
  MergeIncoming();
  ++S().Passes;
  for (std::size_t i = 0, n = S().Ordered.size(); i < n; ++i)
    if (Component* c = S().Ordered[i].Live; c != nullptr && c->_live && !c->Destroying())
      Invoke(*c, Hook::Focus, focused);
  --S().Passes;
}

void Lifecycle::NotifyPause(bool paused) {
  Scope scope;
  MergeIncoming();
  ++S().Passes;
  for (std::size_t i = 0, n = S().Ordered.size(); i < n; ++i)
    if (Component* c = S().Ordered[i].Live; c != nullptr && c->_live && !c->Destroying())
      Invoke(*c, Hook::Pause, paused);
  --S().Passes;
}

void Lifecycle::NotifyQuit() {
  Scope scope;
  MergeIncoming();
  ++S().Passes;
  for (std::size_t i = 0, n = S().Ordered.size(); i < n; ++i)
    if (Component* c = S().Ordered[i].Live; c != nullptr && c->_live && !c->Destroying())
      Invoke(*c, Hook::Quit);
  --S().Passes;
}

bool Lifecycle::Playing() noexcept { return S().Playing; }
void Lifecycle::SetPlaying(bool playing) noexcept { S().Playing = playing; }
int Lifecycle::ActiveScene() noexcept { return S().ActiveScene; }
void Lifecycle::SetActiveScene(int serial) noexcept { S().ActiveScene = serial; }

std::vector<Component*> Lifecycle::AllComponents(bool includeInactive) {
  std::vector<Component*> found;
  AllComponents(includeInactive, found);
  return found;
}

void Lifecycle::AllComponents(bool includeInactive, std::vector<Component*>& into) {
  into.clear();
  for (const auto& object : S().Objects) {
    if (object == nullptr || object->Destroying()) continue;
    if (!includeInactive && !object->ActiveInHierarchy()) continue;
    for (const auto& component : object->_components)
      if (!component->Destroying()) into.push_back(component.get());
  }
}

void Lifecycle::EveryComponent(std::vector<Component*>& into) {
  into.clear();
  for (const auto& object : S().Objects)
    if (object != nullptr)
      for (const auto& component : object->_components) into.push_back(component.get());
}

std::size_t Lifecycle::ObjectCount() noexcept {
  return static_cast<std::size_t>(
      std::count_if(S().Objects.begin(), S().Objects.end(),
                    [](const std::unique_ptr<GameObject>& object) { return object != nullptr; }));
}

// Walks in creation order (the draw list's ties, kind sets, the passes)
// put an object by its place in the object list and a component by its
// sequence number, so a tree copied ahead of need would stand where it was
// made, before whatever came between, and draws tied with those would resolve
// the other way than with a copy made when it was needed. Renewing gives the
// tree the places a copy made now takes: its objects, in tree order, at the
// newest end of the list (and the root last among its parent's children),
// then its components' new numbers in the same order. The old places are
// left as tombstones for Compact, as destruction leaves them. The components
// join Incoming, as attached ones do, only to be merged into the pass order
// at their new numbers; what they have run stays theirs (a started one does
// not run its first frame again, but runs no after-frame or gui hook before
// the next first-frame pass, as a copy made now would not; one that has never
// been live through a frame, as a copy made ahead and switched off, runs it
// as a fresh copy's does).
void Lifecycle::Renew(GameObject& root) {
  if (root.Destroying()) return;
  State& s = S();
  const KeptLists lists;
  std::vector<GameObject*>& tree = lists[0];
  CollectTree(root, tree);
  for (GameObject* object : tree)
    for (const auto& component : object->_components) Forget(*component);
  for (GameObject* object : tree) {
    std::unique_ptr<GameObject> held = std::move(s.Objects[object->_index]);
    object->_index = s.Objects.size();
    s.Objects.push_back(std::move(held));
  }
  s.Tombstones = true;
  if (Transform* parent = root._transform._parent) {
    auto& siblings = parent->_children;
    const auto at = std::find(siblings.begin(), siblings.end(), &root._transform);
    if (at != siblings.end()) std::rotate(at, at + 1, siblings.end());
  }
  for (GameObject* object : tree)
    for (const auto& component : object->_components) {
      component->_sequence = s.NextSequence++;
      component->_rejoined = component->_started;
      KeepInSets(*component, true);
      s.Incoming.push_back(component.get());
    }
  DropGoneMembers();
}

void Lifecycle::Compact() {
  State& s = S();
  if (s.Passes > 0) return;
  MergeIncoming();
  if (!s.Tombstones) return;
  s.Tombstones = false;
  std::erase_if(s.Ordered, [](const Slot& slot) { return slot.Live == nullptr; });
  MirrorMaybeLive(s.Ordered, s.MaybeLiveBits);
  // Only the objects after the first gone one move.
  const auto gone = std::find(s.Objects.begin(), s.Objects.end(), nullptr);
  if (gone == s.Objects.end()) return;
  const auto from = static_cast<std::size_t>(gone - s.Objects.begin());
  s.Objects.erase(std::remove(gone, s.Objects.end(), nullptr), s.Objects.end());
  for (std::size_t i = from; i < s.Objects.size(); ++i) s.Objects[i]->_index = i;
}

void Lifecycle::Reset() {
  State& s = S();
  s.Playing = false;
  ++s.Scopes;
  MarkScene(true);
  Flush();
  --s.Scopes;
  s = State{};
  // Nothing is left to be a member; a set of a component that escaped the
  // walk above would hold a freed one.
  for (KindSets::Set& set : K().Sets) set.Members.clear();
}

}  // namespace platform
