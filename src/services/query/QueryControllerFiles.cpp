// The stored query files of TQueryController: writing and the strict reader.

#include "services/query/QueryController.h"

#include "foundation/Journal.h"
#include "core/helpers/Lists.h"
#include "foundation/QWJXMLHelper.h"
#include "core/translation/TavrinTranslationEngine.h"
#include "platform/xml/Xml.h"
#include "services/query/QueryTextOptionValues.h"

#include <QFileInfo>

#include <optional>

namespace tavrin {

namespace {

// Ends each stored field line, matching the line ends that Header writes.
const QString kCrLf = QStringLiteral("\r\n");

// The files are written as UTF-8 (SaveUTF8Doc) and say so: declared ISO-8859-1, every value outside ASCII read
// back changed.
QString Header(const QString &id, const QString &description, const QString &helptext, bool subtracks)
{
  // The order of the elements is part of the format: LoadQuery takes them by position, with
  // combine at 1, subtracks at 2 and fields at 3. The "fields" element is left open for the caller
  // to fill and close. Combine is written as 0, since each condition carries its own operator. All
  // values go in through one arg call, so a "%3" inside a description is not taken for a place.
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                        "<template id=\"%1\" description=\"%2\" version=\"1\">\r\n"
                        "<helptext content=\"%3\"/>\r\n"
                        "<combine value=\"0\"/>\r\n"
                        "<subtracks value=\"%4\"/>\r\n"
                        "<fields>\r\n")
      .arg(id, TQWJXMLHelper::PrepareXMLValue(description), TQWJXMLHelper::PrepareXMLValue(helptext),
           subtracks ? QStringLiteral("-1") : QStringLiteral("0"));
}

// A file that cannot be taken as it stands: the reason goes to the journal.
struct TRefusal
{
  // Thrown from any depth of the reader and caught in LoadQuery, which logs the text and answers
  // false.
  QString Reason;
};

// Turns one XML element into a query field and throws TRefusal for anything it does not know, so
// that a damaged file is turned down whole instead of giving a query that selects other tracks.
// Visual mode changes two things: brackets get a name to show, and no condition is dropped.
class TQueryFileReader
{
public:
  TQueryFileReader(const TTavrinTranslationEngine &tm, bool visual) : FTM(tm), FVisual(visual) {}

  std::optional<qint64> Number(const xml::XmlNode &node, const QString &name, bool required) const
  {
    // Optional covers only absence: an attribute that is present but malformed is refused even
    // when it is not required.
    if (!node.HasAttribute(name)) {
      if (required)
        throw TRefusal{QStringLiteral("attribute %1 missing").arg(name)};
      return std::nullopt;
    }
    bool ok = false;
    const qint64 value = node.Attribute(name).trimmed().toLongLong(&ok);
    // This limit is what makes the casts to 32 bits in Int and OptionalInt lossless.
    if (!ok || value < INT32_MIN || value > INT32_MAX)
      throw TRefusal{QStringLiteral("attribute %1 is not a number").arg(name)};
    return value;
  }

  // The result can be dereferenced because a required number that is missing has already thrown.
  qint32 Int(const xml::XmlNode &node, const QString &name) const { return qint32(*Number(node, name, true)); }
  qint32 OptionalInt(const xml::XmlNode &node, const QString &name) const
  {
    // Absent reads as -1, which every InList check refuses. A date condition can thus omit the
    // values its argument does not use, while one that is needed and missing is still caught.
    return qint32(Number(node, name, false).value_or(-1));
  }

  static void InList(qint64 value, qint64 count, const QString &what)
  {
    // Valid positions run from 0 to count - 1: with a count of 24, hour 23 passes and 24 is
    // refused.
    if (value < 0 || value >= count)
      throw TRefusal{QStringLiteral("%1 %2 is outside its list").arg(what).arg(value)};
  }

  QString Operator(const xml::XmlNode &node, int combine) const
  {
    // A one-condition filter file writes its condition with an empty operator: it joins nothing.
    const QString op = node.Attribute(QStringLiteral("operator")).trimmed();
    // Files whose conditions carry no operator of their own rely on the file-wide combine value,
    // where 2 means OR and anything else AND.
    if (!node.HasAttribute(QStringLiteral("operator")) || op.isEmpty())
      return combine == 2 ? QStringLiteral("OR") : QStringLiteral("AND");
    if (op.compare(QLatin1String("AND"), Qt::CaseInsensitive) == 0)
      return QStringLiteral("AND");
    if (op.compare(QLatin1String("OR"), Qt::CaseInsensitive) == 0)
      return QStringLiteral("OR");
    throw TRefusal{QStringLiteral("unknown operator \"%1\"").arg(op)};
  }

  // One field element; none for a condition that the reader drops on purpose.
  std::unique_ptr<TAbstractQueryField> Field(const xml::XmlNode &node, int combine) const
  {
    const qint64 type = *Number(node, QStringLiteral("type"), true);
    // The factory's answer is compared with the number asked for, because the casts in the switch
    // below trust the type to name the object's real class.
    std::unique_ptr<TAbstractQueryField> field = TAbstractQueryField::CreateOfType(int(type));
    if (!field || type != qint64(field->FieldType()))
      throw TRefusal{QStringLiteral("unknown type %1").arg(type)};
    if (type == qdtOpenPara || type == qdtClosePara) {
      if (FVisual)
        field->FieldName = type == qdtOpenPara ? QStringLiteral("(") : QStringLiteral(")");
      // An operator stored with an opening bracket is not read, as JoinTokens puts none after "(".
      // The one on a closing bracket counts: it joins the group to what follows.
      field->BooleanOperator = type == qdtClosePara ? Operator(node, combine) : Operator(xml::XmlNode(), combine);
      return field;
    }
    const QString name = node.Attribute(QStringLiteral("name"));
    if (!node.HasAttribute(QStringLiteral("name")))
      throw TRefusal{QStringLiteral("attribute name missing")};
    // Tested before the catalogue lookup, so this column is skipped in non-visual mode without the
    // file being refused. LoadQuery passes over the null and goes on with the next element.
    if (type == qdtText && name.compare(QLatin1String("tblDetail.featured_artist"), Qt::CaseInsensitive) == 0 &&
        !FVisual)
      return nullptr;
    // Only the catalogue's own column names are taken, in its spelling.
    field->FieldName = TQueryFieldDataController::CatalogueColumn(name, TQueryDataType(type));
    if (field->FieldName.isEmpty())
      throw TRefusal{QStringLiteral("unknown column \"%1\" for type %2").arg(name).arg(type)};
    field->BooleanOperator = Operator(node, combine);
    const qint64 argument = Int(node, QStringLiteral("argument"));
    // The check is made on the wide number before it shrinks to 8 bits; otherwise a stored 257
    // would pass as 1. The count differs by type, since each kind of condition has its own list of
    // arguments.
    const auto arg = [&](int count) {
      InList(argument, count, QStringLiteral("argument"));
      return quint8(argument);
    };

    switch (TQueryDataType(type)) {
    case qdtText: {
      auto *f = static_cast<TTextQueryField *>(field.get());
      f->Argument = arg(8);
      // An empty value is accepted, a missing one is not. The text is kept as stored, without the
      // trimming that numbers get.
      if (!node.HasAttribute(QStringLiteral("value")))
        throw TRefusal{QStringLiteral("attribute value missing")};
      f->Content = node.Attribute(QStringLiteral("value"));
      break;
    }
    case qdtValue:
    case qdtRating:
    case qdtQuality:
    case qdtObscure:
    case qdtRelType: {
      auto *f = static_cast<TTwoValueQueryField *>(field.get());
      f->Argument = arg(type == qdtRelType ? 2 : 7);
      f->Value1 = Int(node, QStringLiteral("value1"));
      f->Value2 = Int(node, QStringLiteral("value2"));
      // Value1 is a position in a list here, not a free number, so it must lie within that list.
      // For qdtObscure this holds only for arguments up to qoaIsInTheRange, and Value2 is checked
      // only for the range itself, the one case that uses it as a second bound.
      if (type == qdtRelType)
        InList(f->Value1, TReleaseTypeFields::MaxCount(FTM), QStringLiteral("release type"));
      if (type == qdtObscure && f->Argument <= qoaIsInTheRange) {
        InList(f->Value1, TObscureTypeFields::MaxCount(FTM), QStringLiteral("obscurity"));
        if (f->Argument == qoaIsInTheRange)
          InList(f->Value2, TObscureTypeFields::MaxCount(FTM), QStringLiteral("obscurity"));
      }
      break;
    }
    case qdtBoolean:
      static_cast<TBooleanQueryField *>(field.get())->Argument = arg(2);
      break;
    case qdtDate: {
      auto *f = static_cast<TDateQueryField *>(field.get());
      f->Argument = arg(10);
      f->Value1 = Int(node, QStringLiteral("value1"));
      f->Value2 = Int(node, QStringLiteral("value2"));
      // These four and the special argument may be absent. Which of them matter depends on the
      // argument, so the checks follow once all have been read: a weekday condition without value3
      // holds -1 and is refused there.
      f->Value3 = OptionalInt(node, QStringLiteral("value3"));
      f->Value4 = OptionalInt(node, QStringLiteral("value4"));
      f->Value5 = OptionalInt(node, QStringLiteral("value5"));
      f->Value6 = OptionalInt(node, QStringLiteral("value6"));
      f->SpecialArgument = OptionalInt(node, QStringLiteral("special-arg"));
      if (f->Argument == qdaWeekday)
        InList(f->Value3, 9, QStringLiteral("weekday"));
      if (f->Argument == qdaHourRange) {
        InList(f->Value4, 24, QStringLiteral("hour"));
        InList(f->Value5, 24, QStringLiteral("hour"));
      }
      if (f->Argument == qdaDynamic) {
        InList(f->Value6, 8, QStringLiteral("period"));
        InList(f->SpecialArgument, 4, QStringLiteral("special argument"));
      }
      break;
    }
    case qdtTime: {
      auto *f = static_cast<TTimeQueryField *>(field.get());
      f->Argument = arg(5);
      // Times are taken over as text, so only their presence is checked here.
      if (!node.HasAttribute(QStringLiteral("value1")) || !node.HasAttribute(QStringLiteral("value2")))
        throw TRefusal{QStringLiteral("time values missing")};
      f->Value1 = node.Attribute(QStringLiteral("value1"));
      f->Value2 = node.Attribute(QStringLiteral("value2"));
      break;
    }
    case qdtSize: {
      auto *f = static_cast<TSizeQueryField *>(field.get());
      f->Argument = arg(5);
      f->Value1 = Int(node, QStringLiteral("value1"));
      f->Value2 = Int(node, QStringLiteral("value2"));
      f->SizeUnit = Int(node, QStringLiteral("unit"));
      InList(f->SizeUnit, 4, QStringLiteral("size unit"));
      break;
    }
    case qdtFormat: {
      auto *f = static_cast<TFormatQueryField *>(field.get());
      f->Argument = arg(2);
      f->Value1 = Int(node, QStringLiteral("value1"));
      // The count comes from the same class that holds the option values, so the limit follows
      // when formats are added.
      InList(f->Value1, TQueryTextOptionValues::FormatChoiceCount(), QStringLiteral("format"));
      break;
    }
    case qdtCategory: {
      auto *f = static_cast<TCategoryQueryField *>(field.get());
      f->Argument = arg(2);
      f->Value1 = Int(node, QStringLiteral("value1"));
      break;
    }
    // Reached by a type that the factory can create but that has no reading rule here; a new field
    // type needs a case above before its files load.
    default:
      throw TRefusal{QStringLiteral("unknown type %1").arg(type)};
    }
    return field;
  }

private:
  // Held by reference, so the engine must outlive the reader; LoadQuery passes the single
  // instance.
  const TTavrinTranslationEngine &FTM;
  bool FVisual;
};

} // namespace

void TQueryController::SaveQuery(const QString &AFilename, const QString &ADescription,
                                 const TQueryContentLimiter &ALimiter, bool AIsSmartPlaylist,
                                 const TQueryContext &context) const
{
  // The readable form of the query is stored as the help text. In visual mode this call and the
  // loop below each ask the editor for fresh entries.
  QString text = Header(AIsSmartPlaylist ? QStringLiteral("#Tavrin2_dbq") : QStringLiteral("#Tavrin2_advsearch"),
                        ADescription, QueryAsText(context), FSearchInSubtracks);
  TQueryFieldList holder;
  for (const TAbstractQueryField *entry : Entries(holder))
    if (entry != nullptr && entry->IsValid())
      text += entry->SaveText() + kCrLf;
  // The limiter has to be the element right after "fields", because LoadQuery looks for it only at
  // position 4.
  text += QStringLiteral("</fields>\r\n\r\n");
  text += QStringLiteral("<limiter type=\"%1\" value=\"%2\" select-by=\"%3\" use=\"%4\"/>\r\n")
              .arg(ALimiter.Limiter)
              .arg(ALimiter.Value)
              .arg(ALimiter.SelectBy)
              .arg(ALimiter.UseLimiter ? 1 : 0);
  text += QStringLiteral("</template>");
  TQWJXMLHelper::SaveUTF8Doc(AFilename, text, false);
}

void TQueryController::SaveFilterQuery(const QString &AFilename, const QString &ADescription,
                                       const QString &AContent) const
{
  // Uses the same id as a smart playlist but writes no limiter, so a later LoadQuery switches the
  // caller's limiter off.
  QString text = Header(QStringLiteral("#Tavrin2_dbq"), ADescription, QStringLiteral("AutoStored Query"),
                        FSearchInSubtracks);
  // Added without escaping: the content must already be a finished field element, not plain text.
  if (!AContent.isEmpty())
    text += AContent + kCrLf;
  text += QStringLiteral("</fields>\r\n\r\n</template>");
  TQWJXMLHelper::SaveUTF8Doc(AFilename, text, false);
}

bool TQueryController::LoadQuery(const QString &AFilename, TQueryContentLimiter &ALimiter)
{
  // Set before anything can fail, so it names the requested file even when the fields still belong
  // to an earlier one.
  FActiveQuery = AFilename;
  const auto refuse = [&](const QString &why) {
    AddToLog(QStringLiteral("Query file %1 not read: %2").arg(AFilename, why), elWarning);
    return false;
  };
  if (!QFileInfo(AFilename).isFile())
    return refuse(QStringLiteral("no such file"));
  xml::XmlDocument doc;
  if (!doc.LoadOutsideFile(AFilename) || doc.IsEmpty())
    return refuse(doc.LastError().Message.isEmpty() ? QStringLiteral("empty") : doc.LastError().Message);

  const xml::XmlNode root = doc.DocumentElement();
  // Elements only: the white space between them does not count when they are taken by position.
  const QList<xml::XmlNode> children = root.ChildElements();
  // Everything is read into locals and handed over only after the last check, so a refusal halfway
  // leaves both the controller and the caller's limiter untouched.
  TQueryFieldList fields;
  bool subtracks = FSearchInSubtracks;
  TQueryContentLimiter limiter = ALimiter;
  bool touchLimiter = true;
  try {
    // With a single child there is no query to read: the field list becomes empty, while the
    // subtracks setting and the limiter keep their values. Visual mode refuses such a file at the
    // next check.
    if (children.size() == 1 && !FVisualMode) {
      touchLimiter = false;  // an empty query
    } else {
      if (children.size() < 4)
        throw TRefusal{QStringLiteral("the file has %1 parts, not the four a query has").arg(children.size())};
      bool ok = false;
      int combine = children[1].Attribute(QStringLiteral("value")).toInt(&ok);
      if (!ok)
        combine = 0;
      // Anything but "0" switches it on, which covers the "-1" that Header writes.
      subtracks = children[2].Attribute(QStringLiteral("value")) != QLatin1String("0");
      const xml::XmlNode fieldsNode = children[3];
      TQueryFileReader reader(TTavrinTranslationEngine::GetInstance(), FVisualMode);
      const QList<xml::XmlNode> elements = fieldsNode.ChildElements();
      // Gives the editor one blank text condition to show for a query without conditions.
      if (elements.isEmpty() && FVisualMode) {
        auto empty = std::make_unique<TTextQueryField>();
        empty->BooleanOperator = combine == 2 ? QStringLiteral("OR") : QStringLiteral("AND");
        fields.push_back(std::move(empty));
      }
      // Counting as the elements come also catches a wrong order: ")(" has as many closing as
      // opening brackets, yet falls to -1 at its first element.
      int depth = 0;
      for (const xml::XmlNode &element : elements) {
        std::unique_ptr<TAbstractQueryField> field = reader.Field(element, combine);
        if (!field)
          continue;
        if (field->FieldType() == qdtOpenPara)
          ++depth;
        else if (field->FieldType() == qdtClosePara && --depth < 0)
          throw TRefusal{QStringLiteral("a bracket closes that was not opened")};
        fields.push_back(std::move(field));
      }
      if (depth != 0)
        throw TRefusal{QStringLiteral("a bracket is not closed")};
      // Cleared first, so that a file without a limiter turns off the one the caller passed in.
      // SelectBy is not reset and keeps the caller's choice in that case.
      limiter.Limiter = 0;
      limiter.Value = 0;
      limiter.UseLimiter = false;
      if (children.size() > 4 && children[4].Name() == QLatin1String("limiter")) {
        const xml::XmlNode l = children[4];
        limiter.Limiter = l.Attribute(QStringLiteral("type")).toInt();
        limiter.Value = l.Attribute(QStringLiteral("value")).toInt();
        limiter.UseLimiter = l.Attribute(QStringLiteral("use")) == QLatin1String("1");
        limiter.SelectBy = l.Attribute(QStringLiteral("select-by")).toInt();
      }
    }
  } catch (const TRefusal &refusal) {
    return refuse(refusal.Reason);
  }
  // A file without this attribute leaves the previous description in place.
  if (root.HasAttribute(QStringLiteral("description")))
    FDescription = root.Attribute(QStringLiteral("description"));
  FSearchInSubtracks = subtracks;
  FFieldList = std::move(fields);
  if (touchLimiter)
    ALimiter = limiter;
  return true;
}

} // namespace tavrin
