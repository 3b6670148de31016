#pragma once

// The image tree of a data disc: the root (its text is the volume label), folders and files below it, each node
// with its data record. Children are kept sorted by their text, ignoring case, as the burner's tree shows them.

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace tavrin {

struct TDataNode
{
  QString PathName; // the source file; empty for folders
  bool IsDirectory = false;
  bool IsImported = false;
  std::int64_t Size = 0;
  std::int64_t SizeInLB = 0;
  int FileCount = 0;
  int DirCount = 0;
};

// The blocks of 2048 bytes that the Part's size record counts for a file of ASize bytes.
std::int64_t SizeInLogicalBlocks(std::int64_t ASize);

class TImageNode
{
public:
  QString Text;
  TDataNode Data;

  TImageNode *Parent() const { return FParent; }
  const std::vector<std::unique_ptr<TImageNode>> &Children() const { return FChildren; }
  TImageNode *AddChild(const QString &AText, const TDataNode &AData);

private:
  TImageNode *FParent = nullptr;
  std::vector<std::unique_ptr<TImageNode>> FChildren;
};

class TImageDoc
{
public:
  TImageDoc() { Create(); }

  // Empties the tree and adds the root "Root" with a folder record.
  void Create();
  TImageNode *_GetRoot() const { return FRoot.get(); }
  TImageNode *AddFolder(TImageNode *AParent, const QString &AName);
  TImageNode *AddFile(TImageNode *AParent, const QString &APath, const QString &AName, std::int64_t ASize);

  bool _IsBootable() const { return m_IsBootable; }
  // Boot images are not offered: the options only switch booting off.
  void _SetBootOptions(bool ABootable) { m_IsBootable = ABootable; }

private:
  std::unique_ptr<TImageNode> FRoot;
  bool m_IsBootable = false;
};

} // namespace tavrin
