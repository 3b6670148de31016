/*
 * Turns the events of a SAX reader into a tree of elements and answers lookups on that tree. Parse
 * and ParseURL both end in Run, which gives the reader a Builder whose cursor steps down at a
 * start tag and back up at an end tag; on success the Builder's root passes to the caller. A node
 * owns its children and they point back with plain pointers, so none may be used after the root is
 * gone.
 */
#include "foundation/xmlParserMS.h"

#include "platform/xml/Xml.h"

namespace tavrin {

namespace {

bool SameAsciiCase(const QString &a, const QString &b)
{
  if (a.size() != b.size())
    return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    const char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x == y)
      continue;
    // Only A to Z fold: 'A' (65) becomes 'a' (97), while 'É' and 'é' stay different.
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    if (lower(x) != lower(y))
      return false;
  }
  return true;
}

QString FormatError(const xml::ParseError &e)
{
  return QStringLiteral("Code: %1  Pos: 0  Line: %2  Col: %3\r\nName: %4\r\nMessage: %5")
      .arg(e.Code)
      .arg(e.Line)
      .arg(e.Column)
      .arg(e.Fatal ? QStringLiteral("Fatal error") : QStringLiteral("Error"), e.Message);
}

} // namespace

QString TxmlNode::GetAttribute(const QString &name) const
{
  for (const auto &a : FAttributes)
    if (a.first == name)
      return a.second;
  return QString();
}

void TxmlNode::SetAttribute(const QString &name, const QString &value)
{
  for (qsizetype i = 0; i < FAttributes.size(); ++i) {
    if (FAttributes[i].first == name) {
      if (value.isEmpty())
        FAttributes.removeAt(i);
      else
        FAttributes[i].second = value;
      return;
    }
  }
  if (!value.isEmpty())
    FAttributes.append({name, value});
}

TxmlNode *TxmlNode::GetChild(int position) const
{
  // With three children, positions 1 to 3 read indexes 0 to 2, and 0 or 4 gives nullptr.
  if (position < 1 || position > ChildrenCount())
    return nullptr;
  return FChildren[size_t(position - 1)].get();
}

TxmlNode *TxmlNode::ChildByName(const QString &name) const
{
  for (const auto &c : FChildren)
    if (SameAsciiCase(c->Name(), name))
      return c.get();
  return nullptr;
}

TxmlNode *TxmlNode::AddChild(std::unique_ptr<TxmlNode> node)
{
  node->FParent = this;
  // The vector holds pointers, so the address returned here stays good when later children make it
  // grow.
  FChildren.push_back(std::move(node));
  return FChildren.back().get();
}

class TxmlParserMS::Builder : public xml::SaxHandler
{
public:
  std::unique_ptr<TxmlNode> Root = std::make_unique<TxmlNode>();
  TxmlNode *Current = nullptr;
  xml::ParseError LastError;
  bool HaveError = false;

  void StartElement(const QString &name, const QList<xml::Attribute> &attributes) override
  {
    // Root exists before any tag is read; the first start tag only names it.
    if (!Current) {
      Root->SetName(name);
      Current = Root.get();
    } else {
      Current = Current->AddChild(std::make_unique<TxmlNode>(name));
    }
    for (const xml::Attribute &a : attributes)
      Current->SetAttribute(a.Name, a.Value);
  }
  void Characters(const QString &text) override
  {
    if (Current)
      Current->AppendValue(text);
  }
  void EndElement(const QString &) override
  {
    // The root has no parent, so the cursor stays on it after its end tag. Run takes a null cursor
    // to mean that no element came.
    if (Current && Current->Parent())
      Current = Current->Parent();
  }
  void Error(const xml::ParseError &e) override
  {
    LastError = e;
    HaveError = true;
  }
};

TxmlParserMS::TxmlParserMS() = default;
TxmlParserMS::~TxmlParserMS() = default;

std::unique_ptr<TxmlNode> TxmlParserMS::Run(const QByteArray &data, bool isFile, const QString &fileName)
{
  if (FFreed)
    return nullptr;
  Builder b;
  xml::ParseError err;
  const bool ok = isFile ? xml::SaxParseFile(fileName, b, &err) : xml::SaxParse(data, b, &err, true);
  if (b.HaveError)
    FErrorMessage = FormatError(b.LastError);
  // A failed parse replaces the text set from the handler just above.
  if (!ok) {
    FErrorMessage = FormatError(err);
    return nullptr;
  }
  if (!b.Current)
    return nullptr;  // no document element
  return std::move(b.Root);
}

std::unique_ptr<TxmlNode> TxmlParserMS::Parse(const QString &xml)
{
  return Run(xml.toUtf8(), false, QString());
}

std::unique_ptr<TxmlNode> TxmlParserMS::ParseURL(const QString &fileName)
{
  return Run(QByteArray(), true, fileName);
}

} // namespace tavrin
