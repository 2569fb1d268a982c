#pragma once
// The terms agreement record "terms-agreed.json" in the roaming data folder, and
// the notification to the product's API that follows an agreement.
#include "base/outcome.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vantelor {

struct TermsAgreement {
  std::string version;
  std::string agreed_at;
  std::string app_version;
  std::string platform;
};

std::filesystem::path terms_agreement_path();

// Strict reading: the four text members, no duplicate member, no byte-order mark,
// nothing but white space after the object, and version exactly "v1".
bool terms_text_agreed(const std::string& text);
bool has_agreed_to_terms();

// YYYY-MM-DDTHH:MM:SSZ for whole seconds since 1970 (negative counts as 0).
std::string format_utc_timestamp(std::int64_t unix_seconds);
std::string format_utc_timestamp();

// The pretty form: two-space indent, members in order, no final newline.
std::string terms_record_text(const TermsAgreement& record);

// Writes the record; the failure says why it could not.
Status save_terms_agreement_file();

// The ping body: {"device_os":...,"device_id":...}, compact.
std::string tos_agree_body(const std::string& device_os, const std::string& device_id);
// Posts the ping to base + "/auth/tos-agree" (30 s in total); logs the outcome only.
void send_tos_agree_event(const std::string& api_base);

}  // namespace vantelor
