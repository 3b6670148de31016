#include "core/pictures/PictureManager.h"

#include "foundation/Journal.h"
#include "foundation/Paths.h"
#include "core/helpers/QWJClassHelper.h"
#include "core/global/CoreWindows.h"
#include "core/settings/TavrinSession.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "core/global/Z9Global.h"
#include "platform/fileio/FileReplacer.h"
#include "platform/fileio/SafeFileMove.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace tavrin {

namespace {

// A file-name component holds at most this many bytes.
constexpr int kMaxNameBytes = 255;

// Moves the file, replacing one at the target. Across file systems the content is written through the file
// replacer and the source removed afterwards, so the target is never half there.
bool MoveReplacing(const QString &ASource, const QString &ATarget)
{
  if (std::rename(QFile::encodeName(ASource).constData(), QFile::encodeName(ATarget).constData()) == 0)
    return true;
  if (errno != EXDEV)
    return false;
  QFile in(ASource);
  if (!in.open(QIODevice::ReadOnly))
    return false;
  try {
    ReplaceFileContent(ATarget, in.readAll());
  } catch (const Exception &) {
    return false;
  }
  in.close();
  return QFile::remove(ASource);
}

// Both files hold the same bytes.
QString Failed(const QString &ASource, const QString &ATarget, const char *ASite, bool &AError)
{
  AddToLog(QString::fromLatin1(ASite), elInfo, true);
  TTavrinSession *session = TTavrinSession::GetInstance();
  if (!session->NoErrorDialogs() && qobject_cast<QApplication *>(QCoreApplication::instance())) {
    QString text = Glo()->TM()->MiscString(564);
    text = text.contains(QLatin1String("%s")) ? FillTemplate(text, {ATarget})
                                                : QStringLiteral("The picture could not be placed as %1").arg(ATarget);
    // Workers place pictures too: the box is shown by the main thread, never waited for.
    QMetaObject::invokeMethod(
        qApp, [text] { CoreWindows().ShowReportAnswer(nullptr, text, true); }, Qt::QueuedConnection);
  }
  AError = true;
  return ASource;
}

// One file-name component from a text made of tag values, with the extension.
QString SafeComponent(QString stem, const QString &AExtension)
{
  stem.replace(QLatin1Char(':'), QLatin1Char('_'));
  stem = TQWJClassHelper::ReplaceIllegalChars(stem, QStringLiteral("_"));
  for (QChar &c : stem)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f)
      c = QLatin1Char('_');
  // A name of dots alone would be the folder itself or its parent.
  if (stem.isEmpty() || stem.count(QLatin1Char('.')) == stem.size())
    stem = QStringLiteral("_") + stem;
  // Cut by whole code points so that name and extension stay within one component's bytes.
  return paths::CutToBytes(stem, kMaxNameBytes - AExtension.toUtf8().size()) + AExtension;
}

} // namespace

QString TPictureManager::ArtistPictureName(const QString &AArtist, const QString &AExtension)
{
  QString stem = AArtist;
  if (stem.isEmpty())
    stem = Glo()->EmptyArtist();
  return SafeComponent(stem, AExtension);
}

QString TPictureManager::AlbumPictureName(const QString &AArtist, const QString &AAlbum, const QString &AExtension)
{
  if (TTavrinSession::GetInstance()->RenameAlbumPicturesToFolder())
    return SafeComponent(QStringLiteral("folder"), AExtension);
  QString artist = AArtist, album = AAlbum;
  if (artist.isEmpty())
    artist = Glo()->EmptyArtist();
  if (album.isEmpty())
    album = Glo()->EmptyAlbum();
  return SafeComponent(artist + QStringLiteral(" - ") + album, AExtension);
}

namespace {

enum class TPlacing { Copy, Move };

// Places an album picture into AFolder (made when missing) under the album's picture name. With overwriting on, an
// existing target is replaced by the source moved onto it (AReplaceSite on failure) and a source that already is
// the target stays; otherwise the picture goes to a free name (APlaceSite on failure), never replacing a file.
QString PlaceAlbumPicture(const QString &AFilename, const QString &AArtist, const QString &AAlbum, const QString &AFolder,
                          TPlacing APlacing, const char *AReplaceSite, const char *APlaceSite, bool &AError)
{
  if (AFolder.isEmpty() || !QDir().mkpath(AFolder)) {
    AError = true;
    return AFilename;
  }
  const QString suffix = QFileInfo(AFilename).suffix();
  const QString ext = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
  const QString name = TPictureManager::AlbumPictureName(AArtist, AAlbum, ext);
  const QString target = paths::WithTrailingSlash(AFolder) + name;
  // Neither a copy nor a move replaces a file that is there.
  const auto place = [&](const QString &ATarget) {
    return (APlacing == TPlacing::Copy ? CopyFileNoReplace(AFilename, ATarget) : MoveFileNoReplace(AFilename, ATarget))
        .Ok();
  };
  if (TTavrinSession::GetInstance()->OverwriteExistsingAlbumPictures()) {
    if (QFileInfo(AFilename).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
      return target;
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
      return MoveReplacing(AFilename, target) ? target : Failed(AFilename, target, AReplaceSite, AError);
    return place(target) ? target : Failed(AFilename, target, APlaceSite, AError);
  }
  // A free name: a name taken meanwhile only moves on to the next. A copy placed there before under one of the
  // names is this picture's file already: every re-read of the same tags would add "Copy of ..." files.
  QStringList taken;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const QString candidate = TQWJClassHelper::GetUniqueFilenameByList(taken, AFolder, name, ext, QString());
    if (QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink()) {
      if (APlacing == TPlacing::Copy && FilesHaveSameContent(AFilename, candidate))
        return candidate;
      taken << candidate;
      continue;
    }
    if (place(candidate))
      return candidate;
    if (!QFileInfo::exists(candidate))
      break;
  }
  return Failed(AFilename, target, APlaceSite, AError);
}

} // namespace

QString TPictureManager::CopyPictureFromAdd(const QString &AFilename, const QString &AArtist, const QString &AAlbum,
                                            const QString &AAlbumPath, bool &AError)
{
  AError = false;
  TTavrinSession *session = TTavrinSession::GetInstance();
  const TPicturesOnTagsOption mode = session->Pictures_TagMode();
  if (mode != potExtractToAlbumFolder && mode != potExtractToCustomFolder)
    return AFilename;
  const QString folder = mode == potExtractToAlbumFolder ? AAlbumPath : session->Pictures_TagsCustomFolder();
  return PlaceAlbumPicture(AFilename, AArtist, AAlbum, folder, TPlacing::Copy, "PictureManager(4)", "PictureManager(5)",
                           AError);
}

QString TPictureManager::CopyPictureFromDND(const QString &AFilename, const QString &AArtist, const QString &AAlbum,
                                            const QString &AAlbumPath, bool AForceAlbumFolder, bool &AError)
{
  AError = false;
  TTavrinSession *session = TTavrinSession::GetInstance();
  const QString folder = AForceAlbumFolder || session->Pictures_DownloadToAlbumFolder()
                             ? AAlbumPath
                             : session->Pictures_CustomAlbumPictureFolder();
  return PlaceAlbumPicture(AFilename, AArtist, AAlbum, folder, TPlacing::Copy, "PictureManager(6)", "PictureManager(7)",
                           AError);
}

QString TPictureManager::CopyPictureManualMode(const QString &AFilename, const QString &AArtist, const QString &AAlbum,
                                               const QString &AAlbumPath, bool &AError, bool ANoCopy)
{
  AError = false;
  TTavrinSession *session = TTavrinSession::GetInstance();
  const int mode = int(session->Pictures_ManualMode());
  // 1 leaves the picture where it is; values of no mode place nothing.
  if (mode != int(mpoTakeACopyOfTheOriginalPicture) && mode != int(mpoMoveTheOriginalPicture))
    return AFilename;
  const QString folder =
      session->Pictures_DownloadToAlbumFolder() ? AAlbumPath : session->Pictures_CustomAlbumPictureFolder();
  if (ANoCopy) {
    const QString suffix = QFileInfo(AFilename).suffix();
    return paths::WithTrailingSlash(folder) +
           AlbumPictureName(AArtist, AAlbum, suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
  }
  const bool move = mode == int(mpoMoveTheOriginalPicture);
  return PlaceAlbumPicture(AFilename, AArtist, AAlbum, folder, move ? TPlacing::Move : TPlacing::Copy,
                           "PictureManager(1)", move ? "PictureManager(3)" : "PictureManager(2)", AError);
}

QString TPictureManager::CopyArtistPicture(const QString &AFilename, const QString &AArtist, bool &AError)
{
  AError = false;
  TTavrinSession *session = TTavrinSession::GetInstance();
  if (session->Pictures_ArtistMode() != pamoExtractToFolder)
    return AFilename;
  const QString folder = session->Pictures_ArtistCustomFolder();
  if (folder.isEmpty() || !QDir().mkpath(folder)) {
    AError = true;
    return AFilename;
  }
  const QFileInfo source(AFilename);
  const QString suffix = source.suffix();
  const QString target = paths::WithTrailingSlash(folder) +
                         ArtistPictureName(AArtist, suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
  const bool exists = QFileInfo::exists(target) || QFileInfo(target).isSymLink();
  if (session->OverwriteExistsingArtistPictures()) {
    if (source.absoluteFilePath() == QFileInfo(target).absoluteFilePath())
      return target;
    if (exists && !MoveReplacing(AFilename, target))
      return Failed(AFilename, target, "PictureManager(8)", AError);
    if (exists)
      return target;
  } else if (exists) {
    return target;
  }
  // The name was free: a file that took it meanwhile is not replaced.
  if (!MoveFileNoReplace(AFilename, target).Ok())
    return Failed(AFilename, target, "PictureManager(9)", AError);
  return target;
}

} // namespace tavrin
