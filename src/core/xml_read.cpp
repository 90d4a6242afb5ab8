/*
 * Reads XML through pugixml with null-safe wrappers. Names come in as wide text and are converted
 * to UTF-8 for the lookup, and values come back through Utf8ToWide. The load functions reset the
 * document first, so a failed load leaves it empty.
 */
#include "core/xml_read.h"

#include "core/file_bytes.h"
#include "core/text.h"

namespace nalo {

namespace {

// These are pugixml's default options plus parse_doctype, which keeps a DOCTYPE declaration as a
// node in the tree.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_doctype;

// Depth-first walk without recursion: a file from outside may nest elements deeper than
// any stack allows.
void AppendText(pugi::xml_node root, std::string& out) {
  pugi::xml_node node = root.first_child();
  while (node) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
      out += node.value();
    } else if (node.type() == pugi::node_element && node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && node != root && !node.next_sibling()) node = node.parent();
    if (!node || node == root) break;
    node = node.next_sibling();
  }
}

}  // namespace

bool GetAttributeText(pugi::xml_node node, std::wstring_view name, std::wstring& value) {
  if (!node) return false;
  // The match is exact and case-sensitive: the wide name is converted to UTF-8 and handed to
  // pugixml.
  const pugi::xml_attribute attr = node.attribute(WideToUtf8(name).c_str());
  if (!attr) return false;
  value = Utf8ToWide(attr.value());
  return true;
}

bool GetDomAttributeText(pugi::xml_node node, std::wstring_view name, std::wstring& value) {
  if (!node) return false;
  for (pugi::xml_attribute attr = node.first_attribute(); attr; attr = attr.next_attribute()) {
    // Every attribute name is widened and compared with SameText; the first match in document
    // order wins.
    if (SameText(Utf8ToWide(attr.name()), name)) {
      value = Utf8ToWide(attr.value());
      return true;
    }
  }
  return false;
}

bool GetNodeText(pugi::xml_node node, std::wstring& text) {
  if (!node) return false;
  std::string utf8;
  if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
    utf8 = node.value();
  } else {
    AppendText(node, utf8);
  }
  text = Utf8ToWide(utf8);
  return true;
}

pugi::xml_node FirstChildNode(pugi::xml_node node) { return node ? node.first_child() : pugi::xml_node(); }

pugi::xml_node NextSiblingNode(pugi::xml_node node) { return node ? node.next_sibling() : pugi::xml_node(); }

pugi::xml_node ChildNodeByName(pugi::xml_node node, std::wstring_view name) {
  if (!node) return pugi::xml_node();
  return node.child(WideToUtf8(name).c_str());
}

bool LoadXmlBytes(const void* data, size_t size, pugi::xml_document& doc) {
  doc.reset();
  if (!data && size != 0) return false;
  const pugi::xml_parse_result result = doc.load_buffer(data, size, kParseOptions, pugi::encoding_auto);
  return static_cast<bool>(result);
}

bool LoadXmlFile(const std::wstring& fileName, pugi::xml_document& doc) {
  doc.reset();
  std::string bytes;
  if (!ReadFileBytes(fileName, bytes)) return false;
  return LoadXmlBytes(bytes.data(), bytes.size(), doc);
}

}  // namespace nalo
