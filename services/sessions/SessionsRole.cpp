#include "services/sessions/SessionsRole.h"

#include "platform/online/wire/Bodies.h"

namespace services {

namespace wire = platform::online::wire;

void AddSessionsRole(httplib::Server& server, SessionStore& store, const ServiceKeys& keys,
                     SessionsSettings settings, UnixSecondsClock now) {
  const auto reply = [keys, settings](httplib::Response& response, const SessionResult& result) {
    if (!result.View)
      return ReplyError(response, result.Failure.Status, result.Failure.Code,
                        result.Failure.Message);
    const auto& view = *result.View;
    const auto blob = wire::SignAllocation(keys.Allocation, view.Allocation);
    ReplyJson(response, 200,
              wire::Write(wire::SessionReply{
                  view.Id,
                  view.Code,
                  view.Properties,
                  {settings.RelayHost, settings.RelayPort, wire::ToBase64Url(blob), view.IsHost}}));
  };
  server.Post("/v1/sessions", [&store, keys, now, reply](const httplib::Request& request,
                                                         httplib::Response& response) {
    const auto player = Authorize(request, response, keys.Token, now);
    if (!player) return;
    std::string reason;
    const auto body = wire::ReadCreateSessionBody(request.body, reason);
    if (!body) return ReplyError(response, 400, wire::Errors::BadRequest, reason);
    reply(response, store.Create(*player, *body));
  });
  server.Post("/v1/sessions/join", [&store, keys, now, reply](const httplib::Request& request,
                                                              httplib::Response& response) {
    const auto player = Authorize(request, response, keys.Token, now);
    if (!player) return;
    std::string reason;
    const auto body = wire::ReadJoinBody(request.body, reason);
    if (!body) return ReplyError(response, 400, wire::Errors::BadRequest, reason);
    reply(response, store.Join(*player, body->Code));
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
        reply(response, store.Reconnect(*player, request.matches[1].str()));
      });
  server.Post(R"(/v1/sessions/([0-9a-f]{32})/leave)",
              [&store, keys, now](const httplib::Request& request, httplib::Response& response) {
                const auto player = Authorize(request, response, keys.Token, now);
                if (!player) return;
                if (const auto failure = store.Leave(*player, request.matches[1].str()))
                  return ReplyError(response, failure->Status, failure->Code, failure->Message);
                ReplyJson(response, 200, "{}");
              });
}

}  // namespace services
