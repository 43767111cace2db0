#!/usr/bin/env python3
"""Mutation sample over the page and data code of every folder (club/, meet/, ui/, exchange/, swim/, db/,
print/, online/, app/, rt/).

  scripts/mutation-sample.py list                every candidate mutant, one a line
  scripts/mutation-sample.py sample N SEED       the sample: N mutants, each kind of slip equally
                                                 likely, fixed by SEED (at least one per file when
                                                 N reaches the number of files), at least the share
                                                 DATA (default 0.5) of them in data code, run in an
                                                 order drawn by SEED so that a run stopped early is
                                                 a sample too; every folder gets PERFOLDER
                                                 (default 6) of them first, as far as N allows
  scripts/mutation-sample.py run N SEED [BUILD]  applies each sampled mutant alone, builds the test
                                                 programs that reach its file in BUILD (default
                                                 build), runs them in four shards and restores the
                                                 file; writes mutants-SEED.tsv, prints the counts
  ONLY=mutants-SEED.tsv OUT=after.tsv ... run    again only the survivors of an earlier run
  KINDS=bound,cond,eq1 ...                       only these kinds of slip (default: all)
  FOLDERS=meet,exchange ...                      only the files of these folders
  FILES=meet/wkfinale.cpp,rt/db_pg.cpp ...       only these files (patterns such as meet/wk*_page.cpp
                                                 too), e.g. a change's files run alone
  QUICK=1 ...                                    only the file's own tests (tests/<folder>/
                                                 test_<stem>*.cpp): a fast first verdict; its
                                                 survivors are written "survived-own", and an ONLY
                                                 run without QUICK takes them through the programs
  SKIP=20 ...                                    go on after the first 20 mutants, adding to OUT
  DONE=1 ...                                     go on with the mutants OUT does not name yet, adding;
                                                 DONE=a.tsv,b.tsv: nor these files (read again before
                                                 each mutant: another copy of the tree may write them)
  BACKWARDS=1 ...                                the sample from its end, for a second copy of the tree
  HAVE=test_meet,test_rt ...                     only the mutants whose programs are all among these
                                                 (the others are left for a later DONE run)
  JOBS=2 ...                                     build jobs (default 3: the machine is shared)
  SHARDS=3 ...                                   shards of a whole program run side by side (default 4)
  TIMEOUT=1800 ...                               seconds a run may take before it counts as hanging,
                                                 a caught slip (default 900; raise it on a loaded
                                                 machine)
  SLICE=1/2 ...                                  every second mutant from the first on, so that
                                                 two copies of the tree share one sample
  scripts/mutation-sample.py hand FILE [BUILD]   the same for mutants made by hand: FILE holds
                                                 "path:line<TAB>the line as mutated", one a line
  scripts/mutation-sample.py changed REV [BUILD] every mutant of the kinds CHANGED_KINDS (default
                                                 bound,rel,eq1,log,not,cond,ret,if) on the lines
                                                 added or altered since the revision REV (git diff
                                                 REV, the work tree included), each alone, through
                                                 the file's own suites first and then every program
                                                 that reaches it, the server runs on a throw-away
                                                 PostgreSQL server (PG=0: none); COPIES=k runs k
                                                 copies of the tree side by side (default: one per
                                                 four cores); writes changed-REV.tsv
  CHANGED=REV ... list|sample|run                only the candidates on the lines changed since REV
  SERVER_FILES=db/dbcopy.cpp ...                 more files taken as the server engine (see below)
  scripts/mutation-sample.py --help              this text

Kinds: bound (< <=, > >=), rel (== !=), eq1 (== 1 >= 1), cond (one condition of an && or || dropped),
log (&& ||), arith, not, const, del (a statement dropped), swap (two field names swapped), ret (an
early return dropped), if (the condition of an if removed: its body always runs).
Programs: a page runs test_<folder>_ui; a file of ui/ test_ui and the page programs of the folders
whose pages include its header; data code runs test_<folder>, the data programs of the folders whose
data code includes its header, and test_<folder>_ui where pages include it or where the file's own
tests live. The runtime (rt/) is linked by every program: its files run their own
program only, test_rt for data code and test_rt_ui for rt/gui and rt/draw. Page code is ui/, rt/gui,
rt/draw and every *_page.cpp; the rest is data code. Page code runs test_realinput last (real keys and
clicks on an X server of its own; its exit 77, a lost display, is no verdict).
Stages of a mutant: first the file's own suites (tests/<folder>/test_<stem>*.cpp); a file without
any gets the suites of the tests that name its functions (those its header declares), and their
programs join the whole runs (app/main.cpp: test_ui's). Those of them ctest also runs on the server
run there too. Then the whole programs, sharded, on the file engine; then the programs' server runs
with the filters ctest gives them (read from tests/CMakeLists.txt, the "pg." tests), where
QUV_TEST_PG names a server (`changed` starts one). A file of the server engine (rt/ files that
include libpq or rt/db_pg.h, and SERVER_FILES) runs test_db's server runs right after its first
stage and then the server runs of every program that has them.

Run it in a copy of the tree (it edits the sources while it runs). Slow, one to two minutes a
mutant, so it stays out of CI.
"""
import fnmatch, functools, glob, os, random, re, signal, subprocess, sys, time

signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))  # restores the mutated file on the way out

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__))) if os.path.isdir(
    os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "meet")) else os.getcwd()

FOLDERS = ["club", "meet", "ui", "exchange", "swim", "db", "print", "online", "app", "rt"]

# The test sources that go into the user-interface program of their folder (tests/CMakeLists.txt).
UI_TESTS = re.compile(r"(_page|/test_(async|dev_[a-z]+|exp|exp_program|expchart|preview|vecvi_output|meet_run|draw|"
                      r"gui_[a-z]+|http|update|web|mail_send))\.cpp$")

def has_program(name):
    """Whether the test program exists: test_<folder> for data tests, test_<folder>_ui for the others."""
    m = re.match(r"test_(\w+?)(_ui)?$", name)
    d, ui = m.group(1), bool(m.group(2)) or m.group(1) == "ui"
    srcs = glob.glob("tests/%s/**/*.cpp" % d, recursive=True)
    return d == "ui" or any(bool(UI_TESTS.search(f)) == ui for f in srcs)

def is_page(path):
    return path.endswith("_page.cpp") or path.startswith(("ui/", "rt/gui/", "rt/draw/"))

def files():
    want = os.environ.get("FOLDERS", ",".join(FOLDERS)).split(",")
    out = sorted(f for d in want for f in glob.glob(d + "/**/*.cpp", recursive=True))
    if os.environ.get("FILES"):  # paths or patterns ("meet/wkzeitnahme*.cpp")
        pats = os.environ["FILES"].split(",")
        out = [f for f in out if any(fnmatch.fnmatchcase(f, x) for x in pats)]
    return out

STR = re.compile(r'"(?:[^"\\]|\\.)*"|\'(?:[^\'\\]|\\.)\'')

def masked(line):
    """The line with the insides of literals and a trailing comment blanked, same length."""
    m = STR.sub(lambda x: x.group(0)[0] + "_" * (len(x.group(0)) - 2) + x.group(0)[-1], line)
    i = m.find("//")
    return m if i < 0 else m[:i] + " " * (len(m) - i)

SIMPLE = [
    ("bound", r" < ", " <= "), ("bound", r" <= ", " < "), ("bound", r" > ", " >= "), ("bound", r" >= ", " > "),
    ("rel", r" == ", " != "), ("rel", r" != ", " == "),
    ("eq1", r" == 1(?![\w.])", " >= 1"), ("eq1", r" >= 1(?![\w.])", " == 1"),
    ("log", r" && ", " || "), ("log", r" \|\| ", " && "),
    ("arith", r" \+ ", " - "), ("arith", r" - ", " + "), ("arith", r" \+= ", " -= "),
]
WORD = re.compile(r'^"[A-Za-z_][\w ]{0,30}"$')  # field and element names, not statements
NOT = re.compile(r"!(?=[A-Za-z_(])")
INT = re.compile(r"(?<![\w.])(\d+)(?![\w.])")
CALL = re.compile(r"^\s*[A-Za-z_][\w:]*(\.|->)?[\w.>-]*\(.*\);\s*$")
ASSIGN = re.compile(r"^\s*[A-Za-z_][\w]*(\.|->|\[)[\w.\->\[\]]*\s*(=|\+=|-=)\s.*;\s*$|^\s*\+\+\w+;|^\s*\w+(\+\+|\s\+=\s.*);\s*$")

OPEN, CLOSE = "([{", ")]}"

def operand(m, start, step, op):
    """Where the operand of the && or || at start ends, going left (step -1) or right (step 1):
    at a bracket left open, a comma or semicolon, a ?: or an assignment, or at the next operator of
    the chain. None when the operand runs past the line."""
    # one condition of a chain: an && stops at either operator (|| binds less), an || at the next ||
    depth, i, stops = 0, start, ("||", "&&") if op == "&&" else ("||",)
    while 0 <= i < len(m):
        ch = m[i]
        if ch in (OPEN if step > 0 else CLOSE):
            depth += 1
        elif ch in (CLOSE if step > 0 else OPEN):
            if depth == 0:
                return i
            depth -= 1
        elif depth == 0:
            two = m[i:i + 2] if step > 0 else m[i - 1:i + 1]
            if ch in ",;?" or (ch == ":" and m[i - 1:i + 2].count(":") == 1) or two in stops:
                return i
            if ch == "=" and m[i - 1] not in "=!<>" and m[i + 1:i + 2] != "=":
                return i
            if step < 0 and re.match(r"\b(return|if|while)\b", m[i:]) and (i == 0 or not m[i - 1].isalnum()):
                return i + len(re.match(r"\w+", m[i:]).group(0)) - 1
        i += step
    return None if step > 0 else -1

def dropped(line, m):
    """Each condition of an && or || on the line dropped, one at a time."""
    out = []
    for x in re.finditer(r" (&&|\|\|) ", m):
        op = x.group(1)
        left = operand(m, x.start() - 1, -1, op)
        right = operand(m, x.end(), 1, op)
        if right is None or right <= x.end() or not m[left + 1:x.start()].strip():
            continue
        a = left + 1
        while m[a] == " ":
            a += 1
        out.append(line[:a] + line[x.end():])           # the left one dropped
        tail = line[right:]
        out.append(line[:x.start()] + (" " + tail if tail[:1] in "|&" else tail))  # the right one dropped
    seen = set()  # a condition between two operators comes out of both
    return [o for o in out if not (o in seen or seen.add(o))]

RET_INLINE = re.compile(r"^(\s*(?:\}\s*else\s+)?if\s*\(.*\)\s*)(\{\s*)?return\b[^;]*;(\s*\})?\s*$")
IF_HEAD = re.compile(r"^(\s*(?:\}\s*else\s+)?if\s*)\(")

def if_condition(m):
    """Start and end (exclusive) of the condition of the if that opens the masked line, or None."""
    x = IF_HEAD.match(m)
    if not x:
        return None
    depth = 0
    for i in range(x.end() - 1, len(m)):
        depth += m[i] == "("
        depth -= m[i] == ")"
        if depth == 0:
            return x.end(), i
    return None  # the condition goes on past the line

def early_return(lines, i, m):
    """The line with its early return dropped, or None: a return guarded by an if on the same line,
    or a return alone on its line that the previous line's if or else guards."""
    if RET_INLINE.match(m):
        x = RET_INLINE.match(m)
        return lines[i][:len(x.group(1))] + "{}" + ("" if x.group(3) is None or x.group(2) else " }")
    s = m.strip()
    if s.startswith("return") and s.endswith(";") and i > 0:
        prev = masked(lines[i - 1]).rstrip()
        if (IF_HEAD.match(prev) or prev.strip().startswith(("} else", "else"))) and (prev.endswith(")") or prev.endswith("{") or prev.endswith("else")):
            return lines[i][:len(lines[i]) - len(lines[i].lstrip())] + ";"
    return None

def changed_lines(rev):
    """path -> the set of 0-based line numbers added or altered since rev (the work tree included)."""
    out = {}
    diff = subprocess.run(["git", "diff", "-U0", "--no-color", "--no-ext-diff", rev, "--"] + FOLDERS,
                          stdout=subprocess.PIPE, universal_newlines=True, check=True).stdout
    path = None
    for l in diff.split("\n"):
        if l.startswith("+++ "):
            path = l[6:] if l.startswith("+++ b/") else None
        elif l.startswith("@@") and path:
            x = re.match(r"@@ -\S+ \+(\d+)(?:,(\d+))? @@", l)
            start, count = int(x.group(1)), int(x.group(2) if x.group(2) is not None else 1)
            out.setdefault(path, set()).update(range(start - 1, start - 1 + count))
    return out

def candidates():
    out = []
    only = changed_lines(os.environ["CHANGED"]) if os.environ.get("CHANGED") else None
    for f in files():
        if only is not None and f not in only:
            continue
        lines = open(f, encoding="utf-8").read().split("\n")
        for i, line in enumerate(lines):
            s = line.strip()
            if only is not None and i not in only[f]:
                continue
            # "-- ": a comment of the SQL in a raw string, no code
            if not s or s.startswith(("#", "//", "*", "/*", "-- ")) or "static_assert" in s:
                continue
            m = masked(line)
            gone = early_return(lines, i, m)
            if gone is not None:
                out.append((f, i, "ret", gone))
            cond = if_condition(m)
            if cond and m[cond[0]:cond[1]].strip() not in ("true", "false"):
                out.append((f, i, "if", line[:cond[0]] + "true" + line[cond[1]:]))
            for op, pat, rep in SIMPLE:
                for x in re.finditer(pat, m):
                    if op == "arith" and '"' in (m[x.start() - 1] + m[x.end()]):
                        continue  # text joined, not a number
                    out.append((f, i, op, line[:x.start()] + rep + line[x.end():]))
            for mutated in dropped(line, m):
                out.append((f, i, "cond", mutated))
            for x in NOT.finditer(m):
                out.append((f, i, "not", line[:x.start()] + line[x.end():]))
            for x in INT.finditer(m):
                if s.startswith(("case ", "enum")) or "[" in m[max(0, x.start() - 1):x.start()]:
                    continue
                out.append((f, i, "const", line[:x.start()] + str(int(x.group(1)) + 1) + line[x.end():]))
            if (CALL.match(m) or ASSIGN.match(m)) and not s.startswith(("return", "if", "for", "while", "}")) \
                    and s.endswith(";") and not lines[i - 1].rstrip().endswith((",", "(", "&&", "||", "+", "=")):
                out.append((f, i, "del", ""))
            # swapped fields: the last literal of this line and of the next, when both have one
            if i + 1 < len(lines):
                a = list(STR.finditer(line)); b = list(STR.finditer(lines[i + 1]))
                if a and b and len(a) == len(b) and a[-1].group(0) != b[-1].group(0) \
                        and WORD.match(a[-1].group(0)) and WORD.match(b[-1].group(0)) \
                        and "//" not in m[:a[-1].start()]:
                    out.append((f, i, "swap", line[:a[-1].start()] + b[-1].group(0) + line[a[-1].end():],
                                lines[i + 1][:b[-1].start()] + a[-1].group(0) + lines[i + 1][b[-1].end():]))
    return out

def sample(n, seed):
    cands = candidates()
    if os.environ.get("KINDS"):
        kinds = os.environ["KINDS"].split(",")
        cands = [c for c in cands if c[2] in kinds]
    rng = random.Random(seed)
    byfile = {}
    for c in cands:
        byfile.setdefault(c[0], []).append(c)
    chosen = [rng.choice(v) for v in byfile.values()] if n >= len(byfile) else []
    data = int(-(-n * float(os.environ.get("DATA", "0.5")) // 1))  # at least this many in data code

    def draw(pred, upto):
        byop = {}
        for c in cands:
            if c not in chosen and pred(c):
                byop.setdefault(c[2], []).append(c)
        while len(chosen) < upto and byop:  # each kind of slip equally likely, whatever its number of places
            op = rng.choice(sorted(byop))
            pool = byop[op]
            chosen.append(pool.pop(rng.randrange(len(pool))))
            if not pool:
                del byop[op]
    # Every folder its share, however little code it holds, within N: a change in seven folders
    # sampled with N = 12 is 12 mutants, not 42.
    held = [d for d in FOLDERS if any(c[0].startswith(d + "/") for c in cands)]
    share = min(int(os.environ.get("PERFOLDER", "6")), max(0, n - len(chosen)) // max(1, len(held)))
    for d in held:
        draw(lambda c: c[0].startswith(d + "/"), len(chosen) + share)
    draw(lambda c: not is_page(c[0]), min(n, max(0, data - sum(not is_page(c[0]) for c in chosen)) + len(chosen)))
    draw(lambda c: True, n)
    rng.shuffle(chosen)
    return chosen

def describe(c):
    return "%s:%d %s %s" % (c[0], c[1] + 1, c[2], c[3].strip() if c[2] != "del" else "(line dropped)")

def apply(c):
    text = open(c[0], encoding="utf-8").read()
    lines = text.split("\n")
    lines[c[1]] = c[3]
    if c[2] == "swap":
        lines[c[1] + 1] = c[4]
    open(c[0], "w", encoding="utf-8").write("\n".join(lines))
    return text

def includers(header, pages):
    """The folders whose pages (or whose data code) include header."""
    out = []
    for d in FOLDERS:
        for f in glob.glob(d + "/**/*.cpp", recursive=True):
            if f.endswith("_page.cpp") == pages and '#include "%s"' % header in open(f, encoding="utf-8").read():
                out.append(d); break
    return out

def programs(path):
    """The test programs that can reach path, its own folder's first; for page code (the page kit,
    the runtime's controls, every page) last test_realinput, whose tests give the pages real keys and
    clicks (focus, boxes, the order of events: what offscreen runs do not show)."""
    progs = folder_programs(path)
    if is_page(path) and has_program("test_realinput"):
        progs.append("test_realinput")
    return progs

def folder_programs(path):
    folder = path.split("/")[0]
    ui = lambda d: "test_ui" if d == "ui" else "test_%s_ui" % d
    if folder == "rt":  # its own program, and a folder's that holds tests named after the file
        stem = os.path.basename(path)[:-4]
        others = sorted({"test_" + f.split("/")[1] for f in glob.glob("tests/*/test_%s*.cpp" % stem)} - {"test_rt"})
        return ["test_rt_ui" if is_page(path) else "test_rt"] + [p for p in others if has_program(p)]
    if folder == "ui":  # the page kit: its own program, and those of the folders whose pages use it
        header = path[:-4] + ".h"
        return [p for p in dict.fromkeys([ui(folder)] + [ui(d) for d in includers(header, True)]) if has_program(p)]
    if path.endswith("_page.cpp"):
        return [ui(folder)]
    header = path[:-4] + ".h"
    data = [folder] + [d for d in includers(header, False) if d != folder]
    progs = ["test_%s" % d for d in data]
    if any(UI_TESTS.search(f) for f in own_files(path)):
        progs.append(ui(folder))
    progs += [ui(d) for d in includers(header, True)]
    return [p for p in dict.fromkeys(progs) if has_program(p)]

def own_files(path):
    """The file's own tests: tests/<folder>/test_<stem>*.cpp (rt/gui: test_gui_*, rt/draw: test_draw)."""
    folder, name = path.split("/")[0], os.path.basename(path)[:-4]
    stem = name[:-5] if name.endswith("_page") else name
    stems = {stem, stem.split("_")[0], re.sub(r"^ui(?=[A-Z])", "", stem).lower()}
    if path.startswith("rt/gui/"):
        stems = {"gui_"}
    elif path.startswith("rt/draw/"):
        stems = {"draw"}
    return sorted({f for st in stems for f in glob.glob("tests/%s/test_%s*.cpp" % (folder, st))})

def own_suites(path):
    """The test suites of the file's own tests, run first."""
    suites = set()
    for f in own_files(path):
        suites |= set(re.findall(r"^TEST(?:_F|_P)?\((\w+),", open(f, encoding="utf-8").read(), re.M))
    return sorted(suites)

def pg_filters():
    """The programs whose tests ctest runs a second time on the server ("pg." tests), each with its
    filter, read from tests/CMakeLists.txt: the loop over the programs, the filter "*" unless a branch
    for the program sets another."""
    text = open("tests/CMakeLists.txt", encoding="utf-8").read()
    x = re.search(r"foreach\(program ([^)]*)\)((?:(?!foreach\().)*?)gtest_discover_tests\(\$\{program\}\s+TEST_PREFIX \"pg\.\"",
                  text, re.S)
    if not x:
        sys.exit("tests/CMakeLists.txt: die Schleife der Serverläufe (TEST_PREFIX \"pg.\") nicht gefunden")
    body = x.group(2)
    default = re.match(r"\s*set\(filter \"([^\"]*)\"\)", body)
    out = {p: default.group(1) if default else "*" for p in x.group(1).split()}
    for y in re.finditer(r"if\(program STREQUAL \"(\w+)\"\)(.*?)set\(filter \"([^\"]*)\"\)", body, re.S):
        out[y.group(1)] = y.group(3)
    return out

PG_FILTERS = pg_filters()

def server_engine(path):
    """Whether path is code of the server engine, reached by the server runs only (or, rt/db.cpp, the
    engine switch, whose server side they alone reach): files that include libpq or the engine's
    header, and those SERVER_FILES names."""
    if path in os.environ.get("SERVER_FILES", "").split(","):
        return True
    text = open(path, encoding="utf-8").read()
    return path.startswith("rt/") and bool(re.search(r'#include [<"](libpq-fe\.h|rt/db_pg\.h)[>"]', text))

def program_of(test):
    """The test program a test source goes into (tests/CMakeLists.txt); None for test_realinput's own."""
    d = test.split("/")[1]
    if d in ("realinput", "common", "servers", "tools", "data"):
        return None
    if d == "ui":
        return "test_ui"
    return "test_%s_ui" % d if UI_TESTS.search(test) else "test_%s" % d

TEST_MACRO = re.compile(r"^(?:TEST|TEST_F|TEST_P|RC_GTEST_PROP|RC_GTEST_FIXTURE_PROP)\(\s*(\w+),\s*(\w+)", re.M)

def suite_filter(suites):
    """A gtest filter for whole suites, parameterised ones ("Instance/Suite.Name/Parameter") included."""
    return ":".join("%s.*:*/%s.*" % (x, x) for x in sorted(suites))

def functions_of(path):
    """The functions the file defines for others: the definitions at the line's start whose name its
    header declares (without a header, every such definition outside an anonymous namespace)."""
    text = open(path, encoding="utf-8").read()
    anon = re.search(r"^namespace \{(.*?)^\}  // namespace", text, re.S | re.M)
    if anon:
        text = text[:anon.start()] + text[anon.end():]
    names = set(re.findall(r"^[A-Za-z][\w:<>,&* ]*?[ &*](?:\w+::)*(\w+)\([^;]*$", text, re.M))
    names -= {"if", "for", "while", "switch", "return", "main"}
    header = path[:-4] + ".h"
    if os.path.exists(header):
        declared = open(header, encoding="utf-8").read()
        names = {n for n in names if re.search(r"\b%s\(" % n, declared)}
    return sorted(n for n in names if len(n) >= 5)

def naming_tests(path):
    """For a file without tests of its own: program -> the suites of the tests that name its functions
    (a test whose body names one, or every test of a file whose helpers outside the tests do)."""
    names = functions_of(path)
    if not names:
        return {}
    word = re.compile(r"\b(%s)\b" % "|".join(names))
    out = {}
    for test in sorted(glob.glob("tests/**/*.cpp", recursive=True)):
        prog = program_of(test)
        if not prog or not has_program(prog):
            continue
        text = open(test, encoding="utf-8").read()
        if not word.search(text):
            continue
        macros = list(TEST_MACRO.finditer(text))
        if not macros:
            continue
        suites = set()
        if word.search(text[:macros[0].start()]):
            suites = {m.group(1) for m in macros}
        for k, m in enumerate(macros):
            end = macros[k + 1].start() if k + 1 < len(macros) else len(text)
            if word.search(text[m.start():end]):
                suites.add(m.group(1))
        if suites:
            out.setdefault(prog, set()).update(suites)
    return out

def plan(path):
    """plan_of(path), a copy of its own (the stages are worked out once a file)."""
    return {k: list(v) for k, v in plan_of(path).items()}

@functools.lru_cache(maxsize=None)
def plan_of(path):
    """What a mutant of path runs, in this order: the first stage (program, filter) on the file
    engine, the whole programs on the file engine (sharded, without the first stage's tests), the
    server runs (program, filter) on the test server; and the programs to build. A file without own
    suites gets the tests that name its functions as its first stage, their programs as whole ones
    too. A file of the server engine runs test_db's server runs before the whole programs and then
    every program's server runs."""
    progs = programs(path)
    own = own_suites(path)
    if own:
        first = [(p, suite_filter(own)) for p in progs]
    else:
        named = naming_tests(path)
        first = [(p, suite_filter(named[p])) for p in sorted(named)]
        progs = list(dict.fromkeys(progs + sorted(named)))
    if server_engine(path):
        pg = [(p, PG_FILTERS[p]) for p in ["test_db"] + sorted(set(PG_FILTERS) - {"test_db"}) if p in PG_FILTERS]
        before, after = pg[:1], pg[1:]
    else:
        before, after = [], [(p, PG_FILTERS[p]) for p in progs if p in PG_FILTERS]
    build = list(dict.fromkeys(progs + [p for p, _ in before + after]))
    return {"first": first, "before": before, "whole": progs, "after": after, "build": build}

# test_realinput's run that lost its X server twice ends so: skipped for its environment, no verdict.
SKIPPED = 77

def timeout_s():
    """How long one run may take before it counts as hanging (a caught slip): TIMEOUT seconds, 900
    by default. The first stage has the same bound as the whole runs: under load its suites took
    more than 300 s unmutated, a false kill."""
    return int(os.environ.get("TIMEOUT", "900"))

def sharded(build, prog, gtest_filter, env, timeout=None):
    """The program's tests of the filter in SHARDS processes side by side; None when all passed, else
    why (the first failing shard decides; one that hangs has caught the slip too)."""
    procs = []
    shards = int(os.environ.get("SHARDS", "4"))
    for k in range(shards):
        e = dict(env, GTEST_TOTAL_SHARDS=str(shards), GTEST_SHARD_INDEX=str(k))
        args = [os.path.join(build, "tests", prog), "--gtest_fail_fast", "--gtest_brief=1"]
        if gtest_filter:
            args.append("--gtest_filter=" + gtest_filter)
        procs.append(subprocess.Popen(args, env=e, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    deadline = time.time() + (timeout or timeout_s())
    bad = None
    try:
        while bad is None and any(pr.poll() is None for pr in procs):
            if time.time() > deadline:
                bad = "timeout"
            time.sleep(0.5)
            for pr in procs:
                if pr.poll() not in (None, 0, SKIPPED) and bad is None:
                    bad = str(pr.returncode)
    finally:  # also when the script is stopped: no shard outlives it
        for pr in procs:
            if pr.poll() is None:
                pr.kill(); pr.wait()
    if bad is None and any(pr.returncode not in (0, SKIPPED) for pr in procs):
        bad = "failed"
    return bad

def gtest_match(name, gtest_filter):
    """Whether gtest's filter ("A*:B.*-C.*") takes the test."""
    pos, _, neg = gtest_filter.partition("-")
    take = lambda pats: any(fnmatch.fnmatchcase(name, x) for x in pats.split(":") if x)
    return take(pos or "*") and not take(neg)

def listed(build, prog, gtest_filter):
    """The full names of the program's tests that the filter takes."""
    r = subprocess.run([os.path.join(build, "tests", prog), "--gtest_list_tests", "--gtest_filter=" + gtest_filter],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, universal_newlines=True, timeout=120)
    out, suite = [], ""
    for l in r.stdout.split("\n"):
        if not l.strip():
            continue
        if not l.startswith(" "):
            suite = l.split("#")[0].strip()
        else:
            out.append(suite + l.split("#")[0].strip())
    return out

def tests_fail(build, stages):
    """Runs the stages of plan(); None when every test passed, else where the slip was caught."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    plain = {k: v for k, v in env.items() if k != "QUV_TEST_PG"}  # the file engine, as ctest's plain runs
    for p, f in stages["first"]:  # most mutants die here, in a fraction of the time
        try:  # a run that hangs (a box waiting for an answer, say) has caught the slip too
            r = subprocess.run([os.path.join(build, "tests", p), "--gtest_fail_fast", "--gtest_brief=1",
                                "--gtest_filter=" + f], env=plain, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, timeout=timeout_s())
        except subprocess.TimeoutExpired:
            return "%s:own:timeout" % p
        if r.returncode != 0:
            return "%s:own:%s" % (p, r.returncode)
    pg = os.environ.get("QUV_TEST_PG")
    server = pg and os.path.exists(pg)
    for p, f in stages["first"] if server else []:  # and those of them ctest runs on the server too
        names = [n for n in listed(build, p, f) if p in PG_FILTERS and gtest_match(n, PG_FILTERS[p])]
        if not names:
            continue
        try:
            r = subprocess.run([os.path.join(build, "tests", p), "--gtest_fail_fast", "--gtest_brief=1",
                                "--gtest_filter=" + ":".join(names)], env=dict(env, QUV_TEST_PG=pg),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout_s())
        except subprocess.TimeoutExpired:
            return "%s:own-pg:timeout" % p
        if r.returncode != 0:
            return "%s:own-pg:%s" % (p, r.returncode)
    if stages["first"] and os.environ.get("QUICK"):
        return None
    for p, f in stages["before"] if server else []:
        bad = sharded(build, p, f, dict(env, QUV_TEST_PG=pg))
        if bad:
            return "%s:pg:%s" % (p, bad)
    first = dict(stages["first"])
    for p in stages["whole"]:
        bad = sharded(build, p, "-" + first[p] if p in first else "", plain)
        if bad:
            return "%s:%s" % (p, bad)
    for p, f in stages["after"] if server else []:  # the server runs of the program, as ctest's pg. tests run them
        bad = sharded(build, p, f, dict(env, QUV_TEST_PG=pg))
        if bad:
            return "%s:pg:%s" % (p, bad)
    return None

def build_ok(build, progs):
    # A group of its own: stopped, the script ends the build's compilers too, not cmake alone.
    pr = subprocess.Popen(["cmake", "--build", build, "-j", os.environ.get("JOBS", "3"), "--target"] + progs,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        return pr.wait() == 0
    except BaseException:
        os.killpg(pr.pid, signal.SIGTERM)
        pr.wait()
        raise

def hand(path):
    out = []
    for l in open(path, encoding="utf-8"):
        if l.strip() and not l.startswith("#"):
            where, line = l.rstrip("\n").split("\t", 1)
            f, i = where.rsplit(":", 1)
            out.append((f, int(i) - 1, "hand", line))
    return out

def run(n, seed, build, chosen=None):
    chosen = chosen or sample(n, seed)
    if os.environ.get("ONLY"):  # again only the survivors of an earlier run
        keep = {l.split("\t")[2].rstrip("\n") for l in open(os.environ["ONLY"]) if l.startswith("survived")}
        chosen = [c for c in chosen if describe(c) in keep]
    if os.environ.get("SLICE"):
        k, of = map(int, os.environ["SLICE"].split("/"))
        chosen = chosen[k - 1::of]
    skip = int(os.environ.get("SKIP", "0"))
    path = os.environ.get("OUT", "mutants-%s.tsv" % seed)
    def judged():
        names = set()
        for f in [path] + [f for f in os.environ.get("DONE", "").split(",") if f not in ("", "1")]:
            if os.environ.get("DONE") and os.path.exists(f):
                names |= {l.rstrip("\n").split("\t")[2] for l in open(f) if l.count("\t") >= 2}
        return names
    done = judged()
    have = set(filter(None, os.environ.get("HAVE", "").split(",")))
    out = open(path, "a" if skip or os.environ.get("DONE") else "w")
    counts = {"killed": 0, "survived": 0, "survived-own": 0, "stillborn": 0}
    order = list(enumerate(chosen, 1))
    for k, c in (reversed(order) if os.environ.get("BACKWARDS") else order):
        if k <= skip or describe(c) in done or (os.environ.get("DONE") and describe(c) in judged()):
            continue
        stages = plan(c[0])
        if os.environ.get("QUICK") and stages["first"]:  # the programs that hold the first stage's tests
            folder = c[0].split("/")[0]
            holders = {("test_ui" if folder == "ui" else "test_%s_ui" % folder) if UI_TESTS.search(f) or folder == "ui"
                       else "test_%s" % folder for f in own_files(c[0])} or {p for p, _ in stages["first"]}
            stages["first"] = [(p, f) for p, f in stages["first"] if p in holders] or stages["first"]
            stages["build"] = [p for p, _ in stages["first"]]
        progs = stages["build"]
        if have and not set(progs) <= have:
            continue
        original = apply(c)
        try:
            if not build_ok(build, progs):
                verdict, why = "stillborn", ""
            else:
                why = tests_fail(build, stages)
                verdict = "killed" if why else "survived"
                if not why and os.environ.get("QUICK") and stages["first"]:
                    verdict = "survived-own"
        finally:
            open(c[0], "w", encoding="utf-8").write(original)
        counts[verdict] += 1
        out.write("%s\t%s\t%s\n" % (verdict, why or "", describe(c))); out.flush()
        print("[%d/%d] %-9s %s" % (k, len(chosen), verdict, describe(c)), flush=True)
    # The programs were last built with the last mutant in them: built again from the sources.
    build_ok(build, sorted({p for c in chosen for p in plan(c[0])["build"] if not have or p in have}))
    print("killed %(killed)d, survived %(survived)d, survived the own tests %(survived-own)d, "
          "stillborn %(stillborn)d" % counts)

def changed(rev, build):
    """Every mutant of the change since rev, each alone; the server runs on a throw-away server."""
    os.environ["CHANGED"] = rev
    kinds = os.environ.get("CHANGED_KINDS", "bound,rel,eq1,log,not,cond,ret,if").split(",")
    chosen = [c for c in candidates() if c[2] in kinds]
    name = re.sub(r"[^\w.-]", "_", rev)
    os.environ.setdefault("OUT", os.path.abspath("changed-%s.tsv" % name))
    print("%d mutants on the lines changed since %s" % (len(chosen), rev), flush=True)
    if not chosen:
        return
    state = None
    if os.environ.get("PG", "1") != "0" and not os.environ.get("QUV_TEST_PG"):
        state = os.path.abspath(os.path.join(build, "pg-mutation"))
        if subprocess.run(["scripts/pg-test-server.sh", "start", state]).returncode == 0:
            os.environ["QUV_TEST_PG"] = os.path.join(state, "conninfo")
        else:
            print("PostgreSQL-Testserver nicht gestartet: ohne die Läufe auf dem Server.", flush=True)
            state = None
    try:
        cores = os.cpu_count() or 2
        copies = max(1, min(len(chosen), int(os.environ.get("COPIES", str(max(1, cores // 4))))))
        os.environ.setdefault("SHARDS", str(max(1, cores // copies)))
        os.environ.setdefault("JOBS", str(max(1, cores // copies)))
        if copies == 1:
            run(0, name, build, chosen)
        else:
            side_by_side(chosen, copies, build)
    finally:
        if state:
            subprocess.run(["scripts/pg-test-server.sh", "stop", state])

def side_by_side(chosen, copies, build):
    """The mutants dealt out to copies of the tree (the work tree as it stands, each with its own build
    folder beside the sources, sharing the compile cache), run at once; their verdicts in one file."""
    out = os.environ["OUT"]
    procs, parts = [], []
    for k in range(copies):
        tree = os.path.abspath("build-mutation/copy-%d" % k)
        os.makedirs(tree, exist_ok=True)
        # mtimes kept, so that the copy's build compiles only what changed since its last run
        subprocess.run("tar -C '%s' --exclude=./build* --exclude=./.git --exclude=./Testing -cf - . | tar -C '%s' -xf -"
                       % (ROOT, tree), shell=True, check=True)
        if not os.path.exists(os.path.join(tree, "build", "build.ninja")):
            subprocess.run(["cmake", "-S", tree, "-B", os.path.join(tree, "build"), "-G", "Ninja"],
                           stdout=subprocess.DEVNULL, check=True)
        mine = chosen[k::copies]
        hand_file = os.path.join(tree, "mutants.hand")
        with open(hand_file, "w", encoding="utf-8") as h:
            for c in mine:
                h.write("%s:%d\t%s\n" % (c[0], c[1] + 1, c[3]))
        part = os.path.join(tree, "verdicts.tsv")
        parts.append((part, mine))
        env = dict(os.environ, OUT=part, CCACHE_BASEDIR=tree, CCACHE_NOHASHDIR="1")
        env.pop("DONE", None)
        procs.append(subprocess.Popen([sys.executable, os.path.join(tree, "scripts", "mutation-sample.py"),
                                       "hand", hand_file, "build"], cwd=tree, env=env))
    for pr in procs:
        pr.wait()
    counts = {}
    with open(out, "w") as o:
        for part, mine in parts:
            if not os.path.exists(part):
                continue
            by_hand = {}
            for c in mine:  # the verdicts name the kind of slip again, not "hand"
                by_hand["%s:%d hand %s" % (c[0], c[1] + 1, c[3].strip())] = describe(c)
            for l in open(part):
                verdict, why, what = l.rstrip("\n").split("\t", 2)
                counts[verdict] = counts.get(verdict, 0) + 1
                o.write("%s\t%s\t%s\n" % (verdict, why, by_hand.get(what, what)))
    print(", ".join("%s %d" % kv for kv in sorted(counts.items())) + " (%s)" % out)

def usage(code):
    try:
        print(__doc__.strip(), file=sys.stdout if code == 0 else sys.stderr)
    except BrokenPipeError:  # the usage piped into a pager closed early
        pass
    sys.exit(code)

if __name__ == "__main__":
    os.chdir(ROOT)
    args = sys.argv[1:]
    if not args or args[0] in ("-h", "--help", "help"):
        usage(0 if args else 2)
    need = {"list": 1, "sample": 3, "run": 3, "hand": 2, "changed": 2}
    if args[0] not in need or len(args) < need[args[0]]:
        usage(2)
    if args[0] == "list":
        for c in candidates():
            print(describe(c))
    elif args[0] == "sample":
        for c in sample(int(args[1]), int(args[2])):
            print(describe(c), "->", " ".join(plan(c[0])["build"]), "(page)" if is_page(c[0]) else "(data)")
    elif args[0] == "changed":
        changed(args[1], args[2] if len(args) > 2 else "build")
    elif args[0] == "hand":
        run(0, "hand", args[2] if len(args) > 2 else "build", hand(args[1]))
    else:
        run(int(args[1]), int(args[2]), args[3] if len(args) > 3 else "build")
