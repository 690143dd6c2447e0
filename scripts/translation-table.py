#!/usr/bin/env python3
"""Prints the window's texts and their English, from a Qt .ts file, as a Markdown table.

    translation-table.py TS                 prints the table
    translation-table.py --write TS FILE    puts it into FILE between its two marker lines
    translation-table.py --check TS FILE    fails when a text of TS has no finished English, the
                                            code no longer has it, or FILE holds another table
"""
import sys
import xml.etree.ElementTree as ElementTree

BEGIN = "<!-- The table of the window's texts: scripts/update-translations.sh prints it. -->"
END = "<!-- End of the table of the window's texts. -->"


def messages(ts_path):
    """Each text of the .ts: its Romanian, its English and the state lupdate gave it."""
    for message in ElementTree.parse(ts_path).getroot().iter("message"):
        translation = message.find("translation")
        yield (message.findtext("source", ""), translation.text or "",
               translation.get("type", ""))


def cell(text):
    # A text of several lines reads as one in the table.
    return " ".join(line.strip() for line in text.splitlines()).replace("|", "\\|")


def table(ts_path):
    rows = ["| Romanian | English |", "|---|---|"]
    rows += [f"| {cell(source)} | {cell(english)} |"
             for source, english, _ in messages(ts_path)]
    return rows


def file_parts(path):
    """The file's lines before the table, the table's lines, and the lines after it."""
    with open(path, encoding="utf-8") as file:
        lines = file.read().splitlines()
    if BEGIN not in lines or END not in lines:
        sys.exit(f"{path}: no marker lines around the table of the window's texts")
    begin, end = lines.index(BEGIN) + 1, lines.index(END)
    return lines[:begin], lines[begin:end], lines[end:]


def check(ts_path, path):
    problems = []
    for source, english, state in messages(ts_path):
        if state in ("vanished", "obsolete"):
            problems.append(f"no longer in the code: {source!r}")
        elif state == "unfinished" or not english.strip():
            problems.append(f"no finished English: {source!r}")
    if file_parts(path)[1] != table(ts_path):
        problems.append(f"{path}: the table of the window's texts is out of date")
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print("Run scripts/update-translations.sh and write the missing English in the .ts.",
              file=sys.stderr)
    return 1 if problems else 0


def main(arguments):
    if len(arguments) == 1:
        print("\n".join(table(arguments[0])))
        return 0
    if len(arguments) == 3 and arguments[0] == "--check":
        return check(arguments[1], arguments[2])
    if len(arguments) == 3 and arguments[0] == "--write":
        before, _, after = file_parts(arguments[2])
        with open(arguments[2], "w", encoding="utf-8") as file:
            file.write("\n".join(before + table(arguments[1]) + after) + "\n")
        return 0
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
