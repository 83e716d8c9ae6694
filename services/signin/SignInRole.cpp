/*
 * Registers the two routes that hand out access tokens. Sign-in derives the player id from the
 * identity in the body, while renewal takes it from the token the request carries. Both pass one
 * per-address limit first and end in the same step, which signs a token with its expiry.
 */
#include "services/signin/SignInRole.h"

#include <memory>

#include "services/common/RateLimit.h"

#include "platform/online/wire/Bodies.h"

namespace services {

namespace wire = platform::online::wire;

std::string PlayerIdFor(const ServiceKeys& keys, std::string_view identity) {
  const auto digest = wire::HmacSha256(keys.PlayerId, platform::AsBytes(identity));
  // The first 12 bytes of the digest give 24 hex digits, so an id has 25 characters. Changing the
  // key or this length would give every identity a new player.
  return "p" + platform::ToHex(platform::ByteSpan(digest.data(), 12));
}

void AddSignInRole(httplib::Server& server, const ServiceKeys& keys, SignInSettings settings,
                   UnixSecondsClock now) {
  const auto issue = [keys, settings, now](httplib::Response& response, const std::string& player) {
    // The token carries the absolute expiry, the reply the lifetime: at 1000 with 3600 seconds,
    // the token says 4600 and the client is told 3600.
    const std::int64_t expires = now() + settings.TokenLifetimeSeconds;
    ReplyJson(
        response, 200,
        wire::Write(wire::SignInReply{player, wire::SignAccessToken(keys.Token, player, expires),
                                      settings.TokenLifetimeSeconds}));
  };
  // Anyone may sign in; one address only so often, so identities cannot be minted in bulk.
  auto perAddress = std::make_shared<RateLimit>(settings.SignInsPerMinute, 60);
  // Both routes copy this with its shared pointer, so 20 sign-ins and 10 renewals together use up
  // a limit of 30.
  const auto limited = [perAddress, now](const httplib::Request& request,
                                         httplib::Response& response) {
    const std::int64_t retry = perAddress->Take(AddressKey(request.remote_addr), now());
    if (retry > 0) ReplyTooMany(response, retry, "too many sign-ins from this address");
    return retry > 0;
  };
  server.Post("/v1/signin",
              [keys, issue, limited](const httplib::Request& request, httplib::Response& response) {
                if (limited(request, response)) return;
                std::string reason;
                const auto body = wire::ReadSignInBody(request.body, reason);
                if (!body) return ReplyError(response, 400, wire::Errors::BadRequest, reason);
                issue(response, PlayerIdFor(keys, body->Identity));
              });
  // Renewal: a still-valid token buys a fresh one.
  server.Post("/v1/token", [keys, now, issue, limited](const httplib::Request& request,
                                                       httplib::Response& response) {
    // Counted before the token is checked, so renewals with a bad token use up the limit too.
    if (limited(request, response)) return;
    if (auto player = Authorize(request, response, keys.Token, now)) issue(response, *player);
  });
}

}  // namespace services
