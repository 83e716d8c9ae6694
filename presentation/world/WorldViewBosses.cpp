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
  _opening.Step(&loop.World(), loop.WarningTick(), TelegraphFootprint());
  if (_opening.Active && _setup.Rig != nullptr && _opening.Focus > 0.0f)
    _setup.Rig->Cue.Drive(_opening.Zoom, _opening.Focus, _opening.Point);
}

void WorldView::ClearBossViews() {
  for (auto& [id, view] : _wardens)
    if (WardenView* warden = view.Get()) warden->ClearCombatPresentation();
  for (auto& [id, view] : _forges)
    if (ForgeView* forge = view.Get()) forge->ClearCombatPresentation();
  for (auto& [id, view] : _liches)
    if (LichView* lich = view.Get()) lich->ClearCombatPresentation();
}

void WorldView::ClearBossStaging() {
  _opening.Clear();
  ClearBossViews();
  if (BossSeat* seat = BossSeat::Current()) seat->RemoveNow();
}

WardenView* WorldView::WardenOf(int enemyId) const {
  const auto found = _wardens.find(enemyId);
  return found != _wardens.end() ? found->second.Get() : nullptr;
}

void WorldView::AttachShell(const game::GameLoop& loop, platform::GameObject& body,
                            PlayerView* player) {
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

void WorldView::BindBossViews(const game::GameLoop& loop, int enemyId, platform::GameObject& body,
                              sim::EnemyKind kind) {
  AttachShell(loop, body, nullptr);
  BindLibraryView(loop, enemyId, body, kind);
  WardenView* warden = body.GetComponent<WardenView>();
  if (warden == nullptr && kind == sim::EnemyKind::Warden)
    warden = &body.AddComponent<WardenView>();
  if (warden == nullptr) return BindForgeView(loop, enemyId, body, kind);
  warden->Bind(
      &loop, enemyId, _setup.Effects.get(),
      [this](sim::Vec2 at, FeedbackRules::ShakeTier tier, float) {
        BossShakeAs(at, tier, "warden-impact");
      },
      [this](sim::Vec2 at, FeedbackRules::ShakeTier tier) {
        BossShakeAs(at, tier, "warden-shake");
      });
  _wardens[enemyId] = warden;
  const sim::WardenState* state = loop.World().Warden.get();
  if (state != nullptr && state->EnemyId == enemyId && sim::WardenAttacks::NovaWindBlows(state))
    warden->OnWind(true, sim::ToSingle(state->NovaWindAngle));
}

void WorldView::ReconcileBossWinds(const game::GameLoop& loop, const sim::SimWorld& confirmed) {
  if (confirmed.Warden == nullptr) return;
  if (WardenView* warden = WardenOf(confirmed.Warden->EnemyId))
    warden->ReconcileWind(*confirmed.Warden, confirmed.Tick, loop.PresentationTick());
}

ForgeView* WorldView::ForgeOf(int enemyId) const {
  const auto found = _forges.find(enemyId);
  return found != _forges.end() ? found->second.Get() : nullptr;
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
      [this](sim::Vec2 at, FeedbackRules::ShakeTier tier) { BossShakeAs(at, tier, "boss"); });
  _forges[enemyId] = forge;
  EffectMoments::PrepareOneShot(_setup.Effects->SlamDust, BossImpactDust);
  BossSeat::ReconcileSunkSeat(loop.World(), loop.PresentationTick());
}

void WorldView::BossImpact(sim::Vec2 at, FeedbackRules::ShakeTier tier, float dust) {
  // From the kept one-shots, made when the boss was bound.
  if (dust > 0.0f && _setup.Effects != nullptr)
    if (OneShotEffect* made = EffectMoments::PlayOneShot(
            _setup.Effects->SlamDust, game::SimSpace::ToWorld(at, 0.04f), nullptr))
      made->GameObject().SetActive(true);
  BossShakeAs(at, tier, "boss-impact");
}

void WorldView::StepForgeViews(const game::GameLoop& loop) {
  if (loop.PresentationSuppressed()) return;
  for (const auto& [id, view] : _forges) {
    sim::Vec2 at{};
    if (ForgeView* forge = view.Get(); forge != nullptr && forge->VentSucking(at))
      BossShakeAs(at, FeedbackRules::ShakeTier::Small, "vent-suck");
  }
}

void WorldView::HandleForgeViews(const SimEvent& e) {
  if (e.Type == sim::SimEventType::HazardStruck &&
      HazardLook::DrawnByBoss(static_cast<sim::HazardKind>(e.Other))) {
    for (const auto& [id, view] : _forges)
      if (ForgeView* forge = view.Get()) forge->OnHazardStruck(e.Subject, e.Other, e.Position);
    return;
  }
  if (e.Type == sim::SimEventType::EnemyDied) {
    const EnemyView* died = EnemyViewOf(e.Subject);
    if (died != nullptr && died->Kind() == sim::EnemyKind::Anvil)
      for (const auto& [id, view] : _forges)
        if (ForgeView* forge = view.Get()) forge->OnAnvilBroke(e.Position);
  }
  ForgeView* forge = ForgeOf(e.Subject);
  if (forge == nullptr) return;
  switch (e.Type) {
    case sim::SimEventType::EnemyHit:
      if (FeedbackRules::BossPartFlares(e)) forge->Hit();
      if (e.Amount == sim::SimScalar::Zero) forge->ConeStruck();
      break;
    case sim::SimEventType::EnemyDied:
      _forges.erase(e.Subject);
      forge->Die();
      break;
    case sim::SimEventType::TelegraphStarted:
      forge->OnTelegraphStarted();
      break;
    case sim::SimEventType::TelegraphCancelled:
      forge->OnTelegraphCancelled();
      break;
    case sim::SimEventType::BossWindowTick:
      forge->OnWindowTick(e.Position);
      break;
    case sim::SimEventType::BossExhaustBurst:
      forge->OnExhaustBurst();
      break;
    default:
      break;
  }
}

LichView* WorldView::LichOf(int enemyId) const {
  const auto found = _liches.find(enemyId);
  return found != _liches.end() ? found->second.Get() : nullptr;
}

void WorldView::BindLichView(const game::GameLoop& loop, int enemyId, platform::GameObject& body,
                             sim::EnemyKind kind) {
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
      [this](sim::Vec2 at, FeedbackRules::ShakeTier tier) { BossShakeAs(at, tier, "lich"); });
  _liches[enemyId] = lich;
}

void WorldView::HandleLichViews(const SimEvent& e) {
  // A struck hazard's subject is a hazard id, never an enemy's.
  if (e.Type == sim::SimEventType::HazardStruck) {
    const auto kind = static_cast<sim::HazardKind>(e.Other);
    if (kind != sim::HazardKind::FrostCreep && kind != sim::HazardKind::Rime) return;
    const float radius = kind == sim::HazardKind::FrostCreep
                             ? LichView::CreepShatterRadius
                             : sim::ToSingle(sim::Tuning::GraveWailRadius);
    for (const auto& [id, view] : _liches)
      if (LichView* lich = view.Get()) lich->OnPatchShattered(e.Position, radius);
    return;
  }
  LichView* lich = LichOf(e.Subject);
  if (lich == nullptr) return;
  switch (e.Type) {
    case sim::SimEventType::EnemyHit:
      if (FeedbackRules::BossPartFlares(e)) lich->Hit();
      if (e.Amount == sim::SimScalar::Zero) lich->DomeStruck();
      break;
    case sim::SimEventType::EnemyDied:
      _liches.erase(e.Subject);
      lich->Die();
      break;
    case sim::SimEventType::TelegraphStarted:
      lich->OnTelegraphStarted();
      break;
    case sim::SimEventType::TelegraphCancelled:
      lich->OnTelegraphCancelled();
      break;
    case sim::SimEventType::BossBlinked:
      lich->OnBlinked(e.Other, e.Position);
      break;
    case sim::SimEventType::BossWindowTick:
      lich->OnWindowTick(e.Position, e.Other);
      break;
    case sim::SimEventType::LichMoment:
      lich->OnMoment(static_cast<sim::LichMoment>(e.Other), e.Position);
      break;
    default:
      break;
  }
}

void WorldView::HandleBossViews(const game::GameLoop& loop, const SimEvent& e) {
  HandleForgeViews(e);
  HandleLichViews(e);
  WardenView* warden = WardenOf(e.Subject);
  if (warden == nullptr) return;
  switch (e.Type) {
    case sim::SimEventType::EnemyHit:
      if (FeedbackRules::BossPartFlares(e)) warden->Hit();
      warden->ShellHit(e.Amount);
      break;
    case sim::SimEventType::EnemyDied:
      _wardens.erase(e.Subject);
      warden->Die();
      break;
    case sim::SimEventType::TelegraphStarted:
      warden->OnTelegraphStarted(sim::ToSingle(e.Amount));
      break;
    case sim::SimEventType::TelegraphCancelled:
      warden->OnTelegraphCancelled();
      break;
    case sim::SimEventType::WardenPhaseChanged:
      if (e.Other == static_cast<int>(sim::WardenPhase::Fractured) ||
          e.Other == static_cast<int>(sim::WardenPhase::Velmorance))
        warden->PhaseChanged();
      break;
    case sim::SimEventType::WardenStaggered:
      if (e.Amount > sim::SimScalar::Zero) warden->Staggered();
      break;
    case sim::SimEventType::BossWindowTick:
      warden->OnWindowTick(e.Position);
      break;
    case sim::SimEventType::WardenWind:
      if (loop.OwnsSimulation()) warden->OnWind(e.Other != 0, sim::ToSingle(e.Amount));
      break;
    default:
      break;
  }
}

void WorldView::BindLibraryView(const game::GameLoop& loop, int enemyId, platform::GameObject& body,
                                sim::EnemyKind kind) {
  LibraryView* library = body.GetComponent<LibraryView>();
  if (library == nullptr && kind == sim::EnemyKind::LibraryBoss)
    library = &body.AddComponent<LibraryView>();
  if (library == nullptr) return;
  if (_bursts.Get() == nullptr) _bursts = &CastBursts::Build(Transform());
  library->Bind(
      &loop, enemyId, _setup.Effects.get(),
      [this](sim::Vec2 at, FeedbackRules::ShakeTier tier, float) {
        BossShakeAs(at, tier, "hound-impact");
      },
      [this](sim::Vec2 at, FeedbackRules::ShakeTier tier) { BossShakeAs(at, tier, "hound-shake"); },
      _bursts.Get(), _marks.Get());
  library->SetGroundUnion(&HostileGroundUnion::For(loop));
  _libraries[enemyId] = library;
}

void WorldView::HandleLibraryEvent(const SimEvent& e) {
  const auto found = _libraries.find(e.Subject);
  LibraryView* library = found != _libraries.end() ? found->second.Get() : nullptr;
  if (library == nullptr) return;
  switch (e.Type) {
    case sim::SimEventType::TelegraphCancelled:
    case sim::SimEventType::EnemyAttacked:
    case sim::SimEventType::BossCharged:
    case sim::SimEventType::BossStackToppled:
    case sim::SimEventType::BossWindowTick:
    case sim::SimEventType::BossPursuitZap:
    case sim::SimEventType::BossStormWallImpact:
    case sim::SimEventType::HoundZoneMoment:
      library->OnEvent(e);
      break;
    case sim::SimEventType::EnemyHit:
      if (e.Amount == sim::SimScalar::Zero) library->ShieldStruck();
      break;
    case sim::SimEventType::EnemyDied:
      _libraries.erase(found);
      library->Die();
      break;
    default:
      break;
  }
}

void WorldView::DiscardBossView(int enemyId) {
  if (const auto forge = _forges.find(enemyId); forge != _forges.end()) {
    ForgeView* view = forge->second.Get();
    _forges.erase(forge);
    if (view != nullptr) view->Discard();
  }
  if (const auto lich = _liches.find(enemyId); lich != _liches.end()) {
    LichView* view = lich->second.Get();
    _liches.erase(lich);
    if (view != nullptr) view->Discard();
  }
  if (const auto library = _libraries.find(enemyId); library != _libraries.end()) {
    LibraryView* view = library->second.Get();
    _libraries.erase(library);
    if (view != nullptr) view->Discard();
  }
  const auto found = _wardens.find(enemyId);
  if (found == _wardens.end()) return;
  WardenView* warden = found->second.Get();
  _wardens.erase(found);
  if (warden != nullptr) warden->Discard();
}

}  // namespace presentation
