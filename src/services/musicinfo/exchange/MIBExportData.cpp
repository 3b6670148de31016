/*
 * Turns the lists held by TMIBExportData into a UTF-8 XML document and reads such a document back
 * item by item. On the way out, ToXML walks the lists section by section and a TMIBItemWriter
 * appends each item to one shared string. On the way in, ReadMIBDocument checks the root's id,
 * indexes an item's child elements in a TMIBItemFields, builds the matching struct and hands it to
 * the caller's callback. Element names are the contract between both directions, so a name changed
 * on one side must change on the other. Detail fields come from one macro list that is expanded
 * once for writing and once for reading.
 */
#include "services/musicinfo/exchange/MIBExportData.h"

#include "core/xml/MSXMLHelper.h"
#include "foundation/Errors.h"
#include "foundation/QWJXMLHelper.h"

#include <QHash>
#include <QLocale>

#include <cmath>

namespace tavrin {

namespace {

const QLatin1String kMIBCRLF("\r\n");

// One item's lines, appended to the document as they are made.
class TMIBItemWriter
{
public:
  // Keeps a reference, so the string must outlive the writer; ToXML declares it first for that
  // reason.
  explicit TMIBItemWriter(QString &AOut) : FOut(AOut) {}
  void Open(const char *AName, int AId)
  {
    FOut += QLatin1Char('<') + QLatin1String(AName) + QLatin1String(" id=\"") + QString::number(AId) +
            QLatin1String("\">") + kMIBCRLF;
  }
  void Close(const char *AName) { FOut += QLatin1String("</") + QLatin1String(AName) + QLatin1Char('>') + kMIBCRLF; }
  void Escaped(const char *AName, const QString &AText) { Field(AName, TQWJXMLHelper::PrepareXMLString(AText)); }
  // For long free text. Markup characters stay literal inside the section instead of being escaped
  // one by one.
  void CData(const char *AName, const QString &AText) { Field(AName, CDataText(AText)); }
  void Int(const char *AName, qint64 AValue) { Field(AName, QString::number(AValue)); }
  // Writes exactly what Int writes. The separate name exists because the detail macro pastes the
  // field kind into a method name, and the two kinds differ only when read: see MIBReadMinus.
  void Minus(const char *AName, qint64 AValue) { Int(AName, AValue); }
  void Text(const char *AName, const QString &AText) { Escaped(AName, AText); }
  void Day(const char *AName, double ADays) { Field(AName, TMIBExportData::DayNumberText(ADays)); }
  // True is written as -1, not 1. TMIBItemFields::Bool accepts any nonzero number, so both forms
  // read back as true.
  void Bool(const char *AName, bool AValue) { Field(AName, AValue ? QStringLiteral("-1") : QStringLiteral("0")); }
  // Appends the text unescaped, so it must already be well-formed markup.
  void Raw(const QString &AText) { FOut += AText + kMIBCRLF; }

  // CDATA sections that carry any text: split at "]]>" (by the helper) and at each carriage return, which goes
  // between them as a character reference.
  static QString CDataText(const QString &AText)
  {
    // An XML parser normalises literal line ends, turning CR LF into LF, so a raw carriage return
    // would not survive reading. A reference does, but it is not recognised inside CDATA and has
    // to stand between sections. "a\r\nb" becomes a section with "a", then &#13;, then a section
    // with "\nb".
    if (!AText.contains(QLatin1Char('\r')))
      return TQWJXMLHelper::CDATA(AText);
    QString out;
    const QStringList parts = AText.split(QLatin1Char('\r'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
      if (i > 0)
        out += QLatin1String("&#13;");
      out += TQWJXMLHelper::CDATA(parts[i]);
    }
    return out;
  }

private:
  // Inserts AValue as it is. Callers pass text that is already escaped or wrapped in CDATA, or
  // digits that need neither.
  void Field(const char *AName, const QString &AValue)
  {
    FOut += QLatin1String("  <") + QLatin1String(AName) + QLatin1Char('>') + AValue + QLatin1String("</") +
            QLatin1String(AName) + QLatin1Char('>') + kMIBCRLF;
  }
  QString &FOut;
};

// The fields of one item element by name; the first of a name counts.
class TMIBItemFields
{
public:
  explicit TMIBItemFields(const xml::XmlNode &AItem)
  {
    for (const xml::XmlNode &field : AItem.ChildElements()) {
      const QString name = field.Name();
      // QHash::insert would replace an earlier entry, so this test is what keeps the first of two
      // equal names.
      if (!FFields.contains(name))
        FFields.insert(name, field);
    }
    bool ok = false;
    FId = AItem.Attribute(QStringLiteral("id")).toInt(&ok);
    // toInt gives 0 on failure, which could be mistaken for a real id 0; -1 marks a missing or
    // unreadable id instead.
    if (!ok)
      FId = -1;
  }
  int Id() const { return FId; }
  bool Has(const char *AName) const { return FFields.contains(QLatin1String(AName)); }
  QString Text(const char *AName) const
  {
    const auto at = FFields.constFind(QLatin1String(AName));
    return at == FFields.cend() ? QString() : at->Text();
  }
  // A missing element is 0; one that does not parse takes the default.
  qint64 Int(const char *AName, qint64 ADefault = 0) const
  {
    // The default does not cover absence. With a default of -1, an empty Formed element gives -1,
    // while an item with no Formed element gives 0.
    if (!Has(AName))
      return 0;
    bool ok = false;
    const qint64 v = Text(AName).trimmed().toLongLong(&ok);
    return ok ? v : ADefault;
  }
  // Missing is false; numbers are true unless 0; "true" and "false" in any case; anything else is refused.
  bool Bool(const char *AName) const
  {
    if (!Has(AName))
      return false;
    const QString t = Text(AName).trimmed();
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (ok)
      return v != 0;
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
      return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
      return false;
    // An element that is present but empty also ends here, since "" is neither a number nor one of
    // the two words. Nothing in this code catches the exception, so it leaves ReadMIBDocument and
    // stops the import at that item.
    throw EConvertError(QStringLiteral("\"%1\" is not a valid Boolean value").arg(t));
  }
  // Gives a default-constructed node when the name is absent.
  xml::XmlNode Node(const char *AName) const { return FFields.value(QLatin1String(AName)); }

private:
  QHash<QString, xml::XmlNode> FFields;
  int FId = -1;
};

TMIBExportArtistItem MIBReadArtist(const TMIBItemFields &f)
{
  TMIBExportArtistItem a;
  a.ArtistID = f.Id();
  a.ArtistName = f.Text("ArtistName");
  a.ArtistSortorder = f.Text("ArtistSortorder");
  a.Biography = f.Text("Biography");
  // Every artist element holds a Biography element, empty or not: only a text says there is one.
  a.HasBiography = !a.Biography.isEmpty();
  // -1 stands for a year element that is there but holds no number.
  a.Formed = int(f.Int("Formed", -1));
  a.FormedDate = f.Text("FormedDate");
  a.Disbanded = int(f.Int("Disbanded", -1));
  a.DisbandedDate = f.Text("DisbandedDate");
  a.ArtistURL = f.Text("ArtistURL");
  a.BornName = f.Text("BornName");
  // An empty or unreadable element counts as 1 and so as true, but a missing one reads as 0 and so
  // as false.
  a.IsArtist = f.Int("IsArtist", 1) != 0;
  a.Country = f.Text("Country");
  a.ArtistPicturePath = f.Text("ArtistPicturePath");
  a.HasPicture = f.Bool("HasPicture");
  return a;
}

TMIBExportPublisherItem MIBReadPublisher(const TMIBItemFields &f)
{
  TMIBExportPublisherItem p;
  p.LabelID = f.Id();
  p.LabelName = f.Text("LabelName");
  p.Profile = f.Text("Profile");
  p.LabelURL = f.Text("LabelURL");
  p.Country = f.Text("Country");
  p.LabelPicturePath = f.Text("LabelPicturePath");
  p.HasPicture = f.Bool("HasPicture");
  return p;
}

TMIBExportAlbumItem MIBReadAlbum(const TMIBItemFields &f)
{
  TMIBExportAlbumItem a;
  a.AlbumID = f.Id();
  a.AlbumName = f.Text("AlbumName");
  a.AlbumSortorder = f.Text("AlbumSortorder");
  a.AlbumSubtitle = f.Text("AlbumSubtitle");
  a.AlbumArtist = f.Text("AlbumArtist");
  a.ThumbSize = int(f.Int("ThumbSize", -1));
  a.AlbumLabel = f.Text("AlbumLabel");
  a.Releasetype = int(f.Int("Releasetype", -1));
  a.ReleaseYear = int(f.Int("ReleaseYear", -1));
  a.PartOfSeries = f.Text("PartOfSeries");
  a.Hidden = int(f.Int("Hidden", -1));
  a.CDID = f.Text("CDID");
  a.Downloaded = int(f.Int("Downloaded", 1));
  a.ArtistSortOrder = f.Text("ArtistSortOrder");
  a.AlbumPicturePath = f.Text("AlbumPicturePath");
  a.HasPicture = f.Bool("HasPicture");
  return a;
}

void MIBReadText(const TMIBItemFields &f, const char *AName, QString &AValue) { AValue = f.Text(AName); }
// Missing and unreadable both give 0; the result is then cast to the type of the field it fills.
template <typename T> void MIBReadInt(const TMIBItemFields &f, const char *AName, T &AValue) { AValue = T(f.Int(AName)); }
// Differs from MIBReadInt only for an element that is present but does not parse, which gives -1
// here.
void MIBReadMinus(const TMIBItemFields &f, const char *AName, int &AValue) { AValue = int(f.Int(AName, -1)); }
void MIBReadDay(const TMIBItemFields &f, const char *AName, double &AValue)
{
  AValue = TMIBExportData::ParseDayNumber(f.Text(AName));
}

TMIBExportDetailItem MIBReadDetail(const TMIBItemFields &f)
{
  TMIBExportDetailItem d;
  d.DetailID = f.Id();
// Pastes the kind into a reader's name and uses the field name both as element name and as struct
// member. A kind used in the list therefore needs a MIBRead function here and a TMIBItemWriter
// method of the same name.
#define TAVRIN_MIB_READ(AKind, AName) MIBRead##AKind(f, #AName, d.AName);
  TAVRIN_MIB_DETAIL_FIELDS(TAVRIN_MIB_READ)
#undef TAVRIN_MIB_READ
  for (const xml::XmlNode &artist : f.Node("artists").ChildElements()) {
    // Both lists grow by one per artist element, so the same index in each refers to the same
    // artist. The id attribute is not read back.
    d.ArtistList << artist.Attribute(QStringLiteral("name"));
    d.FunctionList << artist.Attribute(QStringLiteral("function"));
  }
  return d;
}

} // namespace

QString TMIBExportData::DayNumberText(double ADays)
{
  // The shortest text that reads back as the same number, always with ".".
  return QString::number(ADays, 'f', QLocale::FloatingPointShortest);
}

// "36526,5" becomes 36526.5. "1,234.5" holds a point, so its comma stays, the conversion fails and
// the result is 0. Empty text gives 0 too.
double TMIBExportData::ParseDayNumber(const QString &AText)
{
  QString t = AText.trimmed();
  // A document written where "," is the decimal separator: one comma and no point.
  if (t.count(QLatin1Char(',')) == 1 && !t.contains(QLatin1Char('.')))
    t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0;
}

// AIDs sets the number of artists; a shorter name or function list yields empty attributes through
// value(). Name and function go into a single arg call, which replaces both markers at once, so a
// "%3" inside a name is left alone. No line end follows the closing tag because Raw adds it.
QString TMIBExportData::DetailArtistsXML(const QList<int> &AIDs, const QStringList &ANames,
                                         const QStringList &AFunctions)
{
  QString out = QStringLiteral("<artists>");
  for (qsizetype i = 0; i < AIDs.size(); ++i)
    out += kMIBCRLF + QStringLiteral("<artist id=\"%1\" name=\"%2\" function=\"%3\"/>")
                       .arg(AIDs[i])
                       .arg(TQWJXMLHelper::PrepareXMLString(ANames.value(i)),
                            TQWJXMLHelper::PrepareXMLString(AFunctions.value(i)));
  return out + kMIBCRLF + QStringLiteral("</artists>");
}

QByteArray TMIBExportData::ToXML() const
{
  QString out;
  // Only a size estimate to save reallocations; the string still grows if it falls short. Ten
  // artists and two details reserve 64 + 4000 + 3000 = 7064 characters.
  out.reserve(int(64 + FArtistList.size() * 400 + FRelationList.size() * 150 + FAlbumList.size() * 500 +
                  FDetailList.size() * 1500));
  // ReadMIBDocument accepts a document by this root id, so the two literals must stay equal.
  out += QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?><DataRoot id=\"#mibdata\">") + kMIBCRLF;
  TMIBItemWriter w(out);

  w.Raw(QStringLiteral("<artists>"));
  for (const TMIBExportArtistItem &a : FArtistList) {
    w.Open("artist", a.ArtistID);
    w.Escaped("ArtistName", a.ArtistName);
    w.Escaped("ArtistSortorder", a.ArtistSortorder);
    w.CData("Biography", a.Biography);
    w.Int("Formed", a.Formed);
    w.Escaped("FormedDate", a.FormedDate);
    w.Int("Disbanded", a.Disbanded);
    w.Escaped("DisbandedDate", a.DisbandedDate);
    w.Escaped("ArtistURL", a.ArtistURL);
    w.Escaped("BornName", a.BornName);
    // Written as 1 or 0 rather than through Bool, matching the Int call that reads it.
    w.Int("IsArtist", a.IsArtist ? 1 : 0);
    w.Escaped("Country", a.Country);
    w.Escaped("ArtistPicturePath", a.ArtistPicturePath);
    w.Bool("HasPicture", a.HasPicture);
    // MIBReadArtist does not read this element; it derives the flag from the Biography text.
    w.Bool("HasBiography", a.HasBiography);
    w.Close("artist");
  }
  w.Raw(QStringLiteral("</artists>"));

  w.Raw(QStringLiteral("<publishers>"));
  for (const TMIBExportPublisherItem &p : FPublisherList) {
    w.Open("publisher", p.LabelID);
    w.Escaped("LabelName", p.LabelName);
    w.CData("Profile", p.Profile);
    w.Escaped("LabelURL", p.LabelURL);
    w.Escaped("Country", p.Country);
    w.Escaped("LabelPicturePath", p.LabelPicturePath);
    w.Bool("HasPicture", p.HasPicture);
    w.Close("publisher");
  }
  w.Raw(QStringLiteral("</publishers>"));

  w.Raw(QStringLiteral("<albums>"));
  for (const TMIBExportAlbumItem &a : FAlbumList) {
    w.Open("album", a.AlbumID);
    w.Escaped("AlbumName", a.AlbumName);
    w.Escaped("AlbumSortorder", a.AlbumSortorder);
    w.Escaped("AlbumSubtitle", a.AlbumSubtitle);
    w.Escaped("AlbumArtist", a.AlbumArtist);
    w.Int("ThumbSize", a.ThumbSize);
    w.Escaped("AlbumLabel", a.AlbumLabel);
    w.Int("Releasetype", a.Releasetype);
    w.Int("ReleaseYear", a.ReleaseYear);
    w.Escaped("PartOfSeries", a.PartOfSeries);
    w.Int("Hidden", a.Hidden);
    w.Escaped("CDID", a.CDID);
    w.Int("Downloaded", a.Downloaded);
    w.Escaped("ArtistSortOrder", a.ArtistSortOrder);
    w.Escaped("AlbumPicturePath", a.AlbumPicturePath);
    w.Bool("HasPicture", a.HasPicture);
    w.Close("album");
  }
  w.Raw(QStringLiteral("</albums>"));

  w.Raw(QStringLiteral("<styles>"));
  for (const TMIBExportStyleItem &s : FStyleList) {
    w.Open("style", s.StyleID);
    w.Escaped("StyleName", s.StyleName);
    w.CData("StyleDefinition", s.StyleDefinition);
    w.Escaped("StyleParent", s.StyleParent);
    w.Close("style");
  }
  w.Raw(QStringLiteral("</styles>"));

  w.Raw(QStringLiteral("<genres>"));
  for (const TMIBExportGenreItem &g : FGenreList) {
    w.Open("genre", g.GenreID);
    w.Escaped("GenreName", g.GenreName);
    w.CData("GenreDefinition", g.GenreDefinition);
    w.Escaped("GenreStyle", g.GenreStyle);
    w.Close("genre");
  }
  w.Raw(QStringLiteral("</genres>"));

  w.Raw(QStringLiteral("<relations>"));
  for (const TMIBExportRelationItem &r : FRelationList) {
    w.Open("relation", r.RelationID);
    w.Escaped("ArtistName", r.ArtistName);
    w.Escaped("RelatedArtistName", r.RelatedArtistName);
    w.Int("RelationType", r.RelationType);
    w.Close("relation");
  }
  w.Raw(QStringLiteral("</relations>"));

  w.Raw(QStringLiteral("<details>"));
  // Runs by index because the artists block is looked up in FDetailArtists by the detail's
  // position, not by its DetailID. A position without an entry gets an empty artists element.
  for (qsizetype i = 0; i < FDetailList.size(); ++i) {
    const TMIBExportDetailItem &d = FDetailList[i];
    w.Open("detail", d.DetailID);
#define TAVRIN_MIB_WRITE(AKind, AName) w.AKind(#AName, d.AName);
    TAVRIN_MIB_DETAIL_FIELDS(TAVRIN_MIB_WRITE)
#undef TAVRIN_MIB_WRITE
    w.Raw(FDetailArtists.value(i, DetailArtistsXML({}, {}, {})));
    w.Close("detail");
  }
  w.Raw(QStringLiteral("</details>"));
  w.Raw(QStringLiteral("</DataRoot>"));
  // Must agree with the encoding named in the XML declaration above.
  return out.toUtf8();
}

// Returns false if the document cannot be created or loaded, is empty or has another root id; no
// callback has run by then. Afterwards it returns true even if no item was found. Callbacks run in
// document order, and an exception midway leaves the earlier items already delivered.
bool ReadMIBDocument(const QString &AFileName, const TMIBDocumentItems &AItems)
{
  const std::unique_ptr<xml::XmlDocument> doc = TMSXMLHelper::NewXMLDoc();
  if (!doc || !doc->LoadOutsideFile(AFileName) || doc->IsEmpty())
    return false;
  const xml::XmlNode root = doc->DocumentElement();
  if (root.Attribute(QStringLiteral("id")) != QLatin1String("#mibdata"))
    return false;
  // Goes exactly two levels below the root, so the artist elements nested inside a detail are not
  // mistaken for artist items. Section names are not checked; the item's own name decides.
  for (const xml::XmlNode &section : root.ChildElements())
    for (const xml::XmlNode &item : section.ChildElements()) {
      const QString name = item.Name();
      // An unset callback skips the item before its fields are read, so a bad Boolean in it raises
      // nothing.
      if (name == QLatin1String("artist") && AItems.Artist)
        AItems.Artist(MIBReadArtist(TMIBItemFields(item)));
      else if (name == QLatin1String("publisher") && AItems.Publisher)
        AItems.Publisher(MIBReadPublisher(TMIBItemFields(item)));
      else if (name == QLatin1String("album") && AItems.Album)
        AItems.Album(MIBReadAlbum(TMIBItemFields(item)));
      else if (name == QLatin1String("style") && AItems.Style) {
        const TMIBItemFields f(item);
        // Values are matched by position: three texts, then the id. Reordering the text members of
        // the struct would still compile but swap their contents.
        AItems.Style({f.Text("StyleName"), f.Text("StyleDefinition"), f.Text("StyleParent"), f.Id()});
      } else if (name == QLatin1String("genre") && AItems.Genre) {
        const TMIBItemFields f(item);
        AItems.Genre({f.Text("GenreName"), f.Text("GenreDefinition"), f.Text("GenreStyle"), f.Id()});
      } else if (name == QLatin1String("relation") && AItems.Relation) {
        const TMIBItemFields f(item);
        // An unreadable RelationType gives 1, a missing one 0.
        AItems.Relation({f.Text("ArtistName"), f.Text("RelatedArtistName"), int(f.Int("RelationType", 1)), f.Id()});
      } else if (name == QLatin1String("detail") && AItems.Detail) {
        AItems.Detail(MIBReadDetail(TMIBItemFields(item)));
      }
    }
  return true;
}

} // namespace tavrin
