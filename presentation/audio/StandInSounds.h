#pragma once
// The stand-in sound bank and mixer, made in code: a recipe by family for
// every key of the catalog (casts by element, hits and areas, deaths, enemy
// attacks and wind-ups, loops that loop, boss layers, stings, interface
// clicks, music stems at a tempo), each shaped like what it stands for:
// noise cut to a band under an envelope fitted to the cue, tonal parts for
// chimes, stings and music, and a colour by element (fire warm and
// crackling, frost bright and glassy, storm sharp and buzzing), with nothing
// above the band the cue needs. The bank holds every clip's length but no
// samples: the audio view has a scene's and a room's clips made as they are
// built (`AudioView::PrepareRoomSounds`), and a music stem loads when a voice
// first asks for it.
#include <memory>
#include <string_view>

#include "presentation/audio/SoundBank.h"
#include "presentation/kit/CueCatalog.h"

namespace presentation::StandInSounds {

// Every catalog key with at least one clip at the mixer's rate; built once
// per rate and shared.
std::shared_ptr<const SoundBank> Bank();

// The family of sound a key's recipe makes ("cast fire", "chime", "music"),
// and the band its spectral centroid (the power-weighted mean frequency of
// the family's clips together) is made to sit in.
struct Family {
  std::string_view Name;
  float CentroidLowHz = 0.0f;
  float CentroidHighHz = 0.0f;
};
Family FamilyOf(const CueSpec& spec);

// The headroom of the "Sfx" bus: up to 32 voices stack there in a crowded
// fight, so it sums lower and the master's limiter is left the rare peak.
inline constexpr float SfxHeadroomDb = -3.0f;

// The platform mixer's master, "Sfx" (with "Stings" under it), "UI" and
// "Music", and the four volume parameters; made when missing.
std::shared_ptr<const AudioMixer> Mixer();

}  // namespace presentation::StandInSounds
