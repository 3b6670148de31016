#pragma once

// The import of M3U and PLS files as new playlists at the top level: one playlist per file that names at least one
// track, named after the file (made unique, at most 128 characters), holding the library's tracks in the file's
// order (order ids 0, 1, 2 ...). Files the library does not know yet go to the add-files job first (the volume is
// asked for); what is still unknown afterwards is left out. The files are read as text only: playlists name
// files, nothing of them is run.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tavrin {

class TPLSDataModule;

struct TPlaylistImportResult
{
  QString File;
  int PlaylistID = -1; // -1: no playlist (nothing read)
  QString Name;
  int Entries = 0;
};

class TPlaylistImporter
{
public:
  // The longest playlist name the table holds.
  static constexpr int kMaxName = 128;

  explicit TPlaylistImporter(TPLSDataModule &AModule);

  // Imports the files in order; AProgress before each (index, file); ADone once every file is done (possibly
  // later, after the add-files jobs).
  void Import(const QStringList &AFiles, std::function<void(int, const QString &)> AProgress,
              std::function<void(const QList<TPlaylistImportResult> &)> ADone);
  // The lines of one playlist file (".m3u" or ".pls", any case; other extensions give none): existing files of the
  // supported kinds and stream addresses.
  static QStringList ReadLines(const QString &AFile);
  // The playlist name for a file: its name without the extension, unique, cut to kMaxName.
  QString NameFor(const QString &AFile) const;

private:
  struct TRun;
  void Next(std::shared_ptr<TRun> ARun);

  TPLSDataModule &FModule;
};

} // namespace tavrin
