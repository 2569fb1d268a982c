#pragma once
// The command surface as data: every command name a page may invoke, the
// arguments each one reads (as its registration declares them), and the field
// tables of the records the commands decode and answer.
// `vantelor --print-command-surface` prints them; the front end's type map
// (tools/gen_command_types.py) is generated from that print, so a page calls the
// names the core has and sends records with the fields, kinds and optionality the
// core's decoder holds them to.
#include "base/json.h"

namespace vantelor {

// {"commands": ["analyze_cursor", ...], "records": {"RecordingOptions": {"wire_name":
// "RecordingOptions", "fields": [{"key": "capture_mode", "type": "string", "required": true},
// ...]}, ...}, "arguments": {"stop_recording": {"raw": false, "fields": [{"key":
// "recordingId", "type": "string", "required": true}]}, ...}, "refused": [...]}: the
// names sorted, test control's included; "refused" the names among them that refuse
// every call; "arguments" per name, "raw": true for a command that takes its request's
// bytes whole; records keyed by C++ name. A
// type is "string", "boolean", a number kind ("u32", "f64", ...), "json" (any value),
// "object" (any object), "bytes", {"optional": T}, {"list": T}, {"tuple": [A, B]},
// {"map": T} (string keys), {"record": NAME} or {"one_of": [TEXT, ...]} (a string that
// is one of those texts). "required": false is a key the page may leave out or, in an
// answer, a key the core may leave out (its type is then the value's own).
Json command_surface_tables();

// The developer entry: command_surface_tables() on stdout, one JSON document.
int print_command_surface(int argc, char** argv);

}  // namespace vantelor
