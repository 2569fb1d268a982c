#!/usr/bin/env python3
"""Writes ui/src/shell/commandMap.generated.ts from the core's command table.

Every command a page can invoke is registered in src/commands/ (t.add, add_pending,
the shell operations' table); its arguments are the keys its body reads through
call.arg<T>("key"). Run after adding or changing a command:
    python3 tools/gen_command_types.py
With --check it only reports whether the file is current (scripts/test runs that).
"""
import os
import re
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
commands_dir = os.path.join(root, "src", "commands")
out_path = os.path.join(root, "ui", "src", "shell", "commandMap.generated.ts")

SCALARS = {
    "std::string": "string", "bool": "boolean", "float": "number", "double": "number",
    "Isize": "number", "Usize": "number", "Json": "unknown", "JsonObject": "Record<string, unknown>",
    "TextMap": "Record<string, string>", "Bytes": "Uint8Array | ArrayBuffer | number[]",
}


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


def ts_type(cpp):
    cpp = cpp.strip()
    m = re.fullmatch(r"std::optional<(.*)>", cpp)
    if m:
        inner = ts_type(m.group(1))[0]
        return (inner if inner == "unknown" else inner + " | null"), True
    m = re.fullmatch(r"std::vector<(.*)>", cpp)
    if m:
        inner, _ = ts_type(m.group(1))
        return f"({inner})[]" if " " in inner else f"{inner}[]", False
    if cpp in SCALARS:
        return SCALARS[cpp], False
    if re.fullmatch(r"std::u?int\d+_t", cpp):
        return "number", False
    return "Record<string, unknown>", False  # a record; its owner decodes the fields


def args_type(pairs):
    if not pairs:
        # No argument read in the body itself (none, or read by a helper): open.
        return "Record<string, unknown>"
    fields = []
    for key, cpp in pairs:
        t, optional = ts_type(cpp)
        fields.append(f"{json_key(key)}{'?' if optional else ''}: {t}")
    return "{ " + "; ".join(fields) + " }"


def json_key(key):
    return key if re.fullmatch(r"[A-Za-z_$][A-Za-z0-9_$]*", key) else f"'{key}'"


def type_aliases(text):
    # "using O = std::optional<std::string>;" in a command file: O stands for that type.
    return {m.group(1): m.group(2).strip() for m in re.finditer(r"\busing\s+(\w+)\s*=\s*([^;]+);", text)}


def function_body(text, fn_name):
    fn = re.search(r"\b" + fn_name + r"\s*\(CommandCall&[^)]*\)\s*\{", text)
    if not fn:
        return None
    depth, at = 1, fn.end()
    while at < len(text) and depth:
        depth += {"{": 1, "}": -1}.get(text[at], 0)
        at += 1
    return text[fn.end():at]


def body_args(body, text, aliases, visited=()):
    # Keys in the order the body reads them; a helper of the same file that reads
    # arguments for the body ("bar_args(call)") counts where it is called.
    found = []
    for m in re.finditer(r"\.arg<((?:[^<>]|<(?:[^<>]|<[^<>]*>)*>)+)>\(\"([^\"]+)\"\)", body):
        found.append((m.start(), [(m.group(2), aliases.get(m.group(1).strip(), m.group(1)))]))
    for m in re.finditer(r"\b(\w+)\(\s*call\s*\)", body):
        inner = None if m.group(1) in visited else function_body(text, m.group(1))
        if inner is not None:
            found.append((m.start(), body_args(inner, text, aliases, visited + (m.group(1),))))
    seen, pairs = set(), []
    for _, group in sorted(found, key=lambda f: f[0]):
        for key, cpp in group:
            if key not in seen:
                seen.add(key)
                pairs.append((key, cpp))
    return pairs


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
        commands[m.group(2)] = list(zip(keys, types))
    # t.add("name", kind, body) and {"plugin:...", body}: the body runs to the next entry.
    starts = [(m.start(), m.group(1)) for m in re.finditer(r'\w+\.add\(\s*"([^"]+)"', text)]
    starts += [(m.start(), m.group(1)) for m in re.finditer(r'\{"(plugin:[^"]+)",', text)]
    starts.sort()
    for i, (pos, cmd) in enumerate(starts):
        end = starts[i + 1][0] if i + 1 < len(starts) else len(text)
        entry = text[pos:end]
        pairs = body_args(entry, text, aliases)
        # A body given by name: its arguments are read in that function.
        named = re.match(r'\w+\.add\(\s*"[^"]+",\s*[\w:]+,\s*(\w+)\s*\)', entry)
        if named:
            inner = function_body(text, named.group(1))
            if inner is not None:
                pairs = body_args(inner, text, aliases, (named.group(1),))
        # Window operations read the target's label in their shared helper.
        if cmd.startswith("plugin:window|") and not any(k == "label" for k, _ in pairs):
            pairs = [("label", "std::optional<std::string>")] + pairs
        commands.setdefault(cmd, pairs)

lines = [
    "// Generated by tools/gen_command_types.py from the core's command table; do not edit.",
    "// Arguments are the keys each command reads; answers are typed where a caller",
    "// narrows them (invoke<T>), unknown otherwise.",
    "export interface CommandArgs {",
]
for cmd in sorted(commands):
    lines.append(f"  '{cmd}': {args_type(commands[cmd])};")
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
print(f"{len(commands)} commands -> {rel}")
