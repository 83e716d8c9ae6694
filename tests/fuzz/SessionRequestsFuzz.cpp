// What a session request brings the sessions service: the Authorization
// header (the bearer split and the token check), a create body, join codes
// and session ids, applied to one store in the order the input gives. Every
// answer is a view or a failure with a status and a reason; nothing throws.
#include <httplib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/online/wire/AccessToken.h"
#include "platform/online/wire/Bodies.h"
#include "services/common/Http.h"
#include "services/sessions/SessionStore.h"
#include "tests/fuzz/FuzzSupport.h"

namespace wire = platform::online::wire;

namespace {

constexpr std::int64_t Now = 1'800'000'000;
const wire::Digest Key{1, 2, 3, 4, 5, 6, 7, 8};

services::SessionStore::Hooks Counting() {
  auto counter = std::make_shared<std::uint64_t>(0);
  services::SessionStore::Hooks hooks;
  hooks.NewId = [counter] {
    char id[33];
    std::snprintf(id, sizeof id, "%032llx", static_cast<unsigned long long>(++*counter));
    return std::string(id);
  };
  hooks.NewNumber = [counter] { return ++*counter * 0x9E3779B97F4A7C15ULL; };
  // Every second code repeats the last, so a clash is tried as well.
  hooks.NewCode = [counter] {
    const std::uint64_t n = ++*counter / 2;
    std::string code(wire::JoinCodeLength, 'A');
    code[0] = static_cast<char>('A' + n % 26);
    return code;
  };
  hooks.NowUnixMs = [counter] { return Now * 1000 + static_cast<std::int64_t>(*counter) * 60'000; };
  return hooks;
}

void Check(const services::SessionResult& result) {
  if (!result.View && (result.Failure.Status < 400 || result.Failure.Message.empty())) std::abort();
}

}  // namespace

namespace fuzz {

std::vector<Bytes> Seeds() {
  const std::string header = "Bearer " + wire::SignAccessToken(Key, "player-a", Now + 3600);
  const std::string body =
      R"({"maxPlayers":4,"isPrivate":true,"properties":[{"key":"version","value":"0.9.0"}]})";
  return {Join({FromText(header), Bytes{0, 1, 1, 2, 3, 4}, FromText(body), FromText("AAAAAA"),
                FromText("00000000000000000000000000000001")}),
          Join({FromText("bearer  x.y"), Bytes{0, 0, 1}, FromText(body), FromText("BAAAAA")})};
}

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 14) return 0;
  const auto pieces = fuzz::Pieces({data, size});
  if (pieces.size() < 2) return 0;
  httplib::Request request;
  request.headers.emplace("Authorization",
                          std::string(fuzz::AsText(pieces[0].data(), pieces[0].size())));
  httplib::Response response;
  const auto bearer = services::Authorize(request, response, Key, [] { return Now; });
  if (!bearer && response.status != 401) std::abort();
  const std::string players[] = {bearer.value_or("player-b"), "player-b", "player-c", "player-d"};
  services::SessionStore store(Counting());
  std::size_t next = 2;
  const auto text = [&]() -> std::string_view {
    if (next >= pieces.size()) return {};
    const auto piece = pieces[next++];
    return fuzz::AsText(piece.data(), piece.size());
  };
  // Each byte of the second piece is one request: its kind and its player.
  for (const std::uint8_t op : pieces[1]) {
    const std::string& player = players[(op >> 4) & 3];
    switch (op & 7) {
      case 0: {
        std::string reason;
        if (const auto body = wire::ReadCreateSessionBody(text(), reason))
          Check(store.Create(player, *body));
        else if (reason.empty())
          std::abort();
        break;
      }
      case 1:
        Check(store.Join(player, text()));
        break;
      case 2:
        Check(store.Reconnect(player, text()));
        break;
      case 3:
        if (const auto failure = store.Leave(player, text()); failure && failure->Message.empty())
          std::abort();
        break;
      case 4:
        (void)store.Memberships(player);
        break;
      default:
        (void)store.LiveCount();
        break;
    }
  }
  return 0;
}
