/*
 * Registers the HTTP routes that create, join, list, reconnect to and leave sessions. Each handler
 * first has Authorize name the player, then passes the work to the store, which holds all the
 * session state. Create, join and reconnect end in one shared reply that signs the relay
 * allocation, or passes on the store's own failure. Create and join also draw on per-minute
 * budgets that their handlers share.
 */
#include "services/sessions/SessionsRole.h"

#include <algorithm>
#include <memory>

#include "services/common/RateLimit.h"

#include "platform/online/wire/Bodies.h"

namespace services {

namespace wire = platform::online::wire;

// The handlers hold the store by reference, so it must outlive the server's use of these routes.
// The keys, settings and clock are copied into them.
void AddSessionsRole(httplib::Server& server, SessionStore& store, const ServiceKeys& keys,
                     SessionsSettings settings, UnixSecondsClock now) {
  const auto reply = [keys, settings](httplib::Response& response, const SessionResult& result) {
    if (!result.View)
      return ReplyError(response, result.Failure.Status, result.Failure.Code,
                        result.Failure.Message);
    const auto& view = *result.View;
    // Signed with the allocation key, not the token key, then written as base64url so the raw
    // bytes can travel in JSON text.
    const auto blob = wire::SignAllocation(keys.Allocation, view.Allocation);
    ReplyJson(response, 200,
              wire::Write(wire::SessionReply{
                  view.Id,
                  view.Code,
                  view.Properties,
                  {settings.RelayHost, settings.RelayPort, wire::ToBase64Url(blob), view.IsHost}}));
  };
  struct Limits {
    explicit Limits(const SessionsSettings& s)
        : Creates(s.CreatesPerMinute, 60),
          Joins(s.JoinsPerMinute, 60),
          FailedJoins(s.FailedJoinsPerMinute, 60) {}
    RateLimit Creates, Joins, FailedJoins;
  };
  // The server stores handlers as copyable functions, so the counts sit behind a shared pointer:
  // each copy then draws on the same budgets, which live as long as the handlers do.
  auto limits = std::make_shared<Limits>(settings);
  // Spent when either the player's or the address's count for the minute is.
  const auto spent = [now](RateLimit& limit, const httplib::Request& request,
                           const std::string& player, httplib::Response& response) {
    const std::int64_t at = now();
    // Both counts are taken even when the first already refuses, and the longer wait wins: 0 for
    // the player and 12 for the address refuses with 12. The prefixes keep a player id and an
    // address key from sharing a count.
    const std::int64_t retry = std::max(limit.Take("p:" + player, at),
                                        limit.Take("a:" + AddressKey(request.remote_addr), at));
    if (retry > 0) ReplyTooMany(response, retry, "too many requests; try again later");
    return retry > 0;
  };
  server.Post("/v1/sessions", [&store, keys, now, reply, limits, spent](
                                  const httplib::Request& request, httplib::Response& response) {
    const auto player = Authorize(request, response, keys.Token, now);
    if (!player) return;
    // Taken before the body is read, so a malformed request costs as much as a good one.
    if (spent(limits->Creates, request, *player, response)) return;
    std::string reason;
    const auto body = wire::ReadCreateSessionBody(request.body, reason);
    if (!body) return ReplyError(response, 400, wire::Errors::BadRequest, reason);
    reply(response, store.Create(*player, *body));
  });
  server.Post("/v1/sessions/join", [&store, keys, now, reply, limits, spent](
                                       const httplib::Request& request,
                                       httplib::Response& response) {
    const auto player = Authorize(request, response, keys.Token, now);
    if (!player) return;
    if (spent(limits->Joins, request, *player, response)) return;
    std::string reason;
    const auto body = wire::ReadJoinBody(request.body, reason);
    if (!body) return ReplyError(response, 400, wire::Errors::BadRequest, reason);
    // Guessing codes: each miss takes from a smaller budget, and none is tried once it is spent.
    const std::int64_t at = now();
    const std::string byPlayer = "p:" + *player, byAddress = "a:" + AddressKey(request.remote_addr);
    // Checked before the store sees the code, so once either count is spent even a right code is
    // refused and tells the caller nothing.
    if (limits->FailedJoins.Spent(byPlayer, at) > 0 || limits->FailedJoins.Spent(byAddress, at) > 0)
      return ReplyTooMany(response,
                          std::max(limits->FailedJoins.Spent(byPlayer, at),
                                   limits->FailedJoins.Spent(byAddress, at)),
                          "too many join codes that named no session; try again later");
    const auto result = store.Join(*player, body->Code);
    // Only a 404 counts as a miss; a join refused for another reason leaves this budget alone.
    // Both keys are charged, so a new player id at the same address still meets the earlier
    // misses.
    if (!result.View && result.Failure.Status == 404) {
      limits->FailedJoins.Take(byPlayer, at);
      limits->FailedJoins.Take(byAddress, at);
    }
    reply(response, result);
  });
  server.Get("/v1/memberships", [&store, keys, now](const httplib::Request& request,
                                                    httplib::Response& response) {
    const auto player = Authorize(request, response, keys.Token, now);
    if (!player) return;
    ReplyJson(response, 200, wire::Write(wire::MembershipsReply{store.Memberships(*player)}));
  });
  // The id is matched to 32 hex digits here and checked again by the store.
  server.Post(
      R"(/v1/sessions/([0-9a-f]{32})/reconnect)",
      [&store, keys, now, reply](const httplib::Request& request, httplib::Response& response) {
        const auto player = Authorize(request, response, keys.Token, now);
        if (!player) return;
        // Match 0 is the whole path and match 1 the captured id. The answer takes the same form as
        // a join's, with a newly signed allocation.
        reply(response, store.Reconnect(*player, request.matches[1].str()));
      });
  server.Post(R"(/v1/sessions/([0-9a-f]{32})/leave)",
              [&store, keys, now](const httplib::Request& request, httplib::Response& response) {
                const auto player = Authorize(request, response, keys.Token, now);
                if (!player) return;
                // Here a value means failure, the reverse of the view tested in the shared reply.
                if (const auto failure = store.Leave(*player, request.matches[1].str()))
                  return ReplyError(response, failure->Status, failure->Code, failure->Message);
                ReplyJson(response, 200, "{}");
              });
}

}  // namespace services
