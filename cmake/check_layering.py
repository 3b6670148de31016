#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own, or a layer's CMakeLists.txt links one.

Usage: check_layering.py SRC_DIR LAYER [LAYER ...]
Layers are named lowest first; "platform" covers every folder under platform/, whose layers may use one another.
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


def main() -> int:
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    src = pathlib.Path(sys.argv[1])
    rank = {name: i for i, name in enumerate(sys.argv[2:])}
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
                if target is not None and rank[target] > rank[own]:
                    line = text.count('\n', 0, m.start()) + 1
                    faults.append(f'{path}:{line}: {own} links tavrin_{m.group(1)}, a layer above it')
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
            if rank[target] > rank[own]:
                line = text.count('\n', 0, m.start()) + 1
                faults.append(f'{path}:{line}: {own} includes "{target}/...", a layer above it')
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
