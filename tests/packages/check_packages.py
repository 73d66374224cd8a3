#!/usr/bin/python3
"""Fails when something the project uses at run time comes from a Debian package that
scripts/install-deps.sh neither names nor pulls in through Depends.

A machine where earlier work installed things cannot fool it: it derives from the code what is
loaded or called (perl modules with everything they load, python modules likewise, executables
named in scripts, CMake files and process starts, shared libraries of the built programs, the
fonts the engine measures with), asks dpkg which package provides each file, and checks that
package against the list and its Depends closure. Recommends do not count: apt is run with
--no-install-recommends.

    check_packages.py SOURCE_DIR [BUILD_DIR]

The same knowledge, for the program alone, gives the Debian package's Depends: what the program
built at PROGRAM loads and what the code under src/ starts, reads and asks for, as the fewest
packages that bring it all (a package another one of them depends on is left out):

    check_packages.py --depends SOURCE_DIR PROGRAM
"""

import os
import re
import shlex
import subprocess
import sys

STANDARD_PATH = "/usr/sbin:/usr/bin:/sbin:/bin"
# The families legacy workbooks use; positions are measured with whatever font these resolve to.
ENGINE_FONTS = ["Arial", "Times New Roman", "Courier New", "Calibri", "Cambria"]
# The family the window is laid out for.
WINDOW_FONTS = ["DejaVu Sans"]
QT_PLUGINS = "/usr/lib/%s-linux-gnu/qt6/plugins" % os.uname().machine
QT_TRANSLATIONS = "/usr/share/qt6/translations"
# The component library behind each document factory the engine opens ("private:factory/...").
OFFICE_FACTORIES = {"scalc": "/usr/lib/libreoffice/program/libsclo.so"}
SHELL_WORDS = {
    "if", "then", "else", "elif", "fi", "for", "while", "until", "do", "done", "case", "esac",
    "in", "function", "select", "time", "!", "{", "}", "[[", "]]", "exec", "sudo", "nice",
    "env", "command", "builtin",
}


def listed_packages(source):
    text = open(os.path.join(source, "scripts", "install-deps.sh"), encoding="utf-8").read()
    blocks = re.findall(r"^\w*packages=\((.*?)\)", text, re.S | re.M)
    if not blocks:
        sys.exit("install-deps.sh: no packages=( ... ) list found")
    words = re.sub(r"#[^\n]*", "", " ".join(blocks)).split()
    return {w for w in words if re.fullmatch(r"[a-z0-9][a-z0-9.+-]+", w)}


def tracked_files(source):
    out = subprocess.run(["git", "-C", source, "ls-files"], capture_output=True, text=True)
    if out.returncode == 0:
        return [os.path.join(source, f) for f in out.stdout.splitlines()]
    found = []
    for top, dirs, files in os.walk(source):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
        found += [os.path.join(top, f) for f in files]
    return found


class Needs:
    """What the project needs at run time: file -> where the need was found."""

    def __init__(self):
        self.files = {}
        self.unresolved = []

    def file(self, path, why):
        self.files.setdefault(path, why)

    def command(self, name, why):
        if "/" in name:
            if os.path.isabs(name) and os.path.exists(name):
                self.file(name, why)
            return
        for folder in STANDARD_PATH.split(":"):
            candidate = os.path.join(folder, name)
            if os.access(candidate, os.X_OK) and os.path.isfile(candidate):
                self.file(candidate, why)
                return
        self.unresolved.append("%s (%s)" % (name, why))


SEPARATORS = {"|", "||", "&&", ";", "&", "(", ")", ";;", "|&", "((", "))"}


def command_words(code):
    """First words of the simple commands in one line of shell, $( ... ) inside words included."""
    # Arithmetic holds no commands, and a quoted "|" is no pipe.
    code = re.sub(r"\$\(\([^)]*\)\)", "0", code)
    code = re.sub(r"\"[|&;<>()]+\"|'[|&;<>()]+'", "''", code)
    lexer = shlex.shlex(code, posix=True, punctuation_chars=True)
    lexer.whitespace_split = True
    lexer.commenters = "#"
    try:
        tokens = list(lexer)
    except ValueError:
        return
    for token in tokens:
        for inner in re.findall(r"\$\(([^()]*)\)", token):
            yield from command_words(inner)
    first = True
    skip = 0
    for token in tokens:
        if token in SEPARATORS:
            first, skip = True, 0
            continue
        if skip:
            skip -= 1
            continue
        if not first:
            continue
        if token[:1] in "<>" or re.fullmatch(r"\d*[<>]&?", token):
            skip = 1
            continue
        if token in ("for", "select", "case"):
            first = False
            continue
        if token.startswith("$"):
            # A command held in a variable; only "$sudo" is a prefix before the real one.
            first = token.strip("${}") == "sudo"
            continue
        if re.match(r"^\w+=", token) or token in SHELL_WORDS or token.startswith("-"):
            continue
        first = False
        yield token


def shell_commands(path):
    """First words of the commands of a shell script; functions it defines are left out."""
    lines = open(path, encoding="utf-8", errors="replace").read().splitlines()
    functions = {m.group(1) for line in lines for m in [re.match(r"\s*([\w-]+)\s*\(\)", line)] if m}
    heredoc = None
    in_array = False
    for number, line in enumerate(lines, 1):
        if heredoc:
            if line.strip() == heredoc:
                heredoc = None
            continue
        if in_array:
            in_array = ")" not in re.sub(r"#.*", "", line)
            continue
        marker = re.search(r"<<-?\s*['\"]?(\w+)['\"]?", line)
        if marker:
            heredoc = marker.group(1)
        if re.match(r"\s*\w+=\((?!.*\))", line):
            in_array = True
            continue
        if re.match(r"\s*[\w-]+\s*\(\)", line):
            continue
        for word in command_words(line):
            # Names beginning with "_" are functions of a sourced file (bash completion's).
            if word in functions or not re.fullmatch(r"[\w./+-]+", word) or word.startswith((".", "_")):
                continue
            if word.startswith(("scripts/", "tests/", "bench/", "build/")):
                continue
            kind = subprocess.run(["bash", "-c", "type -t -- " + shlex.quote(word)],
                                  capture_output=True, text=True,
                                  env={"PATH": STANDARD_PATH}).stdout.strip()
            if kind in ("builtin", "keyword"):
                continue
            yield word, "%s:%d" % (path, number)


def code_needs(source, needs, only_program=False):
    literal_path = re.compile(r"[\"'](/(?:usr|bin|sbin|lib|etc)/[^\"'\s$%]+)[\"']")
    process_start = re.compile(
        r"(?:(?:\.start|startDetached|execute)\(\s*(?:QStringLiteral\()?|\brun\(QStringLiteral\()"
        r"\"([\w.+-]+)\"")
    python_run = re.compile(
        r"subprocess\.(?:run|Popen|call|check_call|check_output)\(\s*\[\s*[\"']([\w.+-]+)[\"']")
    cmake_command = re.compile(r"\bCOMMAND\s+([\w.+-]+)")
    # Messages of a LibreOffice language pack the engine's profile asks for.
    office_language = re.compile(r"\"resource/([a-z]{2}(?:-[A-Z]{2})?)\"")
    office_factory = re.compile(r"\"private:factory/(\w+)\"")
    # Qt loads these at run time: SQL drivers by name, the German texts of its own dialogs.
    sql_driver = re.compile(r"addDatabase\(\s*(?:QStringLiteral\()?\"Q(SQLITE|PSQL)\"")
    qt_texts = re.compile(r"QLocale::German\b[^;]*?\"(qt\w*)\"", re.S)
    for path in tracked_files(source):
        name = os.path.basename(path)
        rel = os.path.relpath(path, source)
        if rel.startswith("tests/packages/") or (only_program and not rel.startswith("src/")):
            continue
        # Runs on a fresh system, into which it installs what it needs itself.
        if rel == "tests/packaging/fresh-install.sh":
            continue
        is_shell = name.endswith(".sh") or rel == ".ci/run"
        if not (is_shell or name.endswith((".cpp", ".h", ".py", ".pl", ".pm", ".cmake")) or
                name == "CMakeLists.txt"):
            continue
        text = open(path, encoding="utf-8", errors="replace").read()
        for match in office_language.finditer(text):
            needs.file("/usr/lib/libreoffice/program/resource/" + match.group(1), rel)
        for match in office_factory.finditer(text):
            if match.group(1) in OFFICE_FACTORIES:
                needs.file(OFFICE_FACTORIES[match.group(1)], rel)
        for match in sql_driver.finditer(text):
            driver = {"SQLITE": "libqsqlite.so", "PSQL": "libqsqlpsql.so"}[match.group(1)]
            needs.file(os.path.join(QT_PLUGINS, "sqldrivers", driver), rel)
        for match in qt_texts.finditer(text):
            needs.file(os.path.join(QT_TRANSLATIONS, match.group(1) + "_de.qm"), rel)
        for match in literal_path.finditer(text):
            if os.path.exists(match.group(1)) and not match.group(1).startswith(("/dev/", "/proc/")):
                needs.file(match.group(1), rel)
        patterns = [python_run, cmake_command] + ([process_start] if "QProcess" in text else [])
        for pattern in patterns:
            for match in pattern.finditer(text):
                word = match.group(1)
                if word not in ("CMAKE_COMMAND",) and not word.startswith("$"):
                    needs.command(word, rel)
        if is_shell:
            for word, where in shell_commands(path):
                needs.command(word, os.path.relpath(where, source))


def perl_needs(source, needs):
    modules = {}
    for path in tracked_files(source):
        if path.endswith((".pl", ".pm")):
            for match in re.finditer(r"^\s*(?:use|require)\s+([A-Z][\w:]*)", open(path).read(), re.M):
                modules.setdefault(match.group(1), os.path.relpath(path, source))
    needs.command("perl", "perl scripts")
    for module, where in sorted(modules.items()):
        out = subprocess.run(["/usr/bin/perl", "-M" + module, "-e", 'print join("\\n", values %INC)'],
                             capture_output=True, text=True)
        if out.returncode != 0:
            needs.unresolved.append("perl module %s (%s): %s" % (module, where, out.stderr.strip()[:200]))
            continue
        for loaded in out.stdout.split():
            needs.file(loaded, "perl %s (%s)" % (module, where))


def python_needs(source, needs):
    modules = {}
    for path in tracked_files(source):
        if path.endswith(".py") and "/tests/packages/" not in path:
            for match in re.finditer(r"^\s*(?:import|from)\s+(\w+)", open(path).read(), re.M):
                modules.setdefault(match.group(1), os.path.relpath(path, source))
    # "com" is the UNO type namespace that "uno" installs an import hook for.
    modules.pop("com", None)
    if not modules:
        return
    needs.command("python3", "python scripts")
    # Isolated and without site: modules that .pth files of unrelated packages load are no need.
    probe = ("import sys\nsys.path.append('/usr/lib/python3/dist-packages')\nfor name in sys.argv[1:]:\n    __import__(name)\n"
             "for m in list(sys.modules.values()):\n    f = getattr(m, '__file__', None)\n"
             "    if f: print(f)\n")
    out = subprocess.run(["/usr/bin/python3", "-I", "-S", "-c", probe] + sorted(modules),
                         capture_output=True, text=True)
    if out.returncode != 0:
        needs.unresolved.append("python modules %s: %s" % (sorted(modules), out.stderr.strip()[-300:]))
        return
    for loaded in out.stdout.split("\n"):
        if loaded:
            needs.file(loaded, "python import (%s)" % ", ".join(sorted(modules)))


def font_needs(needs):
    needs.command("fc-match", "font check")
    for family in ENGINE_FONTS + WINDOW_FONTS:
        out = subprocess.run(["fc-match", "--format=%{file}", family], capture_output=True, text=True)
        if out.returncode == 0 and out.stdout:
            needs.file(out.stdout, "font %s" % family)


def built_programs(build):
    programs = []
    if build and os.path.isdir(build):
        for top, dirs, files in os.walk(build):
            dirs[:] = [d for d in dirs if d != "CMakeFiles" and not d.endswith("-corpus")]
            for f in files:
                path = os.path.join(top, f)
                if os.access(path, os.X_OK) and open(path, "rb").read(4) == b"\x7fELF":
                    programs.append(path)
    return programs


def library_needs(programs, needs, platforms=("libqxcb.so", "libqoffscreen.so")):
    for program in programs:
        out = subprocess.run(["ldd", program], capture_output=True, text=True)
        for match in re.finditer(r"=>\s*(/\S+)", out.stdout):
            needs.file(match.group(1), "library of " + os.path.basename(program))
        if "not found" in out.stdout:
            needs.unresolved.append("a library of %s: %s" % (program, out.stdout.strip()))
    # Loaded by Qt at run time, not linked: the platform plugins the tests and the window use.
    for plugin in platforms:
        path = os.path.join(QT_PLUGINS, "platforms", plugin)
        if os.path.exists(path):
            needs.file(path, "Qt platform plugin")


def owners(paths):
    """path -> owning package, trying the path as named, resolved, and across the /usr merge."""
    variants = {}
    for path in paths:
        options = [path, os.path.realpath(path)]
        for p in list(options):
            if p.startswith("/usr/"):
                options.append(p[4:])
            elif p.startswith(("/lib", "/bin", "/sbin")):
                options.append("/usr" + p)
        variants[path] = list(dict.fromkeys(options))
    everything = sorted({v for vs in variants.values() for v in vs})
    found = {}
    for start in range(0, len(everything), 500):
        out = subprocess.run(["dpkg-query", "-S"] + everything[start:start + 500],
                             capture_output=True, text=True)
        for line in out.stdout.splitlines():
            if ": " not in line or line.startswith("diversion"):
                continue
            names, owned = line.split(": ", 1)
            found[owned] = [n.strip().split(":")[0] for n in names.split(",")]
    result = {}
    for path, vs in variants.items():
        for v in vs:
            if v in found:
                result[path] = found[v]
                break
    return result


def installed_database():
    fmt = "${Package}\t${Essential}\t${Priority}\t${Status}\t${Pre-Depends}\t${Depends}\t${Provides}\n"
    out = subprocess.run(["dpkg-query", "-W", "-f=" + fmt], capture_output=True, text=True).stdout
    packages, provides = {}, {}
    for line in out.splitlines():
        name, essential, priority, status, pre, depends, provided = (line.split("\t") + [""] * 7)[:7]
        if not status.endswith("installed") or "not-installed" in status:
            continue
        clauses = [c.strip() for c in (pre + "," + depends).split(",") if c.strip()]
        alternatives = [[re.split(r"[\s(:]", a.strip())[0] for a in c.split("|")] for c in clauses]
        packages[name] = {"base": essential == "yes" or priority == "required",
                          "depends": alternatives}
        for p in provided.split(","):
            if p.strip():
                provides.setdefault(re.split(r"[\s(]", p.strip())[0], []).append(name)
    return packages, provides


def closure(roots, packages, provides):
    seen, todo = set(), list(roots)
    while todo:
        name = todo.pop()
        if name in seen:
            continue
        seen.add(name)
        for clause in packages.get(name, {}).get("depends", []):
            for alternative in clause:
                for real in [alternative] + provides.get(alternative, []):
                    if real in packages and real not in seen:
                        todo.append(real)
    return seen


def first_needed_only(roots, packages):
    """What roots bring for certain: Depends without alternatives, followed to the end."""
    seen, todo = set(), list(roots)
    while todo:
        name = todo.pop()
        if name in seen:
            continue
        seen.add(name)
        todo += [c[0] for c in packages.get(name, {}).get("depends", []) if len(c) == 1]
    return seen


def program_depends(source, program):
    """The Depends of a package holding program: the fewest packages that bring what it needs."""
    needs = Needs()
    code_needs(source, needs, only_program=True)
    font_needs(needs)
    library_needs([program], needs, platforms=("libqxcb.so",))
    owned = owners(needs.files)
    problems = ["nothing installed provides " + u for u in needs.unresolved]
    problems += ["%s (%s) belongs to no Debian package" % (path, why)
                 for path, why in sorted(needs.files.items()) if path not in owned]
    if problems:
        sys.exit("\n".join("FAIL: " + p for p in problems))
    packages, _ = installed_database()
    wanted = {owned[path][0] for path in needs.files}
    wanted = {p for p in wanted if not packages.get(p, {}).get("base")}
    for name in sorted(wanted):
        if name in first_needed_only(wanted - {name}, packages):
            wanted.discard(name)
    return sorted(wanted)


def main():
    if sys.argv[1:2] == ["--depends"] and len(sys.argv) == 4:
        print(", ".join(program_depends(os.path.abspath(sys.argv[2]), sys.argv[3])))
        return 0
    source = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    build = sys.argv[2] if len(sys.argv) > 2 else None
    listed = listed_packages(source)
    packages, provides = installed_database()
    problems = ["listed in install-deps.sh but not installed: " + p
                for p in sorted(listed) if p not in packages]
    base = {n for n, p in packages.items() if p["base"]} | {"apt"}
    allowed = closure(listed | base, packages, provides)

    needs = Needs()
    code_needs(source, needs)
    perl_needs(source, needs)
    python_needs(source, needs)
    font_needs(needs)
    library_needs(built_programs(build), needs)
    problems += ["nothing installed provides " + u for u in needs.unresolved]

    owned = owners(needs.files)
    missing = {}
    for path, why in sorted(needs.files.items()):
        if path not in owned:
            if not path.startswith(os.path.abspath(build or source)) and not path.startswith(source):
                problems.append("%s (%s) belongs to no Debian package" % (path, why))
            continue
        if not any(p in allowed for p in owned[path]):
            missing.setdefault(owned[path][0], []).append("%s (%s)" % (path, why))
    for package, uses in sorted(missing.items()):
        problems.append("add %s to scripts/install-deps.sh: it provides %s" %
                        (package, "; ".join(uses[:3]) + (" ..." if len(uses) > 3 else "")))
    print("checked %d files the project needs against %d listed packages (%d with their Depends)"
          % (len(needs.files), len(listed), len(allowed)))
    for problem in problems:
        print("FAIL: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
