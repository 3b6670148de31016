#pragma once

// Removing whole tag blocks from audio files on disc, file by file, with no tag caches between.

#include <QList>
#include <QStringList>

#include <functional>

namespace tavrin {

struct TTagSaveError;

// The kinds of tag block to remove. Ogg stands for the Vorbis comments of Ogg and FLAC files.
struct TTagDeleteKinds
{
  bool ID32 = false;
  bool ID31 = false;
  bool L3 = false;
  bool Ogg = false;
  bool WMA = false;
  bool Ape2 = false;
  bool Wav = false;

  static TTagDeleteKinds All() { return {true, true, true, true, true, true, true}; }
  bool IsAll() const { return ID32 && ID31 && L3 && Ogg && WMA && Ape2 && Wav; }
};

// AWrite runs once the tag save check allowed the file (the player let go of it, the read-only rule held, a
// file another program holds retried as the user chose); what the check changed is undone afterwards. A refused
// file raises "cannot be written" (text 73 of the language file) and AWrite does not run.
void WriteAfterSaveCheck(const QString &AFilename, const std::function<void()> &AWrite);

class TTagDeleteManager
{
public:
  // Each file is handled by the first rule that applies: a WMA file with WMA on loses its attributes, a WAV
  // file with Wav on its INFO list, an Ogg or FLAC file with Ogg on its Vorbis comments; any other file (or one
  // whose own kind is off) loses the chosen ones of ID3v2, ID3v1, Lyrics3v2 and APEv2, but for WMA, MP4 and WAV
  // files, which are then left as they are (an MP4 file loses its tag when all kinds are asked for). A file is either as it
  // was or without those tags; a failure is appended to AErrors and the run goes on with the next file.
  static void DeleteTags(const QStringList &AFileList, const TTagDeleteKinds &AKinds, QList<TTagSaveError> &AErrors);
  // The removal of one file by the rules above, after the tag save check (WriteAfterSaveCheck); raises on
  // failure, the file as it was.
  static void DeleteTagsFromFile(const QString &AFilename, const TTagDeleteKinds &AKinds);
  // The file's attached pictures go; its other tags are written again as they were. The tags are laid into the
  // file from memory: no cache file is made beside it. False, with the failure appended to AErrors, when the
  // file could not be read or written (it is then as it was).
  static bool DeletePictures(const QString &AFilename, QList<TTagSaveError> &AErrors);
};

} // namespace tavrin
