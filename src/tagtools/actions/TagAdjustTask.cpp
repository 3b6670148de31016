/*
 * Carries out single script actions on audio files, each through a task object that
 * CreateTagAdjustTask picks by action kind. A simple task supplies only a change to a loaded
 * TQWJAudioFile, and TTagAdjustFieldTask wraps that change in two forms. AdjustTagsEx loads an
 * item's ID3v2 cache, changes it and saves it again, so the edits of several actions add up;
 * BuildActionTagCaches makes those caches from the files. AdjustTags loads a file, changes it and
 * writes its tags straight back. Fields are reached by number through ReadActionField,
 * WriteActionField and ClearActionField.
 */
#include "tagtools/actions/TagAdjustTask.h"

#include "core/helpers/QWJClassHelper.h"
#include "foundation/TagSessionValues.h"
#include "tagtools/actions/BPMDetection.h"
#include "tagtools/actions/TagDeleteManager.h"
#include "tags/QWJAudioFile.h"
#include "tags/QWJAudioFileHelper.h"
#include "tags/TagCacheWriters.h"
#include "tags/ThrededTagUpdateManager.h"
#include "tags/TagUpdateServices.h"
#include "tags/ToolFileList.h"
#include "tags/id3v2/ID3v2TagIterator.h"
#include "tags/mpeg/QWJID3v1Tag.h"
#include "core/global/Z9GlobalNames.h"
#include "foundation/Journal.h"
#include "foundation/SmallRoutines.h"
#include "platform/fingerprint/AcousticFingerprint.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <array>
#include <functional>

namespace tavrin {

namespace {

using TActionGetter = QString (TQWJAudioFile::*)() const;
using TActionSetter = void (TQWJAudioFile::*)(const QString &);

// The getter and setter of one text field, held as member pointers so that a field number can
// choose them at run time. Both stay null at positions without plain text access, and
// IsTextActionField tests for that before a call goes through them.
struct TActionFieldAccess
{
  TActionGetter Get = nullptr;
  TActionSetter Set = nullptr;
};

// TAVRIN_ACTION_FIELD(Artist) gives the pair Artist and SetArtist, so it suits only fields whose
// setter is the getter's name with Set in front.
#define TAVRIN_ACTION_FIELD(Name) TActionFieldAccess{&TQWJAudioFile::Name, &TQWJAudioFile::Set##Name}

// Position k serves field k; the two dates (41, 42) are handled apart.
const std::array<TActionFieldAccess, 51> kActionFields = {
  TActionFieldAccess{},
  TAVRIN_ACTION_FIELD(Artist),
  TAVRIN_ACTION_FIELD(Title),
  TAVRIN_ACTION_FIELD(SubTitle),
  TAVRIN_ACTION_FIELD(Album),
  TAVRIN_ACTION_FIELD(AlbumSubtitle),
  TAVRIN_ACTION_FIELD(Remix),
  TAVRIN_ACTION_FIELD(Genre),
  TAVRIN_ACTION_FIELD(Media),
  TAVRIN_ACTION_FIELD(Lyricist),
  TAVRIN_ACTION_FIELD(OriginalArtist),
  TAVRIN_ACTION_FIELD(OriginalTitle),
  TAVRIN_ACTION_FIELD(OriginalLyricist),
  TAVRIN_ACTION_FIELD(OriginalFilename),
  TAVRIN_ACTION_FIELD(Composer),
  TAVRIN_ACTION_FIELD(Studio),
  TAVRIN_ACTION_FIELD(ArtistSortOrder),
  TAVRIN_ACTION_FIELD(TitleSortOrder),
  TAVRIN_ACTION_FIELD(AlbumSortOrder),
  TAVRIN_ACTION_FIELD(Tempo),
  TAVRIN_ACTION_FIELD(Conductor),
  TAVRIN_ACTION_FIELD(Copyright),
  TAVRIN_ACTION_FIELD(Language),
  TAVRIN_ACTION_FIELD(Mood),
  TAVRIN_ACTION_FIELD(Preference),
  TAVRIN_ACTION_FIELD(ProducedNotice),
  TAVRIN_ACTION_FIELD(ArtistURL),
  TAVRIN_ACTION_FIELD(AudioFileURL),
  TAVRIN_ACTION_FIELD(CommercialURL),
  TAVRIN_ACTION_FIELD(PublisherURL),
  TAVRIN_ACTION_FIELD(RadioStationURL),
  TAVRIN_ACTION_FIELD(EncodedBy),
  TAVRIN_ACTION_FIELD(Owner),
  TAVRIN_ACTION_FIELD(PartOfSeries),
  TAVRIN_ACTION_FIELD(SoftwareSettings),
  TAVRIN_ACTION_FIELD(ContentGroupDescription),
  TAVRIN_ACTION_FIELD(Situation),
  TAVRIN_ACTION_FIELD(AlbumArtist),
  TAVRIN_ACTION_FIELD(CatalogNumber),
  TAVRIN_ACTION_FIELD(Comment),
  TAVRIN_ACTION_FIELD(Publisher),
  TActionFieldAccess{},
  TActionFieldAccess{},
  TAVRIN_ACTION_FIELD(BandOrchestra),
  TAVRIN_ACTION_FIELD(ISRC),
  TAVRIN_ACTION_FIELD(CustomTagField1),
  TAVRIN_ACTION_FIELD(CustomTagField2),
  TAVRIN_ACTION_FIELD(CustomTagField3),
  TAVRIN_ACTION_FIELD(CustomTagField4),
  TAVRIN_ACTION_FIELD(CustomTagField5),
  TAVRIN_ACTION_FIELD(AlbumArtistSortOrder),
};

#undef TAVRIN_ACTION_FIELD

QString ActionSortOrder(const QString &AText) { return TQWJClassHelper::GetSortOrderString(AText, false); }

// Sets nothing but the year and leaves the rest of the record at its defaults. ClearActionField
// passes -1 to mark a date as unset.
TQWJAudioFileDateRecord YearOnly(qint32 AYear)
{
  TQWJAudioFileDateRecord date;
  date.Year = AYear;
  return date;
}


// Positions 0, 41 and 42 have empty entries, and values from 51 up lie past the table's end; all
// of them give false. The bound is tested first because a uint8_t can reach 255.
bool IsTextActionField(uint8_t AField)
{
  return AField < kActionFields.size() && kActionFields[AField].Get != nullptr;
}

bool IsActionDate(uint8_t AField) { return AField == tfaRecordingDate || AField == tfaReleaseDate; }

// An unknown number reads as empty text and swallows writes. Tasks that write back what they read
// test with this first; otherwise a switch with one unknown field would empty the other.
bool IsActionField(uint8_t AField) { return IsTextActionField(AField) || IsActionDate(AField); }

void AppendActionError(QList<TTagSaveError> &AErrors, const QString &AFilename, const QString &AMessage)
{
  TTagSaveError error;
  error.ExceptionMessage = AMessage;
  error.ExceptionFile = AFilename;
  AErrors.append(error);
}

// The tasks that change fields of the loaded tag model, the same for the caches and for the files themselves.
class TTagAdjustFieldTask : public TTagAdjustTask
{
public:
  // The cache form. Each item is loaded from what the previous action left, changed in memory and
  // saved under the same cache name; the audio file itself is only read.
  void AdjustTagsEx(TToolFileList &AList, const TTagActionObject &AAction, const TTagAdjustOptions &AOptions) override
  {
    // One object serves all items, so each round has to load into it before changing anything, or
    // the fields of the item before would carry over.
    TQWJAudioFile file;
    for (int i = 0; i < AList.Count(); ++i) {
      if (!HandlesItem(AList, i))
        continue;
      const QString id3v2 = AList.GetID3v2CacheFilename(i);
      if (QFileInfo::exists(id3v2)) {
        file.LoadFromFile(id3v2);
      } else {
        // A file without tags leaves no ID3v2 cache: its own (empty) fields stand for one.
        file.LoadFromFile(AList.GetFilename(i));
        file.RemapTagContentsToID3v2();
      }
      // The audio file's name goes along because the cache holds tags and no sound; the BPM and
      // PUID tasks need the real file.
      ChangeItem(file, AList.GetFilename(i), AAction, AOptions);
      file.SaveID3v2CacheAsFile(id3v2);
      // The flag is only raised here, not lowered: a later action that touches no number must not
      // undo the request while the caches still hold the emptied field.
      if (ClearsWAVNumbers(AAction))
        AList.SetForceClearWAVIntergerTags(i, true);
      const QString id3v1 = AList.GetID3v1CacheFilename(i);
      // An item without an ID3v1 cache stays without one unless the task is there to create it.
      if (CreatesID3v1() || QFileInfo::exists(id3v1))
        file.SaveID3v1CacheAsFile(id3v1);
      AfterItem(AList, i);
    }
  }

  // The direct form. Each file is loaded, changed and written before the next one is touched, so
  // an error concerns that file alone and the others still go through.
  void AdjustTags(const QStringList &AFiles, const TTagActionObject &AAction, const TTagAdjustOptions &AOptions,
                  QList<TTagSaveError> &AErrors) override
  {
    const TTagSessionValues &session = TagSessionValues();
    for (const QString &name : AFiles) {
      if (!HandlesFile(name))
        continue;
      TQWJAudioFile file;
      if (!file.LoadFromFile(name)) {
        TTagSaveError error;
        error.ExceptionMessage = QStringLiteral("The file could not be opened.");
        error.ExceptionFile = name;
        AErrors.append(error);
        continue;
      }
      file.RemapTagContentsToID3v2();
      file.SetForceSaveContentsFromID3v2(true);
      // Stamped before the change, so an action that clears or copies over fields has the last
      // word, including one that clears the tagging time.
      if (!session.SaveAsTrueID3v23() && session.SaveTDTG())
        file.SetTaggingTime(TQWJAudioFileHelper::GetCurrentDateTime());
      Change(file, AAction, AOptions);
      TContainedTags tags;
      file.GetTags(tags);
      // The direct path: the facade is the master, so a failed save leaves no cache file and the file as it was.
      // The master holds every field of the file, so the writers do not keep the old fields: kept, a field the
      // action emptied would come back from the file.
      TCacheWriteJob job = TCacheWriteJob::OfMaster(name, file, tags.ID3v1, false);
      if (CreatesID3v1())
        job.MasterID3v1 = true;
      job.IgnoreReadOnly = session.IgnoreReadOnly();
      job.ForceClearWAVIntergerTags = ClearsWAVNumbers(AAction);
      TThrededTagUpdateManager::ApplyTags(job, -1, session.UseAPE2AndID3v1(), nullptr, true, &AErrors);
    }
  }

protected:
  // The one step a plain task has to supply. It changes the loaded model only; loading and saving
  // stay with the two forms above.
  virtual void Change(TQWJAudioFile &AFile, const TTagActionObject &AAction, const TTagAdjustOptions &AOptions) = 0;
  // The change of one item of the cache form, which knows the audio file the cache stands for.
  virtual void ChangeItem(TQWJAudioFile &AFile, const QString &, const TTagActionObject &AAction,
                          const TTagAdjustOptions &AOptions)
  {
    Change(AFile, AAction, AOptions);
  }
  // HandlesItem filters the cache form and HandlesFile the direct form. A task that narrows one
  // should narrow the other as well, as TTagAdjustCopyID3v2ToID3v1Task does by passing the item's
  // audio file name on.
  virtual bool HandlesItem(const TToolFileList &, int) const { return true; }
  virtual bool HandlesFile(const QString &) const { return true; }
  // The ID3v1 tag is written also where the file had none.
  virtual bool CreatesID3v1() const { return false; }
  // Called once the item's caches are saved, for settings that belong to the list entry and not to
  // the tags.
  virtual void AfterItem(TToolFileList &, int) {}
  // A WAV file's INFO list keeps a number field the master leaves empty unless the writer is told to clear it.
  virtual bool ClearsWAVNumbers(const TTagActionObject &AAction) const
  {
    // Looks at the two general field numbers only. A task that works through DeleteTagField needs
    // its own version.
    return IsActionDate(AAction.TagField1) || IsActionDate(AAction.TagField2);
  }
};

// The three kinds that only have the cache form.
class TTagAdjustCacheOnlyTask : public TTagAdjustFieldTask
{
public:
  // A direct call with one of these kinds leaves the files as they are and adds nothing to
  // AErrors.
  void AdjustTags(const QStringList &, const TTagActionObject &, const TTagAdjustOptions &,
                  QList<TTagSaveError> &) override
  {
  }
};

class TTagAdjustAddModifyTagsTask : public TTagAdjustFieldTask
{
protected:
  void Change(TQWJAudioFile &AFile, const TTagActionObject &AAction, const TTagAdjustOptions &) override
  {
    // The parameter replaces the old value. Automatic sorting is off, so a new artist leaves the
    // artist sort order alone, and for a date field the text is read as a year.
    WriteActionField(AFile, AAction.TagField1, AAction.StringParam1, false);
  }
};

class TTagAdjustDeleteTagFieldTask : public TTagAdjustFieldTask
{
protected:
  void Change(TQWJAudioFile &AFile, const TTagActionObject &AAction, const TTagAdjustOptions &) override
  {
    ClearActionField(AFile, AAction.DeleteTagField);
  }
  // The item must not take its old contents over from the file when it is written, or the field
  // just emptied would return.
  void AfterItem(TToolFileList &AList, int AIndex) override { AList.SetCopyOriginalContents(AIndex, false); }
  bool ClearsWAVNumbers(const TTagActionObject &AAction) const override
  {
    // For these fields ClearActionField stores -1, 0 or an undefined value and not an empty text,
    // and the WAV writer drops such a number only when told to.
    switch (AAction.DeleteTagField) {
    case tdfRecordingDate:
    case tdfReleaseDate:
    case tdfCurrentTrack:
    case tdfTotalTracks:
    case tdfCurrentCD:
    case tdfTotalCD:
    case tdfRating:
    case tdfQuality:
    case tdfReleaseType:
    case tdfObscure:
      return true;
    default:
      return false;
    }
  }
};

class TTagAdjustSwitchTagsTask : public TTagAdjustFieldTask
{
protected:
  void Change(TQWJAudioFile &AFile, const TTagActionObject &AAction, const TTagAdjustOptions &AOptions) override
  {
    if (!IsActionField(AAction.TagField1) || !IsActionField(AAction.TagField2))
      return;
    // Both values are read before either is written; after the first write the old content of
    // TagField2 would be gone. With "A" in field 1 and "B" in field 2, field 2 receives "A" and
    // field 1 then receives "B".
    const QString a = ReadActionField(AFile, AAction.TagField1);
    const QString b = ReadActionField(AFile, AAction.TagField2);
    WriteActionField(AFile, AAction.TagField2, a, AOptions.AutoSetSort);
    WriteActionField(AFile, AAction.TagField1, b, AOptions.AutoSetSort);
  }
};

class TTagAdjustCopyFieldsTask : public TTagAdjustFieldTask
{
protected:
  void Change(TQWJAudioFile &AFile, const TTagActionObject &AAction, const TTagAdjustOptions &) override
  {
    if (!IsActionField(AAction.TagField1) || !IsActionField(AAction.TagField2))
      return;
    // TagField1 is the source and keeps its value. A date travels as its year, so a recording year
    // of 1998 copied to the comment gives "1998". Sort orders are not derived here.
    WriteActionField(AFile, AAction.TagField2, ReadActionField(AFile, AAction.TagField1), false);
  }
};

class TTagAdjustAppendTextTask : public TTagAdjustCacheOnlyTask
{
protected:
  void Change(TQWJAudioFile &AFile, const TTagActionObject &AAction, const TTagAdjustOptions &AOptions) override
  {
    if (!IsActionField(AAction.TagField1))
      return;
    QString value = ReadActionField(AFile, AAction.TagField1);
    // Prefix and suffix go through TrimBlanksAndControls before they are joined on, whereas
    // TTagAdjustAppendToFieldTask joins them exactly as given.
    const QString prefix = TrimBlanksAndControls(AAction.Prefix);
    const QString suffix = TrimBlanksAndControls(AAction.Suffix);
    if (!prefix.isEmpty())
      value.prepend(prefix);
    if (!suffix.isEmpty())
      value.append(suffix);
    WriteActionField(AFile, AAction.TagField1, value, AOptions.AutoSetSort);
  }
};

class TTagAdjustReplaceTextTask : public TTagAdjustCacheOnlyTask
{
protected:
  void Change(TQWJAudioFile &AFile, const TTagActionObject &AAction, const TTagAdjustOptions &AOptions) override
  {
    if (!IsActionField(AAction.TagField1))
      return;
    const QString value = ReadActionField(AFile, AAction.TagField1);
    // Dates work as year text too: with "19" replaced by "20", a release year of 1999 is read as
    // "1999" and written back as 2099.
    WriteActionField(AFile, AAction.TagField1,
                     ReplaceActionText(value, AAction.StringParam1, AAction.StringParam2, AAction.CaseSensetive),
                     AOptions.AutoSetSort);
  }
};

class TTagAdjustAppendToFieldTask : public TTagAdjustCacheOnlyTask
{
protected:
  void Change(TQWJAudioFile &AFile, const TTagActionObject &AAction, const TTagAdjustOptions &AOptions) override
  {
    if (!IsActionField(AAction.TagField1))
      return;
    const QString a = ReadActionField(AFile, AAction.TagField1);
    const QString b = ReadActionField(AFile, AAction.TagField2);
    // "Song" with prefix " (", a second field "Remix" and suffix ")" becomes "Song (Remix)". Only
    // the first field has to be known: an unknown second one reads as empty, and the prefix and
    // suffix are still added.
    WriteActionField(AFile, AAction.TagField1, a + AAction.Prefix + b + AAction.Suffix, AOptions.AutoSetSort);
  }
};

// Kind 5: every text, user text and user URL value of the ID3v2 model through the auto-correction rules.
class TTagAdjustCapitalizeTask : public TTagAdjustFieldTask
{
protected:
  void Change(TQWJAudioFile &AFile, const TTagActionObject &, const TTagAdjustOptions &) override
  {
    TID3v2TagIterator *frames = AFile.ID3v2Iterator();
    if (!frames)
      return;
    // The iterator keeps a position of its own, so it is set back to the start before the walk.
    frames->First();
    while (frames->HasNextItem()) {
      TQWJAbstractTagField *frame = frames->GetNextItem();
      // Each frame takes one branch at most, with the user-defined kind tested first. Frames of
      // other types, pictures for example, pass through unchanged.
      if (auto *user = dynamic_cast<TQWJID3v2TXXXWXXXField *>(frame))
        user->SetContent(TZ9GlobalNames::DoCapitalize(true, user->Content(), false));
      else if (auto *text = dynamic_cast<TQWJID3v2TextField *>(frame))
        text->SetContent(TZ9GlobalNames::DoCapitalize(true, text->Content(), false));
    }
  }
};

// The direct form of the two ID3v1 copies: MPEG files only (the kinds that carry both tags), the copy made on
// the file's own tags, then its ID3v2 and ID3v1 tags laid into the file by the MPEG writer from two caches in a
// private temporary folder. A file that cannot be written is left as it was and told in AErrors.
void CopyID3v1Direct(const QStringList &AFiles, QList<TTagSaveError> &AErrors,
                     const std::function<void(TQWJAudioFile &)> &ACopy)
{
  const TTagSessionValues &session = TagSessionValues();
  // The folder is deleted with whatever is left in it when this object goes out of scope, also
  // when an exception ends the function.
  QTemporaryDir caches;
  if (!caches.isValid())
    throw EQWJAudioFile(QStringLiteral("No temporary folder for the tag caches: ") + caches.errorString());
  for (const QString &name : AFiles) {
    TQWJAudioFile file;
    if (!file.LoadFromFile(name)) {
      AppendActionError(AErrors, name, QStringLiteral("The file could not be opened."));
      continue;
    }
    // Passed over without an error entry: a file kind that cannot hold both tags has nothing to
    // copy between.
    if (!file.SupportsID3v2() || !file.SupportsID3v1())
      continue;
    ACopy(file);
    if (!session.SaveAsTrueID3v23() && session.SaveTDTG())
      file.SetTaggingTime(TQWJAudioFileHelper::GetCurrentDateTime());
    // A new UUID for each file keeps the cache names of one round apart from those of the next.
    const QString stem = caches.filePath(QUuid::createUuid().toString(QUuid::WithBraces));
    const QString id3v2 = stem + QStringLiteral(".ID32"), id3v1 = stem + QStringLiteral(".ID31");
    file.SaveID3v2CacheAsFile(id3v2);
    file.SaveID3v1CacheAsFile(id3v1);
    // An exception from the write is turned into an error entry, so the loop goes on with the next
    // file, and the two caches are removed in either case.
    try {
      WriteAfterSaveCheck(name, [&] {
        // A separate object does the writing and gets the tags from the two cache files; the
        // loaded one has served its purpose by filling them.
        TQWJAudioFile writer;
        writer.SetOverrideReadOnly(session.IgnoreReadOnly());
        writer.ApplyID3AndLyricsTagsToMPEGFile(name, id3v2, QString(), id3v1);
      });
    } catch (const std::exception &e) {
      AppendActionError(AErrors, name, QString::fromUtf8(e.what()));
    }
    QFile::remove(id3v2);
    QFile::remove(id3v1);
  }
}

// Kind 7: the ID3v1 tag filled from the current fields, made where a file that can carry one had none.
class TTagAdjustCopyID3v2ToID3v1Task : public TTagAdjustFieldTask
{
protected:
  void Change(TQWJAudioFile &AFile, const TTagActionObject &AAction, const TTagAdjustOptions &) override
  {
    // StringParam1 serves as a flag here: any text, even "0", asks for overwriting, and only an
    // empty one does not.
    AFile.CopyID3v2ToID3v1(!AAction.StringParam1.isEmpty());
  }

public:
  void AdjustTags(const QStringList &AFiles, const TTagActionObject &AAction, const TTagAdjustOptions &,
                  QList<TTagSaveError> &AErrors) override
  {
    const bool overwrite = !AAction.StringParam1.isEmpty();
    CopyID3v1Direct(AFiles, AErrors, [overwrite](TQWJAudioFile &AFile) { AFile.CopyID3v2ToID3v1(overwrite); });
  }

protected:
  bool HandlesItem(const TToolFileList &AList, int AIndex) const override
  {
    return HandlesFile(AList.GetFilename(AIndex));
  }
  // The cache form decides by file name whether the kind can hold both tags; CopyID3v1Direct puts
  // the same question to the loaded file.
  bool HandlesFile(const QString &AFilename) const override
  {
    return TQWJClassHelper::SupportsID3v1(AFilename) && TQWJClassHelper::SupportsID3v2(AFilename);
  }
  bool CreatesID3v1() const override { return true; }
};

// Kind 8: the fields filled from the ID3v1 tag: every field, or only the empty ones. The cache form takes the tag
// from the item's ID3v1 cache, so an item without one is passed over.
class TTagAdjustCopyID3v1ToID3v2Task : public TTagAdjustFieldTask
{
public:
  // Replaces the shared loop because the values come from the item's ID3v1 cache, which Change is
  // not given.
  void AdjustTagsEx(TToolFileList &AList, const TTagActionObject &AAction, const TTagAdjustOptions &) override
  {
    TQWJAudioFile file;
    for (int i = 0; i < AList.Count(); ++i) {
      const QString id3v1 = AList.GetID3v1CacheFilename(i);
      const QString id3v2 = AList.GetID3v2CacheFilename(i);
      if (!QFileInfo::exists(id3v1))
        continue;
      QFile cache(id3v1);
      // Throwing ends the whole pass: items before this one keep their changed caches, and those
      // after it are not reached.
      if (!cache.open(QIODevice::ReadOnly))
        throw EQWJAudioFile(QStringLiteral("Cannot open file (%1)").arg(id3v1));
      TQWJID3v1Tag tag;
      // Read relative to the end of the stream, where an ID3v1 tag has its place.
      tag.LoadFromStream(cache, id3v1, 0, TSeekOrigin::soEnd);
      if (QFileInfo::exists(id3v2)) {
        file.LoadFromFile(id3v2);
      } else {
        file.LoadFromFile(AList.GetFilename(i));
        file.RemapTagContentsToID3v2();
      }
      // The tag read above is handed in, so the values come from the ID3v1 cache and not from a
      // tag the loaded object may hold.
      file.CopyID3v1ToID3v2(!AAction.StringParam1.isEmpty(), &tag);
      // Both caches are written back, so that later actions on the item start from the merged
      // fields.
      file.SaveID3v2CacheAsFile(id3v2);
      file.SaveID3v1CacheAsFile(id3v1);
    }
  }

  // The file's own ID3v1 tag into its fields.
  void AdjustTags(const QStringList &AFiles, const TTagActionObject &AAction, const TTagAdjustOptions &,
                  QList<TTagSaveError> &AErrors) override
  {
    const bool overwrite = !AAction.StringParam1.isEmpty();
    CopyID3v1Direct(AFiles, AErrors, [overwrite](TQWJAudioFile &AFile) { AFile.CopyID3v1ToID3v2(overwrite); });
  }

protected:
  // Has to exist because the base declares it pure virtual, but neither form of this task calls
  // it.
  void Change(TQWJAudioFile &, const TTagActionObject &, const TTagAdjustOptions &) override {}
};

// Kind 12: the beats per minute of each file without them, from the options' beat detection.
class TTagAdjustCalculateBPMTask : public TTagAdjustCacheOnlyTask
{
protected:
  // Stays empty because the ChangeItem below takes its place; detection needs the audio file's
  // path, which Change does not receive.
  void Change(TQWJAudioFile &, const TTagActionObject &, const TTagAdjustOptions &) override {}
  void ChangeItem(TQWJAudioFile &AFile, const QString &AAudioFile, const TTagActionObject &,
                  const TTagAdjustOptions &AOptions) override
  {
    // An existing tempo is kept and the detection skipped. A field of nothing but blanks counts as
    // empty.
    if (!AFile.BPM().trimmed().isEmpty())
      return;
    // A missing detector is treated like a detection without a result: a warning goes to the log
    // and the field stays as it was.
    const std::optional<double> bpm =
        AOptions.DetectBPM ? AOptions.DetectBPM(AAudioFile, AOptions.MinBPM) : std::nullopt;
    if (!bpm) {
      AddToLog(QStringLiteral("No BPM for %1").arg(AAudioFile), elWarning);
      return;
    }
    // Stored as a whole number, so a detected 127.6 becomes "128".
    AFile.SetBPM(BPMText(*bpm));
  }
};

// Kind 13: the PUID of each file without one, from its acoustic fingerprint and the lookup service; none found
// leaves it empty. The cache form only: fingerprints take seconds a file.
class TTagAdjustCalculatePUIDTask : public TTagAdjustCacheOnlyTask
{
protected:
  void Change(TQWJAudioFile &, const TTagActionObject &, const TTagAdjustOptions &) override {}
  void ChangeItem(TQWJAudioFile &AFile, const QString &AAudioFile, const TTagActionObject &,
                  const TTagAdjustOptions &AOptions) override
  {
    // Tested first, so that a file with a PUID costs neither a fingerprint nor a lookup.
    if (!AFile.PUID().isEmpty())
      return;
    QString why, puid;
    // The lookup runs only when a fingerprint was made. Both steps get the same reason text, which
    // the log line below uses when no PUID came out.
    if (const auto print = fingerprint::Calculate(AAudioFile, why))
      puid = fingerprint::Lookup(*print, AOptions.AcoustIDKey, why);
    if (puid.isEmpty())
      AddToLog(QStringLiteral("No PUID for %1: %2").arg(AAudioFile, why), elWarning);
    AFile.SetPUID(puid);
  }
};

// Kinds 3 and 4: the tag blocks go from the files themselves, not from the caches.
class TTagAdjustDeleteTagsTask : public TTagAdjustTask
{
public:
  void AdjustTagsEx(TToolFileList &AList, const TTagActionObject &AAction, const TTagAdjustOptions &) override
  {
    QStringList files;
    AList.GetFileList(files);
    QList<TTagSaveError> errors;
    TTagDeleteManager::DeleteTags(files, DeleteKindsOf(AAction), errors);
  }
  void AdjustTags(const QStringList &AFiles, const TTagActionObject &AAction, const TTagAdjustOptions &,
                  QList<TTagSaveError> &AErrors) override
  {
    TTagDeleteManager::DeleteTags(AFiles, DeleteKindsOf(AAction), AErrors);
  }
};

} // namespace

// Translates an action into the set of tag blocks to remove. Removing all tags ignores
// ATagDeleteType; removing one tag raises the single flag that matches it. Another action kind or
// an unknown type raises no flag.
TTagDeleteKinds DeleteKindsOf(const TTagActionObject &AAction)
{
  if (AAction.Action == taaDeleteAllTags)
    return TTagDeleteKinds::All();
  TTagDeleteKinds kinds;
  if (AAction.Action != taaDeleteTag)
    return kinds;
  switch (AAction.ATagDeleteType) {
  case tadtID3v1: kinds.ID31 = true; break;
  case tadtID3v2: kinds.ID32 = true; break;
  case tadtLyrics3: kinds.L3 = true; break;
  case tadtAPE2: kinds.Ape2 = true; break;
  case tadtOgg: kinds.Ogg = true; break;
  case tadtWMA: kinds.WMA = true; break;
  case tadtWAV: kinds.Wav = true; break;
  default: break;
  }
  return kinds;
}

// Returns a field as text. The two dates come out as the bare year, 1998 as "1998", so the text
// actions can treat them like other fields; WriteActionField makes the way back. An unknown number
// gives an empty string.
QString ReadActionField(const TQWJAudioFile &AFile, uint8_t AField)
{
  if (AField == tfaRecordingDate)
    return QString::number(AFile.RecordingDate().Year);
  if (AField == tfaReleaseDate)
    return QString::number(AFile.ReleaseDate().Year);
  if (!IsTextActionField(AField))
    return QString();
  return (AFile.*kActionFields[AField].Get)();
}

void WriteActionField(TQWJAudioFile &AFile, uint8_t AField, const QString &AValue, bool AAutoSort)
{
  if (AField == tfaRecordingDate || AField == tfaReleaseDate) {
    bool ok = false;
    // Once its ends are trimmed, the whole text must be a number: " 2005 " gives 2005, while
    // "2005-06" or an empty text gives year 0.
    const qint32 year = AValue.trimmed().toInt(&ok);
    // The date is built anew from the year alone, so a month or day held before is not carried
    // over.
    const TQWJAudioFileDateRecord date = YearOnly(ok ? year : 0);
    if (AField == tfaRecordingDate)
      AFile.SetRecordingDate(date);
    else
      AFile.SetReleaseDate(date);
    return;
  }
  if (!IsTextActionField(AField))
    return;
  (AFile.*kActionFields[AField].Set)(AValue);
  if (!AAutoSort)
    return;
  // Only artist, title and album get a derived sort order. Other fields, the album artist among
  // them, leave the sort orders untouched.
  if (AField == tfaArtist)
    AFile.SetArtistSortOrder(ActionSortOrder(AValue));
  else if (AField == tfaTitle)
    AFile.SetTitleSortOrder(ActionSortOrder(AValue));
  else if (AField == tfaAlbum)
    AFile.SetAlbumSortOrder(ActionSortOrder(AValue));
}

void ClearActionField(TQWJAudioFile &AFile, uint8_t AField)
{
  const QString none;
  // What counts as empty depends on the field: texts get an empty string, dates and the track and
  // disc numbers -1, the rating 0, and quality and release type their undefined value. Lists such
  // as pictures have a clearing call of their own.
  switch (AField) {
  case tdfTitle: AFile.SetTitle(none); break;
  case tdfSubtitle: AFile.SetSubTitle(none); break;
  // The artist is held in two places, and both are emptied together so that no name is left in the
  // list of multiple artists.
  case tdfArtist:
    AFile.SetArtist(none);
    AFile.SetMultipleArtists(none);
    break;
  case tdfAlbumArtist: AFile.SetAlbumArtist(none); break;
  case tdfAlbum: AFile.SetAlbum(none); break;
  case tdfRemix: AFile.SetRemix(none); break;
  case tdfRecordingDate: AFile.SetRecordingDate(YearOnly(-1)); break;
  case tdfOriginalRecordingDate: AFile.SetOriginalRecordingDate(YearOnly(-1)); break;
  case tdfComment: AFile.SetComment(none); break;
  case tdfCurrentTrack: AFile.SetCurrentTrack(-1); break;
  case tdfTotalTracks: AFile.SetTotalTrack(-1); break;
  case tdfGenre: AFile.SetGenre(none); break;
  case tdfLyrics: AFile.SetLyrics(none); break;
  case tdfCurrentCD: AFile.SetCurrentCD(-1); break;
  case tdfTotalCD: AFile.SetTotalCD(-1); break;
  case tdfRating: AFile.SetRating(0); break;
  case tdfQuality: AFile.SetQuality(tqUndefined); break;
  case tdfReleaseType: AFile.SetReleaseType(rtUndefined); break;
  case tdfAlbumSortOrder: AFile.SetAlbumSortOrder(none); break;
  case tdfArtistSortOrder: AFile.SetArtistSortOrder(none); break;
  case tdfTitleSortOrder: AFile.SetTitleSortOrder(none); break;
  case tdfBandOrchestra: AFile.SetBandOrchestra(none); break;
  case tdfBiography: AFile.SetBiography(none); break;
  case tdfBPM: AFile.SetBPM(none); break;
  case tdfComposer: AFile.SetComposer(none); break;
  case tdfConductor: AFile.SetConductor(none); break;
  case tdfEncodedBy: AFile.SetEncodedBy(none); break;
  case tdfCopyright: AFile.SetCopyright(none); break;
  case tdfLyricist: AFile.SetLyricist(none); break;
  case tdfMood: AFile.SetMood(none); break;
  case tdfOriginalFilename: AFile.SetOriginalFilename(none); break;
  case tdfPreference: AFile.SetPreference(none); break;
  case tdfPublisher: AFile.SetPublisher(none); break;
  case tdfSituation: AFile.SetSituation(none); break;
  case tdfStudio: AFile.SetStudio(none); break;
  case tdfTempo: AFile.SetTempo(none); break;
  case tdfMedia: AFile.SetMedia(none); break;
  case tdfSoftwareSettings: AFile.SetSoftwareSettings(none); break;
  case tdfOriginalTitle: AFile.SetOriginalTitle(none); break;
  case tdfOriginalArtist: AFile.SetOriginalArtist(none); break;
  case tdfArtistURL: AFile.SetArtistURL(none); break;
  case tdfAudioFileURL: AFile.SetAudioFileURL(none); break;
  case tdfOriginalLyricist: AFile.SetOriginalLyricist(none); break;
  case tdfAlbumSubtitle: AFile.SetAlbumSubtitle(none); break;
  case tdfLanguage: AFile.SetLanguage(none); break;
  case tdfPartOfSeries: AFile.SetPartOfSeries(none); break;
  case tdfSubtracks: AFile.SetSubtracks(none); break;
  case tdfTaggingTime: AFile.SetTaggingTime(YearOnly(-1)); break;
  case tdfReleaseDate: AFile.SetReleaseDate(YearOnly(-1)); break;
  case tdfMultipleComments: AFile.ClearComments(true); break;
  case tdfCatalogNumber: AFile.SetCatalogNumber(none); break;
  case tdfContentGroupDescription: AFile.SetContentGroupDescription(none); break;
  case tdfCommercialURL: AFile.SetCommercialURL(none); break;
  case tdfRadioStationURL: AFile.SetRadioStationURL(none); break;
  case tdfPublisherURL: AFile.SetPublisherURL(none); break;
  case tdfInvolvedPeoples: AFile.SetTIPL(none); break;
  case tdfMusicianCreditsList: AFile.SetTMCL(none); break;
  case tdfOwner: AFile.SetOwner(none); break;
  case tdfProducedNotice: AFile.SetProducedNotice(none); break;
  case tdfAttachedPictures: AFile.ClearPictures(); break;
  case tdfISRC: AFile.SetISRC(none); break;
  case tdfPRIV: AFile.ClearPRIV(); break;
  case tdfObscure: AFile.SetObscure(0); break;
  case tdfCustom1:
  case tdfCustom2:
  case tdfCustom3:
  case tdfCustom4:
  // The distance from tdfCustom1 plus one is the custom field's number, so tdfCustom3 clears field
  // 3. This needs the five values to stay consecutive.
  case tdfCustom5: AFile.SetCustomTagField(AField - tdfCustom1 + 1, none); break;
  case tdfPUID: AFile.SetPUID(none); break;
  default: break; // tdfUndefined, tdfAlbumID and values beyond the list
  }
}

QString ReplaceActionText(const QString &AText, const QString &AFind, const QString &AReplace, bool ACaseSensitive)
{
  // With an empty search text QString::replace would insert the replacement around every
  // character, so the text is returned unchanged.
  if (AFind.isEmpty())
    return AText;
  QString result = AText;
  return result.replace(AFind, AReplace, ACaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// The base class can be used as it is: both of its forms do nothing, which is what an action kind
// without a task of its own amounts to.
void TTagAdjustTask::AdjustTagsEx(TToolFileList &, const TTagActionObject &, const TTagAdjustOptions &) {}

void TTagAdjustTask::AdjustTags(const QStringList &, const TTagActionObject &, const TTagAdjustOptions &,
                                QList<TTagSaveError> &)
{
}

// Never returns null, as unknown kinds get the plain base task. A new action kind needs a case
// here, or running it has no effect.
std::unique_ptr<TTagAdjustTask> CreateTagAdjustTask(uint8_t AAction)
{
  switch (AAction) {
  case taaAddField: return std::make_unique<TTagAdjustAddModifyTagsTask>();
  case taaDeleteField: return std::make_unique<TTagAdjustDeleteTagFieldTask>();
  // Both removals share one task, which tells them apart through DeleteKindsOf.
  case taaDeleteTag:
  case taaDeleteAllTags: return std::make_unique<TTagAdjustDeleteTagsTask>();
  case taaCapitalize: return std::make_unique<TTagAdjustCapitalizeTask>();
  case taaSwitchFields: return std::make_unique<TTagAdjustSwitchTagsTask>();
  case taaCopyID3v2ToID3v1: return std::make_unique<TTagAdjustCopyID3v2ToID3v1Task>();
  case taaCopyID3v1ToID3v2: return std::make_unique<TTagAdjustCopyID3v1ToID3v2Task>();
  case taaCopyField: return std::make_unique<TTagAdjustCopyFieldsTask>();
  case taaAppendToField: return std::make_unique<TTagAdjustAppendTextTask>();
  case taaReplaceText: return std::make_unique<TTagAdjustReplaceTextTask>();
  case taaAppendToFieldFromField: return std::make_unique<TTagAdjustAppendToFieldTask>();
  case taaCalculateBPM: return std::make_unique<TTagAdjustCalculateBPMTask>();
  case taaCalculatePUID: return std::make_unique<TTagAdjustCalculatePUIDTask>();
  default: return std::make_unique<TTagAdjustTask>();
  }
}

// Gives the cache form its starting point. Field tasks could fall back on the audio file without
// it, but TTagAdjustCopyID3v1ToID3v2Task passes over an item that has no ID3v1 cache.
void BuildActionTagCaches(TToolFileList &AList)
{
  for (int i = 0; i < AList.Count(); ++i) {
    // A new object for each file, so no field of one file can end up in the caches of the next.
    TQWJAudioFile file;
    // A file that cannot be loaded simply gets no caches; nothing is reported at this point.
    if (!file.LoadFromFile(AList.GetFilename(i)))
      continue;
    file.RemapTagContentsToID3v2();
    TContainedTags tags;
    file.GetTags(tags);
    file.SaveID3v2CacheAsFile(AList.GetID3v2CacheFilename(i));
    // The file's own ID3v1 values, not ones made from the other fields: copying ID3v1 to ID3v2 reads them, and
    // every change of a field makes the tag from the fields again.
    if (tags.ID3v1)
      file.SaveID3v1CacheAsFile(AList.GetID3v1CacheFilename(i), true);
  }
}

} // namespace tavrin
