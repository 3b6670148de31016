// Libraries, volumes and volume paths of the main data module.

#include "database/TavrinDataModule.h"

#include "core/files/FileVolumeList.h"
#include "foundation/JobList.h"
#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "database/DatabaseEnvironment.h"
#include "database/DatabaseSchema.h"
#include "database/LibraryServices.h"
#include "database/SQLIdLists.h"
#include "database/SQLPaths.h"

namespace tavrin {

namespace {

// Holds the one TLibraryServices object. Being a static inside a function, it is built on the
// first call, so no caller can reach it before it exists. It starts out null.
std::unique_ptr<TLibraryServices> &ServicesSlot()
{
  static std::unique_ptr<TLibraryServices> slot;
  return slot;
}

// Track rows of a volume go in id ranges of this size, so that no one statement holds the whole volume.
constexpr int kVolumeDeleteChunk = 5000;

// Whether a background job holds rows; tells the user so.
bool RefuseWhileJobsRun()
{
  if (!TJobList::GetInstance().HasRunningJobs())
    return false;
  // The translated text number 3 is preferred; the English sentence below steps in when the lookup
  // gives an empty string.
  QString text = TTavrinTranslationEngine::GetInstance().ActionDMString(3);
  if (text.isEmpty())
    text = QStringLiteral("There are jobs running. Please retry when the jobs are completed.");
  DatabaseUI().ShowMessage(TDatabaseMessageKind::Information, text);
  return true;
}

// Reads the whole column into a list before returning, so a caller may change the same table while
// walking the result, as DeleteLibrary does through DeleteVolume. No rows give an empty list.
QStringList FirstColumn(TAdoConnection &ACon, const QString &ASQL, const QVariantList &AValues = {})
{
  QStringList result;
  for (auto rs = ACon.Query(ASQL, AValues); !rs->Eof(); rs->MoveNext())
    result.append(rs->Field(0).toString());
  return result;
}

// The first field of the first row as a number, or ANone when there is no row.
int IntOr(TAdoConnection &ACon, const QString &ASQL, const QVariantList &AValues, int ANone)
{
  // Only an invalid value counts as "no row". A NULL field that arrives as a valid QVariant
  // becomes 0, not ANone.
  const QVariant v = ACon.Scalar(ASQL, AValues);
  return v.isValid() ? v.toInt() : ANone;
}

} // namespace

// Null until SetLibraryServices has been given an object, so test the pointer before each use, as
// the methods below do.
TLibraryServices *LibraryServices()
{
  return ServicesSlot().get();
}

// Takes ownership and destroys the object held before, so a pointer fetched earlier from
// LibraryServices must not be used afterwards. With null, CreateLibrary and CreateVolume return -1
// and deletions skip the artist summaries.
void SetLibraryServices(std::unique_ptr<TLibraryServices> AServices)
{
  ServicesSlot() = std::move(AServices);
}

TDatabaseType TTavrinDataModule::Engine() const
{
  return schema::EngineOf(FConnection);
}

// ---- Libraries ----

QString TTavrinDataModule::GetLibraryName(int ACollectionID)
{
  return FConnection.Scalar(QStringLiteral("SELECT LibraryName FROM tblLibraries WHERE library_id=?"), {ACollectionID})
      .toString();
}

// An unknown library gives 0, which cannot be told apart from a stored icon index of 0.
int TTavrinDataModule::GetLibraryIcon(int ACollectionID)
{
  return FConnection.Scalar(QStringLiteral("SELECT IconIndex FROM tblLibraries WHERE library_id=?"), {ACollectionID})
      .toInt();
}

void TTavrinDataModule::UpdateLibraryIcon(int ALibID, int AIcon)
{
  FConnection.Execute(QStringLiteral("UPDATE tblLibraries SET IconIndex=? WHERE library_id=?"), {AIcon, ALibID});
}

// An unknown name gives 0 here, while the other library id lookups below answer -1. Callers have
// to test for the right value.
int TTavrinDataModule::GetLibraryID(const QString &ALibraryName)
{
  return IntOr(FConnection, QStringLiteral("SELECT library_id FROM tblLibraries WHERE LibraryName=?"), {ALibraryName}, 0);
}

// Finds only libraries of type 0; a library of another type with the same name counts as not found
// and gives -1.
int TTavrinDataModule::GetLibraryIDAudioFiles(const QString &ALibraryName)
{
  if (ALibraryName.isEmpty())
    return -1;
  return IntOr(FConnection,
               QStringLiteral("SELECT Library_ID FROM tblLibraries WHERE (LibraryName=?) AND (LibraryType=0)"),
               {ALibraryName}, -1);
}

int TTavrinDataModule::GetLibraryIDByVolumeID(int AVolumeID)
{
  return IntOr(FConnection,
               QStringLiteral("SELECT tblLibraries.Library_ID FROM tblLibraries INNER JOIN tblVolumes ON "
                              "tblLibraries.Library_ID = tblVolumes.Library_ID WHERE (tblVolumes.Volume_ID=?)"),
               {AVolumeID}, -1);
}

int TTavrinDataModule::GetFirstLibraryID()
{
  return IntOr(FConnection, QStringLiteral("SELECT Library_ID FROM tblLibraries ORDER BY Library_ID LIMIT 1"), {}, -1);
}

void TTavrinDataModule::GetLibraries(int AType, QStringList &AResult)
{
  AResult.clear();
  AResult.append(FConnection.Scalar(QStringLiteral("SELECT LibraryName FROM tblLibraries WHERE LibraryType=?"), {AType})
                     .toString());
}

// Adds to whatever AResult already holds; a caller that wants only the libraries clears the list
// first.
void TTavrinDataModule::GetAllLibraries(QStringList &AResult)
{
  AResult.append(FirstColumn(FConnection, QStringLiteral("SELECT LibraryName FROM tblLibraries")));
}

// The service creates the library and hands back its name, and the id is then looked up by that
// name. An empty name means nothing was created and gives -1.
int TTavrinDataModule::CreateLibrary()
{
  const QString name = LibraryServices() ? LibraryServices()->CreateNewLibrary() : QString();
  if (name.isEmpty())
    return -1;
  FUpdateNeeded = true;
  return GetLibraryID(name);
}

// Deletes from the inside out: first each volume with its tracks, then the library row, so that no
// volume is left pointing at a deleted library. Nothing is touched when a job is running at the
// start.
bool TTavrinDataModule::DeleteLibrary(int ALibID)
{
  if (RefuseWhileJobsRun())
    return false;
  const QStringList volumes =
      FirstColumn(FConnection, QStringLiteral("SELECT Volume_ID FROM tblVolumes WHERE (Library_ID=?)"), {ALibID});
  // False holds back the artist summaries for each volume; they are updated once, after the
  // library row is gone.
  for (const QString &volume : volumes)
    DeleteVolume(volume.toInt(), false);
  FConnection.Execute(QStringLiteral("DELETE FROM tblLibraries WHERE (Library_ID=?)"), {ALibID});
  if (LibraryServices())
    LibraryServices()->UpdateAllArtistSummaries();
  FUpdateNeeded = true;
  return true;
}

// ---- Volumes ----

QString TTavrinDataModule::GetVolumeName(int AVolID)
{
  return GetVolumeName(FConnection, AVolID);
}

QString TTavrinDataModule::GetVolumeName(TAdoConnection &AConnection, int AVolID)
{
  return AConnection.Scalar(QStringLiteral("SELECT VolumeName FROM tblVolumes WHERE volume_id=?"), {AVolID}).toString();
}

QString TTavrinDataModule::GetVolumeName(int ALibID, int AVolID)
{
  return FConnection
      .Scalar(QStringLiteral("SELECT VolumeName FROM tblVolumes WHERE (Library_ID=?) AND (Volume_ID=?)"), {ALibID, AVolID})
      .toString();
}

// Answers with two values from one query: the name as the result and the id through AVolID. An
// unknown track gives an empty name and -1.
QString TTavrinDataModule::GetVolumeNameByDetailID(int ADetailID, int &AVolID)
{
  auto rs = FConnection.Query(QStringLiteral("SELECT tblVolumes.VolumeName, tblVolumes.Volume_id FROM tblVolumes INNER "
                                             "JOIN tblDetail ON tblVolumes.Volume_ID = tblDetail.Volume_ID WHERE "
                                             "(tblDetail.Detail_ID=?)"),
                              {ADetailID});
  if (rs->Eof()) {
    AVolID = -1;
    return QString();
  }
  AVolID = rs->Field(1).toInt();
  return rs->Field(0).toString();
}

// Has two different answers for failure: -1 when the library id itself is -1, and 0 when the
// library holds no volume of that name.
int TTavrinDataModule::GetVolumeID(int ALibraryID, const QString &AVolumeName)
{
  if (ALibraryID == -1)
    return -1;
  return IntOr(FConnection, QStringLiteral("SELECT volume_id FROM tblVolumes WHERE library_id=? AND VolumeName=?"),
               {ALibraryID, AVolumeName}, 0);
}

// The type of a volume is kept in its IconIndex column. Unlike the other lookups this one throws,
// both for an unknown volume and for a NULL type, so callers need no special value but must expect
// EAdoError.
int TTavrinDataModule::GetVolumeType(int AID)
{
  const QVariant icon = FConnection.Scalar(QStringLiteral("SELECT IconIndex FROM tblVolumes WHERE volume_id=?"), {AID});
  if (!icon.isValid() || icon.isNull())
    throw EAdoError(QStringLiteral("Volume %1 has no type").arg(AID));
  return icon.toInt();
}

bool TTavrinDataModule::VolumeExists(int AID)
{
  return FConnection.Scalar(QStringLiteral("SELECT volume_id FROM tblVolumes WHERE volume_id = ?"), {AID}).isValid();
}

// COUNT gives a row even when nothing matches, so an id that belongs to no volume is reported as
// empty too. Use VolumeExists to tell the two apart.
bool TTavrinDataModule::VolumeIsEmpty(int AID)
{
  return FConnection.Scalar(QStringLiteral("SELECT COUNT(detail_id) FROM tblDetail WHERE volume_id=?"), {AID}).toInt() == 0;
}

void TTavrinDataModule::GetAllVolumes(QStringList &AResult)
{
  AResult.append(FirstColumn(FConnection, QStringLiteral("SELECT VolumeName FROM tblVolumes")));
}

void TTavrinDataModule::GetAllVolumesInLibrary(int ALibID, QStringList &AResult, bool AClearList)
{
  if (AClearList)
    AResult.clear();
  AResult.append(FirstColumn(FConnection, QStringLiteral("SELECT VolumeName FROM tblVolumes WHERE library_id=?"), {ALibID}));
}

// Packs date and time into plain integers whose decimal digits read as yyyyMMdd and HHmmss.
// Leading zeros are lost in the number: 09:05:07 becomes "090507" and then 90507, so a reader must
// pad the time to six digits again.
void TTavrinDataModule::VolumeCreationStamp(const QDateTime &ANow, int &ADate, int &ATime)
{
  ADate = ANow.date().toString(QStringLiteral("yyyyMMdd")).toInt();
  ATime = ANow.time().toString(QStringLiteral("HHmmss")).toInt();
}

// Inserts the row directly, without the library services. A database error is logged, sets AError
// and gives -1 instead of reaching the caller.
int TTavrinDataModule::CreateNewVolume(int ALibraryID, const QString &AName, int AIcon, bool &AError)
{
  AError = false;
  int date = 0, time = 0;
  VolumeCreationStamp(QDateTime::currentDateTime(), date, time);
  try {
    FConnection.Execute(QStringLiteral("INSERT INTO tblVolumes (library_id, VolumeName, IconIndex, CreateDate, "
                                       "CreateTime) VALUES (?, ?, ?, ?, ?)"),
                        {ALibraryID, AName, AIcon, date, time});
  } catch (const Exception &e) {
    AddToLog(QStringLiteral("CreateNewVolume: ") + e.Message(), elError);
    AError = true;
    return -1;
  }
  // Must follow the insert at once on the same connection, since another insert in between would
  // change the id reported here.
  const qint64 id = FConnection.LastInsertId();
  return id > 0 ? int(id) : -1;
}

// Goes through the library services, which may set AError and change AIconIndex. CreateNewVolume
// above is the direct way in. Both an error and an empty name give -1 and leave FUpdateNeeded as
// it was.
int TTavrinDataModule::CreateVolume(int ALibraryID, int &AIconIndex, bool &AError)
{
  AError = false;
  const QString name = LibraryServices() ? LibraryServices()->CreateNewVolume(ALibraryID, AIconIndex, AError) : QString();
  if (AError || name.isEmpty())
    return -1;
  FUpdateNeeded = true;
  return GetVolumeID(ALibraryID, name);
}

// Makes sure there is a volume to return: in an empty database it creates a default library and a
// default volume in it. If a library exists without volumes, the new volume goes into the library
// with the lowest id. A failed volume insert shows as -1.
int TTavrinDataModule::GetFirstVolumeID()
{
  const int first = IntOr(FConnection, QStringLiteral("SELECT Volume_ID FROM tblVolumes ORDER BY Volume_ID LIMIT 1"), {}, -1);
  if (first != -1)
    return first;
  int library = GetFirstLibraryID();
  if (library == -1) {
    FConnection.Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName, LibraryType, IconIndex) VALUES (?, ?, ?)"),
                        {QStringLiteral("Default Library"), 0, 0});
    library = GetFirstLibraryID();
  }
  bool error = false;
  return CreateNewVolume(library, QStringLiteral("Default Volume"), 0, error);
}

void TTavrinDataModule::ChangeLibraryForVolume(int AVolumeID, int ANewLibID)
{
  FConnection.Execute(QStringLiteral("UPDATE tblVolumes SET Library_ID = ? WHERE Volume_ID = ?"), {ANewLibID, AVolumeID});
}

// Removes the tracks first and the volume row last, so an exception on the way leaves the volume
// in place and the deletion can be repeated. AUpdate is false when the caller updates the artist
// summaries itself, as DeleteLibrary does.
bool TTavrinDataModule::DeleteVolume(int AVolID, bool AUpdate)
{
  if (RefuseWhileJobsRun())
    return false;
  TTavrinSession &session = DbSession();
  session.SetBusy(true);
  // The destructor clears the busy state on every way out, including an exception from one of the
  // statements below.
  struct TBusyEnd
  {
    TTavrinSession &Session;
    ~TBusyEnd() { Session.SetBusy(false); }
  } busyEnd{session};
  // Max over no rows is NULL and becomes 0 here, which makes the loop below end before its first
  // statement.
  const int maxId =
      FConnection.Scalar(QStringLiteral("SELECT Max(Detail_ID) FROM tblDetail WHERE (volume_id=?)"), {AVolID}).toInt();
  // The bound climbs from 5000 in equal steps. With a highest id of 12000 the statements delete up
  // to 5000, 10000 and 15000, and the last one ends the loop because 15000 covers 12000. A volume
  // with only high ids gets some statements that delete nothing.
  for (int bound = kVolumeDeleteChunk; maxId > 0; bound += kVolumeDeleteChunk) {
    FConnection.Execute(QStringLiteral("DELETE FROM tblDetail WHERE (volume_id=?) AND Detail_ID <= ?"), {AVolID, bound});
    if (bound >= maxId)
      break;
  }
  FConnection.Execute(QStringLiteral("DELETE FROM tblVolumes WHERE (volume_id=?)"), {AVolID});
  FUpdateNeeded = true;
  if (AUpdate && LibraryServices())
    LibraryServices()->UpdateAllArtistSummaries();
  return true;
}

// ---- Tracks and volumes ----

void TTavrinDataModule::ChangeVolumeForItem(int AID, int ANewVolumeID)
{
  FConnection.Execute(QStringLiteral("UPDATE tblDetail SET volume_id=? WHERE detail_id=?"), {ANewVolumeID, AID});
}

// FileIs supplies both the condition and its values. The new volume id has to come first in the
// value list, because its placeholder stands before those of the condition.
void TTavrinDataModule::ChangeVolumeForItemByFilename(const QString &AFilename, int ANewVolumeID)
{
  const TSQLCondition file = sqlpaths::FileIs(Engine(), QStringLiteral("path"), QStringLiteral("filename"), AFilename);
  FConnection.Execute(QStringLiteral("UPDATE tblDetail SET volume_id = ? WHERE ") + file.SQL,
                      QVariantList{ANewVolumeID} + file.Values);
}

// Each piece of the id list is a statement of its own. A piece that fails is logged and the others
// still run, so a call can move part of the tracks without telling its caller.
void TTavrinDataModule::MoveItemsToVolume(int AVolumeID, const QString &ADetailString)
{
  for (const QString &piece : sqlids::Pieces(ADetailString, 1000)) {
    try {
      FConnection.Execute(QStringLiteral("UPDATE tblDetail SET volume_id = ? WHERE detail_id IN (%1)").arg(piece), {AVolumeID});
    } catch (const Exception &e) {
      AddToLog(QStringLiteral("MoveItemsToVolume: ") + e.Message(), elError);
    }
  }
}

// When the tracks of one folder belong to several volumes, the first row returned decides. A
// folder without tracks gives -1.
int TTavrinDataModule::GetVolumeIDForPath(const QString &APath)
{
  const TSQLCondition folder = sqlpaths::FolderIs(Engine(), QStringLiteral("path"), APath);
  return IntOr(FConnection, QStringLiteral("SELECT DISTINCT Volume_ID FROM tblDetail WHERE ") + folder.SQL, folder.Values, -1);
}

// ---- Volume paths ----

void TTavrinDataModule::AddVolumePath(int AVolID, const QString &APath)
{
  AddVolumePath(FConnection, AVolID, APath);
}

// The path is stored with a trailing slash, the form in which the readers below hand it out.
void TTavrinDataModule::AddVolumePath(TAdoConnection &AConnection, int AVolID, const QString &APath)
{
  AConnection.Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (?, ?)"),
                      {AVolID, paths::WithTrailingSlash(APath)});
}

void TTavrinDataModule::GetVolumePaths(TFileVolumeList &AList)
{
  GetVolumePaths(FConnection, AList);
}

// Replaces the content of AList. The slash is added on reading as well, so rows stored without one
// come out in the same form.
void TTavrinDataModule::GetVolumePaths(TAdoConnection &AConnection, TFileVolumeList &AList)
{
  AList.Clear();
  for (auto rs = AConnection.Query(QStringLiteral("SELECT volume_id, path FROM tblVolumePaths")); !rs->Eof(); rs->MoveNext())
    AList.AddItem(paths::WithTrailingSlash(rs->Field(1).toString()), rs->Field(0).toInt(), true);
}

void TTavrinDataModule::GetVolumePaths(QStringList &AList, int AVolumeID)
{
  AList.clear();
  for (const QString &path :
       FirstColumn(FConnection, QStringLiteral("SELECT path FROM tblVolumePaths WHERE volume_id = ?"), {AVolumeID}))
    AList.append(paths::WithTrailingSlash(path));
}

// Fills the list with the root folders of the volume, not with single files. FindAllRootPaths
// reduces the stored paths to roots before they are added.
void TTavrinDataModule::GetFilesForVolume(int AVolumeID, TFileVolumeList &AList)
{
  AList.Clear();
  QStringList folders, roots;
  GetVolumePaths(folders, AVolumeID);
  TQWJClassHelper::FindAllRootPaths(folders, roots);
  for (const QString &root : roots)
    AList.AddItem(root, AVolumeID, true);
}

} // namespace tavrin
