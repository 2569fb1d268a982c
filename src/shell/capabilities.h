#pragma once
// Which window may call which of the window shell's own operations ("plugin:"
// keys). The application's commands are open to every window; a shell operation is
// admitted only when a grant's label pattern matches the calling window.
#include <string>
#include <vector>

namespace vantelor {

// "*" stands for any run of characters.
bool label_matches(const std::string& pattern, const std::string& label);

// Every key that some grant admits.
const std::vector<std::string>& granted_operations();
bool operation_allowed(const std::string& key, const std::string& label);

// The link opener's scope: mailto:, tel:, http:// and https:// addresses only.
bool opener_url_allowed(const std::string& url);

}  // namespace vantelor
