#!/usr/bin/env python3
"""Names a unity build would mix up.

A unity build compiles a target's .cpp files pasted together, so what each file keeps to
itself (anonymous namespaces, `static`, namespace-scope constants, types defined in the file)
meets the same kind of name from its batch-mates: the same signature fails to compile, another
one overloads it and a call can silently pick the other file's helper. This check reads the
sources and fails when two files of one target define such a name, whatever its signature, and
when a file leaves a macro defined for the files after it.

  check_unity_names.py TARGETS_FILE      lines of "target<TAB>source<TAB>source..." (written by
                                         CMake at configure time: build/unity-targets.txt)
  check_unity_names.py --self-test       shows that the check catches what it is for
"""
import functools
import os
import re
import sys
from collections import defaultdict

TOKEN = re.compile(r"[A-Za-z_]\w*|\d[\w.']*|::|->|.", re.S)
TYPE_KEYS = {"class", "struct", "union", "enum"}
# Namespace-scope macro calls of GoogleTest: they define names of their own making.
# Overloaded on purpose, one per type, and found by the type's namespace: each file may add its own.
CUSTOMISATION_POINTS = re.compile(r"^(PrintTo|operator.*)$")
TEST_MACROS = re.compile(r"^(TEST|TEST_F|TEST_P|TYPED_TEST\w*|INSTANTIATE_\w+|GTEST_\w+|MATCHER\w*|ACTION\w*)$")


def strip(text):
    """The source without comments, literals and preprocessor lines; plus the macros it leaves defined."""
    out, i, n = [], 0, len(text)
    defined = {}
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c in " \t":
            out.append(c)
            i += 1
            continue
        if line_start and c == "#":
            j = i
            while True:  # a directive runs on over escaped line ends
                k = text.find("\n", j)
                k = n if k < 0 else k
                if k > i and text[k - 1] == "\\":
                    j = k + 1
                    continue
                break
            directive = re.sub(r"/\*.*?\*/|//.*", "", text[i:k].replace("\\\n", " "))
            m = re.match(r"#\s*(define|undef)\s+(\w+)", directive)
            if m and m.group(1) == "define":
                defined[m.group(2)] = text.count("\n", 0, i) + 1
            elif m:
                defined.pop(m.group(2), None)
            out.append("\n" * text.count("\n", i, k))
            i = k
            continue
        line_start = False
        if c == "\n":
            line_start = True
            out.append(c)
            i += 1
        elif text.startswith("//", i):
            k = text.find("\n", i)
            i = n if k < 0 else k
        elif text.startswith("/*", i):
            k = text.find("*/", i + 2)
            k = n if k < 0 else k + 2
            out.append("\n" * text.count("\n", i, k))
            i = k
        elif c == "R" and text.startswith('R"', i) and not (i and (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            end = text.find(")" + m.group(1) + '"', i) if m else -1
            k = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + "\n" * text.count("\n", i, k))
            i = k
        elif c in "\"'":
            if c == "'" and i and text[i - 1].isalnum():  # digit separator: 1'000
                out.append(c)
                i += 1
                continue
            k = i + 1
            while k < n and text[k] != c:
                k += 2 if text[k] == "\\" else 1
            out.append(c + c)
            i = k + 1
        else:
            out.append(c)
            i += 1
    return "".join(out), defined


def tokens(text):
    line = 1
    for m in TOKEN.finditer(text):
        t = m.group(0)
        if t.isspace():
            line += t.count("\n")
            continue
        yield t, line


def skip_angles(toks, i):
    """Index after the <...> that starts at toks[i]."""
    depth = 0
    while i < len(toks):
        t = toks[i][0]
        if t == "<":
            depth += 1
        elif t == ">":
            depth -= 1
            if depth == 0:
                return i + 1
        elif t == ">>":
            depth -= 2
            if depth <= 0:
                return i + 1
        i += 1
    return i


def declared(stmt, body):
    """(name, kind) a namespace-scope statement declares, or None. `body`: it ends in a {...} body."""
    toks = list(stmt)
    while toks and toks[0][0] == "template":
        toks = toks[skip_angles(toks, 1):]
    while toks and toks[0][0] in ("[", "alignas"):  # attributes
        depth = 0
        for k, (t, _) in enumerate(toks):
            depth += t in "[(" and 1 or (t in "])" and -1 or 0)
            if depth == 0 and k:
                toks = toks[k + 1:]
                break
        else:
            return None
    words = [t for t, _ in toks]
    if not words or words[0] in ("namespace", "extern", "friend", "static_assert"):
        return None
    if words[0] == "using":
        if len(words) > 2 and words[2] == "=":
            return words[1], toks[1][1], "type"
        if words[1:2] == ["namespace"]:
            return "".join(words[2:]), toks[0][1], "using namespace"
        if "::" in words and re.match(r"[A-Za-z_]", words[-1]):
            return "".join(words[1:]), toks[-1][1], "using"  # brings a name into the file's scope
        return None
    static = "static" in words[:words.index("(")] if "(" in words else "static" in words
    for k, w in enumerate(words):
        if w in ("(", "=", "{"):
            break
        if w in TYPE_KEYS:
            names = [(t, line) for t, line in toks[k + 1:] if re.match(r"[A-Za-z_]", t)]
            names = [x for x in names if x[0] not in ("class", "struct", "final")]
            # A definition (with a body) or an opaque enum; a plain forward declaration declares nothing new.
            if names and (body or w == "enum") and toks[k + 1:] and "::" not in words[k + 1:k + 3]:
                return names[0][0], names[0][1], "type"
            return None
    if "(" in words and ("=" not in words or words.index("(") < words.index("=")):
        p = words.index("(")
        if p == 0:
            return None
        if "operator" in words[:p]:
            o = words.index("operator")
            if o and words[o - 1] == "::":
                return None
            return "operator" + "".join(words[o + 1:p]), toks[o][1], "function"
        name, line = toks[p - 1]
        if not re.match(r"[A-Za-z_]", name) or (p > 1 and words[p - 2] in ("::", "~")) or TEST_MACROS.match(name):
            return None
        # A function definition or declaration: the caller decides by linkage what counts.
        return name, line, "static function" if static else "function"
    end = len(words)
    for k, w in enumerate(words):
        if w in ("=", "{", "[", ";"):
            end = k
            break
    names = [(t, line) for t, line in toks[:end] if re.match(r"[A-Za-z_]", t)]
    if not names or (end > 1 and words[end - 2] == "::"):
        return None
    # Namespace-scope constants have internal linkage unless inline or extern.
    const = ("const" in words[:end] or "constexpr" in words[:end]) and "inline" not in words[:end]
    kind = "static variable" if static or const else "variable"
    found = [(names[-1][0], names[-1][1], kind)]
    # More declarators after commas at the top level: `constexpr int kW = 4, kH = 3;`
    depth = 0
    for k, w in enumerate(words):
        depth += 1 if w in "([{<" else -1 if w in ")]}>" else 0
        if w == "," and depth == 0 and k + 1 < len(words) and re.match(r"[A-Za-z_]", words[k + 1]):
            found.append((words[k + 1], toks[k + 1][1], kind))
    return found


def listed(d):
    return [] if d is None else d if isinstance(d, list) else [d]


ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


@functools.lru_cache(maxsize=None)
def includes_of(path):
    """The tree's headers `path` names in its #include lines."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    found = []
    for name in INCLUDE.findall(text):
        for base in (ROOT, os.path.dirname(path)):
            header = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(header):
                found.append(header)
                break
    return found


def headers_of(path):
    """The tree's headers `path` includes, directly or through others."""
    found, todo = set(), [path]
    while todo:
        for header in includes_of(todo.pop()):
            if header not in found:
                found.add(header)
                todo.append(header)
    return found


@functools.lru_cache(maxsize=None)
def file_names(path):
    """What the file keeps to itself {name: (line, what a using-declaration names, namespace)}, the
    free functions it defines or declares for all {name: (line, namespace)}, its using-directives,
    the namespaces it opens and the macros it leaves defined."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text, macros = strip(f.read())
    toks = list(tokens(text))
    found, exported, directives = {}, {}, {}
    stack = []  # one entry per open brace: "anon", "ns", "class" or "block"
    ns_path = []  # the named namespaces around, one entry per "ns" in the stack
    namespaces = set()
    stmt = []
    i = 0
    while i < len(toks):
        t, line = toks[i]
        at_ns_scope = all(s in ("anon", "ns", "extern") for s in stack)
        if t == "{":
            words = [w for w, _ in stmt]
            if words[:1] == ["namespace"] or words[:1] == ["inline"] and words[1:2] == ["namespace"]:
                name = "".join(w for w in words if w not in ("namespace", "inline"))
                stack.append("ns" if name else "anon")
                if name:
                    ns_path.append(name)
                    namespaces.add("::".join(ns_path))
                stmt = []
            elif words[:1] == ["extern"] and len(words) <= 2:
                stack.append("extern")  # extern "C" { ... }
                stmt = []
            else:
                if at_ns_scope and stmt:
                    internal = "anon" in stack
                    for d in listed(declared(stmt, body=True)):
                        if internal or d[2] in ("type", "static function", "static variable"):
                            found.setdefault(d[0], (d[1], None, "::".join(ns_path)))
                        elif d[2] == "function":
                            exported.setdefault(d[0], (d[1], "::".join(ns_path)))
                is_class = any(w in TYPE_KEYS for w in words) and "(" not in words and "=" not in words
                stack.append("class" if is_class else "block")
                stmt = []
                if not is_class:  # skip a body or an initializer as a whole
                    depth = 1
                    i += 1
                    while i < len(toks) and depth:
                        depth += {"{": 1, "}": -1}.get(toks[i][0], 0)
                        i += 1
                    stack.pop()
                    # `int x{1};` or `auto f = [] { ... };` go on to their `;`
                    continue
        elif t == "}":
            if stack and stack.pop() == "ns":
                ns_path.pop()
            stmt = []
        elif t == ";":
            if at_ns_scope and stmt:
                internal = "anon" in stack
                for d in listed(declared(stmt, body=False)):
                    if d[2] == "using namespace":
                        directives.setdefault(("::".join(ns_path), d[0]), d[1])
                    elif d[2] == "using":
                        found.setdefault(d[0].rsplit("::", 1)[-1], (d[1], d[0], "::".join(ns_path)))
                    elif d[2] != "type" and (internal and d[2] != "function" or d[2] == "static variable"):
                        found.setdefault(d[0], (d[1], None, "::".join(ns_path)))
                    elif d[2] == "function" and not internal:
                        exported.setdefault(d[0], (d[1], "::".join(ns_path)))  # a declaration
            stmt = []
        elif at_ns_scope:
            stmt.append((t, line))
        i += 1
    return found, exported, directives, namespaces, macros


def check(targets):
    faults = []
    for target, sources in targets:
        seen, shared, using = defaultdict(list), defaultdict(list), defaultdict(list)
        opened = defaultdict(set)  # namespace: the files that open it
        internal = defaultdict(list)
        headers = set()
        for src in sources:
            headers |= headers_of(src)
            names, exported, directives, namespaces, macros = file_names(src)
            for ns in namespaces:
                opened[ns].add(src)
            for name, (line, entity, ns) in names.items():
                if CUSTOMISATION_POINTS.match(name):
                    continue
                seen[name].append((f"{src}:{line}", entity))
                internal[name].append((src, line, entity, ns))
            for name, (line, ns) in exported.items():
                shared[name].append((src, line, ns))
            for (ns, name), line in directives.items():
                if not name.endswith("literals"):
                    using[(ns, name)].append((src, line))
            for name, line in macros.items():
                if not name.endswith("_H") and not name.startswith("_"):
                    faults.append(f"{target}: {src}:{line}: macro {name} stays defined for the files after it (#undef it at the end)")
        for (ns, name), places in sorted(using.items()):
            # A `using namespace` reaches the files after it that open the same namespace (every file
            # opens the global one); harmless only where they all have it.
            reached = set(sources) if not ns else opened[ns]
            if len(places) < len(reached):
                faults.append(f"{target}: 'using namespace {name}' at file scope reaches the other files of the batch "
                              f"(put it inside a namespace of the file's own): " + ", ".join(f"{s}:{l}" for s, l in places))
        # A helper named as a function a header of the batch declares in the same namespace
        # overloads it for every file of the batch: a call elsewhere may pick the helper.
        declared_in = defaultdict(list)
        for header in sorted(headers):
            for name, (line, ns) in file_names(header)[1].items():
                declared_in[(ns, name)].append(f"{os.path.relpath(header, ROOT)}:{line}")
        for name, kept in sorted(internal.items()):
            for src, line, entity, ns in kept:
                if entity is None and not CUSTOMISATION_POINTS.match(name) and (ns, name) in declared_in:
                    faults.append(f"{target}: '{name}' is kept to itself by {src}:{line} and declared for all by "
                                  + ", ".join(declared_in[(ns, name)]))
        for name, found in sorted(seen.items()):
            places = [place for place, _ in found]
            # A using-declaration of the very function another file defines names that function.
            entities = {e for _, e in found}
            others = [f"{src}:{line}" for src, line, ns in shared.get(name, [])
                      if not any(p.startswith(src + ":") for p in places) and f"{ns}::{name}" not in entities]
            if others:
                faults.append(f"{target}: '{name}' is kept to itself by " + ", ".join(places) +
                              " and also defined for all by " + ", ".join(others))
        for name, found in sorted(seen.items()):
            places = [place for place, _ in found]
            # The same using-declaration in several files names one thing: it may be repeated.
            if len(places) > 1 and (len({e for _, e in found}) > 1 or None in {e for _, e in found}):
                faults.append(f"{target}: '{name}' is kept to itself by {len(places)} files: " + ", ".join(places))
    return faults


SELF_TEST = {
    "kit.h": """
namespace content { template <class C> void onClick(Button& b, Ref<C> target, void (C::*method)()); }
""",
    "a.cpp": """
#include <vector>
#include "kit.h"
#define ONLY_HERE 1
#undef ONLY_HERE
namespace { float volumeFor(int level) { return level * 0.1f; } struct Recorder { int n; }; }
static int counter = 0, spare = 1;
namespace content { namespace { constexpr float kViewHalfHeight = 5.f; } }
constexpr int kShared = 2;
const char* text = "namespace { int fake() {} }";
void exported(int) {}
namespace engine { Rgba mix(Rgba a, Rgba b, float t) { return a; } }
using namespace engine;
using engine::Vec2;
int Recorder2::member() { return 1; }
TEST(Suite, Case) { static int inside = 1; }
""",
    "b.cpp": """
/* namespace { int hidden(); } */
#define LEAKS(x) x
namespace { float volumeFor(double level) { return level; } class Recorder final : public Base { void f() {} }; }
static void counter(int) {}
namespace content { constexpr float kViewHalfHeight = 6.f; }
namespace { std::vector<int> cases() { return {}; } }
namespace content { namespace { template <class T, class Fn> void onClick(Button& b, Ref<T> ref, Fn fn) {} } }
static const int kShared = 3, spare = 2;
void exported(double) {}
namespace engine { namespace { Vec3 mix(Vec3 a, Vec3 b, float t) { return a; } } }
using engine::Vec2;
Recorder2::~Recorder2() {}
int Recorder2::member2() { return 2; }
TEST(Suite, Other) { static int inside = 2; }
""",
}
SELF_TEST_EXPECT = {"volumeFor", "Recorder", "counter", "spare", "kViewHalfHeight", "kShared", "LEAKS", "mix",
                    "using namespace engine", "onClick"}


def self_test():
    import os
    import tempfile
    with tempfile.TemporaryDirectory() as d:
        paths = []
        for name, text in SELF_TEST.items():
            paths.append(os.path.join(d, name))
            with open(paths[-1], "w") as f:
                f.write(text)
        faults = check([("t", [p for p in paths if p.endswith(".cpp")])])
    caught = {re.search(r"'([\w: ]+)'|macro (\w+)", f).group(1) or re.search(r"macro (\w+)", f).group(1) for f in faults}
    if caught != SELF_TEST_EXPECT:
        print("check_unity_names self-test: expected", sorted(SELF_TEST_EXPECT), "caught", sorted(caught))
        for f in faults:
            print("  ", f)
        return 1
    print("check_unity_names self-test: catches", ", ".join(sorted(caught)))
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2 or argv[1].startswith("-"):
        print(__doc__.strip())
        return 2
    targets = []
    with open(argv[1]) as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) > 2:
                targets.append((parts[0], parts[1:]))
    faults = check(targets)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} names would meet in a unity build: give each a name of its own "
              "(or a namespace named after its file).")
        return 1
    print(f"unity names: {sum(len(s) for _, s in targets)} files in {len(targets)} targets, no name kept twice")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
