/*
 * Parses small literal documents and checks the element tree, the error text after a failure, and
 * that the helper hands out documents and templates.
 */
#include "core/xml/MSXMLHelper.h"
#include "foundation/xmlParserMS.h"

#include <gtest/gtest.h>

using namespace tavrin;

TEST(xmlParserMS, BuildsTheElementTree)
{
  TxmlParserMS p;
  auto root = p.Parse("<?xml version='1.0' encoding='windows-1252'?>"
                      "<a x='1' e=''><b>t&#233;</b> u <c/><Metadata k='v'/><!-- c --><?pi x?></a>");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Name(), "a");
  EXPECT_EQ(root->GetAttribute("x"), "1");
  EXPECT_EQ(root->AttributesCount(), 1);  // written empty reads as missing
  EXPECT_EQ(root->GetAttribute("e"), "");
  // Counts b, c and Metadata; the text, the comment and the processing instruction are no
  // children.
  ASSERT_EQ(root->ChildrenCount(), 3);
  EXPECT_EQ(root->NodeCount(), 3);
  EXPECT_EQ(root->GetChild(1)->Value(), QString::fromUtf8("té"));
  EXPECT_EQ(root->GetChild(1)->Parent(), root.get());
  EXPECT_EQ(root->GetChild(2)->Name(), "c");
  // Children are numbered from 1, so with three of them both 0 and 4 fall outside and give null.
  EXPECT_EQ(root->GetChild(0), nullptr);
  EXPECT_EQ(root->GetChild(4), nullptr);
  // Only the element's own text is returned; the text inside b is not joined to it.
  EXPECT_EQ(root->Value(), " u ");
  // The lookup by name ignores case: the document writes Metadata.
  ASSERT_NE(root->ChildByName("metadata"), nullptr);
  EXPECT_EQ(root->ChildByName("metadata")->GetAttribute("k"), "v");
  EXPECT_EQ(root->ChildByName("b2"), nullptr);

  // Setting an empty value removes the attribute, so the count drops from 1 to 0.
  root->SetAttribute("x", "");
  EXPECT_EQ(root->AttributesCount(), 0);
}

TEST(xmlParserMS, BrokenDocumentGivesNothingAndAMessage)
{
  TxmlParserMS p;
  EXPECT_EQ(p.Parse("<a><b>cut off"), nullptr);
  EXPECT_TRUE(p.ErrorMessage().startsWith("Code: ")) << p.ErrorMessage().toStdString();
  EXPECT_TRUE(p.ErrorMessage().contains("\r\nName: Fatal error\r\nMessage: "));
  EXPECT_EQ(p.ParseURL("/nonexistent/file.xml"), nullptr);
  EXPECT_TRUE(p.ErrorMessage().startsWith("Code: "));
  // A failed parse does not spoil the parser, but after FreeDocument even a good document gives
  // null.
  EXPECT_TRUE(p.Parse("<ok/>"));
  p.FreeDocument();
  EXPECT_EQ(p.Parse("<ok/>"), nullptr);
}

TEST(MSXMLHelper, DocumentsAndTemplates)
{
  EXPECT_TRUE(TMSXMLHelper::FunctionsAvailable());
  auto doc = TMSXMLHelper::NewXMLDoc(true);
  ASSERT_TRUE(doc);
  EXPECT_TRUE(doc->Xml().isEmpty());
  std::shared_ptr<xml::XmlDocument> shared;
  TMSXMLHelper::NewFreeThreadedDoc(shared);
  ASSERT_TRUE(shared);
  auto *kept = shared.get();
  // A pointer already filled is left alone, so the second call keeps the same document.
  TMSXMLHelper::NewFreeThreadedDoc(shared);
  EXPECT_EQ(shared.get(), kept);
  EXPECT_TRUE(TMSXMLHelper::NewXSLTemplate());
}
