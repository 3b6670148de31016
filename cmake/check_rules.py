#!/usr/bin/env python3
"""Fails when a source file breaks one of the project's "one way" rules outside the files allowed to.

Usage: check_rules.py SRC_DIR [--catches | --clean | --count]
Each rule is a pattern matched against the code of every .h, .cpp and .inc file below SRC_DIR (comments
removed, string literals kept), with the files that may keep it and why. A file on a rule's list that no longer
matches fails too, so a list only shrinks. With --fixture the lists are not used and every rule must fire at least
once: that is how the checker itself is tried (tests/data/rules/). With --count it only prints, per rule, how
many places and files still match (the figures CONTRIBUTING.md quotes).
"""
import pathlib
import re
import sys
from dataclasses import dataclass, field


@dataclass
class Rule:
    name: str
    pattern: str
    why: str
    # path below SRC_DIR (a file, or a folder ending in "/") -> the reason it may keep the pattern
    allowed: dict = field(default_factory=dict)
    only_in: tuple = ('.h', '.cpp', '.inc')
    skip_name: str = ''  # files whose name ends so are outside the rule

    def __post_init__(self):
        self.regex = re.compile(self.pattern)

    def allowance(self, rel):
        for path, reason in self.allowed.items():
            if rel == path or (path.endswith('/') and rel.startswith(path)):
                return path
        return None


# The views still reach their peers through the global object; these go as each view is handed its services.
POOL = 'a one-off job on the shared pool, its result handed back by a queued call; bounded and short'
FORK_JOIN = 'splits one call\'s work in two and joins before it returns: no thread outlives the call'

RULES = (
    Rule('glo-guard', r'\bif\s*\(\s*!?\s*Glo\(\)\s*\)|\bGlo\(\)\s*\?|\bGlo\(\)\s*&&|!\s*Glo\(\)(?!\s*->)',
         'the global object exists from the start of main to its end: no code guards it',
         {}),
    Rule('global-service-cast', r'\b(dynamic|qobject)_cast<[^>]*>\s*\(\s*Glo\(\)',
         'a service of the global object is used through its interface, never cast back to its class',
         {}),
    Rule('hook-setter-in-header', r'\bvoid\s+Set\w*Hook\s*\(',
         'a hook that only tests set lives in a ...Testing.h header beside the code it reaches into',
         {
             'viewkit/grid/DataEnterSave.h': 'the grid\'s read of a row\'s file, which tests count',
             'tageditor/subtracks/SubtrackWizardDialog.h': 'the editor opened by a command, which tests drive',
             'viewkit/query/QueryFolderForm.h': 'the folder dialog\'s modal run, which tests answer',
             'tracklists/filebrowser/FBFileList.h': 'the question and trash calls a list member owns',
             'browser/coverflow/CoverflowFileList.h': 'the sort dialog a list member owns',
             'player/panel/InternalPlayerFrame.h': 'the panel\'s metadata notice a member owns',
         }, only_in=('.h',), skip_name='Testing.h'),
    Rule('thread-pool-global', r'\bQThreadPool::globalInstance\b',
         'background work runs in a TWorkerThread or the one background-job helper, not on the global pool',
         dict.fromkeys([
             'tageditor/dialogs/FilePropertiesPictures.cpp', 'tageditor/dialogs/APICRows.cpp',
             'tageditor/dialogs/EditAPICUIForm.cpp', 'tageditor/PictureTagCommands.cpp',
             'viewkit/grid/DataEnterBPM.cpp', 'browser/artists/ArtistBrowserFrame.cpp',
             'viewkit/filters/FilterFrame.cpp', 'browser/albums/AlbumBrowserCommands.cpp',
             'browser/albums/AlbumBrowserViewFrame.cpp', 'tagtools/bpm/BPMTools.cpp',
             'browser/albums/AlbumHoverCommands.cpp', 'shell/commands/AlbumPictureCommands.cpp',
         ], POOL) | {'core/global/Z9Global.cpp': 'the program\'s end waits for the pool\'s jobs before the global object goes'}),
    Rule('qthread-create', r'\bQThread::create\b',
         'a worker is a TWorkerThread (TFunctionThread runs one function), which carries the hand-off marks',
         dict.fromkeys([
             'tageditor/dialogs/FilePropertiesForm.cpp', 'tageditor/examiner/TagExaminerFrame.cpp',
             'browser/explorer/CustomBrowserViewFrame.cpp', 'tagtools/splitter/SubtrackSplitterForm.cpp',
             'shell/commands/SyncCommands.cpp',
         ], 'a one-off worker the window owns and waits for at close')),
    Rule('std-thread', r'\bstd::thread\b',
         'threads are TWorkerThreads; below foundation the platform layers keep std::thread',
         {
             'platform/audio/': 'the mixer and decoder threads: real-time loops on a mutex and condition variables',
             'platform/registry/': 'the settings hives\' delayed-write saver, below the worker base',
             'platform/http/HttpServer.cpp': 'the HTTP server\'s listening loop, below the worker base',
             'ui/pictures/TavrinImageCacheController.cpp': 'the thumbnail loader\'s queue thread, joined by its owner',
             'ui/pictures/TavrinImageCacheController.h': 'the thumbnail loader\'s queue thread, joined by its owner',
             'browser/albums/AlbumTreeBuilder.cpp': FORK_JOIN,
             'browser/albums/AlbumBrowserViewFrame.cpp': FORK_JOIN,
             'platform/fileio/SafeFileMove.cpp': FORK_JOIN,
         }),
    Rule('qsavefile', r'\bQSaveFile\b',
         'a file is written whole by ReplaceFileContent or TFileReplacer, which keep owner, mode and a rollback',
         {
             'tagtools/splitter/SubtrackSplitterForm.cpp': 'the splitter\'s report, a file the user chose',
             'tagtools/mpeg/MPEGAnalyzeForm.cpp': 'the analyser\'s saved report, a file the user chose',
         }),
    Rule('truncating-open', r'\b(QIODevice|QFile)::Truncate\b',
         'a file is written whole by ReplaceFileContent or TFileReplacer, never by a truncating open',
         {
             'ui/forms/StartupErrorForm.cpp': 'a copy of the program\'s own log for a report',
             'ui/forms/BugForm.cpp': 'a copy of the program\'s own log for a report',
             'tagtools/actions/ui/ActionScriptCommands.cpp': 'a built-in script written to a temporary file',
             'core/files/FileVolumeList.cpp': 'the program\'s own volume list',
             'tags/ToolFileList.cpp': 'the program\'s own tool file list',
         }),
    Rule('qxmlstreamreader', r'\bQXmlStreamReader\b',
         'XML is read by platform/xml (libxml2), which refuses entities and network access',
         {'services/playlists/TavrinPlaylistFile.cpp': 'the playlist file\'s writer names the reader\'s token types'}),
    Rule('percent-replace', r'\.replace\(\s*(QLatin1String|QStringLiteral)?\(?\s*"%[ds]"',
         'a translated "%d"/"%s" template is filled by FillTemplate',
         {'services/rename/RegularExpression.cpp': 'the pattern language\'s own %s and %d, not a translated text'}),
    Rule('temp-path', r'\bQDir::tempPath\b',
         'temporary files go below TempFolder() (foundation/UserFolders.h)',
         {
             'foundation/UserFolders.cpp': 'TempFolder() itself, before the user\'s setting is read',
             'core/global/Z9GlobalPaths.cpp': 'the default of the temporary-folder setting',
             'core/settings/RegTavrinDerived.cpp': 'the default of the temporary-folder setting',
         }),
)

BLOCK_COMMENT = re.compile(r'/\*.*?\*/', re.S)
LINE_COMMENT = re.compile(r'(?<![:"])//[^\n]*')


def code_of(text):
    """The text with comments blanked (newlines kept, so line numbers stay)."""
    text = BLOCK_COMMENT.sub(lambda m: re.sub(r'[^\n]', ' ', m.group(0)), text)
    return LINE_COMMENT.sub('', text)


def main() -> int:
    args = sys.argv[1:]
    mode = next((a for a in args if a in ('--catches', '--clean', '--count')), None)
    args = [a for a in args if a not in ('--catches', '--clean', '--count')]
    if len(args) != 1:
        print(__doc__)
        return 2
    src = pathlib.Path(args[0])
    faults = []
    fired = set()
    used = set()
    places = {rule.name: [0, 0] for rule in RULES}
    for path in sorted(src.rglob('*')):
        if not path.is_file() or path.suffix not in ('.h', '.cpp', '.inc'):
            continue
        rel = path.relative_to(src).as_posix()
        text = code_of(path.read_text(encoding='utf-8', errors='replace'))
        for rule in RULES:
            if path.suffix not in rule.only_in or (rule.skip_name and path.name.endswith(rule.skip_name)):
                continue
            m = rule.regex.search(text)
            if not m:
                continue
            fired.add(rule.name)
            places[rule.name][0] += sum(1 for _ in rule.regex.finditer(text))
            places[rule.name][1] += 1
            allowed = None if mode else rule.allowance(rel)
            if allowed is not None:
                used.add((rule.name, allowed))
                continue
            line = text.count('\n', 0, m.start()) + 1
            faults.append(f'{path}:{line}: [{rule.name}] {rule.why}')
    if mode == '--count':
        for rule in RULES:
            print(f'{rule.name}: {places[rule.name][0]} places in {places[rule.name][1]} files')
        return 0
    for f in faults:
        print(f)
    if mode == '--catches':
        missed = [r.name for r in RULES if r.name not in fired]
        for name in missed:
            print(f'{src}: rule [{name}] found nothing')
        return 1 if missed else 0
    if mode is None:
        for rule in RULES:
            for path in rule.allowed:
                if (rule.name, path) not in used:
                    faults.append(path)
                    print(f'{src / path}: [{rule.name}] no longer needed here: remove it from the rule\'s list')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
