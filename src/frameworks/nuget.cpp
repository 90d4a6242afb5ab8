/*
 * Turns the bytes of a NuGet package manifest into a TNuGetPackage. Read resets the record, keeps
 * the folder, parses the XML, and takes id, version and owners from package/metadata. Check then
 * sets m_valid from those fields and whether the folder exists.
 */
#include "frameworks/nuget.h"

#include <pugixml.hpp>

#include "core/text.h"

namespace nalo {

void TNuGetPackage::Reset() {
  m_name.clear();
  m_path.clear();
  m_owners.clear();
  m_version.Clear();
  m_valid = false;
  m_error.clear();
}

// A record that failed to parse has an empty name, so it is never valid.
void TNuGetPackage::Check(bool folderExists) {
  m_valid = !m_name.empty() && !m_owners.empty() && folderExists && m_version.m_isValid;
}

void TNuGetPackage::Read(const std::wstring& folder, std::string_view bytes, bool folderExists) {
  Reset();
  m_path = folder;
  pugi::xml_document document;
  // A DTD is skipped and no entity of it is ever resolved (parse_doctype is off).
  const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default);
  // Only a parse failure fills m_error. A document lacking package/metadata leaves every field
  // empty with no message.
  if (!parsed) {
    m_error = Utf8ToWide(parsed.description());
  } else if (const pugi::xml_node metadata = document.child("package").child("metadata")) {
    if (const pugi::xml_node id = metadata.child("id")) m_name = Utf8ToWide(id.text().get());
    if (const pugi::xml_node version = metadata.child("version")) {
      m_version.FromString(Utf8ToWide(version.text().get()));
    }
    if (const pugi::xml_node owners = metadata.child("owners")) m_owners = Utf8ToWide(owners.text().get());
  }
  Check(folderExists);
}

std::wstring TNuGetPackage::NuGetVersionText() const {
  // An invalid or missing version shows as "N/A", never as a partial number.
  return L"Version: " + (m_version.m_isValid ? m_version.AsString(4) : std::wstring(L"N/A"));
}

}  // namespace nalo
