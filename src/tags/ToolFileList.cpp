/*
 * Holds an ordered list of audio files, each entry tying a file name and database id to the base
 * name of its tag cache files in the list's temporary folder. Beside the entries, FKeys counts how
 * often each pair of file name and id occurs, which lets ContainsFile answer without a walk
 * through the list. The two must change together: entries come in through Remember and go out
 * through Forget, or both containers are cleared at once. Questions and warnings for the user go
 * through a replaceable interface that stays silent until one is registered.
 */
#include "tags/ToolFileList.h"

#include "foundation/Errors.h"
#include "foundation/Paths.h"
#include "foundation/QWJClassHelperBase.h"
#include "foundation/TagSessionValues.h"
#include "foundation/UserFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace tavrin {

namespace {

// The default: nothing shown, nothing written without asking.
class TSilentToolFileListUI : public TToolFileListUserInterface
{
public:
  void ShowWMAWarning() override {}
  bool ConfirmFoldersWithoutWriteAccess(const QStringList &) override { return false; }
};

std::unique_ptr<TToolFileListUserInterface> &ToolFileListUISlot()
{
  static std::unique_ptr<TToolFileListUserInterface> ui;
  return ui;
}

std::unique_ptr<TFileListItemEx> MakeItem(const QString &oldName, const QString &name, const QString &cacheName,
                                          int id, bool modified, bool exists, bool copyOriginal)
{
  auto item = std::make_unique<TFileListItemEx>();
  item->OldFilename = oldName;
  item->Filename = name;
  item->CacheFilename = cacheName;
  item->DatabaseID = id;
  item->Modified = modified;
  item->Exists = exists;
  item->CopyOriginalContents = copyOriginal;
  return item;
}

// The copy keeps the cache name, so it refers to the same cache files as its source. A field added
// to the item type must be carried over here as well, or CopyFrom and AddFrom lose it.
std::unique_ptr<TFileListItemEx> CopyOf(const TFileListItemEx &source)
{
  // The new volume fields stay behind: they belong to the move that filled them.
  auto item = MakeItem(source.OldFilename, source.Filename, source.CacheFilename, source.DatabaseID, source.Modified,
                       source.Exists, source.CopyOriginalContents);
  item->ForceClearWAVIntergerTags = source.ForceClearWAVIntergerTags;
  return item;
}

} // namespace

TToolFileListUserInterface &ToolFileListUI()
{
  static TSilentToolFileListUI silent;
  // With no interface registered, or after nullptr was set, the silent one answers. A reference
  // obtained earlier must not be kept across SetToolFileListUserInterface, which destroys the
  // replaced object.
  return ToolFileListUISlot() ? *ToolFileListUISlot() : silent;
}

void SetToolFileListUserInterface(std::unique_ptr<TToolFileListUserInterface> AInterface)
{
  ToolFileListUISlot() = std::move(AInterface);
}

TToolFileList::TToolFileList() : TToolFileList(TempFolder())
{
}

TToolFileList::TToolFileList(const QString &ATempDir)
  : FTempDir(paths::WithTrailingSlash(ATempDir))
{
}

void TToolFileList::CheckIndex(int Index) const
{
  if (Index < 0 || Index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

const TFileListItemEx &TToolFileList::GetItem(int Index) const
{
  CheckIndex(Index);
  return *FItemList[size_t(Index)];
}

// Writable access for the class itself. A change of Filename or DatabaseID through it must stand
// between Forget and Remember, because both form the key.
TFileListItemEx &TToolFileList::Item(int Index)
{
  CheckIndex(Index);
  return *FItemList[size_t(Index)];
}

void TToolFileList::Remember(const TFileListItemEx &AItem)
{
  // A missing key starts at zero. The same pair added twice through AddFileEx counts 2, so
  // deleting one entry leaves 1 and ContainsFile still says true.
  ++FKeys[TFileKey(AItem.Filename, AItem.DatabaseID)];
}

// Must run while the item still has the name and id it was remembered with, and before it is
// destroyed.
void TToolFileList::Forget(const TFileListItemEx &AItem)
{
  const auto key = FKeys.find(TFileKey(AItem.Filename, AItem.DatabaseID));
  Q_ASSERT(key != FKeys.end());
  if (--key.value() == 0)
    FKeys.erase(key);
}

QString TToolFileList::CachePath(int Index, const char *ext) const
{
  return FTempDir + GetItem(Index).CacheFilename + QLatin1String(ext);
}

int64_t TToolFileList::SizeInKilobytes() const
{
  int64_t total = 0;
  for (const auto &item : FItemList)
    total += TQWJClassHelperBase::GetFileSize(item->Filename);
  // Divided once at the end so that small files count: three of 700 bytes give 2100 / 1024 = 2,
  // where dividing each would give 0.
  return total / 1024;
}

void TToolFileList::AddFile(const QString &AFilename, int ADBID, bool ACopyOriginal)
{
  // Only the same name with the same id is a duplicate; the same file under another id is added.
  if (ContainsFile(AFilename, ADBID))
    return;
  if (!TagSessionValues().WMAManagerAvailable() && TQWJClassHelperBase::IsWMAFile(AFilename)) {
    if (!FWMAWarningShown)
      ToolFileListUI().ShowWMAWarning();
    // One warning serves a whole batch of refused files; ClearList arms it again.
    FWMAWarningShown = true;
    return;
  }
  AddItem(MakeItem(QString(), AFilename, TQWJClassHelperBase::GetNewGUID(), ADBID, false,
                   QFileInfo::exists(AFilename), ACopyOriginal));
}

// Takes the entry as given: unlike AddFile it neither looks for duplicates nor refuses WMA files,
// and the caller supplies the cache name and the Exists flag.
void TToolFileList::AddFileEx(const QString &AOldFilename, const QString &AFilename, const QString &ACacheName,
                              int ADatabaseID, bool AModified, bool AExists, bool ACopyOriginal)
{
  AddItem(MakeItem(AOldFilename, AFilename, ACacheName, ADatabaseID, AModified, AExists, ACopyOriginal));
}

void TToolFileList::InsertItem(const QString &AOldFilename, const QString &AFilename, const QString &ACacheName,
                               int ADatabaseID, bool AModified, bool AExists, bool ACopyOriginal, int AIndex)
{
  // An index equal to Count() is allowed here and appends, which CheckIndex would refuse.
  if (AIndex < 0 || AIndex > Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  auto item = MakeItem(AOldFilename, AFilename, ACacheName, ADatabaseID, AModified, AExists, ACopyOriginal);
  // Counted before the move, which leaves the pointer empty.
  Remember(*item);
  FItemList.insert(FItemList.begin() + AIndex, std::move(item));
}

void TToolFileList::AddItem(std::unique_ptr<TFileListItemEx> AItem)
{
  Remember(*AItem);
  FItemList.push_back(std::move(AItem));
}

void TToolFileList::CopyFromItem(const TFileListItemEx &AItem)
{
  AddItem(CopyOf(AItem));
}

void TToolFileList::CopyFrom(const TToolFileList &AFileList, bool AOnlyModified)
{
  // Copying onto itself must not reach the clearing below, which would destroy the source; only
  // the filter is applied.
  if (&AFileList == this) {
    if (AOnlyModified) {
      // The keys are released first, while the unmodified items still exist to name them.
      for (const auto &item : FItemList)
        if (!item->Modified)
          Forget(*item);
      std::erase_if(FItemList, [](const auto &item) { return !item->Modified; });
    }
    return;
  }
  // The temporary folder is not taken over, so copied cache names resolve in this list's own
  // folder. Both lists need the same folder for the copies to find their caches.
  FItemList.clear();
  FKeys.clear();
  for (const auto &item : AFileList.FItemList)
    if (!AOnlyModified || item->Modified)
      CopyFromItem(*item);
}

void TToolFileList::AddFrom(const TToolFileList &AFileList)
{
  const size_t count = AFileList.FItemList.size(); // the list may be this one
  // Goes by index up to the count taken beforehand: appending to the same list can invalidate
  // iterators and would otherwise never end. A list of 3 added to itself ends with 6.
  for (size_t i = 0; i < count; ++i)
    CopyFromItem(*AFileList.FItemList[i]);
}

void TToolFileList::ClearList()
{
  FItemList.clear();
  FKeys.clear();
  FWMAWarningShown = false;
}

// Removes the entry only; the audio file and its caches stay on disk. A bad index throws before
// anything has changed.
void TToolFileList::DeleteFile(int AIndex)
{
  Forget(GetItem(AIndex));
  FItemList.erase(FItemList.begin() + AIndex);
}

void TToolFileList::MoveUp(int AIndex)
{
  CheckIndex(AIndex);
  // Throws for the first entry, which has no place above it. The swap needs no change to FKeys,
  // since order is not part of the key.
  CheckIndex(AIndex - 1);
  std::swap(FItemList[size_t(AIndex)], FItemList[size_t(AIndex - 1)]);
}

void TToolFileList::MoveDown(int AIndex)
{
  CheckIndex(AIndex);
  CheckIndex(AIndex + 1);
  std::swap(FItemList[size_t(AIndex)], FItemList[size_t(AIndex + 1)]);
}

QString TToolFileList::GetFilePathFromList(int AIndex) const
{
  return TQWJClassHelperBase::ExtractFilePath(GetItem(AIndex).Filename);
}

void TToolFileList::UpdateFilename(int AIndex, const QString &ANewName)
{
  TFileListItemEx &item = Item(AIndex);
  // The old name's count has to go before the name is overwritten, or Forget would look for the
  // new one.
  Forget(item);
  item.Filename = ANewName;
  Remember(item);
}

void TToolFileList::UpdateFilenames(int AIndex, const QString &AOldFilename, const QString &ANewFilename)
{
  UpdateFilename(AIndex, ANewFilename);
  // OldFilename is not part of the key and can be set directly.
  Item(AIndex).OldFilename = AOldFilename;
}

// Searches the old names, not the current ones. Entries from AddFile have an empty old name until
// UpdateFilenames sets it. The first match wins; -1 means none.
int TToolFileList::FindIndexByFileName(const QString &AFilename) const
{
  for (int i = 0; i < Count(); ++i)
    if (FItemList[size_t(i)]->OldFilename == AFilename)
      return i;
  return -1;
}

// Goes by the current name alone, so of several entries with different ids the first is returned.
int TToolFileList::FindIndexByNewFileName(const QString &AFilename) const
{
  for (int i = 0; i < Count(); ++i)
    if (FItemList[size_t(i)]->Filename == AFilename)
      return i;
  return -1;
}

bool TToolFileList::ContainsFile(const QString &AFilename, int ADatabaseID) const
{
  return FKeys.contains(TFileKey(AFilename, ADatabaseID));
}

void TToolFileList::GetFileList(QStringList &AList) const
{
  AList.clear();
  for (const auto &item : FItemList)
    AList.append(item->Filename);
}

void TToolFileList::GetIDList(TIntegerList &AList) const
{
  AList.Clear();
  for (const auto &item : FItemList)
    AList.Add(item->DatabaseID);
}

QList<int> TToolFileList::GetDatabaseIDList() const
{
  QList<int> ids;
  for (const auto &item : FItemList)
    ids.append(item->DatabaseID);
  return ids;
}

QString TToolFileList::GetIDListAsString() const
{
  QStringList ids;
  for (const auto &item : FItemList)
    ids.append(QString::number(item->DatabaseID));
  // Ids 3, -1 and 7 give "3,-1,7"; an empty list gives empty text.
  return ids.join(QLatin1Char(','));
}

QString TToolFileList::GetFileListAsString() const
{
  QString text;
  for (const auto &item : FItemList)
    text += item->Filename + QStringLiteral("\r\n");
  // Drops the line break after the last name: files a and b give "a\r\nb".
  while (!text.isEmpty() && text.back().isSpace())
    text.chop(1);
  return text;
}

void TToolFileList::GetDistinctPaths(QStringList &AList) const
{
  AList.clear();
  for (const auto &item : FItemList) {
    const QString folder = TQWJClassHelperBase::ExtractFilePath(item->Filename);
    // Folders keep the order of their first appearance in the list.
    if (!AList.contains(folder))
      AList.append(folder);
  }
}

void TToolFileList::DebugToFile(const QString &AFilename) const
{
  QFile file(AFilename);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(AFilename, file.errorString()));
  for (const auto &item : FItemList)
    file.write(QStringLiteral("%1 - %2\n").arg(item->Filename).arg(item->DatabaseID).toUtf8());
}

void TToolFileList::UACCheckUniqueFolders(bool &AContinue) const
{
  // Offline mode, or no folder that fails the test, lets the caller go on without a question.
  AContinue = true;
  if (TagSessionValues().OfflineMode())
    return;
  QStringList folders, notWritable;
  GetDistinctPaths(folders);
  for (const QString &folder : std::as_const(folders)) {
    // Folders that do not exist are passed over and not reported as unwritable.
    if (!QFileInfo(folder).isDir())
      continue;
    // A new file of a name of its own, created exclusively, so that nothing of the user's is replaced.
    QTemporaryFile probe(folder + QStringLiteral(".tavrin-write-test-XXXXXX"));
    // Creating a file tests what the system really permits; the probe is removed when it goes out
    // of scope at the end of each turn.
    if (!probe.open())
      notWritable.append(folder);
  }
  if (notWritable.isEmpty())
    return;
  // The silent default answers false, so without a registered interface an unwritable folder stops
  // the caller.
  AContinue = ToolFileListUI().ConfirmFoldersWithoutWriteAccess(notWritable);
}

} // namespace tavrin
