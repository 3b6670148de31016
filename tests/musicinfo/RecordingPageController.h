/*
 * Turns each call a page makes into one line of text, the member's name with its arguments in
 * parentheses, added to Calls in order of arrival. No member does real work; those that must
 * return something give fixed markup or the text a test has put into PageXml. A test sets PageXml
 * first, lets the view run, then compares Calls with the lines it expects.
 */
#pragma once

// A page controller that notes each call it gets, for the views of pages.

#include "musicinfo/view/PageController.h"

#include <QStringList>

namespace tavrin::test {

class TRecordingController : public IPageController
{
public:
  // Nothing here empties the list, so a test that checks several steps clears it between them or
  // counts on from the earlier entries.
  QStringList Calls;

  // Text goes in without quotes, so an empty argument is written as "ShowAlbumLink()", which looks
  // like a call without one.
  void ShowAlbumLink(const QString &A) override { Calls << "ShowAlbumLink(" + A + ")"; }
  void ShowArtist(const QString &A) override { Calls << "ShowArtist(" + A + ")"; }
  void ShowGenre(const QString &A) override { Calls << "ShowGenre(" + A + ")"; }
  void ShowYear(const QString &A) override { Calls << "ShowYear(" + A + ")"; }
  void ShowLabel(const QString &A) override { Calls << "ShowLabel(" + A + ")"; }
  void ShowGenreStyle(const QString &A) override { Calls << "ShowGenreStyle(" + A + ")"; }
  void ShowGenreCategory(const QString &A) override { Calls << "ShowGenreCategory(" + A + ")"; }
  void ShowCountry(const QString &A) override { Calls << "ShowCountry(" + A + ")"; }
  void ShowTrack(int A) override { Calls << QStringLiteral("ShowTrack(%1)").arg(A); }
  void ShowPlayedTracksForPeriod(int A) override { Calls << QStringLiteral("ShowPlayedTracksForPeriod(%1)").arg(A); }
  // Logged under the name passed in and not under ShowNamedPage: the argument "Genres" gives
  // "Genres()".
  void ShowNamedPage(const QString &A) override { Calls << A + "()"; }
  void EditBiography(const QString &A) override { Calls << "EditBiography(" + A + ")"; }
  void EditDiscography(const QString &A) override { Calls << "EditDiscography(" + A + ")"; }
  void EditLabelProfile(const QString &A) override { Calls << "EditLabelProfile(" + A + ")"; }
  void EditGenreDefinition(const QString &A) override { Calls << "EditGenreDefinition(" + A + ")"; }
  void EditGenreStyleDefinition(const QString &A) override { Calls << "EditGenreStyleDefinition(" + A + ")"; }
  void EditGenreCategoryDefinition(const QString &A) override { Calls << "EditGenreCategoryDefinition(" + A + ")"; }
  void EditRelations(const QString &A) override { Calls << "EditRelations(" + A + ")"; }
  void EditAlbumReview(int A) override { Calls << QStringLiteral("EditAlbumReview(%1)").arg(A); }
  void EditAlbumTagsTE(int A) override { Calls << QStringLiteral("EditAlbumTagsTE(%1)").arg(A); }
  void EditAlbumTagsTESM(const QString &A) override { Calls << "EditAlbumTagsTESM(" + A + ")"; }
  void EditArtistInfo(int A) override { Calls << QStringLiteral("EditArtistInfo(%1)").arg(A); }
  void AddUpdateAlbumPicture(int A) override { Calls << QStringLiteral("AddUpdateAlbumPicture(%1)").arg(A); }
  // Two arguments are parted by a comma without a space, so "x" and 1 give
  // "SetCollapsedState(x,1)".
  void SetCollapsedState(const QString &A, int B) override { Calls << QStringLiteral("SetCollapsedState(%1,%2)").arg(A).arg(B); }
  void ExploreAlbumFolder(int A) override { Calls << QStringLiteral("ExploreAlbumFolder(%1)").arg(A); }
  void PlayAlbum(const QString &A) override { Calls << "PlayAlbum(" + A + ")"; }
  void PlayItem(const QString &A) override { Calls << "PlayItem(" + A + ")"; }
  void EnqueueAlbum(const QString &A) override { Calls << "EnqueueAlbum(" + A + ")"; }
  void EnqueueAlbumNext(const QString &A) override { Calls << "EnqueueAlbumNext(" + A + ")"; }
  void EnqueueAndPlayDBItem(int A) override { Calls << QStringLiteral("EnqueueAndPlayDBItem(%1)").arg(A); }
  void PlaySubtrackItem(int A, const QString &B) override
  {
    Calls << QStringLiteral("PlaySubtrackItem(%1,%2)").arg(A).arg(B);
  }
  void LastFMLoveCurrentTrack() override { Calls << "LastFMLoveCurrentTrack()"; }
  void LastFMAddCurrentToPlaylist() override { Calls << "LastFMAddCurrentToPlaylist()"; }
  void LastFMTagItem() override { Calls << "LastFMTagItem()"; }
  QString GetArtistImage(const QString &A) override
  {
    Calls << "GetArtistImage(" + A + ")";
    // The source "a" marks the artist's image and "b" the album's, so the answer shows which
    // member was called.
    return QStringLiteral("<img src=\"a\" border=\"0\"/>");
  }
  QString GetAlbumImage(int A) override
  {
    Calls << QStringLiteral("GetAlbumImage(%1)").arg(A);
    return QStringLiteral("<img src=\"b\" border=\"0\"/>");
  }
  QString MIBXML_GetLastPlayedTracks(int APage, int ASize) override
  {
    Calls << QStringLiteral("MIBXML_GetLastPlayedTracks(%1,%2)").arg(APage).arg(ASize);
    // An unset PageXml still yields a well-formed document with an empty root element.
    return PageXml.isEmpty() ? QStringLiteral("<chart/>") : PageXml;
  }
  // Also returned by MIBArtistData. MIBListPage and MIBArtistData pass an empty value on
  // unchanged, unlike MIBXML_GetLastPlayedTracks.
  QString PageXml;  // what the list members answer
  QString MIBListPage(const QString &AMember, int APage, int ASize) override
  {
    // The entry carries the requested member's name: "X" with page 2 and size 50 gives "X(2,50)",
    // and MIBListPage itself does not appear.
    Calls << QStringLiteral("%1(%2,%3)").arg(AMember).arg(APage).arg(ASize);
    return PageXml;
  }
  QString MIBArtistData(const QString &AMember, const QString &AArtist) override
  {
    Calls << AMember + QStringLiteral("(") + AArtist + QStringLiteral(")");
    return PageXml;
  }
  QString MIB_GetPlayedTracksForPeriod(int APeriod, int APage, int ASize) override
  {
    Calls << QStringLiteral("MIB_GetPlayedTracksForPeriod(%1,%2,%3)").arg(APeriod).arg(APage).arg(ASize);
    // Does not depend on PageXml, so a test cannot change this answer through it.
    return QStringLiteral("<played-tracks/>");
  }
};

} // namespace tavrin::test
