#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own, or a layer's CMakeLists.txt links one.

Usage: check_layering.py SRC_DIR LAYER [LAYER ...]
Layers are named lowest first; "platform" covers every folder under platform/, whose layers may use one another.
A LAYER of the form "a|b|c" names siblings: layers of one rank, each of which may use those below and none of
which may include or link another of them (the views, which reach one another only through the shell).
A file's layer is the first folder of its path below SRC_DIR; an include "x/..." names layer x, and a target
tavrin_x (tavrin_platform_... for platform) in a CMakeLists.txt names layer x.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/', re.M)
TARGET = re.compile(r'\btavrin_(\w+)')
COMMENT = re.compile(r'#.*$', re.M)


def target_layer(name, rank):
    """The layer a tavrin_<name> target belongs to, or None for the build's own functions and variables."""
    if name.startswith('platform'):
        return 'platform'
    return name if name in rank else None


def ranks(args):
    """Each layer's rank, and for a layer of a sibling group the group's other members."""
    rank, siblings = {}, {}
    for i, arg in enumerate(args):
        group = [name for name in arg.split('|') if name]
        for name in group:
            rank[name] = i
            siblings[name] = set(group) - {name}
    return rank, siblings


def fault(own, target, rank, siblings):
    """Why a use of layer target by layer own is a fault, or None when it is allowed."""
    if rank[target] > rank[own]:
        return 'a layer above it'
    if target in siblings[own]:
        return 'a sibling of it'
    return None


def main() -> int:
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    src = pathlib.Path(sys.argv[1])
    rank, siblings = ranks(sys.argv[2:])
    faults = []
    for path in sorted(src.rglob('*')):
        if not path.is_file():
            continue
        if path.name == 'CMakeLists.txt' and len(path.relative_to(src).parts) > 1:
            own = path.relative_to(src).parts[0]
            if own not in rank:
                continue
            text = COMMENT.sub('', path.read_text(encoding='utf-8', errors='replace'))
            for m in TARGET.finditer(text):
                target = target_layer(m.group(1), rank)
                why = target and fault(own, target, rank, siblings)
                if why:
                    line = text.count('\n', 0, m.start()) + 1
                    faults.append(f'{path}:{line}: {own} links tavrin_{m.group(1)}, {why}')
            continue
        if path.suffix not in ('.h', '.cpp', '.inc'):
            continue
        own = path.relative_to(src).parts[0]
        if own not in rank:
            faults.append(f'{path}: folder "{own}" is no known layer')
            continue
        text = path.read_text(encoding='utf-8', errors='replace')
        for m in INCLUDE.finditer(text):
            target = m.group(1)
            if target not in rank:
                continue  # a header of an outside library with a folder of its own
            why = fault(own, target, rank, siblings)
            if why:
                line = text.count('\n', 0, m.start()) + 1
                faults.append(f'{path}:{line}: {own} includes "{target}/...", {why}')
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
