#pragma once

// Downloaded artist information on its way from the download window to the artist editor: the result the editor
// merges (TArtistInformationResult) and the small text the download window keeps per shown artist, so that the
// user's corrections survive moving between results (the artist-info cache text of TCachedArtistItem).
//
// The cache text is an XML document of lines joined by CR LF:
//   <artist-info>
//   <general-info>
//   <field name="artist-picture">...</field>  ... "artist", "born-name", "sort-order", "country", "webpage",
//                                                 "formed", "disbanded", "is-group" (1 for a group)
//   </general-info>
//   <bio><![CDATA[...]]></bio><aka>...</aka><groupmembers>...</groupmembers><memberof>...</memberof><similar>...
//   </artist-info>
//
//   const QString text = StoreArtistInfoCache(item);
//   TCachedArtistItem again = LoadArtistInfoCache(text);   // an empty item for a text that is not XML

#include <QString>

namespace tavrin {

class TMIBDataOperations;

// The information part of a download, as the editor's fields take it.
struct TDownloadedArtistInfo
{
  QString Country, BornName, WebPage, Biography, SortOrder;
  int FormedYear = 0, DisbandedYear = 0;
  bool IsArtist = true;  // a person; false for a group
  // One name a line.
  QString Akas, GroupMembers, MemberOf, SimilarArtists;
};

struct TArtistInformationResult
{
  bool IsEmpty = true;
  QString ArtistPicture;  // a file of ours; empty for none
  QString Biography;
  TDownloadedArtistInfo ArtistInfo;
};

// Sets IsEmpty and empties the picture and the biography; the rest stays.
void InitArtistInformationResult(TArtistInformationResult &AResult);

struct TCachedArtistItem
{
  QString ArtistPicture, ArtistName, BornName, SortOrder, Country, Webpage;
  int Formed = 0, Disbanded = 0;
  bool IsGroup = false;
  // Bio is HTML; the four lists hold one name a line, lines ended by CR LF.
  QString Bio, Aka, GroupMembers, MemberOf, Similar;
};

QString StoreArtistInfoCache(const TCachedArtistItem &AItem);
// Unknown elements and names are ignored; a text that does not load gives an empty item.
TCachedArtistItem LoadArtistInfoCache(const QString &AData);
// The result of a shown (or cached) artist: never empty.
TArtistInformationResult ArtistInformationResultOf(const TCachedArtistItem &AItem);

// Writes a cached artist (its cache text) into the library's record of AArtist, which is added when missing.
// With AOverwrite the downloaded values replace the stored ones where they are not empty (years above 0);
// without it they fill only what is empty. The group state is always taken. Aliases: the downloaded ones (with
// AOverwrite) or the stored ones followed by the downloaded ones not among them, ignoring case, replace the
// artist's; similar artists, group members and groups are added (both ways), never removed. The picture is
// placed by the artist-picture settings first (TPictureManager) and stored unless one is kept; when it cannot be
// placed nothing is written and the answer is false.
bool ApplyArtistInfoCacheToDatabase(TMIBDataOperations &AData, const QString &AArtist, const QString &ACache,
                                    bool AOverwrite);

} // namespace tavrin
