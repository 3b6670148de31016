/*
 * Reads, queries, writes and transforms XML for the program on top of libxml2 and libxslt. Three
 * ways of reading share the handler and error types: a pull loop over text held in memory, a push
 * parser fed piece by piece, and a tree that nodes and XPath work on. Each entry point sets the
 * libraries up first, once per process, so that stylesheet loads go through a restricted loader.
 * Nodes share ownership of their tree with the document. Failures come back as false with an
 * error, except from a transformation, which takes a loaded stylesheet and a non-empty document
 * and throws.
 */
#include "platform/xml/Xml.h"

#include "platform/fileio/NativeFile.h"

#include <QFile>
#include <QStringDecoder>

#include <libxml/hash.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>
#include <libexslt/exslt.h>
#include <libxslt/documents.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <mutex>

namespace tavrin::xml {

namespace {

// No NOENT (entities stay unexpanded), no DTDLOAD/DTDATTR/DTDVALID, NONET for every external load.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOWARNING;

// Holds libxslt's own loader once InitOnce has run; SafeLoader hands the actual loading to it.
xsltDocLoaderFunc GOriginalLoader = nullptr;

// libxslt loads included and imported stylesheets and document() sources with options of its own that expand
// entities and load DTDs; ours strips those and forbids the network.
xmlDocPtr SafeLoader(const xmlChar *uri, xmlDictPtr dict, int options, void *ctxt, xsltLoadType type)
{
  // Only these bits change: whatever else libxslt asked for passes through to its own loader.
  options &= ~(XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR | XML_PARSE_DTDVALID | XML_PARSE_XINCLUDE);
  options |= XML_PARSE_NONET;
  return GOriginalLoader(uri, dict, options, ctxt, type);
}

// A second thread that arrives during the first call waits in call_once, so nobody parses with a
// half-initialised library.
void InitOnce()
{
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    // Must be read before the next line replaces it: taken afterwards it would be SafeLoader
    // itself, which would then call itself without end.
    GOriginalLoader = xsltDocDefaultLoader;
    xsltSetLoaderFunc(SafeLoader);
    exsltRegisterAll();  // node-set() and friends, which skins commonly use
  });
}

// libxml2 hands out UTF-8; a U+FEFF at the start of a value is a character of that value (QString::fromUtf8
// would take it for a byte-order mark and drop it).
QString FromXml(const xmlChar *s)
{
  // Null stays a null string, so a caller can tell a missing attribute from one with an empty
  // value.
  if (!s)
    return QString();
  const char *text = reinterpret_cast<const char *>(s);
  // The tests stop at the first byte that differs, the terminating zero included, so a value
  // shorter than three bytes is not read past its end.
  if (s[0] != 0xEF || s[1] != 0xBB || s[2] != 0xBF)
    return QString::fromUtf8(text);
  // ConvertInitialBom keeps the mark as a character: the bytes EF BB BF 41 give two characters,
  // U+FEFF and "A".
  QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  return decode(text);
}

QByteArray ToXml(const QString &s)
{
  return s.toUtf8();
}

// Borrows the array's bytes without copying: the array must outlive the use of the pointer, which
// is why callers keep it in a named variable.
const xmlChar *X(const QByteArray &b)
{
  return reinterpret_cast<const xmlChar *>(b.constData());
}

// For parser errors libxml2 puts the column in int2. Its messages end in a line break, which
// trimmed() takes off. A null error gives a default ParseError.
ParseError ToParseError(const xmlError *e)
{
  ParseError r;
  if (!e)
    return r;
  r.Code = e->code;
  r.Line = e->line;
  r.Column = e->int2;
  r.Fatal = e->level == XML_ERR_FATAL;
  r.Message = FromXml(reinterpret_cast<const xmlChar *>(e->message)).trimmed();
  return r;
}

void IgnoreError(void *, xmlErrorPtr) {}

// Entities are never expanded into text, but reading an attribute expands the references in it, and a small file
// with one entity used thousands of times made that take minutes and hundreds of megabytes: loaders of outside
// files that read attributes ask whether a document declares any.
bool DeclaresEntities(xmlDocPtr doc)
{
  // Looking at the internal subset is enough, as external DTDs are not loaded under kParseOptions.
  const xmlDtdPtr dtd = doc ? doc->intSubset : nullptr;
  if (!dtd)
    return false;
  // libxml2 makes these tables when the first declaration arrives, so a null table means none. The
  // second table holds parameter entities.
  const auto any = [](void *table) { return table && xmlHashSize(static_cast<xmlHashTablePtr>(table)) > 0; };
  return any(dtd->entities) || any(dtd->pentities);
}

// Put back after a stylesheet is compiled: a null function would restore libxslt's default, which
// prints to stderr.
void IgnoreGeneric(void *, const char *, ...) {}

// What the read loop and the error callback share. It lives on RunReader's stack, so the reader
// that points to it must be freed before RunReader returns.
struct ReaderState
{
  SaxHandler *Handler;
  ParseError First;
  bool HaveFatal = false;
  xmlDocPtr Document = nullptr; // taken from the reader at the first element
};

// Warnings are dropped and other errors go to the handler. Only a fatal one fails the parse; the
// first is kept, and later ones do not replace it.
void ReaderError(void *arg, xmlErrorPtr e)
{
  auto *st = static_cast<ReaderState *>(arg);
  if (e->level == XML_ERR_WARNING)
    return;
  ParseError pe = ToParseError(e);
  if (pe.Fatal && !st->HaveFatal) {
    st->HaveFatal = true;
    st->First = pe;
  }
  try {
    st->Handler->Error(pe);
  } catch (...) {
    // a handler's error report must not unwind through libxml2; the parse result says what failed
  }
}

// Takes ownership of the reader and frees it on success and failure alike. Exceptions from the
// handler end here and become an ordinary failure, so callers need not catch them.
bool RunReader(xmlTextReaderPtr reader, SaxHandler &handler, ParseError *error)
{
  ReaderState st{&handler, {}, false, nullptr};
  if (!reader) {
    if (error) {
      error->Fatal = true;
      error->Message = QStringLiteral("cannot create the XML reader");
    }
    return false;
  }
  xmlTextReaderSetStructuredErrorHandler(reader, ReaderError, &st);
  // xmlTextReaderRead gives 1 for a node, 0 at the end of the document and -1 on failure.
  int rc = 1;
  QString thrown;
  try {
    while ((rc = xmlTextReaderRead(reader)) == 1) {
      switch (xmlTextReaderNodeType(reader)) {
      case XML_READER_TYPE_ELEMENT: {
        // The document type comes before the root: once it is read, a document that declares entities is
        // refused before any attribute (which would expand them) is read.
        if (!st.Document) {
          st.Document = xmlTextReaderCurrentDoc(reader); // ours to free from here on
          if (DeclaresEntities(st.Document))
            throw EXmlError(QStringLiteral("the document declares entities"));
        }
        const QString name = FromXml(xmlTextReaderConstName(reader));
        // Asked, like the name, before the cursor moves to the attributes: there the reader would
        // answer for the attribute instead of the element.
        const bool empty = xmlTextReaderIsEmptyElement(reader) == 1;
        QList<Attribute> attrs;
        while (xmlTextReaderMoveToNextAttribute(reader) == 1) {
          const QString an = FromXml(xmlTextReaderConstName(reader));
          if (an == QLatin1String("xmlns") || an.startsWith(QLatin1String("xmlns:")))
            continue;  // namespace declarations are not attributes to the program
          attrs.append({an, FromXml(xmlTextReaderConstValue(reader))});
        }
        xmlTextReaderMoveToElement(reader);
        handler.StartElement(name, attrs);
        // The reader reports no end for an element written as <a/>, so it is sent here: handlers
        // see StartElement and EndElement in pairs for <a/> and <a></a> alike.
        if (empty)
          handler.EndElement(name);
        break;
      }
      // Whitespace between elements is passed on too. Text followed by a CDATA section arrives as
      // two calls, so a handler that wants the whole value has to join them.
      case XML_READER_TYPE_TEXT:
      case XML_READER_TYPE_CDATA:
      case XML_READER_TYPE_WHITESPACE:
      case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
        handler.Characters(FromXml(xmlTextReaderConstValue(reader)));
        break;
      case XML_READER_TYPE_END_ELEMENT:
        handler.EndElement(FromXml(xmlTextReaderConstName(reader)));
        break;
      default:
        break;  // comments, processing instructions, unexpanded entity references
      }
    }
  } catch (const std::exception &e) {
    // Also where the refusal of declared entities lands; rc = -1 keeps it from passing for a
    // normal end.
    thrown = QString::fromUtf8(e.what());
    rc = -1;
  } catch (...) {
    thrown = QStringLiteral("unknown failure in the content handler");
    rc = -1;
  }
  // xmlTextReaderCurrentDoc made the tree ours, so freeing the reader leaves it behind. Without a
  // root element Document is still null, and the reader frees what it built.
  xmlFreeTextReader(reader);
  if (st.Document)
    xmlFreeDoc(st.Document);
  if (rc == 0 && !st.HaveFatal)
    return true;
  if (error) {
    // The parser's own fatal error wins over an exception's text, since it carries the code and
    // position.
    if (st.HaveFatal) {
      *error = st.First;
    } else {
      *error = ParseError{};
      error->Fatal = true;
      error->Message = thrown.isEmpty() ? QStringLiteral("the document could not be read") : thrown;
    }
  }
  return false;
}

} // namespace

// With forceUtf8 the bytes are read as UTF-8 whatever encoding the XML declaration names;
// otherwise the parser works it out from the document.
bool SaxParse(const QByteArray &data, SaxHandler &handler, ParseError *error, bool forceUtf8)
{
  InitOnce();
  xmlTextReaderPtr r = xmlReaderForMemory(data.constData(), int(data.size()), nullptr,
                                          forceUtf8 ? "UTF-8" : nullptr, kParseOptions);
  return RunReader(r, handler, error);
}

bool SaxParseFile(const QString &path, SaxHandler &handler, ParseError *error)
{
  QByteArray data;
  QString why;
  if (!ReadRegularFile(path, data, why)) {
    if (error) {
      *error = ParseError{};
      error->Fatal = true;
      error->Message = why;
    }
    return false;
  }
  InitOnce();
  // The text comes from memory; the name only gives the parser a base address and a name for its
  // errors.
  const QByteArray url = QFile::encodeName(path);
  xmlTextReaderPtr r = xmlReaderForMemory(data.constData(), int(data.size()), url.constData(), nullptr, kParseOptions);
  return RunReader(r, handler, error);
}

// ---- Push parser ----------------------------------------------------------------------------------------

struct SaxPushParser::Impl
{
  SaxHandler *Handler = nullptr;
  xmlParserCtxtPtr Ctxt = nullptr;
  // The first failure, from the parser or from a handler. Once Failed is set, callbacks no longer
  // reach the handler and Feed and Finish return false.
  ParseError First;
  bool Failed = false;

  // Keeps an earlier failure's message, but stops the parser either way. It may be called from
  // inside a callback while xmlParseChunk is still running.
  void Fail(const QString &AMessage)
  {
    if (!Failed) {
      Failed = true;
      First = ParseError{};
      First.Fatal = true;
      First.Message = AMessage;
    }
    xmlStopParser(Ctxt);
  }
  // A handler's exception stops the reading.
  template <typename F> static void Guard(void *ctx, F &&AFunction)
  {
    // The way from a C callback back to this object: the context's _private, set in the
    // constructor. An exception must not travel through libxml2's C frames, so it is turned into
    // Fail here.
    auto *impl = static_cast<Impl *>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
    if (impl->Failed)
      return;
    try {
      AFunction(*impl);
    } catch (const std::exception &e) {
      impl->Fail(QString::fromUtf8(e.what()));
    } catch (...) {
      impl->Fail(QStringLiteral("unknown failure in the content handler"));
    }
  }
  static QString Qualified(const xmlChar *prefix, const xmlChar *localname)
  {
    return prefix ? FromXml(prefix) + QLatin1Char(':') + FromXml(localname) : FromXml(localname);
  }
  static void Start(void *ctx, const xmlChar *localname, const xmlChar *prefix, const xmlChar *, int, const xmlChar **,
                    int nbAttributes, int, const xmlChar **attributes)
  {
    Guard(ctx, [&](Impl &impl) {
      QList<Attribute> attrs;
      for (int i = 0; i < nbAttributes; ++i) {
        // Five pointers per attribute: the second one (i = 1) starts at index 5, with its prefix
        // at 6 and its value from 8 to 9. The value has no terminating zero, hence the length.
        // Namespace declarations come in a separate array that is not used, which matches
        // RunReader's skipping of xmlns.
        const xmlChar **a = attributes + 5 * i;  // local name, prefix, URI, value, end of value
        attrs.append({Qualified(a[1], a[0]),
                      QString::fromUtf8(reinterpret_cast<const char *>(a[3]), int(a[4] - a[3]))});
      }
      impl.Handler->StartElement(Qualified(prefix, localname), attrs);
    });
  }
  static void End(void *ctx, const xmlChar *localname, const xmlChar *prefix, const xmlChar *)
  {
    Guard(ctx, [&](Impl &impl) { impl.Handler->EndElement(Qualified(prefix, localname)); });
  }
  // Serves both plain text and CDATA. The parser may split one run of text over several calls, so
  // handlers must be ready to join pieces.
  static void Text(void *ctx, const xmlChar *text, int length)
  {
    Guard(ctx, [&](Impl &impl) {
      impl.Handler->Characters(QString::fromUtf8(reinterpret_cast<const char *>(text), length));
    });
  }
  // The document type comes before the root, so the parse fails before the handler has seen an
  // element.
  static void EntityDeclared(void *ctx, const xmlChar *, int, const xmlChar *, const xmlChar *, xmlChar *)
  {
    Guard(ctx, [](Impl &impl) { impl.Fail(QStringLiteral("the document declares entities")); });
  }
  // Called with the context's user data, the context itself.
  static void Error(void *ctx, xmlErrorPtr e)
  {
    auto *impl = static_cast<Impl *>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
    // Unlike the pull reader, this does not call the handler's Error: the caller asks Error()
    // after Feed or Finish returns false.
    if (e->level != XML_ERR_FATAL || impl->Failed)
      return;
    impl->Failed = true;
    impl->First = ToParseError(e);
  }
};

SaxPushParser::SaxPushParser(SaxHandler &handler) : FImpl(std::make_unique<Impl>())
{
  InitOnce();
  // Kept as a pointer: the handler must live as long as chunks are fed.
  FImpl->Handler = &handler;
  // Callbacks left null are events the parser drops, such as comments and processing instructions.
  xmlSAXHandler sax{};
  // Without this mark libxml2 would not use the namespace-aware element callbacks or the
  // structured error callback.
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = &Impl::Start;
  sax.endElementNs = &Impl::End;
  sax.characters = &Impl::Text;
  sax.cdataBlock = &Impl::Text;
  sax.entityDecl = &Impl::EntityDeclared;
  sax.serror = &Impl::Error;
  // The context copies the callback table, so the local one may go when the constructor ends.
  FImpl->Ctxt = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr);
  if (!FImpl->Ctxt) {
    FImpl->Failed = true;
    FImpl->First.Fatal = true;
    FImpl->First.Message = QStringLiteral("no parser");
    return;
  }
  // Must be set before the first chunk, because Guard and Error read it without a check.
  FImpl->Ctxt->_private = FImpl.get();
  xmlCtxtUseOptions(FImpl->Ctxt, kParseOptions);
  FImpl->Ctxt->sax->serror = &Impl::Error;
  FImpl->Ctxt->userData = FImpl->Ctxt;  // every callback finds us through the context
}

SaxPushParser::~SaxPushParser()
{
  if (FImpl->Ctxt) {
    // xmlFreeParserCtxt does not free a document the context holds, so that is done here.
    if (FImpl->Ctxt->myDoc)
      xmlFreeDoc(FImpl->Ctxt->myDoc);
    xmlFreeParserCtxt(FImpl->Ctxt);
  }
}

// A chunk may end in the middle of a tag; the context keeps the unfinished part for the next call.
// A failure is final: later chunks are refused without being parsed.
bool SaxPushParser::Feed(const QByteArray &data)
{
  if (FImpl->Failed)
    return false;
  // If the Error callback has already recorded the reason, its message stays; the general text
  // fills in only when nothing was recorded.
  if (xmlParseChunk(FImpl->Ctxt, data.constData(), int(data.size()), 0) != 0 && !FImpl->Failed)
    FImpl->Fail(QStringLiteral("the text is not well formed"));
  return !FImpl->Failed;
}

// Call it after the last Feed: the final 1 tells the parser that nothing follows. A lone "<a>"
// passes Feed and fails here, as its end tag is missing.
bool SaxPushParser::Finish()
{
  if (FImpl->Failed)
    return false;
  if (xmlParseChunk(FImpl->Ctxt, nullptr, 0, 1) != 0 && !FImpl->Failed)
    FImpl->Fail(QStringLiteral("the document is not complete"));
  return !FImpl->Failed;
}

const ParseError &SaxPushParser::Error() const
{
  return FImpl->First;
}

// ---- DOM ------------------------------------------------------------------------------------------------

struct DocumentData
{
  // The tree is freed with the last holder, document or node, so nodes taken earlier stay valid
  // when their XmlDocument loads something else.
  xmlDocPtr Doc = nullptr;
  ~DocumentData()
  {
    if (Doc)
      xmlFreeDoc(Doc);
  }
};

namespace {

// Errors land in the context's lastError instead of on stderr.
xmlDocPtr ParseRaw(xmlParserCtxtPtr ctxt, const QByteArray &data, const QString &baseUrl, const char *encoding,
                   int options)
{
  ctxt->sax->serror = IgnoreError;
  const QByteArray url = QFile::encodeName(baseUrl);
  return xmlCtxtReadMemory(ctxt, data.constData(), int(data.size()), baseUrl.isEmpty() ? nullptr : url.constData(),
                           encoding, options);
}

xmlNodePtr N(void *p)
{
  return static_cast<xmlNodePtr>(p);
}

// Gives an empty list for an expression that is invalid or whose result is not a node set, such as
// count(item). No namespace prefixes are registered, so a document's own prefixes cannot be used
// in the expression.
QList<XmlNode> Select(const std::shared_ptr<DocumentData> &doc, xmlNodePtr context, const QString &xpath,
                      bool firstOnly, auto make)
{
  QList<XmlNode> out;
  if (!doc || !doc->Doc)
    return out;
  xmlXPathContextPtr ctx = xmlXPathNewContext(doc->Doc);
  if (!ctx)
    return out;
  // Without a context node, paths start at the document node, so "root/item" begins with the root
  // element's name.
  ctx->node = context ? context : reinterpret_cast<xmlNodePtr>(doc->Doc);
  const QByteArray expr = ToXml(xpath);
  xmlXPathObjectPtr res = xmlXPathEvalExpression(X(expr), ctx);
  if (res && res->type == XPATH_NODESET && res->nodesetval) {
    for (int i = 0; i < res->nodesetval->nodeNr; ++i) {
      out.append(make(doc, res->nodesetval->nodeTab[i]));
      if (firstOnly)
        break;
    }
  }
  if (res)
    xmlXPathFreeObject(res);
  xmlXPathFreeContext(ctx);
  return out;
}

} // namespace

// The attribute methods rely on this test: XPath can also select text or attribute nodes, which
// have no attribute list to read.
bool XmlNode::IsElement() const
{
  return FNode && N(FNode)->type == XML_ELEMENT_NODE;
}

QString XmlNode::Name() const
{
  if (!FNode)
    return QString();
  xmlNodePtr n = N(FNode);
  if (n->ns && n->ns->prefix)
    return FromXml(n->ns->prefix) + QLatin1Char(':') + FromXml(n->name);
  return FromXml(n->name);
}

// Joins the text of all descendants: <a>x<b>y</b></a> gives "xy". libxml2 returns an allocated
// copy, freed once converted.
QString XmlNode::Text() const
{
  if (!FNode)
    return QString();
  xmlChar *c = xmlNodeGetContent(N(FNode));
  QString s = FromXml(c);
  xmlFree(c);
  return s;
}

void XmlNode::SetText(const QString &text)
{
  if (!FNode)
    return;
  // xmlNodeSetContent takes entity syntax; go through a text node so the value stays literal.
  xmlNodePtr n = N(FNode);
  // Frees the node's present children, so an XmlNode held for one of them must not be used
  // afterwards.
  xmlNodeSetContent(n, nullptr);
  const QByteArray t = ToXml(text);
  // Text given as "a&amp;b" stays those seven characters, and is escaped again when the document
  // is written.
  xmlAddChild(n, xmlNewDocTextLen(n->doc, X(t), int(t.size())));
}

bool XmlNode::HasAttribute(const QString &name) const
{
  if (!IsElement())
    return false;
  const QByteArray a = ToXml(name);
  return xmlHasProp(N(FNode), X(a)) != nullptr;
}

// A missing attribute gives a null string, an empty one an empty string. The search goes by local
// name: what Attributes lists as "x:a" is found here as "a".
QString XmlNode::Attribute(const QString &name) const
{
  if (!IsElement())
    return QString();
  const QByteArray a = ToXml(name);
  xmlChar *v = xmlGetProp(N(FNode), X(a));
  QString s = FromXml(v);
  xmlFree(v);
  return s;
}

QList<Attribute> XmlNode::Attributes() const
{
  QList<xml::Attribute> out;
  if (!IsElement())
    return out;
  for (xmlAttrPtr a = N(FNode)->properties; a; a = a->next) {
    // The final 1 puts the text of entity references into the value, the expansion that the entity
    // check on outside documents comes before.
    xmlChar *v = xmlNodeListGetString(N(FNode)->doc, a->children, 1);
    QString name = FromXml(a->name);
    if (a->ns && a->ns->prefix)
      name = FromXml(a->ns->prefix) + QLatin1Char(':') + name;
    out.append({name, FromXml(v)});
    xmlFree(v);
  }
  return out;
}

void XmlNode::SetAttribute(const QString &name, const QString &value)
{
  if (!IsElement())
    return;
  const QByteArray n = ToXml(name), v = ToXml(value);
  xmlSetProp(N(FNode), X(n), X(v));  // xmlSetProp escapes the value itself
}

// The root's parent in the tree is the document node, not an element, so the root gives an empty
// XmlNode.
XmlNode XmlNode::Parent() const
{
  if (!FNode || !N(FNode)->parent || N(FNode)->parent->type != XML_ELEMENT_NODE)
    return XmlNode();
  return XmlNode(FDoc, N(FNode)->parent);
}

// The list is a snapshot: elements may be appended while a caller walks it.
QList<XmlNode> XmlNode::ChildElements() const
{
  QList<XmlNode> out;
  if (!FNode)
    return out;
  for (xmlNodePtr c = N(FNode)->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE)
      out.append(XmlNode(FDoc, c));
  return out;
}

XmlNode XmlNode::FirstChildElement(const QString &name) const
{
  for (const XmlNode &c : ChildElements())
    if (name.isEmpty() || c.Name() == name)
      return c;
  return XmlNode();
}

XmlNode XmlNode::AppendElement(const QString &name)
{
  if (!FNode)
    return XmlNode();
  const QByteArray n = ToXml(name);
  xmlNodePtr c = xmlNewDocNode(N(FNode)->doc, nullptr, X(n), nullptr);
  xmlAddChild(N(FNode), c);
  return XmlNode(FDoc, c);
}

QList<XmlNode> XmlNode::SelectNodes(const QString &xpath) const
{
  if (!FNode)
    return {};
  return Select(FDoc, N(FNode), xpath, false,
                [](const std::shared_ptr<DocumentData> &d, xmlNodePtr n) { return XmlNode(d, n); });
}

XmlNode XmlNode::SelectSingleNode(const QString &xpath) const
{
  const QList<XmlNode> l = FNode ? Select(FDoc, N(FNode), xpath, true,
                                          [](const std::shared_ptr<DocumentData> &d, xmlNodePtr n) {
                                            return XmlNode(d, n);
                                          })
                                 : QList<XmlNode>();
  return l.isEmpty() ? XmlNode() : l.first();
}

// FData is set from the start and replaced, not cleared, later on; the methods below dereference
// it without a check.
XmlDocument::XmlDocument() : FData(std::make_shared<DocumentData>())
{
  InitOnce();
}

XmlDocument::~XmlDocument() = default;

// Takes ownership of doc but not of the context, which the caller frees afterwards, since the
// error is read from it here. A fresh DocumentData leaves nodes of the previous tree intact.
bool XmlDocument::Adopt(void *doc, void *ctxtPtr)
{
  auto ctxt = static_cast<xmlParserCtxtPtr>(ctxtPtr);
  FData = std::make_shared<DocumentData>();
  FError = ParseError{};
  if (doc && ctxt->wellFormed) {
    FData->Doc = static_cast<xmlDocPtr>(doc);
    return true;
  }
  if (doc)
    xmlFreeDoc(static_cast<xmlDocPtr>(doc));
  FError = ToParseError(&ctxt->lastError);
  FError.Fatal = true;
  if (FError.Message.isEmpty())
    FError.Message = QStringLiteral("the document is empty or not well formed");
  return false;
}

bool XmlDocument::LoadBytes(const QByteArray &data, const QString &baseUrl)
{
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt)
    return false;
  // With no encoding given, the parser takes it from the bytes themselves. NOBLANKS leaves out
  // whitespace-only text between elements.
  xmlDocPtr doc = ParseRaw(ctxt, data, baseUrl, nullptr, kParseOptions | XML_PARSE_NOBLANKS);
  const bool ok = Adopt(doc, ctxt);
  xmlFreeParserCtxt(ctxt);
  return ok;
}

bool XmlDocument::LoadXml(const QString &text)
{
  // The text is already decoded: whatever encoding its declaration names no longer applies.
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt)
    return false;
  xmlDocPtr doc = ParseRaw(ctxt, text.toUtf8(), QString(), "UTF-8", kParseOptions | XML_PARSE_NOBLANKS);
  const bool ok = Adopt(doc, ctxt);
  xmlFreeParserCtxt(ctxt);
  return ok;
}

bool XmlDocument::LoadFile(const QString &path)
{
  QByteArray data;
  QString why;
  if (!ReadRegularFile(path, data, why)) {
    FData = std::make_shared<DocumentData>();
    FError = ParseError{};
    FError.Fatal = true;
    FError.Message = why;
    return false;
  }
  return LoadBytes(data, path);
}

// Runs on the finished tree, before a caller can read an attribute. A refused document is dropped,
// so IsEmpty is true afterwards.
bool XmlDocument::RefuseEntities(bool loaded)
{
  if (!loaded || !DeclaresEntities())
    return loaded;
  FData = std::make_shared<DocumentData>();
  FError = ParseError{};
  FError.Fatal = true;
  FError.Message = QStringLiteral("the document declares entities");
  return false;
}

bool XmlDocument::LoadOutsideFile(const QString &path) { return RefuseEntities(LoadFile(path)); }

bool XmlDocument::LoadOutsideXml(const QString &text) { return RefuseEntities(LoadXml(text)); }

bool XmlDocument::LoadOutsideBytes(const QByteArray &data) { return RefuseEntities(LoadBytes(data)); }

bool XmlDocument::IsEmpty() const
{
  return !FData->Doc || !xmlDocGetRootElement(FData->Doc);
}

XmlNode XmlDocument::DocumentElement() const
{
  if (!FData->Doc)
    return XmlNode();
  xmlNodePtr r = xmlDocGetRootElement(FData->Doc);
  return r ? XmlNode(FData, r) : XmlNode();
}

XmlNode XmlDocument::CreateRoot(const QString &name)
{
  FData = std::make_shared<DocumentData>();
  FError = ParseError{};
  FData->Doc = xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0"));
  const QByteArray n = ToXml(name);
  xmlNodePtr r = xmlNewDocNode(FData->Doc, nullptr, X(n), nullptr);
  xmlDocSetRootElement(FData->Doc, r);
  return XmlNode(FData, r);
}

QList<XmlNode> XmlDocument::SelectNodes(const QString &xpath) const
{
  return Select(FData, nullptr, xpath, false,
                [](const std::shared_ptr<DocumentData> &d, xmlNodePtr n) { return XmlNode(d, n); });
}

XmlNode XmlDocument::SelectSingleNode(const QString &xpath) const
{
  const QList<XmlNode> l = Select(FData, nullptr, xpath, true,
                                  [](const std::shared_ptr<DocumentData> &d, xmlNodePtr n) { return XmlNode(d, n); });
  return l.isEmpty() ? XmlNode() : l.first();
}

QByteArray XmlDocument::ToUtf8() const
{
  if (!FData->Doc)
    return QByteArray();
  xmlChar *buf = nullptr;
  int size = 0;
  // The final 0 adds no indentation, so the text inside elements is written as it stands.
  xmlDocDumpFormatMemoryEnc(FData->Doc, &buf, &size, "UTF-8", 0);
  QByteArray out(reinterpret_cast<const char *>(buf), size);
  xmlFree(buf);
  return out;
}

// The declaration in this string still names UTF-8 though the text is decoded; LoadXml ignores
// that name, so the string can be loaded again.
QString XmlDocument::Xml() const
{
  return QString::fromUtf8(ToUtf8());
}

// A borrowed pointer: it is good only while this document, or a node of it, keeps the tree.
void *XmlDocument::Handle() const
{
  return FData->Doc;
}

// ---- XSLT -----------------------------------------------------------------------------------------------

namespace {

// Reading local files is not forbidden, so a stylesheet can still use document() on them; writing
// and the network are closed.
struct SecurityPrefs
{
  xsltSecurityPrefsPtr P;
  SecurityPrefs() : P(xsltNewSecurityPrefs())
  {
    xsltSetSecurityPrefs(P, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
    xsltSetSecurityPrefs(P, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
    xsltSetSecurityPrefs(P, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(P, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
  }
  ~SecurityPrefs() { xsltFreeSecurityPrefs(P); }
};

// One set for the whole process, made at first use. Transformation contexts only borrow it and do
// not free it.
xsltSecurityPrefsPtr Prefs()
{
  static SecurityPrefs prefs;
  return prefs.P;
}

struct ErrorSink
{
  QString Text;
};

void CollectXsltError(void *ctx, const char *msg, ...)
{
  auto *sink = static_cast<ErrorSink *>(ctx);
  if (!sink)
    return;
  va_list ap;
  va_start(ap, msg);
  char buf[1024];
  // A piece longer than 1023 bytes is cut. libxslt may report one error in several calls, so the
  // pieces are appended.
  vsnprintf(buf, sizeof buf, msg, ap);
  va_end(ap);
  sink->Text += QString::fromUtf8(buf);
}

} // namespace

XslTemplate::XslTemplate()
{
  InitOnce();
}

XslTemplate::~XslTemplate()
{
  if (FStyle)
    xsltFreeStylesheet(static_cast<xsltStylesheetPtr>(FStyle));
}

bool XslTemplate::IsLoaded() const
{
  return FStyle != nullptr;
}

bool XslTemplate::LoadBytes(const QByteArray &data, const QString &baseUrl)
{
  // The old stylesheet goes first: if the new one fails, none is loaded.
  if (FStyle) {
    xsltFreeStylesheet(static_cast<xsltStylesheetPtr>(FStyle));
    FStyle = nullptr;
  }
  FError.clear();
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt)
    return false;
  xmlDocPtr raw = ParseRaw(ctxt, data, baseUrl, nullptr, kParseOptions | XML_PARSE_NOCDATA);
  if (!raw || !ctxt->wellFormed) {
    FError = ToParseError(&ctxt->lastError).Message;
    if (raw)
      xmlFreeDoc(raw);
    xmlFreeParserCtxt(ctxt);
    return false;
  }
  xmlFreeParserCtxt(ctxt);
  // libxslt reports compile errors through one process-wide hook; keep other threads off it meanwhile.
  static std::mutex compileLock;
  std::lock_guard<std::mutex> guard(compileLock);
  ErrorSink sink;
  xsltSetGenericErrorFunc(&sink, CollectXsltError);
  xsltStylesheetPtr style = xsltParseStylesheetDoc(raw);
  // The hook is process-wide and sink ends with this call, so it is taken off before any return.
  xsltSetGenericErrorFunc(nullptr, IgnoreGeneric);
  // A style can come back and still count errors. A style that exists owns raw and frees it along
  // with itself; when none was made, raw is still ours to free.
  if (!style || style->errors > 0) {
    if (style)
      xsltFreeStylesheet(style);
    else if (raw)
      xmlFreeDoc(raw);
    FError = sink.Text.isEmpty() ? QStringLiteral("the stylesheet could not be compiled") : sink.Text.trimmed();
    return false;
  }
  FStyle = style;
  return true;
}

bool XslTemplate::LoadFile(const QString &path)
{
  QByteArray data;
  // On a failed read LoadBytes is not reached: the reason goes to FError and a stylesheet loaded
  // before stays.
  if (!ReadRegularFile(path, data, FError))
    return false;
  return LoadBytes(data, path);
}

// Leaves the stylesheet and the members as they are; errors are gathered in a local sink and
// thrown after the libxslt objects are freed.
QByteArray XslTemplate::Transform(const XmlDocument &source, const QList<xml::Attribute> &stringParams) const
{
  if (!FStyle)
    throw EXmlError(QStringLiteral("no stylesheet is loaded"));
  if (source.IsEmpty())
    throw EXmlError(QStringLiteral("the source document is empty"));
  auto style = static_cast<xsltStylesheetPtr>(FStyle);
  auto doc = static_cast<xmlDocPtr>(source.Handle());
  xsltTransformContextPtr ctx = xsltNewTransformContext(style, doc);
  if (!ctx)
    throw EXmlError(QStringLiteral("cannot create the transformation context"));
  xsltSetCtxtSecurityPrefs(Prefs(), ctx);
  ErrorSink sink;
  xsltSetTransformErrorFunc(ctx, &sink, CollectXsltError);
  QList<QByteArray> keep;
  for (const xml::Attribute &p : stringParams) {
    keep << p.Name.toUtf8() << p.Value.toUtf8();
    // Passes the value as a plain string, not as an XPath expression, so quotes in it need no
    // escaping. The pair just added is the last two entries of keep.
    xsltQuoteOneUserParam(ctx, X(keep[keep.size() - 2]), X(keep.last()));
  }
  xmlDocPtr res = xsltApplyStylesheetUser(style, doc, nullptr, nullptr, nullptr, ctx);
  // A result can exist although the run was cut short: xsl:message with terminate="yes" leaves the
  // state STOPPED.
  const bool failed = !res || ctx->state == XSLT_STATE_ERROR || ctx->state == XSLT_STATE_STOPPED;
  QByteArray out;
  if (!failed) {
    xmlChar *buf = nullptr;
    int len = 0;
    // Writes the result as the stylesheet's xsl:output asks. An empty result leaves buf null and
    // gives empty bytes, not an error.
    if (xsltSaveResultToString(&buf, &len, res, style) == 0 && buf)
      out = QByteArray(reinterpret_cast<const char *>(buf), len);
    xmlFree(buf);
  }
  if (res)
    xmlFreeDoc(res);
  xsltFreeTransformContext(ctx);
  if (failed)
    throw EXmlError(sink.Text.isEmpty() ? QStringLiteral("the transformation failed") : sink.Text.trimmed());
  return out;
}

bool XmlDocument::DeclaresEntities() const
{
  // The full name is needed because this member hides the free function of the same name.
  return FData && ::tavrin::xml::DeclaresEntities(FData->Doc);
}

} // namespace tavrin::xml
