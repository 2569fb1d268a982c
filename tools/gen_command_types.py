#!/usr/bin/env python3
"""Writes ui/src/shell/commandMap.generated.ts from the core's command surface.

The core itself names its commands, those of them that refuse every call (left
out of the map: a page has no use for them) and the field tables of its records:
`vantelor --print-command-surface` prints them (src/commands/surface_tables.cpp).
The keys each command reads are still taken from its body in src/commands/, where
it reads them through call.arg<T>("key") (in the body itself, or in a helper of the
same file that the body calls with `call`). Run after adding or changing a command
or a record, with the core built:
    python3 tools/gen_command_types.py
With --check it only reports whether the file is current (scripts/test runs that).
The core binary is build/vantelor, or VANTELOR_BINARY.
"""
import json
import os
import re
import subprocess
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
commands_dir = os.path.join(root, "src", "commands")
out_path = os.path.join(root, "ui", "src", "shell", "commandMap.generated.ts")
binary = os.environ.get("VANTELOR_BINARY") or os.path.join(root, "build", "vantelor")

NUMBER_KINDS = {"u8", "u32", "u64", "i32", "i64", "f32", "f64", "isize", "usize"}
# The C++ argument types a body reads, as TypeScript. Records come from the core.
CPP_SCALARS = {
    "std::string": "string", "bool": "boolean", "float": "number", "double": "number",
    "Isize": "number", "Usize": "number", "Json": "unknown", "JsonObject": "JsonObject",
    "TextMap": "{ [key: string]: string }", "Bytes": "Bytes", "ChunkBytes": "Bytes",
}


def fail(message):
    print(f"gen_command_types: {message}", file=sys.stderr)
    sys.exit(1)


def read_surface():
    if not os.access(binary, os.X_OK):
        fail(f"the core's binary {binary} is missing: build the core first (scripts/setup), or set VANTELOR_BINARY")
    try:
        printed = subprocess.run([binary, "--print-command-surface"], capture_output=True, text=True, timeout=60, check=True)
    except (subprocess.SubprocessError, OSError) as e:
        fail(f"{binary} --print-command-surface failed: {e}")
    return json.loads(printed.stdout)


# ---- the core's record tables, as TypeScript -----------------------------------

# Lists are read-only: a page may hand over a list it keeps.
def list_of(element):
    return f"readonly ({element})[]" if " " in element else f"readonly {element}[]"


def wire_type(t):
    if isinstance(t, str):
        if t in NUMBER_KINDS:
            return "number"
        known = {"string": "string", "boolean": "boolean", "json": "unknown", "object": "JsonObject", "bytes": "Bytes"}
        if t not in known:
            fail(f"the core printed a field type the generator does not know: {t!r}")
        return known[t]
    (kind, inner), = t.items()
    if kind == "optional":
        return f"{wire_type(inner)} | null"
    if kind == "list":
        return list_of(wire_type(inner))
    if kind == "tuple":
        return "[" + ", ".join(wire_type(x) for x in inner) + "]"
    if kind == "map":
        return f"{{ [key: string]: {wire_type(inner)} }}"
    if kind == "record":
        return inner
    fail(f"the core printed a field type the generator does not know: {t!r}")


def record_interface(name, table):
    lines = [f"// On the wire: struct {table['wire_name']}" if table["wire_name"] != name else None, f"export interface {name} {{"]
    for f in table["fields"]:
        lines.append(f"  {json_key(f['key'])}{'' if f['required'] else '?'}: {wire_type(f['type'])};")
    lines.append("}")
    return [line for line in lines if line is not None]


# ---- the keys each body reads ----------------------------------------------------

def split_template_args(text):
    depth, cur, parts = 0, "", []
    for ch in text:
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(cur.strip())
            cur = ""
        else:
            cur += ch
    if cur.strip():
        parts.append(cur.strip())
    return parts


def cpp_type(cpp, records):
    """(TypeScript type, whether the key may be left out)."""
    cpp = cpp.strip()
    m = re.fullmatch(r"std::optional<(.*)>", cpp)
    if m:
        inner = cpp_type(m.group(1), records)[0]
        return (inner if inner == "unknown" else inner + " | null"), True
    m = re.fullmatch(r"std::vector<(.*)>", cpp)
    if m:
        return list_of(cpp_type(m.group(1), records)[0]), False
    m = re.fullmatch(r"std::pair<(.*)>", cpp)
    if m:
        return "[" + ", ".join(cpp_type(x, records)[0] for x in split_template_args(m.group(1))) + "]", False
    if cpp in CPP_SCALARS:
        return CPP_SCALARS[cpp], False
    if re.fullmatch(r"std::u?int\d+_t", cpp):
        return "number", False
    if cpp in records:
        return cpp, False
    fail(f"an argument of type {cpp} is neither a known kind nor a record the core prints")


def json_key(key):
    return key if re.fullmatch(r"[A-Za-z_$][A-Za-z0-9_$]*", key) else f"'{key}'"


def type_aliases(text):
    # "using O = std::optional<std::string>;" in a command file: O stands for that type.
    return {m.group(1): m.group(2).strip() for m in re.finditer(r"\busing\s+(\w+)\s*=\s*([^;]+);", text)}


def function_body(text, fn_name):
    fn = re.search(r"\b" + fn_name + r"\s*\([^()]*\)\s*(?:->\s*[\w:]+\s*)?\{", text)
    if not fn:
        return None
    depth, at = 1, fn.end()
    while at < len(text) and depth:
        depth += {"{": 1, "}": -1}.get(text[at], 0)
        at += 1
    return text[fn.end():at]


def body_reads(body, text, aliases, visited=()):
    """The keys in the order the body reads them, and whether it takes a raw body.
    A helper of the same file that the body calls with its call ("bar_args(call)",
    "file_dialog(call, false)") counts where it is called."""
    found, raw = [], "get_if<RawBody>" in body
    for m in re.finditer(r"\.arg<((?:[^<>]|<(?:[^<>]|<(?:[^<>]|<[^<>]*>)*>)*>)+)>\(\"([^\"]+)\"\)", body):
        found.append((m.start(), [(m.group(2), aliases.get(m.group(1).strip(), m.group(1)))]))
    for m in re.finditer(r"\b(\w+)\(\s*(?:call|c)\s*[,)]", body):
        inner = None if m.group(1) in visited else function_body(text, m.group(1))
        if inner is not None:
            pairs, inner_raw = body_reads(inner, text, aliases, visited + (m.group(1),))
            raw = raw or inner_raw
            found.append((m.start(), pairs))
    seen, pairs = set(), []
    for _, group in sorted(found, key=lambda f: f[0]):
        for key, cpp in group:
            if key not in seen:
                seen.add(key)
                pairs.append((key, cpp))
    return pairs, raw


def read_command_bodies():
    commands = {}
    for name in sorted(os.listdir(commands_dir)):
        if not name.endswith(".cpp"):
            continue
        text = open(os.path.join(commands_dir, name), encoding="utf-8").read()
        aliases = type_aliases(text)
        # add_pending<T...>(t, "name", kind, {"key", ...})
        for m in re.finditer(r'add_pending(?:<((?:[^<>]|<(?:[^<>]|<[^<>]*>)*>)*)>)?\(\s*\w+,\s*"([^"]+)"[^{;]*(\{[^}]*\})?', text):
            types = split_template_args(m.group(1) or "")
            keys = re.findall(r'"([^"]+)"', m.group(3) or "")
            commands[m.group(2)] = (list(zip(keys, types)), False)
        # t.add("name", kind, body) and {"plugin:...", body}: the body runs to the next entry.
        starts = [(m.start(), m.group(1)) for m in re.finditer(r'\w+\.add\(\s*"([^"]+)"', text)]
        starts += [(m.start(), m.group(1)) for m in re.finditer(r'\{"(plugin:[^"]+)",', text)]
        starts.sort()
        for i, (pos, cmd) in enumerate(starts):
            end = starts[i + 1][0] if i + 1 < len(starts) else len(text)
            entry = text[pos:end]
            reads = body_reads(entry, text, aliases)
            # A body given by name, or made by a function ("open_command(PickerKind::Window)").
            named = re.match(r'\w+\.add\(\s*"[^"]+",\s*[\w:]+,\s*(\w+)\s*(?:\([^()]*\))?\s*\)', entry)
            if named:
                inner = function_body(text, named.group(1))
                if inner is not None:
                    reads = body_reads(inner, text, aliases, (named.group(1),))
            pairs, raw = reads
            # Window operations read the target's label in their shared helper.
            if cmd.startswith("plugin:window|") and not any(k == "label" for k, _ in pairs):
                pairs = [("label", "std::optional<std::string>")] + pairs
            commands.setdefault(cmd, (pairs, raw))
    return commands


def args_type(pairs, raw, records):
    if raw:
        return "RawBody"
    if not pairs:
        return "NoArgs"
    fields = []
    for key, cpp in pairs:
        t, optional = cpp_type(cpp, records)
        fields.append(f"{json_key(key)}{'?' if optional else ''}: {t}")
    return "{ " + "; ".join(fields) + " }"


def main():
    surface = read_surface()
    records = surface["records"]
    refused = set(surface["refused"])
    names = [n for n in surface["commands"] if n not in refused]
    bodies = read_command_bodies()
    unread = [n for n in names if n not in bodies]
    if unread:
        fail("the core registers commands whose bodies were not found in src/commands/: " + ", ".join(unread))
    stale = sorted(set(bodies) - set(surface["commands"]))
    if stale:
        fail("src/commands/ registers names the core's table does not have: " + ", ".join(stale))

    lines = [
        "// Generated by tools/gen_command_types.py from the core's command surface; do not edit.",
        "// The names and the records are the core's own (vantelor --print-command-surface); a",
        "// command's arguments are the keys its body reads. The answers are commandAnswers.ts.",
        "",
        "// Any JSON object: the core passes it on as it is.",
        "export type JsonObject = { readonly [key: string]: unknown };",
        "// A byte list: sent out of band, or as a JSON list of numbers.",
        "export type Bytes = Uint8Array | ArrayBuffer | number[];",
        "// A raw request body (application/octet-stream).",
        "export type RawBody = Uint8Array | ArrayBuffer;",
        "// The command reads no arguments.",
        "export type NoArgs = { readonly [key: string]: never };",
        "",
        "// The records, by their C++ names (a comment gives a different wire name).",
    ]
    for name in sorted(records):
        lines += record_interface(name, records[name])
    lines.append("")
    lines.append("export interface CommandArgs {")
    for cmd in sorted(names):
        pairs, raw = bodies[cmd]
        lines.append(f"  '{cmd}': {args_type(pairs, raw, records)};")
    lines.append("}")
    lines.append("")
    text = "\n".join(lines)
    rel = os.path.relpath(out_path, root)
    if "--check" in sys.argv:
        current = open(out_path, encoding="utf-8").read() if os.path.exists(out_path) else ""
        if current != text:
            print(f"{rel} is out of date: run python3 tools/gen_command_types.py")
            sys.exit(1)
        sys.exit(0)
    open(out_path, "w", encoding="utf-8").write(text)
    print(f"{len(names)} commands, {len(records)} records -> {rel}")


main()
