// The client of bench/transport_pairs.py: one keep-alive connection to each of
// two servers (the core and the reference), the same request bytes to both, and
// rounds of interleaved request pairs (which server goes first alternates), so
// both see the same load from the rest of the machine. Blocking sockets with
// TCP_NODELAY; the request is one send and the answer is read until its
// Content-Length is in: the client costs the same for both. Built by the bench
// script alone:
//
//   ipc_pairs_client <core port> <token> <reference port> <pairs> <rounds> <warm-up pairs> <page|minimal>
//
// "page" sends the headers Chromium's fetch() sends from a window of the core
// (origin, referer, cookie, fetch metadata, the window label); "minimal" only
// Host, the token header and the body's type. Prints each round, then a JSON line.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void die(const char* what) {
  std::perror(what);
  std::exit(1);
}

class Connection {
 public:
  Connection(unsigned port, std::string request) : request_(std::move(request)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) die("socket");
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) die("connect");
    buffer_.resize(64 * 1024);
  }
  ~Connection() { ::close(fd_); }

  // One request and its whole answer, in microseconds; the answer's body in `body`.
  double round_trip(std::string* body = nullptr) {
    const auto t0 = Clock::now();
    for (std::size_t sent = 0; sent < request_.size();) {
      const ssize_t n = ::send(fd_, request_.data() + sent, request_.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) die("send");
      sent += static_cast<std::size_t>(n);
    }
    std::size_t have = 0, header_end = 0, total = 0;
    while (total == 0 || have < total) {
      const ssize_t n = ::recv(fd_, buffer_.data() + have, buffer_.size() - have, 0);
      if (n <= 0) die("recv");
      have += static_cast<std::size_t>(n);
      if (total == 0) {
        const std::string_view text(buffer_.data(), have);
        const std::size_t end = text.find("\r\n\r\n");
        if (end == std::string_view::npos) continue;
        header_end = end + 4;
        if (text.substr(0, 12) != "HTTP/1.1 200") {
          std::fprintf(stderr, "answer: %.*s\n", static_cast<int>(std::min<std::size_t>(have, 300)), buffer_.data());
          std::exit(1);
        }
        total = header_end + content_length(text.substr(0, header_end));
      }
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    if (have != total) {
      std::fprintf(stderr, "more bytes than one answer\n");
      std::exit(1);
    }
    if (body) body->assign(buffer_.data() + header_end, total - header_end);
    return us;
  }

 private:
  static std::size_t content_length(std::string_view head) {
    for (std::size_t pos = 0; (pos = head.find("\r\n", pos)) != std::string_view::npos;) {
      pos += 2;
      constexpr std::string_view name = "content-length:";
      if (head.size() - pos < name.size()) break;
      bool match = true;
      for (std::size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(head[pos + i])) != name[i]) match = false;
      }
      if (match) return std::strtoul(head.data() + pos + name.size(), nullptr, 10);
    }
    std::fprintf(stderr, "answer without Content-Length\n");
    std::exit(1);
  }

  int fd_ = -1;
  std::string request_;
  std::vector<char> buffer_;
};

std::string make_request(unsigned port, const std::string& token, bool page) {
  const std::string host = "127.0.0.1:" + std::to_string(port);
  const std::string body = "{}";
  std::string r = "POST /ipc/get_displays HTTP/1.1\r\nHost: " + host + "\r\n";
  if (page) {
    r += "Connection: keep-alive\r\n";
    r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    r += "sec-ch-ua: \"Chromium\";v=\"120\", \"Not?A_Brand\";v=\"8\"\r\n";
    r += "X-Vantelor-Window: main\r\n";
    r += "sec-ch-ua-mobile: ?0\r\n";
    r += "User-Agent: Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 "
         "Safari/537.36\r\n";
    r += "Content-Type: application/json\r\n";
    r += "Accept: */*\r\n";
    r += "sec-ch-ua-platform: \"Linux\"\r\n";
    r += "Origin: http://" + host + "\r\n";
    r += "Sec-Fetch-Site: same-origin\r\n";
    r += "Sec-Fetch-Mode: cors\r\n";
    r += "Sec-Fetch-Dest: empty\r\n";
    r += "Referer: http://" + host + "/\r\n";
    r += "Accept-Encoding: gzip, deflate, br\r\n";
    r += "Accept-Language: en-US,en;q=0.9\r\n";
    r += "Cookie: vantelor_token=" + token + "\r\n";
  } else {
    r += "X-Vantelor-Token: " + token + "\r\n";
    r += "Content-Type: application/json\r\n";
    r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  }
  return r + "\r\n" + body;
}

double quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

struct Spread {
  double min, med, max;
};
Spread spread(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr, "usage: %s <core port> <token> <reference port> <pairs> <rounds> <warm-up> <page|minimal>\n",
                 argv[0]);
    return 2;
  }
  const unsigned core_port = static_cast<unsigned>(std::atoi(argv[1]));
  const std::string token = argv[2];
  const unsigned ref_port = static_cast<unsigned>(std::atoi(argv[3]));
  const int pairs = std::atoi(argv[4]), rounds = std::atoi(argv[5]), warm = std::atoi(argv[6]);
  const bool page = std::string(argv[7]) == "page";

  // The reference gets the core's Host line too: the bytes on the wire are the same.
  const std::string request = make_request(core_port, token, page);
  Connection core(core_port, request), ref(ref_port, request);
  std::string core_body, ref_body;
  core.round_trip(&core_body);
  ref.round_trip(&ref_body);
  if (core_body != ref_body) {
    std::fprintf(stderr, "the two answers differ: core %s, reference %s\n", core_body.c_str(), ref_body.c_str());
    return 1;
  }
  for (int i = 0; i < warm; ++i) {
    core.round_trip();
    ref.round_trip();
  }

  std::vector<double> p50_ratio, p99_ratio, core_p50, core_p99, ref_p50, ref_p99;
  std::printf("round  core p50   p99 µs   ref p50   p99 µs   p50 ratio  p99 ratio\n");
  for (int round = 0; round < rounds; ++round) {
    std::vector<double> c, r;
    c.reserve(pairs);
    r.reserve(pairs);
    for (int i = 0; i < pairs; ++i) {
      if (i % 2 == 0) {
        c.push_back(core.round_trip());
        r.push_back(ref.round_trip());
      } else {
        r.push_back(ref.round_trip());
        c.push_back(core.round_trip());
      }
    }
    core_p50.push_back(quantile(c, 0.5));
    core_p99.push_back(quantile(c, 0.99));
    ref_p50.push_back(quantile(r, 0.5));
    ref_p99.push_back(quantile(r, 0.99));
    p50_ratio.push_back(core_p50.back() / ref_p50.back());
    p99_ratio.push_back(core_p99.back() / ref_p99.back());
    std::printf("%5d  %8.1f %8.1f  %8.1f %8.1f  %9.2f  %9.2f\n", round + 1, core_p50.back(), core_p99.back(),
                ref_p50.back(), ref_p99.back(), p50_ratio.back(), p99_ratio.back());
    std::fflush(stdout);
  }
  const auto print = [](const char* name, const std::vector<double>& v, bool last) {
    const Spread s = spread(v);
    std::printf("\"%s\":[%.3f,%.3f,%.3f]%s", name, s.min, s.med, s.max, last ? "" : ",");
  };
  std::printf("{");
  print("p50_ratio", p50_ratio, false);
  print("p99_ratio", p99_ratio, false);
  print("core_p50_us", core_p50, false);
  print("core_p99_us", core_p99, false);
  print("ref_p50_us", ref_p50, false);
  print("ref_p99_us", ref_p99, true);
  std::printf("}\n");
}
