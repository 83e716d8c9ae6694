/*
 * Tests the HTTP client against a small server on the loopback interface. Send takes a request and
 * a callback and returns while the request is in flight; Poll, called repeatedly by Drain, moves
 * transfers on and delivers the answers. The callbacks write to the test's locals by reference, so
 * each test drains the client, or destroys it, before those locals go. A request without a usable
 * answer reports status 0, with TimedOut and Error telling the cases apart.
 */
#include "platform/sys/HttpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

// A small server on a loopback port, on its own thread, for the client to call.
class LoopbackServer {
 public:
  // Routes are registered first, then the port is bound, and only then does the thread start
  // listening. The constructor returns once the server runs, so a test can send at once.
  LoopbackServer() {
    _server.Get("/hello", [](const httplib::Request& request, httplib::Response& response) {
      response.status = 200;
      // Echoes a request header back, which shows that the client's headers arrive.
      response.set_header("X-Echo", request.get_header_value("X-Probe"));
      response.set_content("hello", "text/plain");
    });
    _server.Post("/busy", [](const httplib::Request& request, httplib::Response& response) {
      response.status = 429;
      response.set_header("Retry-After", "7");
      response.set_content(request.body, "application/json");
    });
    _server.Put("/echo", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(request.method + " " + request.body, "text/plain");
    });
    _server.Get("/slow", [](const httplib::Request&, httplib::Response& response) {
      // Longer than the 150 ms one test allows, and long enough for another to destroy its client
      // before the answer exists.
      std::this_thread::sleep_for(std::chrono::milliseconds(600));
      response.set_content("late", "text/plain");
    });
    _server.Get(R"(/n/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(request.matches[1].str(), "text/plain");
    });
    // A hostile server's answer: as many bytes as the client will take, as fast as it can.
    _server.Get("/endless", [](const httplib::Request&, httplib::Response& response) {
      // Chunked answers carry no total length, so the client can notice the excess only by
      // counting bytes as they come.
      response.set_chunked_content_provider("application/octet-stream",
                                            [](std::size_t, httplib::DataSink& sink) {
                                              static const std::string block(1 << 16, 'x');
                                              return sink.write(block.data(), block.size());
                                            });
    });
    _server.Get(R"(/bytes/(\d+))", [](const httplib::Request& request,
                                      httplib::Response& response) {
      response.set_content(std::string(std::stoul(request.matches[1].str()), 'y'), "text/plain");
    });
    // The system picks a free port, and knowing it before the thread starts lets Url read it
    // without a lock.
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Stop makes the listening call return; joining before it would wait forever.
  ~LoopbackServer() {
    _server.stop();
    _thread.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
  }

 private:
  httplib::Server _server;
  int _port = 0;
  std::thread _thread;
};

// Polls until nothing is in flight, as a frame loop would.
void Drain(HttpClient& client) {
  // The deadline ends the loop even if a request never completes, and the checks after it then
  // fail instead of the run hanging.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (client.InFlight() > 0 && std::chrono::steady_clock::now() < until) client.Poll(5);
}

TEST(HttpClient, AnswersCarryStatusHeadersAndBodyForEachMethod) {
  LoopbackServer server;
  HttpClient client;
  // One slot per request, because answers may arrive in any order.
  std::vector<HttpResponse> got(3);
  client.Send({"GET", server.Url("/hello"), {{"X-Probe", "one"}}, "", 5000},
              [&](HttpResponse&& response) { got[0] = std::move(response); });
  client.Send(
      {"POST", server.Url("/busy"), {{"Content-Type", "application/json"}}, "{\"a\":1}", 5000},
      [&](HttpResponse&& response) { got[1] = std::move(response); });
  // The server puts the method before the body it returns, so one comparison covers both the verb
  // and all 3000 bytes.
  client.Send({"PUT", server.Url("/echo"), {}, std::string(3000, 'x'), 5000},
              [&](HttpResponse&& response) { got[2] = std::move(response); });
  // Still 3, as nothing has polled yet.
  EXPECT_EQ(client.InFlight(), 3u);
  Drain(client);

  EXPECT_EQ(got[0].Status, 200);
  EXPECT_EQ(got[0].Body, "hello");
  // The server sent "X-Echo": the lookup ignores letter case, and a header that is absent reads as
  // an empty string, as checked below.
  EXPECT_EQ(got[0].Header("x-echo"), "one");
  EXPECT_EQ(got[0].Header("Content-Type"), "text/plain");
  EXPECT_EQ(got[0].Header("Retry-After"), "");
  EXPECT_EQ(got[1].Status, 429);
  EXPECT_EQ(got[1].Header("Retry-After"), "7");
  EXPECT_EQ(got[1].Body, "{\"a\":1}");
  EXPECT_EQ(got[2].Status, 200);
  EXPECT_EQ(got[2].Body, "PUT " + std::string(3000, 'x'));
  EXPECT_EQ(client.InFlight(), 0u);
}

TEST(HttpClient, NoAnswerIsStatusZero) {
  LoopbackServer server;
  int refusedPort = 0;
  {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind picks a free one; getsockname then tells which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length), 0);
    refusedPort = ntohs(address.sin_port);
    ::close(socket);  // bound but never listening: refused
  }
  HttpClient client;
  HttpResponse slow, refused, unsupported;
  // A value the client is not expected to report, so a callback that never ran cannot pass for
  // status 0.
  slow.Status = refused.Status = unsupported.Status = -1;
  // 150 ms against a handler that sleeps 600 ms, so the timeout comes first.
  client.Send({"GET", server.Url("/slow"), {}, "", 150},
              [&](HttpResponse&& response) { slow = std::move(response); });
  client.Send({"GET", "http://127.0.0.1:" + std::to_string(refusedPort) + "/", {}, "", 2000},
              [&](HttpResponse&& response) { refused = std::move(response); });
  client.Send({"GET", "file:///etc/hostname", {}, "", 2000},
              [&](HttpResponse&& response) { unsupported = std::move(response); });
  Drain(client);
  EXPECT_EQ(slow.Status, 0);
  EXPECT_TRUE(slow.TimedOut);
  EXPECT_EQ(slow.Body, "");
  EXPECT_EQ(refused.Status, 0);
  // A refused connection fails at once and must be told apart from a slow server.
  EXPECT_FALSE(refused.TimedOut);
  EXPECT_FALSE(refused.Error.empty());
  EXPECT_EQ(unsupported.Status, 0);
  EXPECT_EQ(unsupported.Body, "");
  // A header that would split the request is refused before it is sent.
  EXPECT_THROW(
      client.Send({"GET", server.Url("/hello"), {{"X-Probe", "a\r\nHost: b"}}, "", 1000}, {}),
      std::invalid_argument);
  // The Send that threw must not leave a request behind in the count.
  EXPECT_EQ(client.InFlight(), 0u);
}

TEST(HttpClient, AnAnswerPastItsCapEndsTheRequestInsteadOfFillingTheMemory) {
  LoopbackServer server;
  HttpClient client;
  HttpResponse endless, atCap, pastCap;
  // The 30 second timeout lies far beyond the 5 seconds checked below, so the cap has to be what
  // ends the endless answer.
  HttpRequest request{"GET", server.Url("/endless"), {}, "", 30000};
  request.MaxAnswerBytes = 1 << 20;
  const auto started = std::chrono::steady_clock::now();
  client.Send(request, [&](HttpResponse&& response) { endless = std::move(response); });
  // The same request object is sent three times with a new address; a change made here must not
  // reach the request already in flight.
  request.Url = server.Url("/bytes/1048576");
  client.Send(request, [&](HttpResponse&& response) { atCap = std::move(response); });
  // One byte over the cap of 1048576. The answer exactly at the cap still arrives whole, so the
  // limit is inclusive.
  request.Url = server.Url("/bytes/1048577");
  client.Send(request, [&](HttpResponse&& response) { pastCap = std::move(response); });
  Drain(client);
  // Without a working cap the endless body would go on until the timeout or until memory ran out.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_EQ(endless.Status, 0);
  EXPECT_FALSE(endless.TimedOut);
  EXPECT_EQ(endless.Body, "");
  EXPECT_NE(endless.Error.find("larger than the client takes"), std::string::npos) << endless.Error;
  EXPECT_EQ(atCap.Status, 200);
  EXPECT_EQ(atCap.Body.size(), 1u << 20);
  EXPECT_EQ(pastCap.Status, 0);
}

TEST(HttpClient, ManyRequestsInFlightFromOneThreadEachGetTheirOwnAnswer) {
  LoopbackServer server;
  HttpClient client;
  constexpr int Count = 64;
  std::vector<std::string> bodies(Count);
  int done = 0;
  for (int i = 0; i < Count; ++i)
    client.Send({"GET", server.Url("/n/" + std::to_string(i)), {}, "", 5000},
                [&, i](HttpResponse&& response) {
                  // Counts the first 64 answers only; the request sent from inside the callback
                  // has its own callback, which leaves done alone.
                  ++done;
                  // A failed request stores its status and error text, so the comparison below
                  // shows what went wrong.
                  bodies[i] = response.Status == 200
                                  ? response.Body
                                  : std::to_string(response.Status) + response.Error;
                  // A callback may send again.
                  if (i == 0)
                    client.Send({"GET", server.Url("/n/1000"), {}, "", 5000},
                                [&](HttpResponse&& again) { bodies[0] += "+" + again.Body; });
                });
  // No callback has run during the sends, however quick the server was.
  EXPECT_EQ(client.InFlight(), static_cast<std::size_t>(Count));
  client.Poll();  // never blocks
  Drain(client);
  EXPECT_EQ(done, Count);
  for (int i = 1; i < Count; ++i) EXPECT_EQ(bodies[i], std::to_string(i));
  // "0" is stored before the nested request is sent, and its answer then appends "+1000". Drain
  // had to keep going for it, since it joined the count while polling was under way.
  EXPECT_EQ(bodies[0], "0+1000");
}

TEST(HttpClient, ADestroyedClientCallsNothingBack) {
  LoopbackServer server;
  bool called = false;
  {
    HttpClient client;
    // The flag lives outside the inner scope, so it can still be read after the client is gone.
    client.Send({"GET", server.Url("/slow"), {}, "", 5000}, [&](HttpResponse&&) { called = true; });
    client.Poll();
  }
  // The handler was still asleep when the client was destroyed; the destructor must drop the
  // pending request without calling back.
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace platform
