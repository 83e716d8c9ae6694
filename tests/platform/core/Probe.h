#pragma once
// A component that writes every hook it hears into a shared journal as
// "<tag>.<hook>", and runs a script after the hooks a test gives one.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace platform {

class Probe : public Component {
 public:
  explicit Probe(std::string tag) : Tag(std::move(tag)) {}

  // "create", "enable", "first", "frame", "after", "gui", "disable",
  // "destroy", "focus", "pause", "quit".
  std::map<std::string, std::function<void()>> Scripts;
  std::string Tag;
  int Value = 0;

  static std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
  }
  static std::vector<std::string> TakeJournal() { return std::exchange(Journal(), {}); }

 protected:
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnFirstFrame() override { Note("first"); }
  void OnFrame() override { Note("frame"); }
  void OnAfterFrame() override { Note("after"); }
  void OnGui() override { Note("gui"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
  void OnFocus(bool focused) override { Note(focused ? "focus" : "unfocus"); }
  void OnPause(bool paused) override { Note(paused ? "pause" : "resume"); }
  void OnQuit() override { Note("quit"); }

 private:
  void Note(const std::string& hook) {
    Journal().push_back(Tag + "." + hook);
    if (auto script = Scripts.find(hook); script != Scripts.end() && script->second)
      script->second();
  }
};

// A new object named after the tag, carrying one probe of type T.
template <class T = Probe>
T& Spawn(const std::string& tag, Transform* parent = nullptr) {
  return GameObject::Create(tag, parent).AddComponent<T>(tag);
}

}  // namespace platform
