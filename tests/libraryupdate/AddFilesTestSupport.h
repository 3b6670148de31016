#pragma once

// The generated tree that the add-files tests import, the list a scan would hand the job, and a dump of what an
// import leaves in the database (ids and dates aside).
#include "common/TestSupport.h"
#include "platform/ado/AdoConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace tavrin::test {

// The generated tree, made once for the test program.
inline const QString &Tree()
{
  static const QString tree = [] {
    const QString dir = MakeTempDir(QStringLiteral("addtree")) + QStringLiteral("/music");
    QByteArray err;
    if (RunProgram(SystemPython(), {tavrin::test::SourcePath(TAVRIN_ADD_TREE_SCRIPT), dir}, nullptr, &err, 180000) != 0)
      ADD_FAILURE() << err.toStdString();
    return dir;
  }();
  return tree;
}

inline QJsonObject Manifest()
{
  return QJsonDocument::fromJson(ReadAll(Tree() + QStringLiteral("/manifest.json"))).object();
}

// What a scan hands the job: every file the manifest names, the broken ones, and one that is gone by the time
// the job runs; in path order.
inline QStringList FilesToAdd(const QString &ARoot, const QJsonObject &AManifest)
{
  QStringList files;
  for (const QJsonValue &f : AManifest.value(QStringLiteral("files")).toArray())
    files << ARoot + QLatin1Char('/') + f.toObject().value(QStringLiteral("path")).toString();
  for (const QJsonValue &f : AManifest.value(QStringLiteral("unreadable")).toArray())
    files << ARoot + QLatin1Char('/') + f.toString();
  files << ARoot + QStringLiteral("/Broken/gone-") + QString::number(QCoreApplication::applicationPid()) +
               QStringLiteral(".mp3");
  files.sort();
  return files;
}

// The rows that an import leaves, ids and dates aside, in a stable order.
inline QString Dump(TAdoConnection &ACon, const QString &ARoot)
{
  QStringList lines;
  const auto rel = [&](const QVariant &APath) {
    return APath.isNull() ? QStringLiteral("NULL") : APath.toString().replace(ARoot, QStringLiteral("<root>"));
  };
  for (auto rs = ACon.Query(QStringLiteral(
           "SELECT d.path, d.filename, d.title, d.artist, d.album, d.genre, d.itemtype, d.Current_Track, "
           "d.haslyrics, d.HasMultipleComments, d.mixmaster, d.TotalArtists, d.rating, d.songlength, a.AlbumName, "
           "a.AlbumPath, d.Parent_Detail_ID IS NULL FROM tblDetail d LEFT JOIN tblAlbums a ON a.Album_ID = "
           "d.Album_ID"));
       !rs->Eof(); rs->MoveNext()) {
    QStringList v;
    for (int i = 0; i < rs->FieldCount(); ++i)
      v << (i == 0 || i == 15 ? rel(rs->Field(i)) : rs->Field(i).isNull() ? QStringLiteral("NULL") : rs->Field(i).toString());
    lines << QStringLiteral("track ") + v.join(QLatin1Char('|'));
  }
  for (auto rs = ACon.Query(QStringLiteral("SELECT AlbumName, AlbumPath, AlbumArtist, TotalItems, AlbumPicture IS "
                                           "NULL, AlbumPicturePath FROM tblAlbums"));
       !rs->Eof(); rs->MoveNext())
    lines << QStringLiteral("album %1|%2|%3|%4|%5|%6")
                 .arg(rs->Field(0).toString(), rel(rs->Field(1)), rs->Field(2).toString(), rs->Field(3).toString(),
                      rs->Field(4).toString(), rel(rs->Field(5)));
  for (auto rs = ACon.Query(QStringLiteral("SELECT ArtistName FROM tblArtists")); !rs->Eof(); rs->MoveNext())
    lines << QStringLiteral("artist ") + rs->Field(0).toString();
  for (auto rs = ACon.Query(QStringLiteral("SELECT GenreName FROM tblGenres")); !rs->Eof(); rs->MoveNext())
    lines << QStringLiteral("genre ") + rs->Field(0).toString();
  for (auto rs = ACon.Query(QStringLiteral("SELECT CommentName, CommentContent FROM tblComments")); !rs->Eof();
       rs->MoveNext())
    lines << QStringLiteral("comment %1|%2").arg(rs->Field(0).toString(), rs->Field(1).toString());
  lines.sort();
  return lines.join(QLatin1Char('\n'));
}

// The one library and volume that the added files go to; its volume id.
inline int OneVolume(TAdoConnection &ACon)
{
  ACon.Execute(QStringLiteral("DELETE FROM tblVolumes"));
  ACon.Execute(QStringLiteral("DELETE FROM tblLibraries"));
  ACon.Execute(QStringLiteral("INSERT INTO tblLibraries (LibraryName) VALUES ('Lib')"));
  const int library = ACon.Scalar(QStringLiteral("SELECT Max(Library_ID) FROM tblLibraries")).toInt();
  ACon.Execute(QStringLiteral("INSERT INTO tblVolumes (Library_ID, VolumeName) VALUES (?, 'Vol')"), {library});
  return ACon.Scalar(QStringLiteral("SELECT Max(Volume_ID) FROM tblVolumes")).toInt();
}

// Every picture file of the tree.
inline QStringList TreePictures()
{
  QStringList pictures;
  for (QDirIterator it(Tree(), {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
    pictures << it.next();
  pictures.sort();
  return pictures;
}

} // namespace tavrin::test
