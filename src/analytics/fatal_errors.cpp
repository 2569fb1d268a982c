#include "analytics/fatal_errors.h"

#include "analytics/crash_reporter.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <link.h>

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace vantelor {
namespace {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

std::string demangled(const char* name) {
  int status = 0;
  std::unique_ptr<char, FreeDeleter> out(abi::__cxa_demangle(name, nullptr, nullptr, &status));
  return status == 0 && out ? std::string(out.get()) : std::string(name);
}

// The type and text of the exception being handled, when there is one.
std::pair<std::string, std::string> describe_current_exception() {
  const std::exception_ptr current = std::current_exception();
  if (!current) return {"terminate", "std::terminate called without an active exception"};
  const std::type_info* type = abi::__cxa_current_exception_type();
  const std::string type_name = type ? demangled(type->name()) : std::string("unknown");
  try {
    std::rethrow_exception(current);
  } catch (const std::exception& e) {
    return {type_name, e.what()};
  } catch (...) {
    return {type_name, "an exception that is not a std::exception"};
  }
}

[[noreturn]] void report_and_abort() {
  const auto [type, value] = describe_current_exception();
  // What the default handler would have said, so the terminal still tells why.
  std::fprintf(stderr, "terminate called: %s: %s\n", type.c_str(), value.c_str());
  CrashReporter::instance().capture_fatal(type, value, current_stack(), loaded_modules(), std::chrono::seconds(5));
  std::abort();
}

}  // namespace

std::vector<CrashFrame> current_stack() {
  void* addresses[64];
  const int count = backtrace(addresses, 64);
  std::unique_ptr<char*, FreeDeleter> symbols(backtrace_symbols(addresses, count));
  std::vector<CrashFrame> frames;
  for (int i = 0; i < count; ++i) {
    frames.push_back({symbols ? std::string(symbols.get()[i]) : std::string(),
                      fmt::format("{:#x}", reinterpret_cast<std::uintptr_t>(addresses[i]))});
  }
  return frames;
}

std::vector<CrashModule> loaded_modules() {
  std::vector<CrashModule> modules;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        auto& list = *static_cast<std::vector<CrashModule>*>(out);
        const char* name = info->dlpi_name && info->dlpi_name[0] ? info->dlpi_name : "/proc/self/exe";
        list.push_back({name, fmt::format("{:#x}", static_cast<std::uintptr_t>(info->dlpi_addr))});
        return 0;
      },
      &modules);
  return modules;
}

void install_fatal_error_reporting() { std::set_terminate(report_and_abort); }

}  // namespace vantelor
