#include "services/playlists/NowPlayingList.h"

#include "foundation/IntegerList.h"
#include "core/helpers/QWJClassHelper.h"
#include "foundation/Paths.h"
#include "core/settings/TavrinSession.h"
#include "core/global/Z9Global.h"
#include "database/DatabaseCommandHelper.h"

#include <QSet>
#include <QFileInfo>

#include <algorithm>

namespace tavrin {

bool TPLSEntryItem::IsEqual(const TPLSEntryItem &AItem) const
{
  return DatabaseID == AItem.DatabaseID && Filename == AItem.Filename && Length == AItem.Length &&
         Artist == AItem.Artist && Title == AItem.Title && Rating == AItem.Rating && Genre == AItem.Genre &&
         BPM == AItem.BPM && Album == AItem.Album && Situation == AItem.Situation &&
         RecordingYear == AItem.RecordingYear && ReleaseYear == AItem.ReleaseYear &&
         Popularity == AItem.Popularity && Mood == AItem.Mood;
}

// A track gone from the library, or a database that cannot be read, leaves the entry's details as they were.
bool TPLSEntryItem::ReadFromLibrary(int32_t ADetailID, TPlayEntryDetails &ADetails)
{
  TAdoConnection *connection = TDatabaseCommandHelper::MainConnection();
  if (!connection)
    return false;
  bool found = false;
  try {
    TTavrinDataModule::GetPlayEntryDetailsByDetailID(*connection, ADetailID, ADetails, &found);
  } catch (const Exception &) {
    return false;
  }
  return found;
}

void TPLSEntryItem::Refresh(bool ARefreshInfo, const TPlayEntryDetailsReader &AReader)
{
  if (TQWJClassHelper::IsStream(Filename)) {
    Exists = true;
    return;
  }
  Exists = paths::IsRegularFile(Filename);
  if (DatabaseID == -1 || !ARefreshInfo)
    return;
  TPlayEntryDetails d;
  if (!(AReader ? AReader(DatabaseID, d) : ReadFromLibrary(DatabaseID, d)))
    return;
  Artist = d.Artist;
  Title = d.Title;
  Length = d.Length;
  Rating = uint8_t(d.Rating);
  Genre = d.Genre;
  BPM = d.BPM;
  Album = d.Album;
  ReleaseYear = d.ReleaseYear;
  RecordingYear = d.RecordingYear;
  Popularity = d.Popularity;
  Mood = d.Mood;
  Situation = d.Situation;
}

TNowPlayingList::TNowPlayingList(TTavrinSession *ASession) : FSession(ASession)
{
  FNullItem.Exists = false;
}

TNowPlayingList::~TNowPlayingList() = default;

TTavrinSession *TNowPlayingList::Session() const
{
  return FSession ? FSession : TTavrinSession::GetInstance();
}

std::mt19937 &TNowPlayingList::RandomGenerator()
{
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

void TNowPlayingList::UnlinkDatabaseItems(const TIntegerList &AIDList)
{
  for (auto &e : FEntryList)
    if (AIDList.IndexOf(e->DatabaseID) >= 0)
      e->DatabaseID = -1;
}

bool TNowPlayingList::EntryExistsBelowThePlayedItem(int32_t AID) const
{
  for (int i = std::max(FActiveIndex, 0); i < EntryCount(); ++i)
    if (FEntryList[size_t(i)]->DatabaseID == AID)
      return true;
  return false;
}

bool TNowPlayingList::EntryExistsAboveThePlayedItem(int32_t AID) const
{
  if (FActiveIndex <= 0)
    return false;
  for (int i = std::max(0, FActiveIndex - 40); i < FActiveIndex && i < EntryCount(); ++i)
    if (FEntryList[size_t(i)]->DatabaseID == AID)
      return true;
  return false;
}

void TNowPlayingList::Clear()
{
  FEntryList.clear();
  FActiveIndex = -1;
  FNextID = -1;
}

void TNowPlayingList::AddCopy(const TPLSEntryItem &AItem)
{
  auto copy = std::make_unique<TPLSEntryItem>();
  copy->Assign(AItem);
  FEntryList.push_back(std::move(copy));
}

void TNowPlayingList::AddObject(std::unique_ptr<TPLSEntryItem> AItem)
{
  if (AItem)
    FEntryList.push_back(std::move(AItem));
}

std::unique_ptr<TPLSEntryItem> TNowPlayingList::MakeEntry(int32_t AID, const QString &AFilename, uint32_t ALength,
                                                          const QString &AArtist, const QString &ATitle,
                                                          uint8_t ARating, int32_t ABPM, const QString &AAlbum,
                                                          const QString &AGenre, int32_t AReleaseYear,
                                                          int32_t ARecordingYear, int32_t APopularity,
                                                          const QString &AMood, const QString &ASituation) const
{
  auto e = std::make_unique<TPLSEntryItem>();
  e->DatabaseID = AID;
  e->Filename = AFilename;
  e->Length = ALength;
  e->Artist = AArtist;
  e->Title = ATitle.isEmpty() ? QFileInfo(AFilename).fileName() : ATitle;
  e->Rating = ARating;
  e->BPM = ABPM;
  e->Album = AAlbum;
  e->Genre = AGenre;
  e->ReleaseYear = AReleaseYear;
  e->RecordingYear = ARecordingYear;
  e->Popularity = APopularity;
  e->Mood = AMood;
  e->Situation = ASituation;
  e->IndexID = TQWJClassHelper::GetNewGUID();
  e->Exists = true;
  return e;
}

void TNowPlayingList::AddEntry(int32_t AID, const QString &AFilename, uint32_t ALength, const QString &AArtist,
                               const QString &ATitle, uint8_t ARating, int32_t ABPM, const QString &AAlbum,
                               const QString &AGenre, int32_t AReleaseYear, int32_t ARecordingYear,
                               int32_t APopularity, const QString &AMood, const QString &ASituation)
{
  FEntryList.push_back(MakeEntry(AID, AFilename, ALength, AArtist, ATitle, ARating, ABPM, AAlbum, AGenre,
                                 AReleaseYear, ARecordingYear, APopularity, AMood, ASituation));
}

void TNowPlayingList::InsertEntry(int APosition, int32_t AID, const QString &AFilename, uint32_t ALength,
                                  const QString &AArtist, const QString &ATitle, uint8_t ARating, int32_t ABPM,
                                  const QString &AAlbum, const QString &AGenre, int32_t AReleaseYear,
                                  int32_t ARecordingYear, int32_t APopularity, const QString &AMood,
                                  const QString &ASituation)
{
  auto e = MakeEntry(AID, AFilename, ALength, AArtist, ATitle, ARating, ABPM, AAlbum, AGenre, AReleaseYear,
                     ARecordingYear, APopularity, AMood, ASituation);
  const int at = std::clamp(APosition, 0, EntryCount());
  FEntryList.insert(FEntryList.begin() + at, std::move(e));
}

void TNowPlayingList::ResetDatabaseIDForActiveItem()
{
  if (TPLSEntryItem *e = ActiveEntry())
    e->DatabaseID = -1;
}

void TNowPlayingList::DeleteItemByIndexID(const QString &AID)
{
  const int i = FindIndexID(AID);
  if (i >= 0)
    FEntryList.erase(FEntryList.begin() + i);
}

void TNowPlayingList::SyncActiveIndex(const TPLSEntryItem *AItem)
{
  if (!AItem) {
    FActiveIndex = -1;
    FNextID = -1;
    return;
  }
  FActiveIndex = FindIndexID(AItem->IndexID);
}

void TNowPlayingList::UpdateRatingByFilename(const QString &AFilename, uint8_t ARating)
{
  for (auto &e : FEntryList)
    if (e->Filename == AFilename)
      e->Rating = ARating;
}

int TNowPlayingList::SetRatingOfFiles(const QStringList &AFilenames, uint8_t ARating)
{
  QSet<QString> files;
  for (const QString &file : AFilenames)
    files.insert(file.toCaseFolded());
  int count = 0;
  for (auto &e : FEntryList)
    if (files.contains(e->Filename.toCaseFolded())) {
      e->Rating = ARating;
      ++count;
    }
  return count;
}

void TNowPlayingList::UpdateGenreByFilename(const QString &AFilename, const QString &AGenre)
{
  for (auto &e : FEntryList)
    if (e->Filename == AFilename)
      e->Genre = AGenre;
}

int TNowPlayingList::RenameFiles(const QHash<QString, QString> &AOldToNew)
{
  int changed = 0;
  for (auto &e : FEntryList) {
    const auto found = AOldToNew.constFind(e->Filename);
    if (found == AOldToNew.constEnd())
      continue;
    e->Filename = *found;
    e->Exists = true;
    ++changed;
  }
  return changed;
}

void TNowPlayingList::RefreshNowPlayingList(bool ARereadInformation, const TPlayEntryDetailsReader &AReader)
{
  for (auto &e : FEntryList)
    e->Refresh(ARereadInformation, AReader);
}

void TNowPlayingList::SetActiveIndex(int AValue)
{
  if (Session()->WinampInUse()) {
    Session()->SetWinampTrackNumber(AValue <= 0 ? 0 : AValue + 1);
    return;
  }
  FActiveIndex = AValue;
  if (AValue >= EntryCount()) {
    ResetPosition();
    return;
  }
  FNextID = AValue + 1 < EntryCount() && AValue + 1 >= 0 ? FEntryList[size_t(AValue + 1)]->DatabaseID : -1;
}

void TNowPlayingList::ResetPosition()
{
  if (FEntryList.empty()) {
    FActiveIndex = -1;
    FNextID = -1;
    return;
  }
  FActiveIndex = 0;
  FNextID = EntryCount() > 1 ? FEntryList[1]->DatabaseID : -1;
}

bool TNowPlayingList::IsPlayable(TPLSEntryItem &AEntry) const
{
  if (!AEntry.Exists)
    return false;
  if (TQWJClassHelper::IsStream(AEntry.Filename) || paths::IsRegularFile(AEntry.Filename))
    return true;
  AEntry.Exists = false;
  return false;
}

void TNowPlayingList::Next()
{
  for (int i = FActiveIndex + 1; i < EntryCount(); ++i)
    if (IsPlayable(*FEntryList[size_t(i)])) {
      SetActiveIndex(i);
      return;
    }
  FActiveIndex = -1;
}

void TNowPlayingList::Previous()
{
  for (int i = FActiveIndex - 1; i >= 0; --i)
    if (i < EntryCount() && IsPlayable(*FEntryList[size_t(i)])) {
      SetActiveIndex(i);
      return;
    }
  FActiveIndex = -1;
}

QString TNowPlayingList::GetNextFilename()
{
  TTavrinSession *s = Session();
  s->SetAutoEnqueueForceFirstTrack(false);
  s->SetAutoEnqueueNoMoreTracks(false);
  if (FActiveIndex == EntryCount() - 1) {
    if (s->RepeatActive()) {
      s->SetAutoEnqueueForceFirstTrack(true);
      return FEntryList.empty() ? QString() : FEntryList.front()->Filename;
    }
    s->SetAutoEnqueueNoMoreTracks(true);
    return QString();
  }
  for (int i = std::max(FActiveIndex + 1, 0); i < EntryCount(); ++i)
    if (IsPlayable(*FEntryList[size_t(i)]))
      return FEntryList[size_t(i)]->Filename;
  return QString();
}

QString TNowPlayingList::GetPreviousFilename()
{
  for (int i = std::min(FActiveIndex, EntryCount()) - 1; i >= 0; --i)
    if (IsPlayable(*FEntryList[size_t(i)]))
      return FEntryList[size_t(i)]->Filename;
  return QString();
}

void TNowPlayingList::MarkFileMissing(const QString &AFilename)
{
  for (auto &e : FEntryList)
    if (e->Filename == AFilename)
      e->Exists = false;
}

void TNowPlayingList::Randomize()
{
  const TPLSEntryItem *active = ActiveEntry();
  std::mt19937 &rng = RandomGenerator();
  // Fisher-Yates: every order equally likely.
  for (size_t i = FEntryList.size(); i > 1; --i) {
    std::uniform_int_distribution<size_t> pick(0, i - 1);
    std::swap(FEntryList[i - 1], FEntryList[pick(rng)]);
  }
  if (!active) {
    SyncActiveIndex(nullptr);
    return;
  }
  // The active entry goes first, found by its address (its key is unique, so this is the entry the key names).
  const auto at = std::find_if(FEntryList.begin(), FEntryList.end(), [active](const auto &e) { return e.get() == active; });
  std::rotate(FEntryList.begin(), at, at + 1);
  FActiveIndex = 0;
}

TPLSEntryItem *TNowPlayingList::GetEntry(int AIndex)
{
  return AIndex >= 0 && AIndex < EntryCount() ? FEntryList[size_t(AIndex)].get() : &FNullItem;
}

const TPLSEntryItem *TNowPlayingList::GetEntry(int AIndex) const
{
  return AIndex >= 0 && AIndex < EntryCount() ? FEntryList[size_t(AIndex)].get() : &FNullItem;
}

int TNowPlayingList::FindIndexID(const QString &AID) const
{
  for (int i = 0; i < EntryCount(); ++i)
    if (FEntryList[size_t(i)]->IndexID == AID)
      return i;
  return -1;
}

TPLSEntryItem *TNowPlayingList::ActiveEntry()
{
  return FActiveIndex >= 0 && FActiveIndex < EntryCount() ? FEntryList[size_t(FActiveIndex)].get() : nullptr;
}

int32_t TNowPlayingList::ActiveID() const
{
  if (Session()->WinampInUse())
    return WinampActiveID ? WinampActiveID() : -1;
  if (FActiveIndex < 0 || FActiveIndex >= EntryCount())
    return -1;
  return FEntryList[size_t(FActiveIndex)]->DatabaseID;
}

int TNowPlayingList::NextIndex() const
{
  if (FActiveIndex == EntryCount() - 1)
    return -1;
  return FActiveIndex < 0 ? (FEntryList.empty() ? -1 : 0) : FActiveIndex + 1;
}

int TNowPlayingList::PreviousIndex() const
{
  return FActiveIndex > 0 ? FActiveIndex - 1 : -1;
}

QString TNowPlayingList::TotalLength() const
{
  int64_t total = 0;
  for (const auto &e : FEntryList)
    total += int64_t(e->Length);
  return TQWJClassHelper::FormatTime(total, true);
}

} // namespace tavrin
