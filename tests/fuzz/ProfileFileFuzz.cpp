// The profile file as the game reads it back after a user's edit, a crash or
// a full disk: the store's Load never fails (defaults and the file kept
// aside), never throws, and a profile it took in saves and loads again the
// same.
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "game/profile/ProfileData.h"
#include "game/profile/ProfileJson.h"
#include "game/profile/ProfileStore.h"
#include "platform/sys/SysError.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

std::vector<Bytes> Seeds() {
  game::ProfileData fresh;
  game::ProfileData played;
  played.classId = 2;
  played.playerName = "Ember";
  played.bindings = R"({"bindings":[{"action":"Player/Dash","id":"d","path":"<Keyboard>/k"}]})";
  played.achievements = {"first-run", "warden"};
  played.title = "warden-bane";
  played.cosmetics[1].Slots[0] = "cape-ember";
  game::ProfileData old = played;
  old.version = 1;
  return {FromText(game::ProfileJson::Write(fresh)), FromText(game::ProfileJson::Write(played)),
          FromText(game::ProfileJson::Write(old))};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  if (size > 1 << 16) return 0;
  const std::filesystem::path path = fuzz::ScratchFolder() / "profile.json";
  std::error_code error;
  std::filesystem::remove(path.string() + ".bak", error);
  fuzz::WriteFile(path, {data, size});
  game::ProfileStore store(path);
  const game::ProfileData loaded = store.Load();
  try {
    store.Save(loaded);
  } catch (const platform::SysError&) {
    return 0;  // a file this session could not take in is never written over
  }
  game::ProfileStore again(path);
  if (!(again.Load() == loaded)) std::abort();
  return 0;
}
