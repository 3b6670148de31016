/*
 * Builds the tree of folders and files that the data burn later walks. Each node owns its
 * children, and parent pointers only refer back. TImageDoc fills in the data record and leaves the
 * sorted insertion to AddChild.
 */
#include "services/discs/burn/ImageDoc.h"

#include <algorithm>

namespace tavrin {

// Rounds up to whole blocks and adds one: 0 bytes give 1, 2048 give 2 and 2049 give 3.
std::int64_t SizeInLogicalBlocks(std::int64_t ASize)
{
  return (ASize + 2047) / 2048 + 1;
}

TImageNode *TImageNode::AddChild(const QString &AText, const TDataNode &AData)
{
  auto node = std::make_unique<TImageNode>();
  node->Text = AText;
  node->Data = AData;
  node->FParent = this;
  // An equal name goes behind those already there; duplicates are not refused.
  const auto at = std::upper_bound(FChildren.begin(), FChildren.end(), AText,
                                   [](const QString &AName, const std::unique_ptr<TImageNode> &AChild) {
                                     return AName.compare(AChild->Text, Qt::CaseInsensitive) < 0;
                                   });
  // The returned pointer survives later insertions, since the vector moves only the owning
  // pointers, not the nodes.
  return FChildren.insert(at, std::move(node))->get();
}

void TImageDoc::Create()
{
  // Replacing the root frees the former tree, so node pointers taken from it become invalid.
  FRoot = std::make_unique<TImageNode>();
  FRoot->Text = QStringLiteral("Root");
  FRoot->Data.IsDirectory = true;
  FRoot->Data.DirCount = 1;
  m_IsBootable = false;
}

TImageNode *TImageDoc::AddFolder(TImageNode *AParent, const QString &AName)
{
  TDataNode data;
  data.IsDirectory = true;
  data.DirCount = 1;
  // A null parent means the root. Counts and sizes are not added up into the parents.
  return (AParent ? AParent : FRoot.get())->AddChild(AName, data);
}

TImageNode *TImageDoc::AddFile(TImageNode *AParent, const QString &APath, const QString &AName, std::int64_t ASize)
{
  TDataNode data;
  data.PathName = APath;
  data.Size = ASize;
  data.SizeInLB = SizeInLogicalBlocks(ASize);
  data.FileCount = 1;
  return (AParent ? AParent : FRoot.get())->AddChild(AName, data);
}

} // namespace tavrin
