/*
 * Pins the cue catalogue: the sizes and order of its groups, sample rows compared field by field,
 * failed lookups, and the helpers that build music and callout keys. The combined list is read by
 * index, with the shared entries first, then the Warden's layers, then the Forge's. Adding or
 * moving a cue therefore means updating the counts and the boundary keys together.
 */
#include "presentation/kit/CueCatalog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace presentation {
namespace {

TEST(CueCatalog, HoldsTheSharedEntriesThenTheBossLayers) {
  EXPECT_EQ(CueCatalog::Shared().size(), 147u);
  EXPECT_EQ(Cues::WardenLayers().size(), 51u);
  EXPECT_EQ(Cues::ForgeLayers().size(), 30u);
  const auto all = CueCatalog::All();
  // An ASSERT, since the indexing below would run past the end of a shorter list.
  ASSERT_EQ(all.size(), 147u + 51u + 30u);
  EXPECT_EQ(all.front().Key, "cast.fireball");
  // The shared entries fill 0 to 146, so 147 is the Warden's first and 147 + 51 = 198 the Forge's
  // first.
  EXPECT_EQ(all[147].Key, "warden.windup.ember_rain");
  EXPECT_EQ(all[147 + 51].Key, "forge.step");
  EXPECT_EQ(all.back().Key, "forge.footfall");
  std::set<std::string> keys;
  for (const CueSpec& spec : all) {
    // insert reports false for a key already in the set, which is how a duplicate shows up.
    EXPECT_TRUE(keys.insert(std::string(spec.Key)).second) << spec.Key;
    // Keys are lower-case dotted strings.
    for (char c : spec.Key)
      EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_')
          << spec.Key;
  }
}

TEST(CueCatalog, EntriesAsTheTableGivesThem) {
  struct Case {
    std::string_view Key;
    CueGroup Group;
    CueMix Mix;
    int Voices;
    int Priority;
    bool Loop;
  };
  const Case cases[] = {
      {"warden.windup.velmora_nova", CueGroup::Sfx, CueMix::Shared, 3, 62, false},
      {"forge.footfall", CueGroup::Sfx, CueMix::Shared, 3, 62, false},
      {"hazard.embers", CueGroup::Sfx, CueMix::Shared, 3, 62, false},
      {"warden.drone", CueGroup::Sfx, CueMix::Centred, 1, 55, true},
      {"forge.drone", CueGroup::Sfx, CueMix::Centred, 1, 55, true},
      {"run.pay_coin", CueGroup::Ui, CueMix::Centred, 2, 50, false},
      {"run.pay_coin_land", CueGroup::Ui, CueMix::Centred, 1, 55, false},
      {"run.pay_xp", CueGroup::Ui, CueMix::Centred, 1, 50, true},
      {"sting.level_up", CueGroup::Sting, CueMix::Centred, 2, 90, false},
      {"hub.class_claim", CueGroup::Sting, CueMix::Centred, 2, 90, false},
      {"sting.run_lose", CueGroup::Sting, CueMix::Centred, 2, 90, false},
      {"cast.thunderlance_fire", CueGroup::Sfx, CueMix::Spell, 4, 65, false},
      {"hazard.barrel_fuse", CueGroup::Sfx, CueMix::Shared, 3, 72, true},
      {"enemy.death", CueGroup::Sfx, CueMix::Shared, 4, 35, false},
      {"ui.tree_plan", CueGroup::Ui, CueMix::Centred, 2, 95, false},
      {"music.boss.warden", CueGroup::Music, CueMix::Centred, 1, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Key);
    CueSpec spec;
    ASSERT_TRUE(CueCatalog::TryGet(c.Key, spec));
    // Compares the whole spec, so a change to any one field of a listed row fails, not just a
    // missing key.
    EXPECT_EQ(spec, (CueSpec{c.Key, c.Group, c.Mix, c.Voices, c.Priority, c.Loop}));
  }
}

TEST(CueCatalog, UnknownAndEmptyKeysGiveAnEmptySpec) {
  // Filled beforehand to show that a miss resets the caller's spec instead of leaving old values
  // in it.
  CueSpec spec{.Key = "x", .MaxVoices = 9};
  EXPECT_FALSE(CueCatalog::TryGet("music.sanctum.tense", spec));  // no such key
  EXPECT_EQ(spec, CueSpec{});
  EXPECT_FALSE(CueCatalog::TryGet({}, spec));
  // Lookup is case-sensitive: the lower-case form of this key exists.
  EXPECT_FALSE(CueCatalog::TryGet("CAST.FIREBALL", spec));
}

TEST(Cues, MusicByThemeHasNoTenseKey) {
  EXPECT_FALSE(Cues::Music(sim::RoomTheme::Forge, true).has_value());
  EXPECT_EQ(Cues::Music(sim::RoomTheme::Forge, false), "music.forge.normal");
  EXPECT_EQ(Cues::Music(sim::RoomTheme::Library, false), "music.library.normal");
  EXPECT_EQ(Cues::Music(sim::RoomTheme::Catacomb, false), "music.catacomb.normal");
  EXPECT_EQ(Cues::Music(sim::RoomTheme::Sanctum, false), "music.sanctum.normal");
  // A value outside the four themes above falls back to the sanctum's music.
  EXPECT_EQ(Cues::Music(static_cast<sim::RoomTheme>(9), false), "music.sanctum.normal");
  EXPECT_EQ(Cues::Callout(3), "callout.ping");
}

}  // namespace
}  // namespace presentation
