/*
 * Turns an artist item into cache text and back, into the result the editor merges, and into
 * library records. Free text goes into CDATA sections and single values into named fields, and the
 * loader recognises the same names, so a field added on one side needs its counterpart on the
 * other. Applying a cache to the library loads the text first, places the picture, then updates
 * the artist's record and finally the aliases and relations. No state is kept between calls.
 */
#include "services/online/plugins/ArtistInformation.h"

#include "core/pictures/PictureManager.h"
#include "core/xml/MSXMLHelper.h"
#include "foundation/QWJXMLHelper.h"
#include "platform/xml/Xml.h"
#include "services/musicinfo/data/MIBDataOperations.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace tavrin {

using namespace Qt::StringLiterals;

void InitArtistInformationResult(TArtistInformationResult &AResult)
{
  AResult.IsEmpty = true;
  AResult.ArtistPicture.clear();
  AResult.Biography.clear();
}

namespace {

// A text inside a CDATA section: a "]]>" of its own would end the section, so it is split over two sections.
QString CData(const QString &AName, const QString &AText)
{
  // For example "a]]>b" is written as "a]]]]><![CDATA[>b": the first section ends after "a]]" and
  // the second starts with ">", so a parser joins them to the original text. Name and text go into
  // one arg() call, because with chained calls a "%2" inside the text would be taken for a
  // placeholder.
  QString text = AText;
  text.replace(u"]]>"_s, u"]]]]><![CDATA[>"_s);
  return u"<%1><![CDATA[%2]]></%1>"_s.arg(AName, text);
}

QString WithCRLF(QString AText)
{
  // Existing pairs are reduced to line feeds first, otherwise the second replacement would turn
  // "\r\n" into "\r\r\n". Mixed input such as "a\r\nb\nc" comes out as "a\r\nb\r\nc".
  AText.replace(u"\r\n"_s, u"\n"_s);
  AText.replace(u'\n', u"\r\n"_s);
  return AText;
}

} // namespace

QString StoreArtistInfoCache(const TCachedArtistItem &AItem)
{
  const auto field = [](const char *AName, const QString &AValue) {
    return u"<field name=\"%1\">%2</field>"_s.arg(TQWJXMLHelper::PrepareXMLString(QString::fromLatin1(AName)),
                                                  TQWJXMLHelper::PrepareXMLString(AValue));
  };
  const QStringList lines{
      u"<artist-info>"_s,
      u"<general-info>"_s,
      field("artist-picture", AItem.ArtistPicture),
      field("artist", AItem.ArtistName),
      field("born-name", AItem.BornName),
      field("sort-order", AItem.SortOrder),
      field("country", AItem.Country),
      field("webpage", AItem.Webpage),
      field("formed", QString::number(AItem.Formed)),
      field("disbanded", QString::number(AItem.Disbanded)),
      u"<field name=\"is-group\">%1</field>"_s.arg(AItem.IsGroup ? u"1"_s : u"0"_s),
      u"</general-info>"_s,
      CData(u"bio"_s, AItem.Bio),
      CData(u"aka"_s, AItem.Aka),
      CData(u"groupmembers"_s, AItem.GroupMembers),
      CData(u"memberof"_s, AItem.MemberOf),
      CData(u"similar"_s, AItem.Similar),
      u"</artist-info>"_s,
  };
  return lines.join(u"\r\n"_s) + u"\r\n"_s;
}

TCachedArtistItem LoadArtistInfoCache(const QString &AData)
{
  TCachedArtistItem item;
  auto doc = TMSXMLHelper::NewXMLDoc();
  if (AData.isEmpty() || !doc->LoadOutsideXml(AData))
    return item;
  // Text that is not a whole number counts as 0, the value for an unknown year: " 1974 " gives
  // 1974, "1974-05" gives 0.
  const auto number = [](const QString &AText) {
    bool ok = false;
    const int value = AText.trimmed().toInt(&ok);
    return ok ? value : 0;
  };
  // Elements and fields may come in any order; when one is repeated, the last one wins.
  for (const xml::XmlNode &child : doc->DocumentElement().ChildElements()) {
    const QString name = child.Name();
    if (name == u"general-info"_s) {
      for (const xml::XmlNode &f : child.ChildElements()) {
        const QString key = f.Attribute(u"name"_s), value = f.Text();
        if (key == u"artist-picture"_s)
          item.ArtistPicture = value;
        else if (key == u"artist"_s)
          item.ArtistName = value;
        else if (key == u"born-name"_s)
          item.BornName = value;
        else if (key == u"sort-order"_s)
          item.SortOrder = value;
        else if (key == u"country"_s)
          item.Country = value;
        else if (key == u"webpage"_s)
          item.Webpage = value;
        else if (key == u"formed"_s)
          item.Formed = number(value);
        else if (key == u"disbanded"_s)
          item.Disbanded = number(value);
        else if (key == u"is-group"_s)
          item.IsGroup = number(value) == 1;
      }
    } else if (name == u"bio"_s) {
      // XML parsing turns CR LF into a single line feed. The biography keeps that form, while the
      // name lists below get their CR LF back.
      item.Bio = child.Text();
    } else if (name == u"aka"_s) {
      item.Aka = WithCRLF(child.Text());
    } else if (name == u"groupmembers"_s) {
      item.GroupMembers = WithCRLF(child.Text());
    } else if (name == u"memberof"_s) {
      item.MemberOf = WithCRLF(child.Text());
    } else if (name == u"similar"_s) {
      item.Similar = WithCRLF(child.Text());
    }
  }
  return item;
}

TArtistInformationResult ArtistInformationResultOf(const TCachedArtistItem &AItem)
{
  TArtistInformationResult result;
  // Must come before the assignments below, since it sets IsEmpty and clears the picture and
  // biography.
  InitArtistInformationResult(result);
  result.IsEmpty = false;
  result.ArtistPicture = AItem.ArtistPicture;
  result.Biography = AItem.Bio;
  TDownloadedArtistInfo &info = result.ArtistInfo;
  info.Country = AItem.Country;
  info.BornName = AItem.BornName;
  info.FormedYear = AItem.Formed;
  info.DisbandedYear = AItem.Disbanded;
  info.WebPage = AItem.Webpage;
  // The biography is carried twice, in the result itself and in its information part.
  info.Biography = AItem.Bio;
  info.IsArtist = !AItem.IsGroup;
  info.SortOrder = AItem.SortOrder;
  info.Akas = AItem.Aka;
  info.GroupMembers = AItem.GroupMembers;
  info.MemberOf = AItem.MemberOf;
  info.SimilarArtists = AItem.Similar;
  return result;
}

namespace {

// Splits at runs of CR and LF, so either line ending works and blank lines vanish; names are
// trimmed. "Abba\r\n\r\n Queen " gives "Abba" and "Queen".
QStringList CacheLines(const QString &AList)
{
  QStringList lines;
  for (const QString &line : AList.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts))
    if (!line.trimmed().isEmpty())
      lines << line.trimmed();
  return lines;
}

} // namespace

// The picture comes first because its failure ends the call before the record and relations are
// touched. A picture path that is empty or no longer names a file is passed over, and the rest is
// still applied.
bool ApplyArtistInfoCacheToDatabase(TMIBDataOperations &AData, const QString &AArtist, const QString &ACache,
                                    bool AOverwrite)
{
  const TCachedArtistItem item = LoadArtistInfoCache(ACache);
  const int id = AData.GetArtistID(AArtist, true);
  if (!item.ArtistPicture.isEmpty() && QFileInfo(item.ArtistPicture).isFile()) {
    bool error = false;
    const QString placed = TPictureManager::CopyArtistPicture(item.ArtistPicture, AArtist, error);
    if (error)
      return false;
    if (AOverwrite || AData.ArtistPictureBytes(AArtist).isEmpty())
      AData.UpdateArtistPicture(AArtist, placed);
  }
  if (id == -1)
    return true;

  // The whole record is read, changed and written back, so fields that neither helper changes keep
  // their stored values.
  TArtistInfoType info = AData.GetArtistInfo(id);
  const auto text = [AOverwrite](QString &AStored, const QString &AValue) {
    if (!AValue.trimmed().isEmpty() && (AOverwrite || AStored.trimmed().isEmpty()))
      AStored = AValue;
  };
  // With 1972 stored and 1974 downloaded, 1974 is taken only when overwriting; a downloaded 0
  // never replaces anything.
  const auto year = [AOverwrite](int &AStored, int AValue) {
    if (AValue > 0 && (AOverwrite || AStored <= 0))
      AStored = AValue;
  };
  text(info.Country, item.Country);
  text(info.BornName, item.BornName);
  text(info.WebPage, item.Webpage.trimmed());
  // Checks the final value, so a stored page without a scheme is completed too, even when nothing
  // was downloaded for it. An empty page stays empty.
  if (!info.WebPage.isEmpty() && !info.WebPage.contains(QStringLiteral("://")))
    info.WebPage.prepend(QStringLiteral("http://"));
  year(info.FormedYear, item.Formed);
  year(info.DisbandedYear, item.Disbanded);
  // Line breaks become HTML ones; read back from the cache text they are line feeds alone.
  const QString bio = QString(item.Bio).replace(QRegularExpression(QStringLiteral("\r?\n")), QStringLiteral("<br>"));
  // Overwriting needs a downloaded text, so an empty one cannot erase the stored biography.
  // Otherwise only an empty biography, or one holding just this blank HTML remnant, is filled.
  if (AOverwrite ? !bio.isEmpty() : (info.Biography.isEmpty() || info.Biography == QStringLiteral("&nbsp;</P>")))
    info.Biography = bio;
  info.IsArtist = !item.IsGroup;
  AData.UpdateArtistInfo(id, info);

  // Without downloaded aliases the stored ones are left alone, since the deletion happens only
  // inside this block.
  if (const QStringList downloaded = CacheLines(item.Aka); !downloaded.isEmpty()) {
    QStringList akas;
    // Stored names have to be read before the deletion below. They come first, so their spelling
    // wins: "Abba" stored and "ABBA" downloaded leaves "Abba". The growing list is searched, which
    // also drops repeats within the download.
    if (!AOverwrite)
      for (const QString &name : AData.GetAkaForArtist(id))
        if (!name.isEmpty())
          akas << name;
    for (const QString &name : downloaded)
      if (!akas.contains(name, Qt::CaseInsensitive))
        akas << name;
    AData.DeleteRelationsForArtistByType(id, MIBRelation::Aka, MIBRelation::Aka);
    for (const QString &name : akas)
      AData.AddAkaToArtist(id, name);
  }
  for (const QString &name : CacheLines(item.Similar))
    AData.AddRelationToArtist(id, name, MIBRelation::Similar, MIBRelation::Similar);
  // The last argument is the relation seen from the other artist: a member added here gets this
  // artist as a group, and the next loop does the reverse.
  for (const QString &name : CacheLines(item.GroupMembers))
    AData.AddRelationToArtist(id, name, MIBRelation::GroupMembers, MIBRelation::MemberOf);
  for (const QString &name : CacheLines(item.MemberOf))
    AData.AddRelationToArtist(id, name, MIBRelation::MemberOf, MIBRelation::GroupMembers);
  return true;
}

} // namespace tavrin
