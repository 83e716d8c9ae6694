/*
 * Runs HTTP requests on one libcurl multi handle that the owner drives through Poll. Send puts
 * each request in a heap-allocated Transfer, hands libcurl raw pointers into it and files it in a
 * map under its easy handle. During Poll libcurl feeds the answer to OnBody and OnHeader, which
 * fill the Transfer's response or stop it at a limit; Poll then takes finished transfers out of
 * the map and calls their callbacks. No lock guards this state, so Send, Poll and destruction
 * belong on one thread.
 */
#include "platform/sys/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace platform {

namespace {

constexpr int MaxConnectionsPerHost = 2;
// An answer's header lines beyond this many end the request, as an oversized body does.
constexpr std::size_t MaxHeaderLines = 256;

bool SameName(std::string_view a, std::string_view b) noexcept {
  // The size check comes first because this form of std::equal reads as many characters from b as
  // a has. The casts matter too, as tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view text) noexcept {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // Header lines arrive with their line ending still on, so " text/html\r\n" comes out as
  // "text/html". The result is a view into the caller's text.
  while (!text.empty() &&
         (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

// If the initialisation throws, call_once leaves the flag unset, so the next HttpClient tries
// again.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      throw std::runtime_error("libcurl could not be initialised");
  });
}

// All that libcurl points at while a request runs. It stays behind a unique_ptr from Send to the
// callback, so its address holds while ownership moves from Send to the map and then to Poll.
struct Transfer {
  CURL* Easy = nullptr;
  curl_slist* Headers = nullptr;
  HttpClient::Done Done;
  HttpResponse Response;
  std::string Body;  // libcurl keeps a pointer to it
  std::size_t MaxAnswerBytes = 0;
  bool TooLarge = false;

  // The easy handle goes first because it still refers to the header list, and Body outlives both
  // as a member. A handle that was added to the multi handle must be removed from it before this
  // runs.
  ~Transfer() {
    if (Easy != nullptr) curl_easy_cleanup(Easy);
    if (Headers != nullptr) curl_slist_free_all(Headers);
  }
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  // Body never grows past MaxAnswerBytes, so the subtraction cannot wrap. With a limit of 10 and 7
  // bytes held, a piece of 3 is taken and a piece of 4 ends the transfer.
  if (size * count > transfer->MaxAnswerBytes - transfer->Response.Body.size()) {
    // Taking less than was given makes libcurl end the transfer.
    transfer->TooLarge = true;
    return 0;
  }
  transfer->Response.Body.append(data, size * count);
  return size * count;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  // A new status line (after a 100 Continue, say) starts the headers afresh.
  if (line.starts_with("HTTP/")) {
    transfer->Response.Headers.clear();
    return line.size();
  }
  if (transfer->Response.Headers.size() >= MaxHeaderLines) {
    transfer->TooLarge = true;
    return 0;
  }
  const auto colon = line.find(':');
  // Lines without a name before a colon, such as the blank one that closes the headers, are not
  // stored but still count as taken, so the transfer goes on.
  if (colon != std::string_view::npos && colon > 0)
    transfer->Response.Headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                            std::string(Trim(line.substr(colon + 1))));
  return line.size();
}

}  // namespace

// The view points into Headers, so it is good only while this response lives and its headers stay
// unchanged.
std::string_view HttpResponse::Header(std::string_view name) const noexcept {
  for (const auto& [key, value] : Headers)
    if (SameName(key, name)) return value;
  return {};
}

struct HttpClient::Impl {
  CURLM* Multi = nullptr;
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> Transfers;

  ~Impl() {
    // libcurl wants each easy handle taken out of the multi handle before it is cleaned up, and
    // the multi handle cleaned up last. Clearing the map destroys the Transfers in between.
    for (auto& [easy, transfer] : Transfers) curl_multi_remove_handle(Multi, easy);
    Transfers.clear();
    if (Multi != nullptr) curl_multi_cleanup(Multi);
  }
};

HttpClient::HttpClient() : _impl(std::make_unique<Impl>()) {
  GlobalInit();
  _impl->Multi = curl_multi_init();
  if (_impl->Multi == nullptr) throw std::runtime_error("libcurl could not make a multi handle");
  // Requests beyond these wait for a kept connection: a server's workers are not
  // all held by one player's idle connections.
  curl_multi_setopt(_impl->Multi, CURLMOPT_MAX_HOST_CONNECTIONS,
                    static_cast<long>(MaxConnectionsPerHost));
}

HttpClient::~HttpClient() = default;

// Until the handle is added, the local unique_ptr owns everything, so a throw on the way frees the
// request and done is never called.
void HttpClient::Send(HttpRequest request, Done done) {
  auto transfer = std::make_unique<Transfer>();
  transfer->Done = std::move(done);
  CURL* easy = curl_easy_init();
  if (easy == nullptr) throw std::runtime_error("libcurl could not make a request handle");
  transfer->Easy = easy;
  transfer->Body = std::move(request.Body);
  transfer->MaxAnswerBytes = request.MaxAnswerBytes;

  curl_easy_setopt(easy, CURLOPT_URL, request.Url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Zero would mean no time-out at all to libcurl, so zero and negative values become 1 ms.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1, request.TimeoutMs)));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());

  if (request.Method == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (request.Method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else {
    // libcurl does not copy these bytes, so they must come from transfer->Body and not from the
    // request, which is gone when Send returns. The explicit size lets a body contain zero bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->Body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(transfer->Body.size()));
    // Setting the post fields already makes this a POST. For PUT, say, only the method word is
    // replaced and the body is sent the same way.
    if (request.Method != "POST")
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.Method.c_str());
  }
  // No "Expect: 100-continue" round trip before a larger body.
  request.Headers.emplace_back("Expect", "");
  for (const auto& [name, value] : request.Headers) {
    // A header's name or value never carries a line break into the request.
    if (name.find_first_of("\r\n:") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos)
      throw std::invalid_argument("headers");
    // A line that ends at the colon tells libcurl to leave that header out, which is how Expect is
    // dropped. A caller's header with an empty value is therefore not sent either.
    const std::string line = value.empty() ? name + ":" : name + ": " + value;
    // On failure the append returns null and leaves the old list intact. Keeping the result apart
    // until it is checked lets Transfer still free that list.
    curl_slist* grown = curl_slist_append(transfer->Headers, line.c_str());
    if (grown == nullptr) throw std::runtime_error("libcurl could not hold a header");
    transfer->Headers = grown;
  }
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->Headers);

  if (curl_multi_add_handle(_impl->Multi, easy) != CURLM_OK)
    throw std::runtime_error("libcurl could not start a request");
  _impl->Transfers.emplace(easy, std::move(transfer));
}

void HttpClient::Poll(int waitMs) {
  // With nothing in flight this returns at once, even when waitMs asks for a wait.
  if (_impl->Transfers.empty()) return;
  if (waitMs > 0) curl_multi_poll(_impl->Multi, nullptr, 0, waitMs, nullptr);
  int running = 0;
  curl_multi_perform(_impl->Multi, &running);

  std::vector<std::unique_ptr<Transfer>> finished;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(_impl->Multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    // The message is no longer valid once its handle is removed, so the handle and the result are
    // copied out first.
    CURL* easy = message->easy_handle;
    const CURLcode result = message->data.result;
    curl_multi_remove_handle(_impl->Multi, easy);
    auto found = _impl->Transfers.find(easy);
    if (found == _impl->Transfers.end()) continue;
    // From here the transfer is out of the map, so InFlight no longer counts it when its callback
    // runs.
    auto transfer = std::move(found->second);
    _impl->Transfers.erase(found);
    if (result == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      transfer->Response.Status = static_cast<int>(status);
    } else {
      // A failed transfer may hold part of an answer. Starting from an empty response drops that
      // and leaves Status at 0, whatever status line had arrived.
      transfer->Response = HttpResponse{};
      transfer->Response.TimedOut = result == CURLE_OPERATION_TIMEDOUT;
      transfer->Response.Error =
          transfer->TooLarge ? "the answer was larger than the client takes (" +
                                   std::to_string(transfer->MaxAnswerBytes) + " bytes of body, " +
                                   std::to_string(MaxHeaderLines) + " header lines)"
                             : std::string(curl_easy_strerror(result));
    }
    finished.push_back(std::move(transfer));
  }
  // Called back after the loop, so a callback may send again.
  for (auto& transfer : finished)
    if (transfer->Done) transfer->Done(std::move(transfer->Response));
}

std::size_t HttpClient::InFlight() const noexcept { return _impl->Transfers.size(); }

}  // namespace platform
