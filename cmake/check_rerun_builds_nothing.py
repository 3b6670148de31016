#!/usr/bin/env python3
"""Configures a Release build the way scripts/run.sh does, configures it again with nothing changed, and fails
when the second configure gave a new time stamp to any file that the build reads: ninja would then rebuild
whatever depends on it on every run.

Usage: check_rerun_builds_nothing.py <source dir> <scratch build dir>
"""
import os
import shutil
import subprocess
import sys


def configure(source, build):
    subprocess.run(['cmake', '-S', source, '-B', build, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Release',
                    '-DTAVRIN_TESTS=OFF', '-DCMAKE_INSTALL_PREFIX=' + os.path.join(build, 'prefix')],
                   check=True, stdout=subprocess.DEVNULL)


def build_inputs(build):
    """Every file of the build folder that some build step reads, with its time stamp."""
    out = subprocess.run(['ninja', '-C', build, '-t', 'inputs', 'all'], check=True, capture_output=True,
                         text=True).stdout
    stamps = {}
    root = os.path.realpath(build)
    for line in out.splitlines():
        path = os.path.realpath(os.path.join(build, line))
        if path.startswith(root + os.sep) and os.path.isfile(path):
            stamps[path] = os.stat(path).st_mtime_ns
    return stamps


def main():
    source, build = sys.argv[1], sys.argv[2]
    shutil.rmtree(build, ignore_errors=True)
    configure(source, build)
    before = build_inputs(build)
    configure(source, build)
    after = build_inputs(build)
    touched = sorted(p for p, t in before.items() if after.get(p) != t)
    shutil.rmtree(build, ignore_errors=True)
    if touched:
        print('a configure with nothing changed rewrote what the build reads:')
        for path in touched:
            print('  ' + path)
        return 1
    print(f'{len(before)} generated build inputs kept their time stamps')
    return 0


if __name__ == '__main__':
    sys.exit(main())
