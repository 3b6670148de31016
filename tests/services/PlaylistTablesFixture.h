#pragma once

// A collection database on a volume whose playlist, entry and station tables start and end empty.

#include "core/XmlTestSupport.h"
#include "database/DataModuleFixture.h"

namespace tavrin::test {

class PlaylistTablesTest : public DataModuleOnVolumeTest
{
protected:
  void SetUp() override
  {
    DataModuleOnVolumeTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    ClearPlaylistTables();
  }
  void TearDown() override
  {
    ReleaseModules();
    if (FDm)
      ClearPlaylistTables();
    DataModuleOnVolumeTest::TearDown();
  }
  // Frees what holds the connection before the tables are emptied.
  virtual void ReleaseModules() {}
  // An album of ACount tracks "<name>1.mp3".. in AFolder, numbered in disc order and stored in the other.
  int AddAlbumTracks(const QString &AFolder, const QString &AName, int ACount)
  {
    Con().Execute(QStringLiteral("INSERT INTO tblAlbums (AlbumName) VALUES (?)"), {AName});
    const int album = int(Con().LastInsertId());
    for (int i = ACount; i >= 1; --i) {
      const QString file = AName + QString::number(i) + QStringLiteral(".mp3");
      WriteAll(AFolder + QLatin1Char('/') + file, "x");
      const int id = AddTrack(FVolume, AFolder, file, 0, album);
      Con().Execute(QStringLiteral("UPDATE tblDetail SET current_cd = 1, current_track = ?, artist = ?, title = ? "
                                   "WHERE detail_id = ?"),
                    {i, AName, file, id});
    }
    return album;
  }
  // A playlist of the library tracks AIDs in their order.
  int AddPlaylistOf(const QStringList &AIDs)
  {
    Con().Execute(QStringLiteral("INSERT INTO tblPlaylists (name, comment, picture, system, folder_id) VALUES ('Mine', '', '', 0, NULL)"));
    const int playlist = int(Con().LastInsertId());
    for (int i = 0; i < AIDs.size(); ++i)
      Con().Execute(QStringLiteral("INSERT INTO tblEntries (playlist_id, detail_id, order_id) VALUES (?, ?, ?)"),
                    {playlist, AIDs[i], i});
    return playlist;
  }
  // A smart playlist file of the tracks whose artist is AArtist (XML-escaped).
  static void WriteArtistSmartPlaylist(const QString &AFile, const QByteArray &AArtist)
  {
    WriteAll(AFile, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template id=\"#Tavrin2_dbq\" description=\"Mix\" "
                    "version=\"1\">\n<helptext content=\"x\"/>\n<combine value=\"0\"/>\n<subtracks value=\"0\"/>\n"
                    "<fields>\n<field type=\"1\" name=\"tblDetail.artist\" argument=\"0\" value=\"" + AArtist +
                    "\" operator=\"AND\"/>\n</fields>\n<limiter type=\"1\" value=\"0\" select-by=\"0\" use=\"0\"/>\n"
                    "</template>\n");
  }

private:
  void ClearPlaylistTables()
  {
    for (const char *table : {"tblEntries", "tblPlaylists", "tblWebradio"})
      Con().Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
  }
};

} // namespace tavrin::test
