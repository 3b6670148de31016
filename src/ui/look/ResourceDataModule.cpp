/*
 * Builds and keeps the numbered picture lists that the rest of the program addresses by index. The
 * constructor fills each list to a fixed count from compiled-in pictures, the icon theme or
 * DrawRating, so an index names the same slot on every system. HandleSystemImages works on the
 * filled lists: it swaps desktop icons into some slots, appends others at the end and moves the
 * index fields that the getters return. ClearMTPImages cuts the device list back, and the Export
 * methods write pictures out as PNG files.
 */
#include "ui/look/ResourceDataModule.h"

#include "foundation/Journal.h"
#include "core/settings/TavrinSession.h"
#include "core/global/Z9Global.h"
#include "ui/look/QWJGraphicHelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QStorageInfo>

#include <map>

namespace tavrin {

namespace {

// Not owned: SetInstance just stores the pointer, so whoever destroys the module has to clear it
// here too.
TResourceDataModule *gInstance = nullptr;

// Icon theme names by index of the small list: the places the program's code names by number. The others
// repeat a small set of generic pictures.
const std::map<int, const char *> &SmallNamed()
{
  static const std::map<int, const char *> m = {
      {0, "media-skip-backward"},   {1, "media-playback-start"}, {2, "media-playback-pause"},
      {3, "media-playback-stop"},   {4, "media-skip-forward"},   {6, "insert-image"},
      {16, "media-optical"},        {131, "avatar-default"},     {183, "system-users"},
      {386, "x-office-calendar"},   {408, "emblem-favorite"},    {428, "image-missing"},
      {56, "drive-multidisk"},      {67, "document-save"},       {72, "go-down"},
      {88, "folder"},               {143, "drive-harddisk"},     {146, "network-workgroup"},
      {147, "folder-remote"},       {152, "folder-open"},        {192, "dialog-warning"},
      {213, "emblem-synchronizing"}, {324, "dialog-information"}, {325, "dialog-warning"},
      {326, "dialog-error"},        {328, "computer"},           {329, "user-desktop"},
      {330, "folder-documents"},    {331, "folder-remote"},      {332, "drive-optical"},
      {357, "go-previous"},         {358, "go-next"},
      {433, "view-refresh"},        {434, "emblem-important"},
  };
  return m;
}

// Used for slots with neither an own picture nor a name, by index modulo 12: slot 17 would get
// entry 5, edit-copy.
const char *const kGeneric[] = {"audio-x-generic", "folder-music", "document-open", "document-properties",
                                "edit-find",       "edit-copy",    "edit-delete",   "list-add",
                                "list-remove",     "view-list",    "media-optical", "emblem-favorite"};

// Returns a picture of the asked size even if the theme lacks the icon; it is then fully
// transparent. FillList counts on that, since a skipped picture would shift all later indexes.
QImage ThemeImage(const char *name, QSize size)
{
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
  if (!icon.isNull()) {
    QPainter p(&img);
    icon.paint(&p, QRect(QPoint(0, 0), size));
  }
  return img;
}

QImage IconImage(const QIcon &icon, QSize size)
{
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  if (!icon.isNull()) {
    QPainter p(&img);
    icon.paint(&p, QRect(QPoint(0, 0), size));
  }
  return img;
}

// Adds exactly one picture per pass, in index order, so on an empty list the position equals i.
// The named table and the fixed index fields point at the right slots only while that holds.
void FillList(TPngImageList &list, int count, const std::map<int, const char *> &named, bool ownPictures = false)
{
  for (int i = 0; i < count; ++i) {
    // Our own art, where the program has it, comes before the icon theme (":/pictures/<index>.png").
    if (ownPictures && QFile::exists(QStringLiteral(":/pictures/%1.png").arg(i))) {
      list.Add(TQWJGraphicHelper::LoadPNGResource(QString::number(i)));
      continue;
    }
    const auto it = named.find(i);
    list.Add(ThemeImage(it != named.end() ? it->second : kGeneric[i % std::size(kGeneric)], list.Size()));
  }
}

} // namespace

// An index outside the list, such as the -1 of a drive kind not found, gives an empty icon.
QIcon TPngImageList::Icon(int i) const
{
  return i >= 0 && i < Count() ? QIcon(QPixmap::fromImage(FImages.at(i))) : QIcon();
}

// A picture of another size is scaled in proportion and not padded, so 32 by 16 is stored as 16 by
// 8 in a 16 by 16 list. Returns the new picture's index.
int TPngImageList::Add(const QImage &img)
{
  FImages.append(img.size() == FSize ? img : img.scaled(FSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  return Count() - 1;
}

// Keeps the slot's number, so indexes held elsewhere stay valid; an index outside the list is
// ignored.
void TPngImageList::Replace(int i, const QImage &img)
{
  if (i >= 0 && i < Count())
    FImages[i] = img.size() == FSize ? img : img.scaled(FSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

TResourceDataModule *TResourceDataModule::Instance() { return gInstance; }
void TResourceDataModule::SetInstance(TResourceDataModule *AModule) { gInstance = AModule; }

TResourceDataModule::TResourceDataModule()
{
  AddToLog(QStringLiteral("TResourceDataModule.Create"), elInfo, true);
  // Has to come before the lists are filled, because ThemeImage looks icons up at once. hicolor is
  // the bare fallback theme, with few general icons of its own.
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
    QIcon::setThemeName(QStringLiteral("Adwaita"));
  FillList(HeaderPngImageList, 28, {});
  FillList(SmallPngImageList, 435, SmallNamed(), true);
  FillList(ReleaseTypePngImageList, 15, {});
  FillList(VolumeCategoryPngImageList, 21, {});
  FillList(PopularityPngImageList, 11, {});
  FillList(QualityPngImageList, 6, {});
  MTPPngImageList.Add(ThemeImage("multimedia-player", MTPPngImageList.Size()));
  MTPPngImageList.Add(ThemeImage("phone", MTPPngImageList.Size()));
  FillList(PngImageList, 42, {});
  for (int step = 0; step <= 10; ++step) {
    RatingPngImageList.Add(DrawRating(step, false));
    RatingBorderPngImageList.Add(DrawRating(step, true));
  }
}

// Draws five stars in cells of 16 pixels, each worth two steps. Step 5 gives the cells fills of 2,
// 2, 1, 0 and 0, which is two and a half stars; the clamp makes steps below 0 look like 0 and
// those above 10 like 10.
QImage TResourceDataModule::DrawRating(int AStep, bool ABorder)
{
  QImage img(80, 16, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath star;
  // Ten points 36 degrees apart, clockwise from the top, alternate between radius 7 and 3 around
  // (8, 8); the first lies at (8, 1).
  for (int k = 0; k < 10; ++k) {
    const double r = k % 2 == 0 ? 7.0 : 3.0;
    const double a = -M_PI / 2 + k * M_PI / 5;
    const QPointF pt(8 + r * std::cos(a), 8 + r * std::sin(a));
    k == 0 ? star.moveTo(pt) : star.lineTo(pt);
  }
  star.closeSubpath();
  for (int s = 0; s < 5; ++s) {
    p.save();
    p.translate(s * 16, 0);
    p.fillPath(star, QColor(0xD0, 0xD0, 0xD0));
    const int fill = std::clamp(AStep - 2 * s, 0, 2); // half stars
    if (fill > 0) {
      p.setClipRect(QRectF(0, 0, fill == 2 ? 16 : 8, 16));
      p.fillPath(star, QColor(0xF5, 0xB3, 0x01));
      // The outline below must go round the whole star, not just the filled half.
      p.setClipping(false);
    }
    if (ABorder)
      p.strokePath(star, QPen(QColor(0x80, 0x80, 0x80), 1));
    p.restore();
  }
  return img;
}

// The constructor has filled these slots with named pictures, so the indexes are valid without any
// system icon.
void TResourceDataModule::SetDefaultIndexes()
{
  FMyComputerIndex = 328;
  FDesktopIndex = 329;
  FMyDocsIndex = 330;
  FCDRomIndex = 332;
  FNetworkIndex = 146;
  FFixedDriveIndex = 143;
  FRemoteIndex = 331;
}

QList<TResourceDataModule::TVolumeInfo> TResourceDataModule::MountedVolumes()
{
  QList<TVolumeInfo> out;
  for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
    if (!v.isValid() || !v.isReady())
      continue;
    const QByteArray fs = v.fileSystemType();
    TDriveKind kind = dkFixed;
    if (fs == "nfs" || fs == "nfs4" || fs == "cifs" || fs == "smb3" || fs == "sshfs" || fs.startsWith("fuse.sshfs"))
      kind = dkRemote;
    else if (fs == "iso9660" || fs == "udf")
      kind = dkOptical;
    out.append({v.rootPath(), kind});
  }
  return out;
}

// Each group of icons has its own try block, so a failure is logged and the next group still runs.
// The computer icon is the exception: failing there restores the defaults and ends the whole
// method.
void TResourceDataModule::HandleSystemImages()
{
  SetDefaultIndexes();
  if (TTavrinSession::FindCmdLineSwitch(QCoreApplication::arguments(), QStringLiteral("NOSYSICONS")))
    return;
  QFileIconProvider provider;
  const QSize small(16, 16);
  struct Step
  {
    const char *Name;
    QFileIconProvider::IconType Type;
    int *Index;
  };
  const Step steps[] = {{"CSIDL_DRIVES", QFileIconProvider::Computer, &FMyComputerIndex},
                        {"CSIDL_DESKTOP", QFileIconProvider::Desktop, &FDesktopIndex},
                        {"CSIDL_PERSONAL", QFileIconProvider::Folder, &FMyDocsIndex}};
  for (const Step &s : steps) {
    const QString name = QString::fromLatin1(s.Name);
    try {
      AddToLog(name, elInfo, true);
      const QIcon icon = provider.icon(s.Type);
      AddToLog(name + QStringLiteral("(1)"), elInfo, true);
      // Appended rather than swapped in: with 435 pictures in the list the computer icon lands at
      // 435 and FMyComputerIndex moves there from 328. A null icon leaves the index alone.
      if (!icon.isNull())
        *s.Index = SmallPngImageList.Add(IconImage(icon, small));
      AddToLog(name + QStringLiteral("(2)"), elInfo, true);
    } catch (const std::exception &e) {
      AddToLog(QStringLiteral("E.%1: std::exception %2").arg(name, QString::fromUtf8(e.what())), elError);
      if (s.Index == &FMyComputerIndex) {
        SetDefaultIndexes();
        return;
      }
    }
  }
  try {
    const QIcon net = provider.icon(QFileIconProvider::Network);
    // Without the null test, IconImage would hand back a transparent picture and blank the slot.
    if (!net.isNull())
      SmallPngImageList.Replace(146, IconImage(net, small));
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("E.CSIDL_NETWORK: std::exception ") + QString::fromUtf8(e.what()), elError);
  }
  try {
    AddToLog(QStringLiteral("PATH_ICON"), elInfo, true);
    const QIcon folder = provider.icon(QFileInfo(QCoreApplication::applicationDirPath()));
    AddToLog(QStringLiteral("PATH_ICON(1)"), elInfo, true);
    if (!folder.isNull()) {
      SmallPngImageList.Replace(88, IconImage(folder, small));
      MTPPngImageList.Add(IconImage(folder, small));
    }
    AddToLog(QStringLiteral("PATH_ICON(2)"), elInfo, true);
    const QIcon open = QIcon::fromTheme(QStringLiteral("folder-open"));
    if (!open.isNull())
      SmallPngImageList.Replace(152, IconImage(open, small));
    AddToLog(QStringLiteral("PATH_ICON(3)"), elInfo, true);
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("E.PATH_ICON: std::exception ") + QString::fromUtf8(e.what()), elError);
  }
  AddToLog(QStringLiteral("Fetch drive icons"), elInfo, true);
  // -1 marks a kind not seen yet, and the first volume of each kind decides its picture. Fixed and
  // optical stay at -1 when no such volume turns up; remote falls back to 147 at the end.
  FCDRomIndex = FFixedDriveIndex = FRemoteIndex = -1;
  try {
    // The flag decides, not the list's length, so a test can also give an empty list of volumes.
    const QList<TVolumeInfo> volumes = FUseTestVolumes ? FTestVolumes : MountedVolumes();
    for (const TVolumeInfo &v : volumes) {
      const QIcon icon = provider.icon(QFileInfo(v.Root));
      if (v.Kind == dkFixed && FFixedDriveIndex == -1) {
        if (!icon.isNull())
          SmallPngImageList.Replace(143, IconImage(icon, small));
        FFixedDriveIndex = 143;
      } else if (v.Kind == dkRemote && FRemoteIndex == -1) {
        FRemoteIndex = icon.isNull() ? 331 : SmallPngImageList.Add(IconImage(icon, small));
        AddToLog(QStringLiteral("DRIVE_REMOTE"), elInfo, true);
      } else if (v.Kind == dkOptical && FCDRomIndex == -1) {
        if (!icon.isNull())
          SmallPngImageList.Replace(332, IconImage(icon, small));
        FCDRomIndex = 332;
      }
      if (FFixedDriveIndex != -1 && FRemoteIndex != -1 && FCDRomIndex != -1)
        break;
    }
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("E.FetchDriveIcons: std::exception ") + QString::fromUtf8(e.what()), elError);
  }
  if (FRemoteIndex == -1)
    FRemoteIndex = 147;
}

// Keeps the first three pictures: the constructor's two and the folder icon, when
// HandleSystemImages got one. Deleting from the end leaves their indexes unchanged.
void TResourceDataModule::ClearMTPImages()
{
  while (MTPPngImageList.Count() > 3)
    MTPPngImageList.Delete(MTPPngImageList.Count() - 1);
}

// Names files by index in four digits, so picture 7 becomes 0007.png. The first failure throws and
// leaves the files already written in place; a folder that already exists is no failure.
void TResourceDataModule::ExportList(const TPngImageList &AList, const QString &ADest)
{
  if (!QDir().mkpath(ADest))
    throw std::runtime_error("Cannot create folder " + ADest.toStdString());
  for (int i = 0; i < AList.Count(); ++i) {
    const QString name = QStringLiteral("%1/%2.png").arg(ADest).arg(i, 4, 10, QLatin1Char('0'));
    if (!AList.At(i).save(name, "PNG"))
      throw std::runtime_error("Cannot write " + name.toStdString());
  }
}

// AIndex has to be a position in the small list, because At does no range check of its own.
void TResourceDataModule::ExportIcon(const QString &ADest, int AIndex)
{
  if (!QDir().mkpath(ADest))
    throw std::runtime_error("Cannot create folder " + ADest.toStdString());
  const QString name = QStringLiteral("%1/%2.png").arg(ADest).arg(AIndex, 4, 10, QLatin1Char('0'));
  if (!SmallPngImageList.At(AIndex).save(name, "PNG"))
    throw std::runtime_error("Cannot write " + name.toStdString());
}

void TResourceDataModule::ExportSmallList(const QString &ADest) { ExportList(SmallPngImageList, ADest); }
void TResourceDataModule::ExportMTP(const QString &ADest) { ExportList(MTPPngImageList, ADest); }
void TResourceDataModule::ExportPopularitylList(const QString &ADest) { ExportList(PopularityPngImageList, ADest); }
void TResourceDataModule::ExportRatingList(const QString &ADest) { ExportList(RatingPngImageList, ADest); }
void TResourceDataModule::ExportReleaseTypes(const QString &ADest) { ExportList(ReleaseTypePngImageList, ADest); }

} // namespace tavrin
