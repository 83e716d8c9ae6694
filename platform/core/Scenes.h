#pragma once
// Scenes are built by name: a registered builder makes a scene's objects in
// code. Loading destroys every object that does not outlive loads, then
// builds the named scene; the new objects' creation hooks run after the
// builder returns, in execution order. While a scene plays, a load takes
// effect at the end of the frame (the last one asked wins).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class GameObject;
}

namespace platform::Scenes {

using Builder = std::function<void()>;

// A second registration under the same name replaces the first.
void Register(std::string name, Builder build);
bool Has(std::string_view name);

// An unknown name logs an error and changes nothing (strict mode throws).
void Load(std::string_view name);
// The active scene again.
void Reload();
// The scene last loaded; empty before any load.
const std::string& ActiveName();
// The active scene's serial: new for every load, so a reload is a new scene.
int ActiveSerial() noexcept;

// The active scene's live root objects (not those that outlive loads), in
// creation order, into a list the caller keeps.
void RootObjects(std::vector<GameObject*>& into);
// The roots that appear between the two calls, found without walking every
// object: WatchRoots begins a watch (one at a time), RootsSinceWatch ends it
// and answers the active scene's live roots that were not its roots when the
// watch began, in creation order, into a list the caller keeps.
void WatchRoots();
void RootsSinceWatch(std::vector<GameObject*>& into);
// Forgets every builder and the active scene (for a fresh platform run).
void Reset();

}  // namespace platform::Scenes
