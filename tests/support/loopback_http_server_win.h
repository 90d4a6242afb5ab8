#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests and benchmarks: it listens on a free port,
// serves each connection on its own thread and answers every request through a handler.
// Besides ordinary answers it can trickle a body slowly or accept a request and stay silent
// (until the server stops), the two ways a real server keeps a client waiting.
#include <winsock2.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nalo::test {

struct HttpRequestSeen {
  std::string method;
  std::string path;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string Header(const std::string& lowerName) const {
    const auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
  }
};

struct HttpAnswer {
  enum class Kind { kNormal, kTrickle, kSilent };
  int status = 200;
  std::string reason = "OK";
  std::string contentType = "text/xml";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  Kind kind = Kind::kNormal;
  size_t trickleChunkBytes = 16;  // kTrickle: bytes per piece
  int trickleDelayMs = 50;        // kTrickle: pause between pieces

  static HttpAnswer Ok(std::string body) {
    HttpAnswer a;
    a.body = std::move(body);
    return a;
  }
  static HttpAnswer Status(int status, std::string reason) {
    HttpAnswer a;
    a.status = status;
    a.reason = std::move(reason);
    a.contentType = "text/html";
    a.body = "<html><body>" + std::to_string(status) + "</body></html>";
    return a;
  }
  static HttpAnswer Silent() {
    HttpAnswer a;
    a.kind = Kind::kSilent;
    return a;
  }
};

class LoopbackHttpServer {
 public:
  using Handler = std::function<HttpAnswer(const HttpRequestSeen&)>;

  // Starts listening at once; Port() is 0 when that failed.
  explicit LoopbackHttpServer(Handler handler);
  // Stop().
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:<port>".
  std::wstring BaseUrl() const;
  // Every request read so far, in order of arrival.
  std::vector<HttpRequestSeen> Requests() const;
  int SilentConnections() const { return silent_.load(); }
  // Waits up to timeoutMs until count requests have arrived.
  bool WaitForRequests(size_t count, int timeoutMs) const;

  // Closes the listener and every open connection (silent ones included) and joins the
  // threads. Idempotent.
  void Stop();

 private:
  void AcceptLoop();
  void Serve(SOCKET client);

  Handler handler_;
  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> silent_{0};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<HttpRequestSeen> requests_;
  std::vector<SOCKET> clients_;
  std::vector<std::thread> workers_;
  std::thread acceptor_;
};

}  // namespace nalo::test
