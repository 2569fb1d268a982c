#include "support/core_process.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

extern char** environ;

namespace vantelor::test {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace fs = std::filesystem;
using tcp = net::ip::tcp;

namespace {

std::string read_text_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string random_token() {
  std::random_device rd;
  std::string token;
  for (int i = 0; i < 64; ++i) token += "0123456789abcdef"[rd() % 16];
  return token;
}

std::vector<std::string> merged_env(const CoreProcess::Env& over) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    const auto eq = kv.find('=');
    if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  for (const auto& [k, v] : over) {
    if (v) {
      vars[k] = *v;
    } else {
      vars.erase(k);
    }
  }
  std::vector<std::string> out;
  for (const auto& [k, v] : vars) out.push_back(k + "=" + v);
  return out;
}

// Standard input and output on /dev/null, standard error into `log`, run in `cwd`.
pid_t spawn_core(const std::vector<std::string>& args, std::vector<std::string> env, const fs::path& cwd,
                 const fs::path& log) {
  std::vector<std::string> argv_text = {VANTELOR_BINARY};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argv_text) argv.push_back(s.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// The exit code of a child that ended, without waiting; 128 + signal when killed.
std::optional<int> reap(pid_t pid) {
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, WNOHANG) != pid) return std::nullopt;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

std::uint16_t free_port() {
  net::io_context io;
  tcp::acceptor a(io, {net::ip::make_address("127.0.0.1"), 0});
  return a.local_endpoint().port();
}

fs::path make_temp_dir(const std::string& prefix) {
  std::string tmpl = (fs::temp_directory_path() / (prefix + "XXXXXX")).string();
  const char* made = mkdtemp(tmpl.data());
  return made ? fs::path(made) : fs::path();
}

CoreProcess::CoreProcess(Options options) {
  dir_ = make_temp_dir("vantelor-core-");
  home_ = dir_ / "home";
  fs::create_directories(home_);
  fs::create_directories(dir_ / "run");
  fs::permissions(dir_ / "run", fs::perms::owner_all);
  if (options.prepare) options.prepare(home_);
  token_ = random_token();
  // The port is free when chosen, but the kernel may hand it to another test's
  // connection before the core binds it: a core started on a port of our choosing
  // that finds it taken is started again on another.
  const bool own_port = !options.env.contains("VANTELOR_PORT");
  for (int attempt = 0;; ++attempt) {
    start(options);
    const bool port_taken = log().find("Failed to start the local server: bind") != std::string::npos;
    if (started_ || !own_port || !port_taken || attempt == 4) break;
    wait_exit(std::chrono::seconds(5));
    exit_code_.reset();
  }
}

void CoreProcess::start(const Options& options) {
  port_ = free_port();

  Env env = {{"HOME", home_.string()},
             {"XDG_RUNTIME_DIR", (dir_ / "run").string()},
             {"XDG_CONFIG_HOME", std::nullopt},
             {"XDG_DATA_HOME", std::nullopt},
             {"APPDATA", std::nullopt},
             {"LOCALAPPDATA", std::nullopt},
             {"USERPROFILE", std::nullopt},
             {"VANTELOR_PLATFORM", "synthetic"},
             {"VANTELOR_SHELL", "headless"},
             {"VANTELOR_TEST_CONTROL", std::nullopt},
             {"VANTELOR_PORT", std::to_string(port_)},
             {"VANTELOR_TOKEN", token_}};
  if (options.test_control) env["VANTELOR_TEST_CONTROL"] = "1";
  for (auto& [k, v] : options.env) env[k] = v;
  env_ = merged_env(env);
  pid_ = spawn_core(options.args, env_, dir_, dir_ / "core.log");

  const auto limit = std::chrono::seconds(20);
  started_ = wait_until([&] { return !running() || log().find("[SHELL] Serving on") != std::string::npos; }, limit) &&
             running();
  if (started_ && options.test_control) {
    started_ = wait_until([&] { return !running() || invoke("test:windows").status == 200; }, limit) && running();
  }
}

CoreProcess::~CoreProcess() {
  if (running()) {
    kill(pid_, SIGTERM);
    if (!wait_exit(std::chrono::seconds(5))) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

std::string CoreProcess::log() const { return read_text_file(dir_ / "core.log"); }

bool CoreProcess::wait_for_log(const std::string& text, std::chrono::milliseconds limit) const {
  return wait_until([&] { return log().find(text) != std::string::npos; }, limit);
}

std::optional<int> CoreProcess::wait_exit(std::chrono::milliseconds limit) {
  wait_until([&] { return !running(); }, limit);
  return exit_code_;
}

void CoreProcess::kill_now() {
  if (running()) ::kill(pid_, SIGKILL);
  wait_exit(std::chrono::seconds(10));
}

bool CoreProcess::running() {
  if (pid_ <= 0 || exit_code_) return false;
  exit_code_ = reap(pid_);
  return !exit_code_;
}

std::optional<int> CoreProcess::second_launch(const std::vector<std::string>& args) {
  const pid_t pid = spawn_core(args, env_, dir_, dir_ / "second.log");
  std::optional<int> code;
  wait_until([&] { return (code = reap(pid)).has_value(); }, std::chrono::seconds(20));
  if (!code && pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  return code;
}

HttpReply CoreProcess::request(const HttpCall& call) const {
  HttpReply reply;
  try {
    net::io_context io;
    beast::tcp_stream stream(io);
    stream.expires_after(std::chrono::seconds(60));
    stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port_));
    const http::verb verb = http::string_to_verb(call.method);
    http::request<http::string_body> req{verb, call.target, 11};
    if (call.with_host) req.set(http::field::host, "127.0.0.1:" + std::to_string(port_));
    if (call.with_token) req.set("X-Vantelor-Token", token_);
    for (const auto& [k, v] : call.headers) req.set(k, v);
    req.body() = call.body;
    req.prepare_payload();
    http::write(stream, req);
    beast::flat_buffer buf;
    http::response_parser<http::string_body> parser;
    parser.body_limit(1ull << 32);
    parser.skip(verb == http::verb::head);  // a HEAD answer announces a body it never sends
    http::read(stream, buf, parser);
    auto res = parser.release();
    reply.status = static_cast<int>(res.result_int());
    for (const auto& f : res) {
      std::string name(f.name_string());
      for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      reply.headers[name] = std::string(f.value());
    }
    reply.body = std::move(res.body());
  } catch (const std::exception& e) {
    reply.status = 0;
    reply.body = e.what();
  }
  return reply;
}

HttpReply CoreProcess::invoke(const std::string& name, const Json& args,
                              std::map<std::string, std::string> headers) const {
  HttpCall call;
  call.target = "/ipc/" + name;
  call.body = args.dump();
  headers.emplace("Content-Type", "application/json");
  call.headers = std::move(headers);
  return request(call);
}

HttpReply CoreProcess::invoke_as(const std::string& label, const std::string& name, const Json& args) const {
  return invoke(name, args, {{"X-Vantelor-Window", label}});
}

void write_agreement(const fs::path& home) {
  fs::create_directories(home / "Vantelor");
  std::ofstream(home / "Vantelor" / "terms-agreed.json")
      << R"({"version":"v1","agreed_at":"2024-01-01T00:00:00Z","app_version":"1.0.6","platform":"linux"})";
}

struct EventsClient::Socket {
  net::io_context io;
  beast::websocket::stream<tcp::socket> ws{io};
};

EventsClient::EventsClient(const CoreProcess& core, const std::string& label) : socket_(std::make_unique<Socket>()) {
  auto& ws = socket_->ws;
  beast::get_lowest_layer(ws).connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), core.port()));
  ws.set_option(beast::websocket::stream_base::decorator(
      [token = core.token()](beast::websocket::request_type& r) { r.set("X-Vantelor-Token", token); }));
  ws.handshake("127.0.0.1:" + std::to_string(core.port()), "/events?label=" + label);
}

EventsClient::~EventsClient() = default;

std::optional<Json> EventsClient::wait_for(const std::string& name, std::chrono::milliseconds limit) {
  auto& [io, ws] = *socket_;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    beast::flat_buffer buffer;
    beast::error_code ec;
    bool done = false;
    ws.async_read(buffer, [&](beast::error_code e, std::size_t) {
      ec = e;
      done = true;
    });
    io.restart();
    io.run_for(end - std::chrono::steady_clock::now());
    if (!done) {
      beast::get_lowest_layer(ws).cancel();
      io.restart();
      io.run();
      return std::nullopt;
    }
    if (ec) return std::nullopt;
    Json msg = Json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
    if (msg.is_object() && msg.value("event", "") == name) return msg;
  }
  return std::nullopt;
}

}  // namespace vantelor::test
