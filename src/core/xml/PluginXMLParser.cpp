/*
 * Turns the XML answers of plug-ins into albums, tracks, an artist and relations, for two
 * generations of answers. The factories only load the text; ProcessDocument then looks at the root
 * element and sends it to the readers of one generation. The older readers take values from name
 * and content attributes, the newer ones from elements named after the value, and both use the
 * same two tables to fill track members. Results are appended to the parser's own lists, so
 * ProcessDocument is meant to run once for each parser. Search answers and the track list sent to
 * a plug-in are handled apart from this, without a parser object.
 */
#include "core/xml/PluginXMLParser.h"

#include "core/global/Z9Global.h"
#include "core/global/Z9GlobalNames.h"
#include "core/settings/RegTavrin.h"
#include "core/xml/MSXMLHelper.h"
#include "foundation/QWJXMLHelper.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

using xml::XmlNode;

// A decimal number, ADefault when the text is none.
int PluginAnswerNumber(const QString &AText, int ADefault)
{
  // The whole text must be a number: " 12 " gives 12, while "1999-05-01", an empty text or a value
  // too large for int gives the default.
  bool ok = false;
  const int value = AText.trimmed().toInt(&ok, 10);
  return ok ? value : ADefault;
}

// Free text of the older answers: trimmed, without TABs, line breaks as CR LF.
QString PluginAnswerFreeText(const XmlNode &ANode)
{
  QString text = ANode.Text().trimmed();
  text.remove(u'\t');
  // CR LF is first reduced to LF, so the next step cannot turn an existing CR LF into CR CR LF.
  text.replace(u"\r\n"_s, u"\n"_s);
  text.replace(u'\n', u"\r\n"_s);
  return text;
}

// A picture named by an older answer is kept only when it names a picture file.
QString PluginAnswerPictureFile(const QString &AValue)
{
  static const char *const kExtensions[] = {".bmp", ".jpg", ".png", ".gif", ".jpeg"};
  // Only the end of the name is tested, in any case: "cover.JPG" is kept, "cover.txt" becomes
  // empty. Whether the file exists is not checked.
  for (const char *ext : kExtensions)
    if (AValue.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
      return AValue;
  return QString();
}

// The text of the first descendant element of ANode (or of the document) with the name; empty when none.
QString PluginAnswerChildText(const XmlNode &ANode, const QString &AName)
{
  // The search goes to any depth below ANode, so a nested element of the same name can be the one
  // found.
  return ANode.SelectSingleNode(u".//"_s + AName).Text();
}

int PluginAnswerChildNumber(const XmlNode &ANode, const QString &AName)
{
  // A missing element and a text that is no number both give -1.
  return PluginAnswerNumber(PluginAnswerChildText(ANode, AName), -1);
}

bool PluginAnswerIsTrue(const QString &AText)
{
  // The text is not trimmed, and "1" does not count as true.
  return AText.compare(u"true"_s, Qt::CaseInsensitive) == 0;
}

// The track values by their names in the older answers (`name` attributes) and the newer ones (element names);
// nullptr where a generation names the value otherwise or not at all.
struct TPluginTrackText
{
  const char *First, *Second;
  QString TTrackItem::*Field;
};
// Each row here needs a Second name, because ReadSecondAlbum uses it without a test. Comment,
// lyrics and composer have no First name since ReadFirstTrack handles them in branches of its own.
const TPluginTrackText kPluginTrackTexts[] = {
    {"title", "title", &TTrackItem::Title},
    {"sort-name", "sort-title", &TTrackItem::TitleSort},
    {"artist", "artist", &TTrackItem::Artist},
    {"album", "album", &TTrackItem::Album},
    {"language", "language", &TTrackItem::Language},
    {"genre", "genre", &TTrackItem::Genre},
    {"bpm", "bpm", &TTrackItem::BPM},
    {"remix", "remix", &TTrackItem::Remix},
    {"subtitle", "subtitle", &TTrackItem::Subtitle},
    {"media", "media", &TTrackItem::Media},
    {nullptr, "comment", &TTrackItem::Comment},
    {nullptr, "lyrics", &TTrackItem::Lyrics},
    {nullptr, "sort-artist", &TTrackItem::ArtistSort},
    {nullptr, "album-artist", &TTrackItem::AlbumArtist},
    {nullptr, "composer", &TTrackItem::Composer},
};
// FirstDefault applies to the older answers alone; the newer ones use -1 for a missing or
// unreadable number.
struct TPluginTrackNumber
{
  const char *First, *Second;
  int TTrackItem::*Field;
  int FirstDefault;
};
const TPluginTrackNumber kPluginTrackNumbers[] = {
    {"recordingyear", "release-year", &TTrackItem::RecordingYear, -1},
    {"duration", "duration", &TTrackItem::Duration, -1},
    {"disc", "current-cd", &TTrackItem::CurrentCD, -1},
    {"length", nullptr, &TTrackItem::Length, 0},
    {nullptr, "current-track", &TTrackItem::TrackNumber, -1},
};

} // namespace

TTrackItem::TTrackItem()
{
  // The setting is copied when the track is created, so a later change does not reach existing
  // tracks. Without the global object or its settings the member keeps its initial value.
  if (TZ9Global *glo = Glo(); glo && glo->Reg())
    UseCapitalizer = glo->Reg()->PREFS_UseCapitalizer();
}

TTrackItem &TAlbumItem::AddTrack()
{
  // The album owns its tracks through pointers, so a returned reference stays valid when the
  // vector grows.
  FTracks.push_back(std::make_unique<TTrackItem>());
  return *FTracks.back();
}

const TTrackItem *TAlbumItem::GetTrackItem(int AIndex) const
{
  return AIndex >= 0 && AIndex < TrackCount() ? FTracks[size_t(AIndex)].get() : nullptr;
}

const TTrackItem *TAlbumItem::GetTrack(int ADisc, int ATrackNumber) const
{
  // The first match in list order wins, and a track with disc -1 fits any disc: GetTrack(2, 5)
  // returns such a track 5 if it stands before the track 5 of disc 2.
  for (const auto &track : FTracks)
    if (track->TrackNumber == ATrackNumber && (track->CurrentCD == ADisc || track->CurrentCD == -1))
      return track.get();
  return nullptr;
}

int TAlbumItem::TotalTracks(int ADisc) const
{
  int count = 0;
  // Unlike GetTrack, this counts exact disc numbers only: tracks with disc -1 are missing from the
  // total of disc 1.
  for (const auto &track : FTracks)
    if (track->CurrentCD == ADisc)
      ++count;
  return count;
}

QString TAlbumItem::IPLString() const
{
  QString text;
  // Each person takes two lines, the role and then the name, and the last line also ends with CR
  // LF. No people give an empty text.
  for (const TInvolvedPeopleItem &person : FInvolvedPeople)
    text += person.Role + u"\r\n"_s + person.Name + u"\r\n"_s;
  return text;
}

TPluginXMLParser::TPluginXMLParser() : FXMLDoc(TMSXMLHelper::NewXMLDoc()) {}

TPluginXMLParser::~TPluginXMLParser() = default;

std::unique_ptr<TPluginXMLParser> TPluginXMLParser::CreateWithFilename(const QString &AFilename)
{
  auto parser = std::make_unique<TPluginXMLParser>();
  // After a failed load a fresh document takes the place of the old one, so nothing half read
  // remains. The caller still gets a parser; HasDocument tells whether there is anything to
  // process.
  if (!parser->FXMLDoc->LoadOutsideFile(AFilename))
    parser->FXMLDoc = TMSXMLHelper::NewXMLDoc();
  return parser;
}

std::unique_ptr<TPluginXMLParser> TPluginXMLParser::CreateWithContent(const QString &AContent)
{
  auto parser = std::make_unique<TPluginXMLParser>();
  if (!parser->FXMLDoc->LoadOutsideXml(AContent))
    parser->FXMLDoc = TMSXMLHelper::NewXMLDoc();
  return parser;
}

bool TPluginXMLParser::HasDocument() const
{
  return !FXMLDoc->DocumentElement().IsNull();
}

TAlbumItem &TPluginXMLParser::AddAlbum()
{
  // Held by pointer, so the album references that the readers keep survive later additions.
  FAlbums.push_back(std::make_unique<TAlbumItem>());
  return *FAlbums.back();
}

TAlbumItem *TPluginXMLParser::GetAlbum(int AIndex)
{
  return AIndex >= 0 && AIndex < AlbumCount() ? FAlbums[size_t(AIndex)].get() : nullptr;
}

const TAlbumItem *TPluginXMLParser::GetAlbum(int AIndex) const
{
  return AIndex >= 0 && AIndex < AlbumCount() ? FAlbums[size_t(AIndex)].get() : nullptr;
}

bool TPluginXMLParser::HasGroupMembers() const
{
  // Looks at the relations collected so far, so it has a meaning only after ProcessDocument or
  // LoadRelations.
  return std::any_of(FRelations.begin(), FRelations.end(), [](const TRelationItem &r) { return r.RelationType == 6; });
}

bool TPluginXMLParser::HasMemberOf() const
{
  return std::any_of(FRelations.begin(), FRelations.end(), [](const TRelationItem &r) { return r.RelationType == 7; });
}

bool TPluginXMLParser::ContainsArtistInformation(const QString &AAnswer)
{
  auto doc = TMSXMLHelper::NewXMLDoc();
  if (!doc->LoadOutsideXml(AAnswer))
    return false;
  // Knows the older layout only, and asks for at least one element inside: an empty artistinfo
  // gives false.
  return !doc->SelectSingleNode(u"//xmldata/artist/artistinfo"_s).FirstChildElement().IsNull();
}

void TPluginXMLParser::LoadRelations(const QString &ARelationsXML)
{
  auto doc = TMSXMLHelper::NewXMLDoc();
  // Expects a root whose child elements are relations in the older attribute form. They are added
  // to those already present; a text that does not load adds nothing.
  if (doc->LoadOutsideXml(ARelationsXML))
    ReadFirstRelations(doc->DocumentElement());
}

void TPluginXMLParser::ProcessDocument()
{
  const XmlNode root = FXMLDoc->DocumentElement();
  if (root.IsNull())
    return;
  // An error root sets the flag and ends the work, so the lists stay as they were.
  if (root.Name().compare(u"error"_s, Qt::CaseInsensitive) == 0) {
    FErrorResult = true;
    return;
  }
  // The version must be a direct child of the root. An answer without it, or with a value other
  // than 2, is read as the older generation.
  if (root.FirstChildElement(u"framework-version"_s).Text().trimmed() == u"2"_s) {
    ReadSecondGeneration(root);
    return;
  }
  ReadFirstArtist();
  ReadFirstRelations(FXMLDoc->SelectSingleNode(u"//xmldata/artist/relations"_s));
  // The akas have the same shape as relations and go into the same list, after them.
  ReadFirstRelations(FXMLDoc->SelectSingleNode(u"//xmldata/artist/akas"_s));
  ReadFirstAlbums();
}

void TPluginXMLParser::ReadFirstArtist()
{
  const XmlNode artist = FXMLDoc->SelectSingleNode(u"//xmldata/artist"_s);
  if (artist.IsNull())
    return;
  // Name and group flag are set even when no artistinfo follows; Exists tells whether the details
  // were there.
  FArtist.Name = artist.Attribute(u"name"_s);
  FArtist.IsGroup = artist.Attribute(u"is-group"_s) == u"1"_s;
  // Only the first child element is considered, so artistinfo must come before the relations and
  // albums.
  const XmlNode info = artist.FirstChildElement();
  if (info.IsNull() || info.Name() != u"artistinfo"_s)
    return;
  FArtist.Exists = true;
  for (const XmlNode &child : info.ChildElements()) {
    if (child.Name() == u"urls"_s || child.Name() == u"akas"_s) {
      QStringList &list = child.Name() == u"urls"_s ? FArtist.URLs : FArtist.AKAs;
      // Entries with an empty content attribute are left out.
      for (const XmlNode &entry : child.ChildElements())
        if (const QString value = entry.Attribute(u"content"_s); !value.isEmpty())
          list.append(value);
      continue;
    }
    const QString key = child.Attribute(u"name"_s);
    const QString value = child.Attribute(u"content"_s);
    if (key == u"sort-name"_s)
      FArtist.NameSort = value;
    else if (key == u"artist-picture-file"_s)
      FArtist.ArtistPictureFile = PluginAnswerPictureFile(value);
    else if (key == u"formed-year"_s)
      FArtist.FormedYear = PluginAnswerNumber(value, -1);
    else if (key == u"formed-date"_s)
      FArtist.FormedDate = value;
    else if (key == u"disbanded-year"_s)
      FArtist.DisbandedYear = PluginAnswerNumber(value, -1);
    else if (key == u"disbanded-date"_s)
      FArtist.DisbandedDate = value;
    else if (key == u"born-name"_s)
      FArtist.BornName = value;
    else if (key == u"home-country"_s)
      FArtist.HomeCountry = value;
    else if (key == u"biography"_s)
      FArtist.Biography = PluginAnswerFreeText(child);
  }
}

void TPluginXMLParser::ReadFirstRelations(const XmlNode &AList)
{
  for (const XmlNode &child : AList.ChildElements()) {
    TRelationItem relation;
    relation.Name = child.Attribute(u"name"_s);
    // A missing or unreadable type counts as 0; the cast keeps the low eight bits of the number.
    relation.RelationType = quint8(PluginAnswerNumber(child.Attribute(u"type"_s), 0));
    if (!relation.IsEmpty())
      FRelations.push_back(relation);
  }
}

void TPluginXMLParser::ReadFirstAlbums()
{
  const XmlNode albums = FXMLDoc->SelectSingleNode(u"//xmldata/artist/albums"_s);
  for (const XmlNode &node : albums.ChildElements()) {
    TAlbumItem &album = AddAlbum();
    album.Title = node.Attribute(u"name"_s);
    for (const XmlNode &part : node.ChildElements()) {
      if (part.Name() == u"tracks"_s) {
        // The position starts at 1 and goes up for each track, also for one with a number of its
        // own: if the first says 5 and the second says nothing, the second becomes 2, not 6.
        int number = 0;
        for (const XmlNode &track : part.ChildElements())
          ReadFirstTrack(track, ++number, album);
        continue;
      }
      if (part.Name() != u"albuminfo"_s)
        continue;
      for (const XmlNode &field : part.ChildElements()) {
        const QString key = field.Attribute(u"name"_s);
        const QString value = field.Attribute(u"content"_s);
        if (key == u"artist"_s)
          album.Artist = value;
        else if (key == u"cd-drive"_s)
          album.CDDrive = value;
        else if (key == u"sort-name"_s)
          album.TitleSort = value;
        else if (key == u"current-cd"_s)
          album.CurrentCD = PluginAnswerNumber(value, -1);
        else if (key == u"total-cds"_s)
          album.TotalCDs = PluginAnswerNumber(value, -1);
        else if (key == u"album-picture-file"_s)
          album.AlbumPictureFile = PluginAnswerPictureFile(value);
        else if (key == u"release-year"_s)
          album.ReleaseYear = PluginAnswerNumber(value, -1);
        else if (key == u"release-date"_s)
          album.ReleaseDate = value;
        else if (key == u"release-type"_s)
          album.ReleaseType = PluginAnswerNumber(value, 0);
        else if (key == u"label"_s)
          album.Publisher = value;
        else if (key == u"catalog-number"_s)
          album.CatalogNumber = value;
        else if (key == u"composer"_s)
          album.Composer = value;
        else if (key == u"styles"_s || key == u"moods"_s) {
          // Styles and moods share one shape, a list of child entries, so the key only chooses the
          // list to fill.
          QStringList &list = key == u"styles"_s ? album.Styles : album.Moods;
          for (const XmlNode &entry : field.ChildElements())
            if (const QString item = entry.Attribute(u"content"_s); !item.isEmpty())
              list.append(item);
        } else if (key == u"album-review"_s)
          album.AlbumReview = PluginAnswerFreeText(field);
      }
    }
  }
}

void TPluginXMLParser::ReadFirstTrack(const XmlNode &ATrack, int ANumber, TAlbumItem &AAlbum)
{
  TTrackItem &track = AAlbum.AddTrack();
  // The position replaces a missing attribute only; an attribute that is no number gives 0.
  track.TrackNumber = ATrack.HasAttribute(u"number"_s) ? PluginAnswerNumber(ATrack.Attribute(u"number"_s), 0) : ANumber;
  // Capitalisation happens here, so it touches only values fetched through this function and not
  // the free texts or numbers.
  const auto text = [&track](const XmlNode &AField) {
    const QString value = AField.Attribute(u"content"_s);
    return track.UseCapitalizer ? TZ9GlobalNames::DoCapitalize(true, value, false) : value;
  };
  for (const XmlNode &field : ATrack.ChildElements()) {
    const QString key = field.Attribute(u"name"_s);
    if (key.isEmpty())
      continue;
    if (key == u"composer"_s) {
      track.Composer = track.UseCapitalizer ? TQWJXMLHelper::UnPrepareXMLString(text(field)) : text(field);
      continue;
    }
    // Both keep their own capitals and are read from the element's text with its line breaks.
    if (key == u"lyrics"_s || key == u"comment"_s) {
      (key == u"lyrics"_s ? track.Lyrics : track.Comment) = PluginAnswerFreeText(field);
      continue;
    }
    for (const TPluginTrackText &entry : kPluginTrackTexts)
      if (entry.First && key == QLatin1String(entry.First))
        track.*entry.Field = text(field);
    // An unreadable "length" gives 0, an unreadable "duration" gives -1, as their rows say. Names
    // in neither table are ignored.
    for (const TPluginTrackNumber &entry : kPluginTrackNumbers)
      if (entry.First && key == QLatin1String(entry.First))
        track.*entry.Field = PluginAnswerNumber(field.Attribute(u"content"_s), entry.FirstDefault);
  }
}

void TPluginXMLParser::ReadSecondGeneration(const XmlNode &ARoot)
{
  FLyricsResult = false;
  FAlbumReviewResult = false;
  const QList<XmlNode> children = ARoot.ChildElements();
  const QString kind = ARoot.Name();
  // This generation is read partly by position, so the count must be checked before children[1] is
  // used.
  if (children.size() >= 2) {
    if (kind == u"lyrics"_s || kind == u"album-review"_s) {
      (kind == u"lyrics"_s ? FLyricsResult : FAlbumReviewResult) = true;
      // The result flag is already set here, so a caller can tell a lyrics or review answer even
      // when it has no third element.
      if (children.size() < 3)
        return;
      QString text = children[2].Text();
      // The message must be the whole text; lyrics that merely contain "not found" are kept.
      const QString lower = text.toLower();
      if (lower == u"no data found"_s || lower == u"not found"_s) {
        FIsEmptyDoc = true;
        text.clear();
      } else {
        text.replace(u"\r\n"_s, u"\n"_s);
        text.replace(u'\n', u"\r\n"_s);
        // The ampersand is replaced first, so "&amp;quot;" becomes "&quot;" and then a plain
        // quotation mark.
        text.replace(u"&amp;"_s, u"&"_s);
        text.replace(u"&quot;"_s, u"\""_s);
      }
      (kind == u"lyrics"_s ? FLyrics : FAlbumReview) = text;
      return;
    }
    // For the remaining kinds the message stands in the second element, and no album or artist is
    // read after it.
    if (children[1].Text().toLower() == u"no data found"_s) {
      FIsEmptyDoc = true;
      return;
    }
  }
  if (kind == u"album"_s)
    ReadSecondAlbum();
  else if (kind == u"artist"_s)
    ReadSecondArtist();
}

void TPluginXMLParser::ReadSecondAlbum()
{
  // Added before the IsEmpty test, so an empty answer still leaves one album with its initial
  // values.
  TAlbumItem &album = AddAlbum();
  // Every album value is the first element of its name in the whole answer, as the plug-ins write it.
  const XmlNode top = FXMLDoc->DocumentElement();
  if (PluginAnswerIsTrue(PluginAnswerChildText(top, u"IsEmpty"_s)))
    return;
  const auto value = [&top](const char *AName) { return PluginAnswerChildText(top, QString::fromLatin1(AName)); };
  const auto number = [&top](const char *AName) { return PluginAnswerChildNumber(top, QString::fromLatin1(AName)); };
  // Since the search covers the tracks too, the album's own elements must stand before them;
  // otherwise a track's title would be found first.
  album.Title = value("title");
  album.TitleSort = value("sort-title");
  album.Artist = value("artist");
  album.ArtistSort = value("sort-artist");
  album.AlbumArtist = value("album-artist");
  album.AlbumPictureFile = value("picture");
  album.ReleaseYear = number("release-year");
  album.ReleaseDate = value("release-date");
  album.ReleaseType = number("release-type");
  album.Publisher = value("publisher");
  album.CatalogNumber = value("catalog-number");
  album.AlbumReview = value("album-review");
  album.Composer = value("composer");
  album.TotalCDs = number("total-cds");
  album.CDDrive = value("cd-drive");
  for (const XmlNode &person : top.SelectSingleNode(u".//involvedpersons"_s).ChildElements())
    album.AddInvolvedPerson(PluginAnswerChildText(person, u"Name"_s), PluginAnswerChildText(person, u"Role"_s));
  for (const XmlNode &node : top.SelectSingleNode(u".//tracks"_s).ChildElements()) {
    // Each child element of tracks becomes a track, even when it holds none of the known names;
    // its texts are then empty and its numbers -1.
    TTrackItem &track = album.AddTrack();
    for (const TPluginTrackText &entry : kPluginTrackTexts)
      track.*entry.Field = PluginAnswerChildText(node, QString::fromLatin1(entry.Second));
    // Length has no name in this generation and keeps the value it got when the track was created.
    for (const TPluginTrackNumber &entry : kPluginTrackNumbers)
      if (entry.Second)
        track.*entry.Field = PluginAnswerChildNumber(node, QString::fromLatin1(entry.Second));
  }
}

void TPluginXMLParser::ReadSecondArtist()
{
  const XmlNode top = FXMLDoc->DocumentElement();
  if (PluginAnswerIsTrue(PluginAnswerChildText(top, u"IsEmpty"_s)))
    return;
  const auto value = [&top](const char *AName) { return PluginAnswerChildText(top, QString::fromLatin1(AName)); };
  FArtist.Name = value("name");
  FArtist.NameSort = value("sort-name");
  FArtist.BornName = value("born-name");
  FArtist.ArtistPictureFile = value("picture");
  FArtist.FormedYear = PluginAnswerChildNumber(top, u"formed-year"_s);
  FArtist.FormedDate = value("formed-date");
  FArtist.DisbandedYear = PluginAnswerChildNumber(top, u"disbanded-year"_s);
  FArtist.DisbandedDate = value("disbanded-date");
  FArtist.Biography = value("biography");
  FArtist.HomeCountry = value("country");
  FArtist.IsGroup = PluginAnswerIsTrue(value("is-group"));
  for (const XmlNode &url : top.SelectSingleNode(u".//urls"_s).ChildElements())
    FArtist.URLs.append(url.Text());
  // Type 99 marks another name of the artist. It goes to AKAs here, and the loop at the end leaves
  // it out of the relations, so it does not appear twice.
  for (const XmlNode &relation : top.SelectNodes(u".//relations/relation"_s))
    if (PluginAnswerChildText(relation, u"RelationType"_s).trimmed() == u"99"_s)
      FArtist.AKAs.append(PluginAnswerChildText(relation, u"ArtistName"_s));
  // The artist's relations: the first relation element and the ones after it.
  const XmlNode first = FXMLDoc->SelectSingleNode(u"//artist/relations/relation"_s);
  if (first.IsNull())
    return;
  // The axis takes all later sibling elements whatever their name, and leaves out the first one
  // itself, which is why that is put in front.
  QList<XmlNode> relations = first.SelectNodes(u"following-sibling::*"_s);
  relations.prepend(first);
  for (const XmlNode &sibling : relations) {
    TRelationItem relation;
    relation.Name = PluginAnswerChildText(sibling, u"ArtistName"_s);
    relation.RelationType = quint8(PluginAnswerChildNumber(sibling, u"RelationType"_s));
    if (relation.RelationType != 99 && !relation.IsEmpty())
      FRelations.push_back(relation);
  }
}

void TSearchResultItem::Clone(TSearchResultItem &ATarget) const
{
  ATarget.Title = Title;
  ATarget.ID = ID;
  ATarget.Data = Data;
  ATarget.PluginIndex = PluginIndex;
}

void TSearchResultParser::ParseResult(const QString &AAnswer, std::vector<TSearchResultItem> &AList, int APluginIndex)
{
  // The list is only appended to, so answers from several plug-ins can be gathered in it; an empty
  // or unreadable answer leaves it unchanged.
  if (AAnswer.isEmpty())
    return;
  auto doc = TMSXMLHelper::NewXMLDoc();
  if (!doc->LoadOutsideXml(AAnswer))
    return;
  // The results are the children of the root's first child element, not of the root. One without a
  // title element is skipped.
  for (const XmlNode &result : doc->DocumentElement().FirstChildElement().ChildElements()) {
    const XmlNode title = result.FirstChildElement(u"title"_s);
    if (title.IsNull())
      continue;
    TSearchResultItem item;
    item.Title = title.Text();
    item.ID = result.FirstChildElement(u"id"_s).Text();
    item.Details = result.FirstChildElement(u"details"_s).Text();
    item.Data = result.FirstChildElement(u"data"_s).Text();
    // A byte order mark inside the data would otherwise stay in the text as an invisible
    // character.
    item.Data.remove(QChar(0xFEFF));
    item.Data.replace(u"\r\n"_s, u"\n"_s);
    item.Data.replace(u'\n', u"\r\n"_s);
    // Tells later which plug-in the result came from, as the list may be a mixed one.
    item.PluginIndex = APluginIndex;
    AList.push_back(item);
  }
}

QString BuildPluginTracksXML(const TTrackInputInformation &AInfo)
{
  // The three lists are matched by position and the lengths decide the number of tracks. Split
  // returns one empty part for an empty text, so an empty length list still gives one track.
  const QStringList lengths = AInfo.ALengthList.split(u'|');
  const QStringList files = AInfo.AFileList.split(u'|');
  const QStringList puids = AInfo.APUIDList.split(u'|');
  QStringList lines{u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s, u"<tracks>"_s};
  for (qsizetype i = 0; i < lengths.size(); ++i)
    lines.append(u"<track length=\"%1\" puid=\"%2\">%3</track>"_s.arg(TQWJXMLHelper::PrepareXMLString(lengths[i]),
                                                                      TQWJXMLHelper::PrepareXMLString(puids.value(i)),
                                                                      TQWJXMLHelper::PrepareXMLString(files.value(i))));
  lines.append(u"</tracks>"_s);
  return lines.join(u"\r\n"_s);
}

} // namespace tavrin
