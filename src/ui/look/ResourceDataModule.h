#pragma once

// The shared picture lists of the whole program: tool and menu icons, ratings, release types, qualities, volume
// categories, devices and large tool icons. Pictures come from the icon theme (by the names of a table) or are
// drawn by code (ratings); the counts and fixed indexes are those the program's code relies on.

#include <QIcon>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

namespace tavrin {

class TPngImageList
{
public:
  TPngImageList(int count, QSize size) : FSize(size) { FImages.reserve(count); }
  int Count() const { return int(FImages.size()); }
  QSize Size() const { return FSize; }
  const QImage &At(int i) const { return FImages.at(i); }
  QIcon Icon(int i) const;
  int Add(const QImage &img);
  void Replace(int i, const QImage &img);
  void Delete(int i) { FImages.removeAt(i); }

private:
  QSize FSize;
  QList<QImage> FImages;
};

class TResourceDataModule
{
public:
  TResourceDataModule();

  // The shell's icons for the computer, desktop, documents, network, program folder and drive kinds.
  void HandleSystemImages();
  void ClearMTPImages();

  void ExportIcon(const QString &ADest, int AIndex);
  void ExportSmallList(const QString &ADest);
  void ExportMTP(const QString &ADest);
  void ExportPopularitylList(const QString &ADest);
  void ExportRatingList(const QString &ADest);
  void ExportReleaseTypes(const QString &ADest);

  TPngImageList HeaderPngImageList{28, QSize(16, 16)};
  TPngImageList RatingPngImageList{11, QSize(80, 16)};
  TPngImageList SmallPngImageList{435, QSize(16, 16)};
  TPngImageList ReleaseTypePngImageList{15, QSize(16, 16)};
  TPngImageList VolumeCategoryPngImageList{21, QSize(16, 16)};
  TPngImageList PopularityPngImageList{11, QSize(16, 16)};
  TPngImageList QualityPngImageList{6, QSize(16, 16)};
  TPngImageList MTPPngImageList{2, QSize(16, 16)};
  TPngImageList PngImageList{42, QSize(24, 24)};
  TPngImageList RatingBorderPngImageList{11, QSize(80, 16)};

  int MyComputerIndex() const { return FMyComputerIndex; }
  int DesktopIndex() const { return FDesktopIndex; }
  int MyDocsIndex() const { return FMyDocsIndex; }
  int CDRomIndex() const { return FCDRomIndex; }
  int NetworkIndex() const { return FNetworkIndex; }
  int FixedDriveIndex() const { return FFixedDriveIndex; }
  int RemoteIndex() const { return FRemoteIndex; }
  bool UseSystemIcons() const { return FUseSystemIcons; }
  void SetUseSystemIcons(bool v) { FUseSystemIcons = v; }

  // The kinds of mounted volumes as the drive-icon step sorts them; tests give their own.
  enum TDriveKind { dkFixed, dkRemote, dkOptical };
  struct TVolumeInfo
  {
    QString Root;
    TDriveKind Kind;
  };
  static QList<TVolumeInfo> MountedVolumes();
  void SetVolumesForTests(const QList<TVolumeInfo> &v)
  {
    FTestVolumes = v;
    FUseTestVolumes = true;
  }

  // The rating picture of a step 0..10 (half stars), drawn by code.
  static QImage DrawRating(int AStep, bool ABorder);

  // The process-wide instance that the main window sets; nothing before.
  static TResourceDataModule *Instance();
  static void SetInstance(TResourceDataModule *AModule);

private:
  void ExportList(const TPngImageList &AList, const QString &ADest);
  void SetDefaultIndexes();

  int FMyComputerIndex = 328, FDesktopIndex = 329, FMyDocsIndex = 330, FCDRomIndex = 332;
  int FNetworkIndex = 146, FFixedDriveIndex = 143, FRemoteIndex = 331;
  bool FUseSystemIcons = true;
  bool FUseTestVolumes = false;
  QList<TVolumeInfo> FTestVolumes;
};

} // namespace tavrin
