/*
 * Tests the pugixml reading helpers. GetNodeText joins every text and CDATA descendant in document
 * order, even 200000 levels deep. The attribute and navigation helpers answer false or a null node
 * for a null input and leave their output argument as it was. Attribute names and values are given
 * and returned as wide text and matched against UTF-8 in the document.
 */
#include "core/xml_read.h"

#include <gtest/gtest.h>

#include <string>

namespace nalo {
namespace {

TEST(XmlRead, NodeTextJoinsAllTextBelowInDocumentOrder) {
  pugi::xml_document doc;
  // Text sits at three depths, in a CDATA section and beside an empty element. Only character data
  // counts; tags contribute nothing.
  const std::string xml = "<a>one<b>two<c>three</c></b><![CDATA[four]]><d/>five</a>";
  ASSERT_TRUE(LoadXmlBytes(xml.data(), xml.size(), doc));
  std::wstring text;
  ASSERT_TRUE(GetNodeText(doc.document_element(), text));
  EXPECT_EQ(text, L"onetwothreefourfive");
  // Starting below the root collects only that subtree's text, replacing the previous contents of
  // text.
  ASSERT_TRUE(GetNodeText(doc.document_element().child("b"), text));
  EXPECT_EQ(text, L"twothree");
  EXPECT_FALSE(GetNodeText(pugi::xml_node(), text));
  EXPECT_EQ(text, L"twothree");  // untouched on failure
}

TEST(XmlRead, DeeplyNestedTextDoesNotExhaustTheStack) {
  constexpr int kDepth = 200000;
  std::string xml;
  for (int i = 0; i < kDepth; ++i) xml += "<e>";
  xml += "x";
  for (int i = 0; i < kDepth; ++i) xml += "</e>";
  pugi::xml_document doc;
  // One character inside 200000 nested elements, 800000 bytes of tags around it.
  ASSERT_TRUE(LoadXmlBytes(xml.data(), xml.size(), doc));
  std::wstring text;
  ASSERT_TRUE(GetNodeText(doc.document_element(), text));
  EXPECT_EQ(text, L"x");
}

TEST(XmlRead, NullNodesAnswerNone) {
  std::wstring value = L"keep";
  EXPECT_FALSE(GetAttributeText(pugi::xml_node(), L"a", value));
  EXPECT_EQ(value, L"keep");
  EXPECT_FALSE(FirstChildNode(pugi::xml_node()));
  EXPECT_FALSE(NextSiblingNode(pugi::xml_node()));
  EXPECT_FALSE(ChildNodeByName(pugi::xml_node(), L"a"));
  pugi::xml_document doc;
  // The attribute named a has an empty value, which tells found-but-empty apart from missing. The
  // second attribute has a multi-byte UTF-8 name and value, which must match the wide texts below.
  const std::string xml = "<r a=\"\" \xC3\xA4=\"\xE2\x82\xAC\"/>";
  ASSERT_TRUE(LoadXmlBytes(xml.data(), xml.size(), doc));
  ASSERT_TRUE(GetAttributeText(doc.document_element(), L"a", value));
  EXPECT_EQ(value, L"");
  ASSERT_TRUE(GetAttributeText(doc.document_element(), L"\u00E4", value));
  EXPECT_EQ(value, L"\u20AC");
  // A missing attribute answers false, and value keeps the text from the previous call.
  EXPECT_FALSE(GetAttributeText(doc.document_element(), L"b", value));
}

}  // namespace
}  // namespace nalo
