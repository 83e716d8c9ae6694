// The world view's boss staging: seats opened and closed by the boss
// events, the Warden's intro rift, and the opening view stepped every frame
// with its camera values handed to the rig.
#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "presentation/bosses/forge/ForgeView.h"
#include "presentation/bosses/staging/BossSeat.h"
#include "presentation/bosses/staging/UntouchableShell.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/enemies/hazards/HostileGroundUnion.h"
#include "presentation/kit/CameraRig.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/HazardLook.h"
#include "presentation/looks/TelegraphView.h"
#include "presentation/world/WorldView.h"
#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using sim::SimEvent;

namespace {

// Dust clouds of a boss's blows alive at once (a slam and its anvils').
constexpr int BossImpactDust = 4;

}  // namespace

// Reads the renderer from the template without instantiating it. Null comes back if any link is
// missing, and the callers pass that straight on to the staging code.
const platform::MeshRenderer* WorldView::TelegraphFootprint() const {
  if (_setup.Effects == nullptr || _setup.Effects->Telegraph.empty()) return nullptr;
  const platform::GameObject* root = platform::Assets::Template(_setup.Effects->Telegraph);
  const TelegraphView* view = root != nullptr ? root->GetComponent<TelegraphView>() : nullptr;
  return view != nullptr ? view->FootprintRenderer() : nullptr;
}

void WorldView::HandleBossStaging(const game::GameLoop& loop, const SimEvent& e) {
  BossStaging::Handle(EventWorld(loop), e, TelegraphFootprint());
}

void WorldView::StepBossOpening(const game::GameLoop& loop) {
  // The step comes first because Active, Focus, Zoom and Point are read right after it. While
  // Focus is zero the rig's cue is not driven from here.
  _opening.Step(&loop.World(), loop.WarningTick(), TelegraphFootprint());
  if (_opening.Active && _setup.Rig != nullptr && _opening.Focus > 0.0f)
    _setup.Rig->Cue.Drive(_opening.Zoom, _opening.Focus, _opening.Point);
}

// Clears what the views are showing but keeps them bound, so they go on receiving events.
void WorldView::ClearBossViews() {
  for (auto& [id, view] : _bossViews)
    if (BossView* boss = view.Get()) boss->ClearCombatPresentation();
}

void WorldView::ClearBossStaging() {
  _opening.Clear();
  ClearBossViews();
  if (BossSeat* seat = BossSeat::Current()) seat->RemoveNow();
}

// One enemy id can hold several boss views, so the whole range is searched and the first of the
// wanted type wins. The cast turns a null view into null, which skips views that are gone.
template <class View>
View* WorldView::BossViewOf(int enemyId) const {
  const auto [from, to] = _bossViews.equal_range(enemyId);
  for (auto it = from; it != to; ++it)
    if (auto* view = dynamic_cast<View*>(it->second.Get())) return view;
  return nullptr;
}

WardenView* WorldView::WardenOf(int enemyId) const { return BossViewOf<WardenView>(enemyId); }

ForgeView* WorldView::ForgeOf(int enemyId) const { return BossViewOf<ForgeView>(enemyId); }

LichView* WorldView::LichOf(int enemyId) const { return BossViewOf<LichView>(enemyId); }

// A call reaches only the views whose SeesEventsFirst equals the flag, so an event needs one call
// with true and one with false to reach them all. DiedBody is the same for every view in a call,
// while Own is worked out again for each.
void WorldView::RouteBossEvent(const game::GameLoop& loop, const SimEvent& e, bool first) {
  BossEventSeen seen;
  if (e.Type == sim::SimEventType::EnemyDied)
    if (const EnemyView* died = EnemyViewOf(e.Subject)) seen.DiedBody = died->Kind();
  for (auto it = _bossViews.begin(); it != _bossViews.end();) {
    BossView* view = it->second.Get();
    if (view == nullptr || view->SeesEventsFirst() != first) {
      ++it;
      continue;
    }
    seen.Own = it->first == e.Subject;
    if (seen.Own && e.Type == sim::SimEventType::EnemyDied) {
      // The entry is erased before Die runs, which keeps the iterator valid and leaves the view
      // unbound while it dies. The dying boss's own view gets Die in place of OnBossEvent; views
      // of other enemies still get the event, with Own false.
      it = _bossViews.erase(it);
      view->Die();
      continue;
    }
    view->OnBossEvent(loop, e, seen);
    ++it;
  }
}

// Reaches each lich view whatever the event's subject, and passes a default record instead of
// working out Own or DiedBody.
void WorldView::ShatterConfirmedPatches(const game::GameLoop& loop, const SimEvent& e) {
  for (const auto& [id, view] : _bossViews)
    if (auto* lich = dynamic_cast<LichView*>(view.Get())) lich->OnBossEvent(loop, e, {});
}

void WorldView::AttachShell(const game::GameLoop& loop, platform::GameObject& body,
                            PlayerView* player) {
  // A body that already has a shell keeps it, so binding the same body again does not stack a
  // second one.
  if (body.GetComponent<UntouchableShell>() != nullptr || _setup.Effects == nullptr ||
      _setup.Effects->Untouchable.empty() ||
      !platform::Assets::Has(platform::AssetKind::Material, _setup.Effects->Untouchable))
    return;
  const auto material = platform::Assets::Find<platform::Material>(_setup.Effects->Untouchable);
  if (player != nullptr)
    UntouchableShell::Attach(player, &loop, material);
  else
    UntouchableShell::Attach(body.GetComponent<EnemyView>(), &loop, material);
}

// The shell and the library view are tried first, then a chain runs from warden to forge to lich
// and stops at the first match. A view component already on the body decides the match; the kind
// only adds a missing one. A bare body of kind ForgeBoss gets no warden view, falls through to
// BindForgeView and has a ForgeView added there.
void WorldView::BindBossViews(const game::GameLoop& loop, int enemyId, platform::GameObject& body,
                              sim::EnemyKind kind) {
  AttachShell(loop, body, nullptr);
  BindLibraryView(loop, enemyId, body, kind);
  WardenView* warden = body.GetComponent<WardenView>();
  if (warden == nullptr && kind == sim::EnemyKind::Warden)
    warden = &body.AddComponent<WardenView>();
  if (warden == nullptr) return BindForgeView(loop, enemyId, body, kind);
  // The impact callback ignores its last argument, so a warden's blow shakes the camera without
  // raising dust from here, unlike the forge and lich callbacks.
  warden->Bind(
      &loop, enemyId, _setup.Effects.get(),
      [this](sim::Vec2 at, FeedbackRules::ShakeTier tier, float) {
        _shake.BossAt(at, tier, "warden-impact");
      },
      [this](sim::Vec2 at, FeedbackRules::ShakeTier tier) {
        _shake.BossAt(at, tier, "warden-shake");
      });
  _bossViews.emplace(enemyId, warden);
  // A view bound while the nova wind is already blowing is told so at once, with the current
  // angle. The id check keeps another enemy's warden state from starting it.
  const sim::WardenState* state = loop.World().Warden.get();
  if (state != nullptr && state->EnemyId == enemyId && sim::WardenAttacks::NovaWindBlows(state))
    warden->OnWind(true, sim::ToSingle(state->NovaWindAngle));
}

// Does nothing unless the confirmed world has a warden and that warden's id has a view here. The
// view gets both the confirmed and the presentation tick, as the two can differ.
void WorldView::ReconcileBossWinds(const game::GameLoop& loop, const sim::SimWorld& confirmed) {
  if (confirmed.Warden == nullptr) return;
  if (WardenView* warden = WardenOf(confirmed.Warden->EnemyId))
    warden->ReconcileWind(*confirmed.Warden, confirmed.Tick, loop.PresentationTick());
}

void WorldView::BindForgeView(const game::GameLoop& loop, int enemyId, platform::GameObject& body,
                              sim::EnemyKind kind) {
  ForgeView* forge = body.GetComponent<ForgeView>();
  if (forge == nullptr && kind == sim::EnemyKind::ForgeBoss)
    forge = &body.AddComponent<ForgeView>();
  if (forge == nullptr) return BindLichView(loop, enemyId, body, kind);
  forge->Bind(
      &loop, enemyId, _setup.Effects.get(),
      [this](sim::Vec2 at, FeedbackRules::ShakeTier tier, float dust) {
        BossImpact(at, tier, dust);
      },
      [this](sim::Vec2 at, FeedbackRules::ShakeTier tier) { _shake.BossAt(at, tier, "boss"); });
  _bossViews.emplace(enemyId, forge);
  EffectMoments::PrepareOneShot(_setup.Effects->SlamDust, BossImpactDust);
  BossSeat::ReconcileSunkSeat(loop.World(), loop.PresentationTick());
}

// The dust value only switches the cloud on: 0.5 and 2 play the same one, and 0 plays none. The
// shake follows in every case.
void WorldView::BossImpact(sim::Vec2 at, FeedbackRules::ShakeTier tier, float dust) {
  // From the kept one-shots, made when the boss was bound.
  if (dust > 0.0f && _setup.Effects != nullptr)
    if (OneShotEffect* made = EffectMoments::PlayOneShot(
            _setup.Effects->SlamDust, game::SimSpace::ToWorld(at, 0.04f), nullptr))
      made->GameObject().SetActive(true);
  _shake.BossAt(at, tier, "boss-impact");
}

// The shake is requested again on each step for as long as a forge reports its vent sucking.
// VentSucking fills the position, which is read only after it returns true.
void WorldView::StepForgeViews(const game::GameLoop& loop) {
  if (loop.PresentationSuppressed()) return;
  for (const auto& [id, view] : _bossViews) {
    sim::Vec2 at{};
    if (const auto* forge = dynamic_cast<const ForgeView*>(view.Get());
        forge != nullptr && forge->VentSucking(at))
      _shake.BossAt(at, FeedbackRules::ShakeTier::Small, "vent-suck");
  }
}

void WorldView::BindLichView(const game::GameLoop& loop, int enemyId, platform::GameObject& body,
                             sim::EnemyKind kind) {
  // BindLibraryView has already run for this body, so a library boss that fell through the chain
  // stops here.
  if (body.GetComponent<LibraryView>() != nullptr) return;
  LichView* lich = body.GetComponent<LichView>();
  if (lich == nullptr && kind == sim::EnemyKind::CatacombBoss)
    lich = &body.AddComponent<LichView>();
  if (lich == nullptr) return;
  lich->Bind(
      &loop, enemyId, _setup.Effects.get(),
      [this](sim::Vec2 at, FeedbackRules::ShakeTier tier, float dust) {
        BossImpact(at, tier, dust);
      },
      [this](sim::Vec2 at, FeedbackRules::ShakeTier tier) { _shake.BossAt(at, tier, "lich"); });
  _bossViews.emplace(enemyId, lich);
}

void WorldView::BindLibraryView(const game::GameLoop& loop, int enemyId, platform::GameObject& body,
                                sim::EnemyKind kind) {
  LibraryView* library = body.GetComponent<LibraryView>();
  if (library == nullptr && kind == sim::EnemyKind::LibraryBoss)
    library = &body.AddComponent<LibraryView>();
  if (library == nullptr) return;
  // Built when the first library view is bound, then shared by later ones. It is built again only
  // if the earlier object is gone.
  if (_bursts.Get() == nullptr) _bursts = &CastBursts::Build(Transform());
  library->Bind(
      &loop, enemyId, _setup.Effects.get(),
      [this](sim::Vec2 at, FeedbackRules::ShakeTier tier, float) {
        _shake.BossAt(at, tier, "hound-impact");
      },
      [this](sim::Vec2 at, FeedbackRules::ShakeTier tier) {
        _shake.BossAt(at, tier, "hound-shake");
      },
      _bursts.Get(), _marks.Get());
  // The view is handed the address of the loop's ground union, not a copy, so the union has to
  // outlive the view's use of it.
  library->SetGroundUnion(&HostileGroundUnion::For(loop));
  _bossViews.emplace(enemyId, library);
}

void WorldView::DiscardBossView(int enemyId) {
  const auto [from, to] = _bossViews.equal_range(enemyId);
  for (auto it = from; it != to;) {
    BossView* view = it->second.Get();
    // The pointer is taken and the entry erased before Discard runs, so the walk goes on from a
    // valid iterator and entries whose view is gone are removed too.
    it = _bossViews.erase(it);
    if (view != nullptr) view->Discard();
  }
}

}  // namespace presentation
