#pragma once

// A light element tree read in one pass, for files the program reads once into its own objects (language
// files, the content cache, the playlist file).

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

namespace tavrin {

class TxmlNode
{
public:
  TxmlNode() = default;
  explicit TxmlNode(QString name) : FName(std::move(name)) {}
  TxmlNode(const TxmlNode &) = delete;
  TxmlNode &operator=(const TxmlNode &) = delete;

  const QString &Name() const { return FName; }
  void SetName(const QString &name) { FName = name; }
  // All character data directly inside the element, in document order, white space kept.
  const QString &Value() const { return FValue; }
  void SetValue(const QString &value) { FValue = value; }
  void AppendValue(const QString &text) { FValue += text; }
  TxmlNode *Parent() const { return FParent; }

  int AttributesCount() const { return int(FAttributes.size()); }
  QString AttributeName(int index) const { return FAttributes.value(index).first; }
  QString AttributeValue(int index) const { return FAttributes.value(index).second; }
  // Empty when missing: an attribute written empty reads as missing.
  QString GetAttribute(const QString &name) const;
  // An empty value removes the attribute.
  void SetAttribute(const QString &name, const QString &value);

  int ChildrenCount() const { return int(FChildren.size()); }
  int NodeCount() const { return ChildrenCount(); }
  // 1-based; nullptr outside 1..ChildrenCount.
  TxmlNode *GetChild(int position) const;
  // The first direct child whose name matches, ASCII letters compared without case.
  TxmlNode *ChildByName(const QString &name) const;
  TxmlNode *AddChild(std::unique_ptr<TxmlNode> node);

private:
  QString FName;
  QString FValue;
  TxmlNode *FParent = nullptr;
  QList<QPair<QString, QString>> FAttributes;
  std::vector<std::unique_ptr<TxmlNode>> FChildren;
};

class TxmlParserMS
{
public:
  TxmlParserMS();
  ~TxmlParserMS();

  // Parses text held in memory (its declared encoding is not consulted: the text is already decoded).
  // nullptr when the text is not well formed; ErrorMessage then says why.
  std::unique_ptr<TxmlNode> Parse(const QString &xml);
  // The same for a file; its BOM or declaration decides the encoding.
  std::unique_ptr<TxmlNode> ParseURL(const QString &fileName);
  const QString &ErrorMessage() const { return FErrorMessage; }
  // After this the parser cannot parse again.
  void FreeDocument() { FFreed = true; }

private:
  class Builder;
  std::unique_ptr<TxmlNode> Run(const QByteArray &data, bool isFile, const QString &fileName);
  QString FErrorMessage;
  bool FFreed = false;
};

} // namespace tavrin
