/*
 * Looks up sound entries by key through an index built on first use, and passes mixer parameters
 * on to the platform. The index holds positions in _entries, so Configure must reset it along with
 * the list, and entry pointers handed out earlier end there.
 */
#include "presentation/audio/SoundBank.h"

#include <algorithm>

namespace presentation {

double SoundBank::Entry::BarSeconds() const noexcept {
  // 120 beats a minute in bars of 4 last 2 seconds; 0 stands for no tempo.
  return Bpm > 0.0f ? 60.0 / Bpm * std::max(1, BeatsPerBar) : 0.0;
}

void SoundBank::Configure(std::vector<Entry> entries) {
  _entries = std::move(entries);
  _byKey.clear();
  _indexed = false;
}

bool SoundBank::TryGet(std::string_view key, const Entry*& entry) const {
  entry = nullptr;
  if (key.empty()) return false;
  if (!_indexed) {
    for (std::size_t i = 0; i < _entries.size(); ++i)
      if (!_entries[i].Key.empty()) _byKey.insert_or_assign(_entries[i].Key, i);
    _indexed = true;
  }
  const auto found = _byKey.find(key);
  if (found == _byKey.end()) return false;
  const Entry& e = _entries[found->second];
  if (e.Clips.empty()) return false;
  entry = &e;
  return true;
}

std::vector<const AudioMixer::Group*> AudioMixer::FindMatchingGroups(std::string_view name) const {
  std::vector<const Group*> found;
  for (const Group& group : _groups)
    if (group.Name.find(name) != std::string::npos) found.push_back(&group);
  return found;
}

bool AudioMixer::Set(std::string_view parameter, float db) const {
  float current = 0.0f;
  // The read serves as a test: an unknown name returns false before anything is written.
  if (!platform::Audio::GetParameter(parameter, current)) return false;
  return platform::Audio::SetParameter(parameter, db);
}

bool AudioMixer::Get(std::string_view parameter, float& db) const {
  return platform::Audio::GetParameter(parameter, db);
}

}  // namespace presentation
