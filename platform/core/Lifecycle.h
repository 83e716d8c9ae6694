#pragma once
// Internal to platform/core: the registry of objects and components, their
// hook calls, the frame's passes and deferred destruction. Game code uses
// GameObject, Component, Scenes and Destroy instead.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"

namespace platform {

class Component;
class GameObject;

class Lifecycle {
 public:
  // Every public call that changes objects holds one. Outside play,
  // destruction asked for inside waits until the outermost scope closes, so
  // no caller ever holds a freed object.
  class Scope {
   public:
    Scope() noexcept;
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };

  static GameObject& Adopt(std::unique_ptr<GameObject> object);
  static void Attach(GameObject& owner, std::unique_ptr<Component> component, int order);
  static void Refresh(Component& component);
  static void RefreshTree(GameObject& root);

  static void MarkDestroy(GameObject& object);
  static void MarkDestroy(Component& component);
  // Destroys everything marked, with its hooks; marks made meanwhile too.
  static void Flush();
  static bool HasDoomed() noexcept;
  // Outside play and outside any platform call, applies deferred work now;
  // otherwise it waits for the end of the frame or the outermost call.
  static void SettleIfIdle();
  // Applies deferred destruction and loads now (the end of a frame).
  static void Settle();
  // Marks every root object that does not outlive loads (or every root).
  static void MarkScene(bool includeOutliving);

  // While a scene is built, creation hooks wait; EndBuild runs them in
  // execution order.
  static void BeginBuild() noexcept;
  static void EndBuild();

  static void RunFirstFrames();
  static void RunFrames();
  static void RunAfterFrames();
  static void RunGuis();
  static void NotifyFocus(bool focused);
  static void NotifyPause(bool paused);
  static void NotifyQuit();

  static bool Playing() noexcept;
  static void SetPlaying(bool playing) noexcept;
  static int ActiveScene() noexcept;
  static void SetActiveScene(int serial) noexcept;

  // Live objects' components in creation order.
  static std::vector<Component*> AllComponents(bool includeInactive);
  // The same into a list the caller keeps, cleared first.
  static void AllComponents(bool includeInactive, std::vector<Component*>& into);
  // Every component of every object not yet gone, even inactive or being
  // destroyed, in the same order.
  static void EveryComponent(std::vector<Component*>& into);

  // The components of one kind (a class and what derives from it), kept as
  // components come and go rather than found again: every component of an
  // object not yet gone, even inactive or being destroyed, in creation
  // order. `Cast` answers the component as the kind, or null when it is not
  // one. A set is made on the first ask for its kind and kept for the
  // process.
  // MaybeLive follows the component as Slot's does in the pass order: false
  // only while it is not live, so a walk for live members need not read the
  // rest.
  // A component destroyed while others are (a scene torn down, a tree
  // destroyed) stays a member with a null Holder and Match until the
  // destruction ends: each set is then compacted once rather than shifted for
  // every component. Sequence and GoneAt (its object's place, as it went)
  // keep such a member's place for the searches meanwhile.
  struct Member {
    void* Match;
    const Component* Holder;
    std::uint64_t Sequence = 0;
    bool MaybeLive = true;
    std::uint32_t GoneAt = 0;
  };
  using KindCast = void* (*)(Component& component);
  static std::size_t KindSet(KindCast cast);
  static const std::vector<Member>& KindMembers(std::size_t set) noexcept;
  static std::size_t ObjectCount() noexcept;
  // The active scene's live root objects in creation order, into a list the
  // caller keeps (cleared first).
  static void RootObjects(std::vector<GameObject*>& into);
  // From WatchRoots to RootsSinceWatch, every change that can make an object
  // a root of the active scene (its making, a change of parent, leaving the
  // scene's loads) is noted with whether the object was such a root just
  // before, so what joined the roots meanwhile is found from the notes
  // rather than by walking every object twice. One watch at a time.
  static void WatchRoots();
  // The active scene's live roots that were not its roots when the watch
  // began, in creation order, into a list the caller keeps (cleared first);
  // ends the watch.
  static void RootsSinceWatch(std::vector<GameObject*>& into);
  // Notes `object`'s state before a change that may make it a root or
  // unmake it (only while a watch is on).
  static void NoteRootChange(const GameObject& object);

  // Called before (false) and after (true) every hook a component runs, for
  // a benchmark that files the frame's time by component; null, the default,
  // calls nothing.
  using HookObserver = void (*)(const Component& component, bool done);
  static void ObserveHooks(HookObserver observer) noexcept;

  // Drops the tombstones left by destruction (never during a pass).
  static void Compact();
  // Gives a tree made earlier the places in the creation order (objects,
  // components, siblings) that a copy made now would take; nothing runs.
  static void Renew(GameObject& root);
  // Destroys every object with its hooks and forgets all state.
  static void Reset();

 private:
  enum class Hook : int {
    Create,
    Enable,
    FirstFrame,
    Frame,
    AfterFrame,
    Gui,
    Disable,
    Destroy,
    Focus,
    Pause,
    Quit
  };
  static void Invoke(Component& component, Hook hook, bool flag = false);
  static void RunPass(Hook hook);
  // The slot's bit for a pass that may skip components for good.
  static std::uint8_t Skips(Hook hook) noexcept;
  static void DestroyNow(GameObject& object);
  static void DestroyNow(Component& component);
  static void Forget(Component& component);
  // Keeps the pass order's and the kind sets' notes of whether the component
  // is live.
  static void MarkSlot(Component& component, bool live);
  // Puts a component into (or takes it out of) the sets of its kinds.
  static void KeepInSets(Component& component, bool joining);
  // Drops the members left by components that went (a null Holder).
  static void DropGoneMembers();
  // Kind sets are in creation order: by object, then by component.
  static bool Precedes(const Member& member, const Component& component) noexcept;
  static std::vector<Member>::iterator PlaceIn(std::vector<Member>& members,
                                               const Component& component);
  static void MergeIncoming();
};

// Deferred work of other parts of core, applied where destruction settles.
namespace SceneWork {
bool HasPending() noexcept;
void ApplyPending();
// Forgets a load that was asked for (quitting).
void DropPending() noexcept;
}  // namespace SceneWork

}  // namespace platform
