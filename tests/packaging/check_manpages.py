#!/usr/bin/python3
"""Fails when a manual page and the program part ways: every command and option the program's
--help names must be described in each page, and nothing else; every exit status the code defines
and every environment variable it reads must be there; the German and the English page must
describe the same entries; and man must render both without a warning.

    check_manpages.py PROGRAM SOURCE_DIR PAGE...
"""

import os
import re
import subprocess
import sys

SECTIONS = {
    "commands": ("COMMANDS", "BEFEHLE"),
    "options": ("OPTIONS", "OPTIONEN"),
    "exit": ("EXIT STATUS", "EXIT-STATUS"),
    "environment": ("ENVIRONMENT", "UMGEBUNG"),
    "files": ("FILES", "DATEIEN"),
}


def plain(roff):
    """A roff line as text: escapes of font and dash resolved, macro name and quotes dropped."""
    text = re.sub(r"^\.\w+\s*", "", roff)
    text = re.sub(r"\\f[BIRP]", "", text).replace("\\-", "-").replace('"', "")
    return text


def entries(path):
    """section -> the tags of its .TP entries, as plain text, in order."""
    found = {key: [] for key in SECTIONS}
    section = None
    lines = open(path, encoding="utf-8").read().splitlines()
    for number, line in enumerate(lines):
        if line.startswith(".SH "):
            title = line[4:].strip().strip('"')
            section = next((k for k, names in SECTIONS.items() if title in names), None)
        elif line == ".TP" and section and number + 1 < len(lines):
            found[section].append(plain(lines[number + 1]))
    return found


def options_in(texts):
    return {o for t in texts for o in re.findall(r"(?<![\w-])(--?[a-z][a-z-]*)", t)}


def help_facts(program):
    out = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    usage = out.split("\n\n")[0]
    commands = set(re.findall(r"^  mappenlupe ([a-z][a-z-]*)", usage, re.M))
    return commands, options_in(usage.splitlines())


def code_facts(source):
    """Exit statuses (ExitStatus.h) and the environment variables the code under src/ reads."""
    statuses, variables = set(), set()
    for top, _, files in os.walk(os.path.join(source, "src")):
        for name in files:
            if not name.endswith((".cpp", ".h")):
                continue
            text = open(os.path.join(top, name), encoding="utf-8", errors="replace").read()
            if name == "ExitStatus.h":
                statuses |= set(re.findall(r"kExit\w+\s*=\s*(\d+)", text))
            constants = dict(re.findall(r"\b(k\w+)\[\]\s*=\s*\"(\w+)\"", text))
            for arg in re.findall(
                    r"(?:qEnvironmentVariable\w*|qgetenv|qputenv|getenv)\(\s*(\"\w+\"|k\w+)", text):
                variables.add(arg.strip('"') if arg.startswith('"') else constants.get(arg, arg))
    return statuses, variables


def main():
    program, source, pages = sys.argv[1], sys.argv[2], sys.argv[3:]
    commands, options = help_facts(program)
    statuses, variables = code_facts(source)
    problems = []
    if not commands or not options or not statuses:
        problems.append("nothing found to check against: %s %s %s" % (commands, options, statuses))
    shapes = {}
    for page in pages:
        name = os.path.relpath(page, source)
        found = entries(page)
        shapes[name] = [len(found[k]) for k in SECTIONS]
        described = {t.split()[0] for t in found["commands"] if t.split()}
        for missing in sorted(commands - described):
            problems.append("%s: command %s is not described" % (name, missing))
        for extra in sorted(described - commands):
            problems.append("%s: command %s is described but not in --help" % (name, extra))
        page_options = options_in(found["options"])
        for missing in sorted(options - page_options):
            problems.append("%s: option %s is not described" % (name, missing))
        # -h is --help's short form, which the usage leaves out.
        for extra in sorted(page_options - options - {"-h"}):
            problems.append("%s: option %s is described but not in --help" % (name, extra))
        tags = {w for t in found["exit"] for w in re.findall(r"\d+", t)}
        for missing in sorted(statuses - tags):
            problems.append("%s: exit status %s is not described" % (name, missing))
        names = {w for t in found["environment"] for w in re.findall(r"[A-Z][A-Z0-9_]+", t)}
        for missing in sorted(variables - names):
            problems.append("%s: environment variable %s is not described" % (name, missing))
        warnings = subprocess.run(["groff", "-man", "-ww", "-z", "-K", "utf8", "-Tutf8", page],
                                  capture_output=True, text=True)
        if warnings.returncode != 0 or warnings.stderr.strip():
            problems.append("%s: groff: %s" % (name, warnings.stderr.strip()[:500]))
    if len({tuple(s) for s in shapes.values()}) > 1:
        problems.append("the pages have different numbers of entries per section "
                        "(commands, options, exit, environment, files): %s" % shapes)
    print("checked %d pages against %d commands, %d options, %d exit statuses, %d variables"
          % (len(pages), len(commands), len(options), len(statuses), len(variables)))
    for problem in problems:
        print("FAIL: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
