/*
 * Resolves player ids to names and roles through one registered runner shared by the whole
 * process. Use must come before the lookups; without a runner, For gives the fallback name and
 * nobody is local, a bot or a member. Party members are matched by asking the runner which id each
 * one plays, since the party knows only transport ids.
 */
#include "game/session/RunnerNames.h"

#include <vector>

#include "game/party/Party.h"
#include "game/party/RunLaunch.h"
#include "game/profile/PlayerNames.h"
#include "game/profile/Preferences.h"
#include "game/session/SimRunner.h"
#include "sim/bots/draft/BotDraftPolicy.h"
#include "sim/bots/seats/BotLoadout.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"

namespace game::PlayerNames {
namespace {

// Not owned. The runner has to release itself before it dies, or the lookups would follow a
// dangling pointer.
const SimRunner* registered = nullptr;

// One list kept for the life of the process, so PartyBotName reuses its room. Its content is valid
// only within a single call.
std::vector<std::string>& HumanNames() {
  static std::vector<std::string> names = [] {
    std::vector<std::string> kept;
    kept.reserve(4);
    return kept;
  }();
  return names;
}

}  // namespace

void Use(const SimRunner* runner) { registered = runner; }

void Release(const SimRunner* runner) {
  // When a new scene's runner registers before the old one is destroyed, the late release of the
  // old one must not clear the new one.
  if (registered == runner) registered = nullptr;
}

std::string For(int id) {
  if (registered == nullptr) return Fallback(id);
  sim::BotLoadout loadout;
  if (registered->TryGetBotLoadout(id, loadout))
    return registered->BotNameForSeat(registered->BotSeatForActor(id));
  if (IsLocal(id)) return Preferences::PlayerName();
  std::int64_t transportId = -1;
  // A member without a name, or with an empty one, drops through to the fallback.
  if (TryMember(id, transportId))
    if (auto name = RunLaunch::CurrentParty()->NameOf(static_cast<std::int32_t>(transportId));
        name && !name->empty())
      return *name;
  return Fallback(id);
}

bool IsLocal(int id) { return registered != nullptr && registered->PlayerId() == id; }

bool IsBot(int id) {
  sim::BotLoadout loadout;
  return registered != nullptr && registered->TryGetBotLoadout(id, loadout);
}

bool TryMember(int id, std::int64_t& transportId) {
  transportId = -1;
  Party* party = RunLaunch::CurrentParty();
  if (registered == nullptr || party == nullptr) return false;
  const bool authority = registered->UsesAuthority();
  for (const std::int32_t member : party->MemberIds()) {
    const int played =
        authority ? registered->AuthorityActorOf(member, *party) : registered->PlayerIdOf(member);
    // Ids of 0 or below stand for a member who plays nobody, so they are refused even if the
    // caller asks for such an id. transportId is written only on a match and otherwise stays -1.
    if (played > 0 && played == id) {
      transportId = member;
      return true;
    }
  }
  return false;
}

std::string PartyBotName(std::int32_t seed, int seat) {
  std::vector<std::string>& names = HumanNames();
  names.clear();
  if (Party* party = RunLaunch::CurrentParty()) {
    for (const std::int32_t member : party->MemberIds())
      if (auto name = party->NameOf(member)) names.push_back(std::move(*name));
  } else {
    names.push_back(Preferences::PlayerName());
  }
  return std::string(BotName(seed, seat, names));
}

std::optional<std::string_view> BotThemeTitle(int id) {
  sim::BotLoadout loadout;
  if (registered == nullptr || !registered->TryGetBotLoadout(id, loadout)) return std::nullopt;
  // A theme chosen in the loadout wins. Without one, the title follows the theme dominant in what
  // the bot holds in the run, and without a run or a run player it is the title of None.
  if (loadout.Theme != sim::BotTheme::None) return sim::BotDraftPolicy::Title(loadout.Theme);
  const sim::RunState* run = registered->Run();
  if (run == nullptr) return sim::BotDraftPolicy::Title(sim::BotTheme::None);
  const sim::RunPlayer* player = run->For(id);
  return sim::BotDraftPolicy::Title(
      player != nullptr ? sim::BotDraftPolicy::Dominant(*player, sim::BotTheme::None)
                        : sim::BotTheme::None);
}

}  // namespace game::PlayerNames
