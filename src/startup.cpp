#include "startup.h"
#include "base/path_quote.h"

#include "analytics/analytics_client.h"
#include "analytics/crash_reporter.h"
#include "analytics/fatal_errors.h"
#include "app/app.h"
#include "app/app_state.h"
#include "app/event_hub.h"
#include "app/runtime.h"
#include "config/app_paths.h"
#include "platform/platform.h"
#include "server/app_context.h"
#include "captions/model_download.h"
#include "export/chunk_export.h"
#include "process/exit_deadline.h"
#include "process/self_exec.h"
#include "commands/commands.h"
#include "commands/dispatcher.h"
#include "project/duplicate_recording.h"
#include "project/stale_temporaries.h"
#include "server/access.h"
#include "server/page_routes.h"
#include "server/server.h"
#include "session/capture_in_progress.h"
#include "session/recording_session.h"
#include "shell/app_windows.h"
#include "shell/setup.h"
#include "commands/shell_operations.h"
#include "shell/shell_state.h"
#include "shell/window_events.h"
#include "config/device_identifier.h"
#include "base/breadcrumbs.h"
#include "base/logger.h"
#include "base/os_error.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

namespace vantelor {

namespace {

constexpr std::size_t kContextStack = 8 * 1024 * 1024;
// How long the orderly exit may take after SIGTERM or SIGINT before what still
// runs is ended: within the two seconds a desktop's logout allows.
constexpr std::chrono::milliseconds kSignalExitDeadline{1500};

// Every connection, capture file and child pipe costs a descriptor, and the
// usual soft limit (1,024) is far below what the system grants the user: a page
// with a few windows and a local caller holding idle connections would run the
// core out long before the hard limit.
void raise_descriptor_limit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  const rlim_t was = limit.rlim_cur;
  limit.rlim_cur = limit.rlim_max;
  if (limit.rlim_max == RLIM_INFINITY) {
    // No descriptor count above the kernel's own ceiling is accepted.
    unsigned long ceiling = 0;
    if (std::FILE* f = std::fopen("/proc/sys/fs/nr_open", "r")) {
      if (std::fscanf(f, "%lu", &ceiling) != 1) ceiling = 0;
      std::fclose(f);
    }
    if (ceiling == 0) return;
    limit.rlim_cur = static_cast<rlim_t>(ceiling);
  }
  if (setrlimit(RLIMIT_NOFILE, &limit) == 0) {
    LOG_INFO("Raised the open-file limit from {} to {}", was, limit.rlim_cur);
  } else {
    LOG_WARN("Could not raise the open-file limit from {}: {}", was, os_error_text(errno));
  }
}

// Builds the application context on a thread with an 8 MiB stack; exits 101 on failure.
AppContext build_context_on_thread() {
  struct Slot {
    std::optional<AppContext> context;
  } slot;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStack);
  pthread_t thread;
  auto body = [](void* p) -> void* {
    auto* s = static_cast<Slot*>(p);
    try {
      s->context = build_app_context();
    } catch (...) {
    }
    return nullptr;
  };
  const int rc = pthread_create(&thread, &attr, body, &slot);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s (os error %d)\n", std::strerror(rc), rc);
    std::exit(101);
  }
  pthread_join(thread, nullptr);
  if (!slot.context) {
    std::fprintf(stderr, "The generated application context failed during its creation\n");
    std::exit(101);
  }
  return std::move(*slot.context);
}

// One run of the program; `restart` tells whether it ended to start again.
int run_app(int argc, char** argv, bool& restart) {
  // A dead child's pipe must be a write error, not the end of the process.
  signal(SIGPIPE, SIG_IGN);

  CrashReportSettings crash;
  crash.endpoint = crash_endpoint_setting();
  crash.release = release_text();
  CrashReporter::instance().init(crash);
  set_breadcrumb_sink([](const std::string& message) {
    CrashReporter& reporter = CrashReporter::instance();
    if (reporter.active()) reporter.add_breadcrumb(message);
  });
  set_crash_message_sink([](const std::string& message) { CrashReporter::instance().capture_message(message); });
  set_final_crash_message_sink([](const std::string& message) {
    CrashReporter::instance().capture_final_message(message, std::chrono::seconds(5));
  });
  install_fatal_error_reporting();

  const std::string device_id = device_identifier();
  if (CrashReporter::instance().active()) configure_crash_scope(device_id, platform_name());

  if (auto env = analytics_from_environment()) {
    init_analytics(env->first, env->second, false);
    set_analytics_client_id(device_id);
  }

  init_logger();
  LOG_INFO("Starting vantelor");
  // Before anything starts: a misspelt backend ends the launch with its reason.
  const Outcome<PlatformChoice> backends = choose_platform();
  if (!backends) {
    LOG_ERROR("{}", backends.error());
    std::fprintf(stderr, "%s\n", backends.error().c_str());
    return 2;
  }
  raise_descriptor_limit();

  install_app_paths(compute_app_paths());
  const AppPaths paths = app_paths();
  for (const std::string& line : describe_app_paths(paths)) LOG_INFO("{}", line);
  AppState state(paths.recordings_root);
  remove_staging_leftovers(paths.recordings_root);  // copies a crash cut short

  // A second launch hands its arguments to the running process and ends.
  SecondLaunch launch;
  for (int i = 0; i < argc; ++i) launch.args.emplace_back(argv[i]);
  if (char* cwd = getcwd(nullptr, 0)) {
    launch.cwd = cwd;
    std::free(cwd);
  }
  if (SingleInstance::hand_over(launch)) return 0;
  // Only the instance that owns the recordings may decide a capture was cut off.
  mark_interrupted_captures(paths.recordings_root);
  remove_stale_temporaries(paths.recordings_root);  // writes a kill cut short
  if (const auto temp = paths.temp_dir()) remove_stale_work_files(*temp);

  const AppContext context = build_context_on_thread();

  Runtime runtime;
  EventHub events;
  Platform platform = make_platform(*backends);
  App app{state, events, platform, paths, runtime, {}, std::make_shared<ShellState>()};

  CommandTable table = build_command_table();
  register_shell_operations(table);
  const char* control = std::getenv("VANTELOR_TEST_CONTROL");
  const bool test_control = control && std::string_view(control) == "1";
  if (test_control) register_test_control(table);
  app.shell->call_command = [&table, &app](const std::string& name, Json args) -> Outcome<Json> {
    const CommandEntry* entry = table.find(name);
    if (!entry) return fail("Command " + name + " not found");
    CommandRequest request;
    request.name = name;
    request.body = std::move(args);
    CommandAnswer answer = run_command(*entry, request, app);
    if (answer.kind != CommandAnswer::Kind::Rejected) return std::move(answer.value);
    return fail(answer.value.is_string() ? answer.value.get<std::string>() : answer.value.dump());
  };
  const auto api_base = env_text("VANTELOR_API_BASE");
  app.shell->api_base = api_base ? *api_base : VANTELOR_API_BASE;
  // Quitting mid-capture must still leave a playable video.
  app.before_exit.push_back([&app] { stop_active_recording_for_exit(app); });
  app.before_exit.push_back([] { cancel_all_model_downloads(); });
  app.before_exit.push_back([] { cancel_all_exports(); });

  Dispatcher dispatcher(table, app);
  // The test pages are no part of the product: a test run names their build folder.
  const auto test_page_root = test_control ? env_text("VANTELOR_TEST_PAGES") : std::nullopt;
  auto pages = make_page_routes(context, paths, nullptr, test_control, app.shell->api_base,
                                test_page_root.value_or(std::string()));
  ServerOptions server_options = server_options_from_env();
  server_options.entry_page = [&app] { return entry_page(app); };
  app.shell->token = server_options.token;
  Server server(dispatcher, events, *pages, server_options);
  if (auto started = server.start(); !started) {
    LOG_ERROR("[SHELL] {}", started.error());
    std::fprintf(stderr, "Failed to build the application: %s\n", started.error().c_str());
    return 101;
  }
  app.shell->origin = server.origin();
  app.shell->windows_have_cookie = platform.shell->set_page_session(
      {server.origin(), std::string(token_cookie_name()), server_options.token});

  // Window events, tray events, second launches and the first windows all run on
  // the shell queue, with the window commands.
  platform.shell->set_host(make_shell_host(app));
  auto single_instance = SingleInstance::listen([&app](SecondLaunch second) {
    app.runtime.post_to_shell_queue([&app, second = std::move(second)] { on_second_instance(app, second); });
  });
  runtime.post_to_shell_queue([&app] { setup_app(app); });
  // Ended by the system: the same orderly way out, so the browser and captures stop,
  // but bounded: a desktop that is logging out will not wait for it.
  std::optional<ExitDeadline> exit_deadline;
  runtime.on_exit_signals([&app, &exit_deadline, root = paths.recordings_root](int signal) {
    LOG_INFO("[RunEvent] Signal {} received, exiting", signal);
    app.state.ending_by_signal.store(true);
    auto unfinished = std::make_shared<std::vector<std::filesystem::path>>();
    exit_deadline.emplace(
        kSignalExitDeadline, 128 + signal, [root, unfinished] { *unfinished = captures_in_progress(root); },
        [unfinished] {
          // A capture that could not finish in time is marked as one the application
          // ended, as the next start would mark it; not as the encoding failure that
          // ending its encoder just caused.
          for (const auto& folder : *unfinished) mark_capture_cut_short(folder);
          LOG_INFO("[RunEvent] Exit deadline reached; ended what was still running");
        });
    request_exit(app, 128 + signal);
  });

  const int code = runtime.run_event_loop();
  // Whatever ended the loop, the exit hooks run once more; each is a no-op when
  // its work was already done by the exit request.
  for (const auto& hook : app.before_exit) hook();
  single_instance.reset();
  platform.shell->shutdown();
  // An FFmpeg job still running (a mux, an edit) would hold its worker, and so the
  // exit, until it finished on its own: it is ended, and its caller answered.
  if (const std::size_t ended = end_child_processes(std::chrono::milliseconds(500))) {
    LOG_INFO("[RunEvent] Ended {} child processes on the way out", ended);
  }
  runtime.stop_shell_queue();
  // A job still running may answer its caller through a connection: the server's
  // threads end first, then the runtime's, so no job outlives what it touches.
  server.stop();
  runtime.stop();
  restart = app.shell->restart_after_exit.load();
  return code;
}

}  // namespace

int run(int argc, char** argv) {
  // An assertion inside the speech engine would otherwise start a debugger on the
  // process for its backtrace, tens of seconds with the app hung. Set before any
  // thread starts, so no getenv runs beside it.
  setenv("GGML_NO_BACKTRACE", "1", 0);
  bool restart = false;
  const int code = run_app(argc, argv, restart);
  if (!restart) return code;
  // Everything of the old run is gone by now (windows, browser, port, socket);
  // what its children left running goes too, so the new start owns the recordings.
  if (const std::size_t ended = end_child_processes(std::chrono::seconds(3))) {
    LOG_INFO("[RunEvent] Ended {} child processes before the restart", ended);
  }
  LOG_INFO("[RunEvent] Restarting");
  const Failure failed = exec_self(std::vector<std::string>(argv, argv + argc));
  LOG_ERROR("[RunEvent] {}", failed.text);
  return 1;
}

}  // namespace vantelor
