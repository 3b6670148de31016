#pragma once

// Our stand-in for the XML services the program needs: a streaming reader that reports elements and text,
// DOM documents with XPath, and XSL templates. Built on libxml2 and libxslt.
//
// Everything read here may come from outside (language files, templates, dumps a user was sent), so every
// parse runs without entity expansion, without loading a DTD and without network access, and a stylesheet
// may neither reach the network nor write files.

#include "base/Exception.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace tavrin::xml {

TAVRIN_EXCEPTION(EXmlError, Exception);

struct Attribute
{
  QString Name;  // qualified, as written
  QString Value;
};

struct ParseError
{
  int Code = 0;
  int Line = 0;
  int Column = 0;
  bool Fatal = false;
  QString Message;
};

// Receives the content of a document as it is read. Exceptions thrown by a handler stop the reading; the parse
// then fails with the exception's message.
class SaxHandler
{
public:
  virtual ~SaxHandler() = default;
  virtual void StartElement(const QString &qualifiedName, const QList<Attribute> &attributes) = 0;
  virtual void Characters(const QString &text) = 0;
  virtual void EndElement(const QString &qualifiedName) = 0;
  // Errors that the reader recovers from; the default keeps nothing.
  virtual void Error(const ParseError &) {}
};

// Reads a document held in memory. With forceUtf8 the bytes are taken as UTF-8 whatever the declaration says
// (used for text that was already decoded). Returns false on a fatal error, described in *error.
bool SaxParse(const QByteArray &data, SaxHandler &handler, ParseError *error, bool forceUtf8 = false);
bool SaxParseFile(const QString &path, SaxHandler &handler, ParseError *error);

// Reads a document that arrives in pieces (a program's output as it prints it): each Feed hands the handler what
// is complete so far. The same rules as SaxParse: no entity expanded, no DTD loaded, nothing from the network, and
// a document type that declares entities is refused.
class SaxPushParser
{
public:
  explicit SaxPushParser(SaxHandler &handler);
  ~SaxPushParser();
  SaxPushParser(const SaxPushParser &) = delete;
  SaxPushParser &operator=(const SaxPushParser &) = delete;

  // False once the text is not well formed or the handler threw (Error says why); nothing is read after that.
  bool Feed(const QByteArray &data);
  // The end of the text: false when the document is not complete.
  bool Finish();
  const ParseError &Error() const;

private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

class XmlDocument;
struct DocumentData;

// A node of a document. Holds its document alive; a null node (IsNull) answers every question with nothing.
class XmlNode
{
public:
  XmlNode() = default;

  bool IsNull() const { return FNode == nullptr; }
  bool IsElement() const;
  QString Name() const;
  // The text of the node and all its descendants, as the DOM's text property.
  QString Text() const;
  void SetText(const QString &text);

  bool HasAttribute(const QString &name) const;
  QString Attribute(const QString &name) const;  // empty when missing
  QList<xml::Attribute> Attributes() const;
  void SetAttribute(const QString &name, const QString &value);

  XmlNode Parent() const;
  // Child elements in document order (text, comments and processing instructions are skipped).
  QList<XmlNode> ChildElements() const;
  XmlNode FirstChildElement(const QString &name = QString()) const;
  XmlNode AppendElement(const QString &name);

  // XPath 1.0 relative to this node.
  QList<XmlNode> SelectNodes(const QString &xpath) const;
  XmlNode SelectSingleNode(const QString &xpath) const;

private:
  friend class XmlDocument;
  XmlNode(std::shared_ptr<DocumentData> doc, void *node) : FDoc(std::move(doc)), FNode(node) {}
  std::shared_ptr<DocumentData> FDoc;
  void *FNode = nullptr;
};

class XmlDocument
{
public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(const XmlDocument &) = delete;
  XmlDocument &operator=(const XmlDocument &) = delete;

  // Each replaces the content. False when the text is not well formed (LastError says why); the document is
  // then empty.
  bool LoadFile(const QString &path);
  bool LoadXml(const QString &text);
  bool LoadBytes(const QByteArray &data, const QString &baseUrl = QString());
  const ParseError &LastError() const { return FError; }
  // The loaders of outside or user XML (files a user keeps or was sent, tags, answers of services): the same,
  // but a document whose type declares entities is refused and left empty, since reading its text or its
  // attributes expands them (one small file can grow to gigabytes).
  bool LoadOutsideFile(const QString &path);
  bool LoadOutsideXml(const QString &text);
  bool LoadOutsideBytes(const QByteArray &data);

  bool IsEmpty() const;
  // True when the document type declares entities. A document keeps their references unexpanded, but reading an
  // attribute expands them; a loader of outside files that reads attributes refuses such a document.
  bool DeclaresEntities() const;
  XmlNode DocumentElement() const;
  // Creates a new document with this root element, replacing the content.
  XmlNode CreateRoot(const QString &name);

  QList<XmlNode> SelectNodes(const QString &xpath) const;
  XmlNode SelectSingleNode(const QString &xpath) const;

  // The serialised document (empty when nothing is loaded).
  QString Xml() const;
  QByteArray ToUtf8() const;

  void *Handle() const;  // the libxml2 document, for the XSLT layer

private:
  bool Adopt(void *doc, void *ctxt);
  bool RefuseEntities(bool loaded);
  std::shared_ptr<DocumentData> FData;
  ParseError FError;
};

// A compiled stylesheet. xsl:include and xsl:import are read from files; nothing is read from the network and
// nothing is written by the stylesheet itself.
class XslTemplate
{
public:
  XslTemplate();
  ~XslTemplate();
  XslTemplate(const XslTemplate &) = delete;
  XslTemplate &operator=(const XslTemplate &) = delete;

  bool LoadFile(const QString &path);
  bool LoadBytes(const QByteArray &data, const QString &baseUrl);
  bool IsLoaded() const;
  const QString &LastError() const { return FError; }

  // Runs the stylesheet; string parameters are passed as literal strings (quoted for XPath by us).
  // Raises EXmlError when the transformation fails.
  QByteArray Transform(const XmlDocument &source, const QList<xml::Attribute> &stringParams = {}) const;

private:
  void *FStyle = nullptr;
  QString FError;
};

} // namespace tavrin::xml
