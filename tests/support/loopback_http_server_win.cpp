#include "support/loopback_http_server_win.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace nalo::test {

namespace {

struct WinsockScope {
  WinsockScope() {
    WSADATA data;
    ok = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~WinsockScope() {
    if (ok) ::WSACleanup();
  }
  bool ok = false;
};

// Function-local static: Winsock starts with the first server built and is cleaned up at process
// exit, not once per server.
WinsockScope& Winsock() {
  static WinsockScope scope;
  return scope;
}

// Each char goes to tolower as unsigned char, so bytes above 0x7F stay in the range tolower
// accepts.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Reads up to the blank line that ends the request head; false when the peer went away or
// the server stops. Waits in short steps: a socket shut down by another thread does not end
// a blocked recv() under Wine.
bool ReadHead(SOCKET client, std::string& head, const std::atomic<bool>& stopping) {
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    if (stopping) return false;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(client, &readable);
    // A 50 ms wait, so a stop request is noticed within about that time.
    timeval step{0, 50 * 1000};
    const int ready = ::select(0, &readable, nullptr, nullptr, &step);
    if (ready < 0) return false;
    if (ready == 0) continue;
    const int n = ::recv(client, buffer, sizeof(buffer), 0);
    if (n <= 0) return false;
    head.append(buffer, static_cast<size_t>(n));
    if (head.size() > 1024 * 1024) return false;
  }
  return true;
}

// Splits the request line on its first two spaces. "GET /a HTTP/1.1" gives space1 3 and space2 6,
// so the method is "GET" and the path is substr(4, 2), "/a". With no second space the length wraps
// to a huge value, and substr takes the rest of the line.
HttpRequestSeen ParseHead(const std::string& head) {
  HttpRequestSeen request;
  size_t lineEnd = head.find("\r\n");
  const std::string first = head.substr(0, lineEnd);
  const size_t space1 = first.find(' ');
  const size_t space2 = first.find(' ', space1 + 1);
  request.method = first.substr(0, space1);
  if (space1 != std::string::npos) request.path = first.substr(space1 + 1, space2 - space1 - 1);
  size_t pos = lineEnd + 2;
  // Header lines run until the empty line. Lines without a colon are skipped, and a repeated name
  // keeps its last value under its trimmed, lower-case name.
  while (pos < head.size()) {
    lineEnd = head.find("\r\n", pos);
    if (lineEnd == std::string::npos || lineEnd == pos) break;
    const std::string line = head.substr(pos, lineEnd - pos);
    const size_t colon = line.find(':');
    if (colon != std::string::npos) request.headers[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
    pos = lineEnd + 2;
  }
  return request;
}

bool SendAll(SOCKET client, const char* data, size_t size) {
  while (size > 0) {
    // Sending at most 64 KiB per call keeps the length within the int that send takes; a short
    // send just advances the loop.
    const int n = ::send(client, data, static_cast<int>(std::min<size_t>(size, 64 * 1024)), 0);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Ends the sending side and waits briefly for the client to close its side. Closing at once
// while the client still sends (the rest of a request, a retry it started early) makes the
// system reset the connection, and the client may lose the answer it had not read yet.
void CloseGracefully(SOCKET client, const std::atomic<bool>& stopping) {
  ::shutdown(client, SD_SEND);
  char buffer[4096];
  // Up to 40 steps of 50 ms, about two seconds. Bytes the client still sends are read and dropped,
  // and a zero or failed recv means the client closed, which ends the wait.
  for (int step = 0; step < 40 && !stopping; ++step) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(client, &readable);
    timeval wait{0, 50 * 1000};
    const int ready = ::select(0, &readable, nullptr, nullptr, &wait);
    if (ready < 0) return;
    if (ready > 0 && ::recv(client, buffer, sizeof(buffer), 0) <= 0) return;
  }
}

}  // namespace

// Port 0 lets the system choose, and getsockname reads the chosen port back. On any failure port_
// stays 0 and no accept thread starts.
LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
  if (!Winsock().ok) return;
  listener_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener_ == INVALID_SOCKET) return;
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  int length = sizeof(address);
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(listener_, SOMAXCONN) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::closesocket(listener_);
    listener_ = INVALID_SOCKET;
    return;
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() { Stop(); }

std::wstring LoopbackHttpServer::BaseUrl() const { return L"http://127.0.0.1:" + std::to_wstring(port_); }

std::vector<HttpRequestSeen> LoopbackHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

bool LoopbackHttpServer::WaitForRequests(size_t count, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return requests_.size() >= count; });
}

void LoopbackHttpServer::Stop() {
  // exchange lets only the first call do the work, so the destructor after an explicit Stop does
  // nothing.
  if (stopping_.exchange(true)) return;
  if (listener_ != INVALID_SOCKET) {
    ::closesocket(listener_);  // ends accept()
    listener_ = INVALID_SOCKET;
  }
  // The accept thread is joined before workers_ is swapped, so no worker can be added after the
  // swap.
  if (acceptor_.joinable()) acceptor_.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Done under mutex_ because Serve removes its socket from clients_ and closes it under the
    // same lock, so only sockets still open are shut down.
    for (SOCKET client : clients_) ::shutdown(client, SD_BOTH);  // ends recv() and send()
    workers.swap(workers_);
  }
  changed_.notify_all();  // ends the silent waits
  for (std::thread& worker : workers) worker.join();
}

void LoopbackHttpServer::AcceptLoop() {
  while (!stopping_) {
    const SOCKET client = ::accept(listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET) break;
    std::lock_guard<std::mutex> lock(mutex_);
    // Checked again under the lock: a connection accepted while Stop is starting is closed instead
    // of getting a worker.
    if (stopping_) {
      ::closesocket(client);
      break;
    }
    clients_.push_back(client);
    workers_.emplace_back([this, client] { Serve(client); });
  }
}

void LoopbackHttpServer::Serve(SOCKET client) {
  std::string pending;
  // Every path through the body ends in break, so each connection serves one request, matching the
  // Connection: close header.
  while (!stopping_) {
    if (!ReadHead(client, pending, stopping_)) break;
    const size_t headEnd = pending.find("\r\n\r\n") + 4;
    const HttpRequestSeen request = ParseHead(pending.substr(0, headEnd));
    pending.erase(0, headEnd);  // GET requests carry no body
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Recorded before the handler runs, so WaitForRequests also sees requests that get a silent
      // answer.
      requests_.push_back(request);
    }
    changed_.notify_all();
    const HttpAnswer answer = handler_(request);
    if (answer.kind == HttpAnswer::Kind::kSilent) {
      ++silent_;
      std::unique_lock<std::mutex> lock(mutex_);
      // Holds the connection unanswered until Stop sets stopping_ and notifies changed_.
      changed_.wait(lock, [this] { return stopping_.load(); });
      break;
    }
    std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + answer.reason + "\r\n";
    head += "Content-Type: " + answer.contentType + "\r\n";
    head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
    head += "Cache-Control: no-cache\r\n";
    // One request per connection: the client's pool keeps no idle connection to wait for.
    head += "Connection: close\r\n";
    for (const auto& [name, value] : answer.headers) head += name + ": " + value + "\r\n";
    head += "\r\n";
    if (!SendAll(client, head.data(), head.size())) break;
    bool sent = true;
    if (answer.kind == HttpAnswer::Kind::kTrickle) {
      // A pause follows every piece, the last one included. A 40-byte body in pieces of 16 is sent
      // as 16, 16 and 8 bytes and takes about 150 ms at the default delay.
      for (size_t pos = 0; pos < answer.body.size() && sent && !stopping_; pos += answer.trickleChunkBytes) {
        const size_t n = std::min(answer.trickleChunkBytes, answer.body.size() - pos);
        sent = SendAll(client, answer.body.data() + pos, n);
        std::this_thread::sleep_for(std::chrono::milliseconds(answer.trickleDelayMs));
      }
    } else {
      sent = SendAll(client, answer.body.data(), answer.body.size());
    }
    if (sent) CloseGracefully(client, stopping_);
    break;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
  ::closesocket(client);
}

}  // namespace nalo::test
