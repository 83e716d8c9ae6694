// The preferences file (party session ids, resume claims and the recovery
// code among them) as the game reads it back: any content opens as a store,
// whatever it held that is not a text is kept but never answered, and a
// store saved and opened again answers the same.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys/PreferenceStore.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr const char* Keys[] = {"Velmora.PartyRecovery.default.Code",
                                "Velmora.PartyRecovery.p1.Code", "Velmora.PartySession", ""};

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  const std::filesystem::path path = ScratchFolder() / "seed-preferences.json";
  std::error_code error;
  std::filesystem::remove(path, error);
  platform::PreferenceStore store(path);
  store.Set(Keys[0], "K7QX2M");
  store.Set(Keys[2], "0123456789abcdef0123456789abcdef");
  store.Set("Velmora.PartyResume.0123", "claim:4f2a");
  store.Save();
  return {SourceFile(path.string()), FromText(R"({"a":1,"b":[true,null],"c":"text"})")};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  const std::filesystem::path path = fuzz::ScratchFolder() / "preferences.json";
  fuzz::WriteFile(path, {data, size});
  platform::PreferenceStore store(path);
  std::vector<std::optional<std::string>> read;
  for (const char* key : Keys) read.push_back(store.Get(key));
  store.Set(Keys[1], "R3CV9Z");
  store.Delete(Keys[2]);
  store.Save();
  const platform::PreferenceStore again(path);
  if (again.Get(Keys[0]) != read[0] || again.Get(Keys[3]) != read[3] ||
      again.Get(Keys[1]) != std::optional<std::string>("R3CV9Z") || again.Get(Keys[2]))
    std::abort();
  return 0;
}
