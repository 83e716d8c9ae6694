// One-shots made ahead as a room is built: they leave the presentation
// stream where it was, the fight's showings take them instead of copying
// templates, and each showing (after one cut short too) is what a fresh
// copy of the catalogue's template would be.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/looks/EffectLibrary.h"

namespace {

using namespace presentation;
using platform::Vector3;

constexpr double kTick = 1.0 / 60.0;

// Passing true counts switched-off objects too, so copies waiting to be shown are in the total. A
// showing that takes a waiting copy leaves the count alone, while one that has to copy the
// template raises it by one.
std::size_t OneShots() { return platform::Objects::FindAll<OneShotEffect>(true).size(); }

// Walks depth first, an object's own systems before those of its children, in child order. Two
// copies of one template therefore list their systems in the same order and can be compared index
// by index. It appends to `out` without clearing it, so the caller passes an empty list.
void SystemsOf(platform::GameObject& root, std::vector<platform::ParticleSystem*>& out) {
  for (platform::ParticleSystem* system : root.GetComponents<platform::ParticleSystem>())
    out.push_back(system);
  for (int i = 0; i < root.Transform().ChildCount(); ++i)
    SystemsOf(root.Transform().Child(i).GameObject(), out);
}

// Object by object and system by system: the switches, places, settings a
// showing sizes, tints or dims, the seeds, and the light.
void ExpectSameShowing(platform::GameObject& fresh, platform::GameObject& shown) {
  EXPECT_EQ(fresh.Transform().LocalScale(), shown.Transform().LocalScale());
  EXPECT_EQ(fresh.Transform().LocalRotation(), shown.Transform().LocalRotation());
  std::vector<platform::ParticleSystem*> a, b;
  SystemsOf(fresh, a);
  SystemsOf(shown, b);
  // The loop below indexes both lists by the size of the first, so unequal sizes must stop here.
  // An ASSERT leaves this helper but not the test that called it.
  ASSERT_EQ(a.size(), b.size());
  // With no systems the loop would compare nothing and still pass.
  ASSERT_FALSE(a.empty());
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(a[i]->GameObject().Name());
    EXPECT_EQ(a[i]->GameObject().ActiveSelf(), b[i]->GameObject().ActiveSelf());
    EXPECT_EQ(a[i]->GameObject().Layer(), b[i]->GameObject().Layer());
    EXPECT_EQ(a[i]->Transform().LocalPosition(), b[i]->Transform().LocalPosition());
    EXPECT_EQ(a[i]->Enabled(), b[i]->Enabled());
    // Seeds can match because Show puts the global stream back to the same state before either
    // copy is shown.
    EXPECT_EQ(a[i]->RandomSeed(), b[i]->RandomSeed());
    EXPECT_EQ(a[i]->Main().StartSize, b[i]->Main().StartSize);
    EXPECT_EQ(a[i]->Main().StartSpeed, b[i]->Main().StartSpeed);
    EXPECT_EQ(a[i]->Main().StartColor.Mode, b[i]->Main().StartColor.Mode);
    EXPECT_EQ(a[i]->Main().StartColor.ColorMin, b[i]->Main().StartColor.ColorMin);
    EXPECT_EQ(a[i]->Main().StartColor.ColorMax, b[i]->Main().StartColor.ColorMax);
    EXPECT_EQ(a[i]->Shape().Radius, b[i]->Shape().Radius);
    // Guards the index into the second burst list, as the system count does above.
    ASSERT_EQ(a[i]->Emission().Bursts.size(), b[i]->Emission().Bursts.size());
    for (std::size_t k = 0; k < a[i]->Emission().Bursts.size(); ++k)
      EXPECT_EQ(a[i]->Emission().Bursts[k].Count, b[i]->Emission().Bursts[k].Count);
    EXPECT_EQ(a[i]->Materials(), b[i]->Materials());
    EXPECT_EQ(a[i]->ParticleCount(), b[i]->ParticleCount());
  }
  auto* l = fresh.GetComponentInChildren<platform::Light>(true);
  auto* m = shown.GetComponentInChildren<platform::Light>(true);
  // Both must have a light or neither, so a non-null `l` below means `m` can be read as well.
  ASSERT_EQ(l == nullptr, m == nullptr);
  if (l != nullptr) {
    EXPECT_EQ(l->LightColor(), m->LightColor());
    EXPECT_EQ(l->Intensity(), m->Intensity());
    EXPECT_EQ(l->Range(), m->Range());
    EXPECT_EQ(l->Enabled(), m->Enabled());
  }
}

class PreparedOneShotsTest : public ::testing::Test {
 protected:
  void SetUp() override { host.Step(kTick); }

  // A showing of `name` as the impact moments show one, from `stream`.
  static platform::GameObject* Show(const std::string& name, const platform::Random& stream,
                                    bool fresh) {
    // Overwrites the global stream, so two calls given the same `stream` start from the same
    // draws. Whatever the showing draws stays drawn, which lets the caller compare where each path
    // left it.
    platform::Random::Global() = stream;
    OneShotEffect* effect = nullptr;
    if (fresh) {
      platform::GameObject* copy = platform::Assets::Instantiate(name);
      if (copy == nullptr) return nullptr;
      effect = copy->GetComponent<OneShotEffect>();
      effect->Transform().SetPosition({3, 0, 1});
    } else {
      effect = EffectMoments::PlayOneShot(name, {3, 0, 1}, nullptr);
      if (effect == nullptr) return nullptr;
    }
    // Both paths get the same size, tint and fade, so the comparison covers settings a showing has
    // changed and not just those the template came with.
    effect->SizeToSplash(1.7f);
    effect->Tint(platform::Color(0.2f, 0.9f, 0.4f, 1.0f));
    effect->Fade(0.6f);
    return &effect->GameObject();
  }

  // Declared first so that the platform exists before the catalogue is fetched, and outlives it
  // when the fixture is destroyed.
  platform::Platform host;
  std::shared_ptr<const EffectLibrary> catalogue = EffectCatalogue();
};

TEST_F(PreparedOneShotsTest, TheCataloguesImpactsAreMadeAheadAndShownAsFreshCopies) {
  // Copied by value. The draws that compare the two states below come from copies, so the check
  // itself does not move the global stream.
  const platform::Random before = platform::Random::Global();
  EffectMoments::PrepareOneShots(*catalogue, 2);
  platform::Random after = platform::Random::Global();
  platform::Random expected = before;
  EXPECT_EQ(after.NextUInt(), expected.NextUInt()) << "the stream is where it was";
  const std::size_t made = OneShots();
  ASSERT_GT(made, 0u);
  // Asking for two again tops up to two and does not add two more, so the count must stay the
  // same.
  EffectMoments::PrepareOneShots(*catalogue, 2);
  EXPECT_EQ(OneShots(), made) << "two wait already";
  for (OneShotEffect* effect : platform::Objects::FindAll<OneShotEffect>(true))
    EXPECT_FALSE(effect->GameObject().ActiveSelf());

  std::vector<std::string> names{catalogue->Impact, catalogue->SteamBurst, catalogue->FreezeBurst};
  for (const auto& impact : catalogue->ElementImpacts) names.push_back(impact.Template);
  int checked = 0;
  for (const std::string& name : names) {
    if (name.empty() || !platform::Assets::Detail::HasTemplate(name)) continue;
    SCOPED_TRACE(name);
    ++checked;
    const platform::Random stream = platform::Random::Global();
    platform::GameObject* shown = Show(name, stream, false);
    ASSERT_NE(shown, nullptr);
    platform::Random left = platform::Random::Global();
    // Counted before the fresh copy is made, since that one would add to the total.
    const std::size_t shownCount = OneShots();
    platform::GameObject* fresh = Show(name, stream, true);
    ASSERT_NE(fresh, nullptr);
    // The right-hand draw comes from the global stream itself and moves it on, so the second round
    // below starts from a later state.
    EXPECT_EQ(left.NextUInt(), platform::Random::Global().NextUInt())
        << "both leave the stream at the same place";
    EXPECT_EQ(shownCount, made) << "the showing took a waiting copy";
    EXPECT_TRUE(shown->ActiveSelf());
    ExpectSameShowing(*fresh, *shown);
    // Cut short by a few frames, and shown again.
    host.Step(kTick, 3);
    // Switching it off ends the showing early, with its tint, size and particles still those of
    // the first round.
    shown->SetActive(false);
    platform::Destroy(*fresh);
    host.Step(kTick);
    // A new starting state for the second round: a reshown copy that held on to its first seeds
    // would differ from the fresh one.
    const platform::Random again = platform::Random::Global();
    platform::GameObject* reshown = Show(name, again, false);
    ASSERT_NE(reshown, nullptr);
    EXPECT_EQ(OneShots(), made);
    platform::GameObject* second = Show(name, again, true);
    ExpectSameShowing(*second, *reshown);
    reshown->SetActive(false);
    platform::Destroy(*second);
    host.Step(kTick);
  }
  // Names without a template are skipped above, so this keeps the test from passing with hardly
  // anything compared.
  EXPECT_GE(checked, 4);
}

// A crowd of casters heaps more impacts at once than a room makes ahead: a
// peak past them keeps what it copied, up to the held bound, so the next
// such peak copies nothing, and a copy past the bound is gone after it plays.
TEST_F(PreparedOneShotsTest, APeakKeepsWhatItCopiedForTheNextUpToTheHeldBound) {
  const std::string& name = catalogue->Impact;
  ASSERT_TRUE(platform::Assets::Detail::HasTemplate(name));
  EffectMoments::PrepareOneShots(*catalogue, 2);
  // Includes copies waiting for the catalogue's other effects, so the counts below are worked out
  // relative to it.
  const std::size_t made = OneShots();
  const auto showing = [] {
    int active = 0;
    for (OneShotEffect* effect : platform::Objects::FindAll<OneShotEffect>(true))
      active += effect->GameObject().ActiveSelf() ? 1 : 0;
    return active;
  };
  // Plays all of them without stepping in between, so none can finish and be taken again within
  // the peak. The wait is capped at 900 frames, 15 seconds, so an effect that does not end fails
  // the test instead of hanging it.
  const auto peak = [&](int count) {
    for (int i = 0; i < count; ++i)
      EXPECT_NE(EffectMoments::PlayOneShot(name, Vector3(0.0f), nullptr), nullptr);
    EXPECT_EQ(showing(), count);
    for (int i = 0; i < 900 && showing() > 0; ++i) host.Step(kTick);
    EXPECT_EQ(showing(), 0);
  };
  peak(30);
  EXPECT_EQ(OneShots(), made + 28) << "28 copied past the two made ahead, and kept";
  peak(30);
  EXPECT_EQ(OneShots(), made + 28) << "the second peak copies nothing";
  peak(EffectMoments::MostHeldOneShots + 10);
  // Two of `made` were this impact's own, so `made - 2` is what the other effects hold. If `made`
  // were 10, 8 would belong to the others and the total would be 8 plus the bound.
  EXPECT_EQ(OneShots(), made - 2 + EffectMoments::MostHeldOneShots)
      << "kept up to the bound, the ten past it gone";
}

}  // namespace
