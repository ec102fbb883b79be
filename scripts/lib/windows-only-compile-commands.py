#!/usr/bin/env python3
"""Prints the compile database of the files only the Windows build compiles.

    windows-only-compile-commands.py OURS LINUX-DATABASE WINDOWS-DATABASE

OURS is a regular expression for the files that are ours; the entries of
WINDOWS-DATABASE for such a file that LINUX-DATABASE does not hold are
written out, as a compile_commands.json of their own.
"""
import json
import re
import sys


def main(ours, linux, windows):
    pattern = re.compile(ours)
    with open(linux, encoding="utf-8") as database:
        both = {entry["file"] for entry in json.load(database)}
    with open(windows, encoding="utf-8") as database:
        entries = [
            entry
            for entry in json.load(database)
            if pattern.match(entry["file"]) and entry["file"] not in both
        ]
    json.dump(entries, sys.stdout, indent=1)


if __name__ == "__main__":
    main(*sys.argv[1:])
