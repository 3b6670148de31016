/*
 * Holds the files and folders to add or synchronise, and works out which volume a path belongs to.
 * GetVolumeIDForPath looks at the listed roots first and turns to the registered default volume
 * source last. That source is shared by the whole process and may be replaced, while the items
 * belong to their own list.
 */
#include "core/files/FileVolumeList.h"

#include "foundation/Errors.h"
#include "foundation/Paths.h"
#include "core/helpers/QWJClassHelper.h"

#include <QFile>

#include <algorithm>

namespace tavrin {

namespace {

// The default: no volume.
class TNoDefaultVolume : public TDefaultVolumeSource
{
public:
  int DefaultVolume() override { return -1; }
};

std::unique_ptr<TDefaultVolumeSource> &DefaultVolumeSlot()
{
  static std::unique_ptr<TDefaultVolumeSource> source;
  return source;
}

} // namespace

// The reference ends with the next SetDefaultVolumeSource, which frees the former source, so it is
// asked for anew at each use and not kept.
TDefaultVolumeSource &DefaultVolumeSource()
{
  static TNoDefaultVolume none;
  return DefaultVolumeSlot() ? *DefaultVolumeSlot() : none;
}

void SetDefaultVolumeSource(std::unique_ptr<TDefaultVolumeSource> ASource) { DefaultVolumeSlot() = std::move(ASource); }

void TFileVolumeList::AddItem(const QString &AFilename, int AVolumeID, bool ARecursive)
{
  FList.push_back(std::make_unique<TFileVolumeItem>(AFilename, AVolumeID, ARecursive));
}

void TFileVolumeList::CopyFrom(const TFileVolumeList &AList)
{
  // Clearing the target would also empty the source if both were the same list.
  if (&AList == this)
    return;
  Clear();
  // The items are copied, not shared, so a later change to one list does not reach the other.
  for (const auto &item : AList.FList)
    FList.push_back(std::make_unique<TFileVolumeItem>(*item));
}

void TFileVolumeList::CopyToStrings(QStringList &AList) const
{
  AList.clear();
  for (const auto &item : FList)
    AList.append(paths::WithTrailingSlash(item->Filename()));
}

void TFileVolumeList::GetAllUniquePaths(QStringList &AResult) const
{
  AResult.clear();
  for (const auto &item : FList) {
    const QString folder = TQWJClassHelper::ExtractFilePath(item->Filename());
    // Keeps the folders in the order in which they first appear; the comparison is case-sensitive.
    if (!AResult.contains(folder))
      AResult.append(folder);
  }
}

void TFileVolumeList::GetRootDirectories(QStringList &AResult) const
{
  QStringList folders;
  GetAllUniquePaths(folders);
  TQWJClassHelper::FindAllLeaves(folders, AResult);
}

// With "/m" on volume 1 and "/m/jazz" on volume 2, "/m/jazz/x" gets 2, because the root of 7
// characters beats the one of 2.
int TFileVolumeList::GetVolumeIDForPath(const QString &APath, int ADefaultVolID, bool &ANewPath) const
{
  ANewPath = false;
  qsizetype bestLength = -1;
  int bestVolume = -1;
  // A path above registered roots (the parent of a volume's folders) belongs to their volume when they are
  // all of one.
  int innerVolume = -1;
  bool innerVolumesDiffer = false;
  for (const auto &item : FList) {
    if (item->VolumeID() == -1)
      continue;
    const QString root = paths::WithoutTrailingSlash(item->Filename());
    if (paths::IsSameOrInside(APath, root)) {
      if (root.size() > bestLength) {
        bestLength = root.size();
        bestVolume = item->VolumeID();
      }
    } else if (paths::IsStrictlyInside(root, APath)) {
      // The flag is not reset, so inner roots on volumes 1, 2, 2 still count as different although
      // the last two agree.
      if (innerVolume != -1 && innerVolume != item->VolumeID())
        innerVolumesDiffer = true;
      innerVolume = item->VolumeID();
    }
  }
  // A root that holds the path goes before roots below it, even when those agree on another
  // volume.
  if (bestLength >= 0)
    return bestVolume;
  if (innerVolume != -1 && !innerVolumesDiffer)
    return innerVolume;
  if (ADefaultVolID == -1)
    ADefaultVolID = DefaultVolumeSource().DefaultVolume();
  // Set even when the default source has no volume either, so the result can be -1 together with a
  // new path.
  ANewPath = true;
  return ADefaultVolID;
}

void TFileVolumeList::RemoveEntriesWithEmptyVolumeID()
{
  std::erase_if(FList, [](const auto &item) { return item->VolumeID() == -1; });
}

void TFileVolumeList::SortByVolume()
{
  // A stable sort keeps entries of one volume in the order they were added.
  std::stable_sort(FList.begin(), FList.end(), [](const auto &a, const auto &b) {
    return TQWJClassHelper::CompareInt(a->VolumeID(), b->VolumeID()) < 0;
  });
}

QString TFileVolumeList::ToText() const
{
  QStringList lines;
  // Numbers start at 0 and have at least two digits, so the first line begins with "00".
  for (size_t i = 0; i < FList.size(); ++i)
    lines.append(QStringLiteral("%1 %2").arg(int(i), 2, 10, QLatin1Char('0')).arg(FList[i]->Filename()));
  QString text = lines.join(QStringLiteral("\r\n"));
  while (!text.isEmpty() && text.back().isSpace())
    text.chop(1);
  return text;
}

// Writes one line per item, such as "0. (Recursive)/m/jazz - 2". An existing file is overwritten.
void TFileVolumeList::DebugToFile(const QString &AFilename) const
{
  QFile file(AFilename);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(AFilename, file.errorString()));
  for (size_t i = 0; i < FList.size(); ++i) {
    const TFileVolumeItem &item = *FList[i];
    file.write(QStringLiteral("%1. (%2)%3 - %4\n")
                   .arg(int(i))
                   .arg(item.Recursive() ? QStringLiteral("Recursive") : QStringLiteral("Non Recursive"))
                   .arg(item.Filename())
                   .arg(item.VolumeID())
                   .toUtf8());
  }
}

} // namespace tavrin
