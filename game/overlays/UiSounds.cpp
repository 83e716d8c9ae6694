/*
 * Keeps one process-wide list of callbacks and passes each cue other than None to them
 * synchronously; AddPlayed returns the id by which RemovePlayed finds the entry again.
 */
#include "game/overlays/UiSounds.h"

#include <utility>
#include <vector>

namespace game::UiSounds {

namespace {

struct Listener {
  int Id = 0;
  std::function<void(UiCue)> Run;
};

std::vector<Listener>& Listeners() {
  static std::vector<Listener> listeners;
  return listeners;
}

int& LastId() {
  static int last = 0;
  return last;
}

}  // namespace

void Play(UiCue cue) {
  if (cue == UiCue::None || Listeners().empty()) return;
  // A copy: a listener may unsubscribe while it hears the cue.
  const std::vector<Listener> listeners = Listeners();
  for (const Listener& listener : listeners) listener.Run(cue);
}

int AddPlayed(std::function<void(UiCue)> listener) {
  // The counter rises before it is used, so the first id is 1, and a removed id is not handed out
  // again.
  Listeners().push_back({++LastId(), std::move(listener)});
  return LastId();
}

void RemovePlayed(int id) {
  std::erase_if(Listeners(), [id](const Listener& l) { return l.Id == id; });
}

}  // namespace game::UiSounds
