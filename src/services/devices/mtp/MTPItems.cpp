/*
 * Answers questions over lists of player items by linear search, the first match winning, and
 * takes "/" paths apart. Only GetFullPath talks to the player.
 */
#include "MTPItems.h"

namespace tavrin {

namespace {
bool SamePath(const QString &A, const QString &B) { return A.toUpper() == B.toUpper(); }
} // namespace

TMTPBrowserRow TMTPHelper::MapObjectToData(const mtp::TMTPObject &AObject)
{
  TMTPBrowserRow row;
  row.IsFolder = AObject.IsFolder;
  row.Name = AObject.Name;
  row.DisplayName = AObject.DisplayName.isEmpty() ? AObject.Name : AObject.DisplayName;
  row.ObjectID = AObject.ID;
  row.Level = AObject.Level;
  row.Size = AObject.Size;
  row.Initialised = true;
  // A folder is taken to have children without asking the player; ChildrenLoaded stays false.
  row.HasChildren = AObject.IsFolder;
  return row;
}

QString TMTPHelper::FindObjectID(const QList<TMTPFolderItem> &AList, const QString &APath)
{
  for (const TMTPFolderItem &item : AList)
    if (SamePath(item.SourcePath, APath))
      return item.ObjectID;
  return {};
}

QString TMTPHelper::FindObjectIDByPath(const QList<TMTPFolderItem> &AList, const QString &AFolder)
{
  for (const TMTPFolderItem &item : AList) {
    const int slash = item.SourcePath.lastIndexOf(QLatin1Char('/'));
    // The slash is kept for the comparison: "Music/a.mp3" is compared as "Music/".
    if (slash >= 0 && SamePath(item.SourcePath.left(slash + 1), AFolder))
      return item.ObjectID;
  }
  return {};
}

// An unknown id gives 0, the same as an empty file.
qint64 TMTPHelper::GetSizeByID(const QList<TMTPFolderItem> &AList, const QString &AID)
{
  for (const TMTPFolderItem &item : AList)
    if (item.ObjectID == AID)
      return item.Size;
  return 0;
}

QString TMTPHelper::GetParentFolder(const QString &APath)
{
  // Starting at the last character but one skips the closing slash: in "A/B/" the search starts at
  // "B" and finds the slash at 1.
  const int inner = APath.lastIndexOf(QLatin1Char('/'), APath.size() - 2);
  return inner < 0 ? QStringLiteral("/") : APath.left(inner + 1);
}

QString TMTPHelper::GetLastFolderName(const QString &APath)
{
  const int inner = APath.lastIndexOf(QLatin1Char('/'), APath.size() - 2);
  if (inner < 0)
    return APath.left(APath.size() - 1);
  // For "A/B/" this is mid(2, 1), since 4 - 1 - 2 = 1.
  return APath.mid(inner + 1, APath.size() - inner - 2);
}

QString TMTPHelper::GetFullPath(mtp::TMTPDeviceSession &ADevice, const mtp::TMTPObject &AObject)
{
  try {
    QString path;
    std::optional<mtp::TMTPObject> object = AObject;
    // Builds the path from the object upwards, one parent per level. For t.mp3 at level 1 in A,
    // the first pass gives "t.mp3" and the second "A/t.mp3"; no parent is asked for at the top.
    for (int i = 0; i <= AObject.Level; ++i) {
      if (!object)
        return {};
      path = object->Name + (object->IsFolder ? QStringLiteral("/") : QString()) + path;
      if (i < AObject.Level)
        object = ADevice.GetObject(object->ParentID);
    }
    return path;
  } catch (const mtp::EMTPError &) {
    return {};
  }
}

} // namespace tavrin
