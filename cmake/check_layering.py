#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own, or a layer's CMakeLists.txt links one.

Usage: check_layering.py SRC_DIR LAYER [LAYER ...] [--no-widgets LAYER --widgets-headers DIR]
Layers are named lowest first; "platform" covers every folder under platform/, whose layers may use one another.
A LAYER of the form "a|b|c" names siblings: layers of one rank, each of which may use those below and none of
which may include or link another of them (the views, which reach one another only through the shell).
A file's layer is the first folder of its path below SRC_DIR; an include "x/..." names layer x, and a target
tavrin_x (tavrin_platform_... for platform) in a CMakeLists.txt names layer x.
A layer named by --no-widgets (the option may be repeated) may neither include a Qt Widgets header nor link
Qt6::Widgets. Qt Widgets' headers are the files of DIR, Qt's own QtWidgets include folder (one header per class
and one per source header, "QWidget" and "qwidget.h"; the forwards to Qt Gui beside it excepted), so the list is
the installed Qt's and never goes stale; without the folder the check cannot run and says so.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/', re.M)
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s+<([^>]+)>', re.M)
WIDGETS_LINK = re.compile(r'\bQt6?::Widgets\b')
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
    args = sys.argv[1:]
    no_widgets = set()
    widgets_dir = None
    while '--no-widgets' in args:
        i = args.index('--no-widgets')
        no_widgets.add(args[i + 1])
        del args[i:i + 2]
    if '--widgets-headers' in args:
        i = args.index('--widgets-headers')
        widgets_dir = pathlib.Path(args[i + 1])
        del args[i:i + 2]
    if len(args) < 2 or (no_widgets and widgets_dir is None):
        print(__doc__)
        return 2
    widgets_headers = set()
    if no_widgets:
        if not widgets_dir.is_dir():
            print(f'{widgets_dir}: no Qt Widgets include folder, so the no-Widgets rule cannot be checked')
            return 2
        widgets_headers = {p.name for p in widgets_dir.iterdir() if p.is_file()}
        # The few headers of classes that moved to Qt Gui in Qt 6 ("qaction.h") stay in the folder as forwards.
        for module in ('QtGui', 'QtCore'):
            if (widgets_dir.parent / module).is_dir():
                widgets_headers -= {p.name for p in (widgets_dir.parent / module).iterdir()}
        if 'QWidget' not in widgets_headers:
            print(f'{widgets_dir}: holds no QWidget header, so it is no Qt Widgets include folder')
            return 2
    src = pathlib.Path(args[0])
    rank, siblings = ranks(args[1:])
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
            if own in no_widgets:
                for m in WIDGETS_LINK.finditer(text):
                    line = text.count('\n', 0, m.start()) + 1
                    faults.append(f'{path}:{line}: {own} links {m.group(0)}, and it has no widgets')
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
        if own in no_widgets:
            for m in SYSTEM_INCLUDE.finditer(text):
                header = m.group(1)
                module, _, name = header.rpartition('/')
                if header == 'QtWidgets' or module == 'QtWidgets' or (not module and name in widgets_headers):
                    line = text.count('\n', 0, m.start()) + 1
                    faults.append(f'{path}:{line}: {own} includes <{header}>, a Qt Widgets header, and it has no widgets')
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
