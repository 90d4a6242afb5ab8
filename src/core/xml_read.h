#pragma once
// Null-safe read helpers over the XML DOM (pugixml), shared by the definition file,
// the data-file versions and the framework readers. A null node is "none": every
// helper answers false or a null node for it.
#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace nalo {

// False for no node or no such attribute; else the value (empty for an empty attribute).
bool GetAttributeText(pugi::xml_node node, std::wstring_view name, std::wstring& value);
// The first attribute whose name equals name regardless of case; false for no node or no
// such attribute (value untouched).
[[nodiscard]] bool GetDomAttributeText(pugi::xml_node node, std::wstring_view name, std::wstring& value);
// False for no node; else the element's text content (all text below it, in order).
bool GetNodeText(pugi::xml_node node, std::wstring& text);
pugi::xml_node FirstChildNode(pugi::xml_node node);
pugi::xml_node NextSiblingNode(pugi::xml_node node);
// The child element with that exact name, or none.
pugi::xml_node ChildNodeByName(pugi::xml_node node, std::wstring_view name);

// Loads a whole XML document from a file (UTF-8 with or without BOM, UTF-16, ...).
// DTDs are skipped and no external entity is ever resolved. False on any failure.
bool LoadXmlFile(const std::wstring& fileName, pugi::xml_document& doc);
// The same from bytes in memory.
bool LoadXmlBytes(const void* data, size_t size, pugi::xml_document& doc);

}  // namespace nalo
