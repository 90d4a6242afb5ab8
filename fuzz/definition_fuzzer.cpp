// libFuzzer target for the definition loader (bytes -> TDefinitionData) and its look-ups,
// plus the FileDate and GUID text parsers on the same input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/text.h"
#include "definitions/definition_file.h"
#include "definitions/file_date.h"
#include "definitions/guid_text.h"

namespace {

using namespace nalo;

// Aborting turns a broken property into a crash that libFuzzer reports along with its input.
void Check(bool condition) {
  if (!condition) std::abort();
}

// rfind from position 0 can only match at the start, so this is a prefix test.
bool StartsWith(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }

// Each file must be found again by its ID and by name and platform. Each driver needs a
// system-file name that Drivers().Find knows. Each product must be findable by its name, and every
// registry value needs a root.
void CheckLookups(const TDefinitionData& data) {
  for (int i = 0; i < data.Files().Count(); ++i) {
    const TFile* file = data.Files().GetItem(i);
    Check(data.Files().FindById(file->ID()) == file);
    const TFile* byName = data.Files().Find(file->Name(), file->Platform_());
    Check(byName && SameText(byName->Name(), file->Name()));
    (void)file->GetVersionAsString(-1, true);
    (void)file->GetVersionOf(file->Version().nMain);
  }
  std::vector<std::wstring> names;
  // The name list may not be longer than the file list.
  Check(data.GetFileNames(names) <= data.Files().Count());
  for (int i = 0; i < data.GetDriverCount(); ++i) {
    std::wstring name, sys, inf;
    Check(data.GetDriverData(i, name, sys, inf));
    Check(!sys.empty());
    Check(data.Drivers().Find(sys) != nullptr);
  }
  for (int i = 0; i < data.GetProductCount(); ++i) {
    std::wstring name, app, key, value, upgrade;
    bool defined = false;
    Check(data.GetProductData(i, name, app, key, value, upgrade, defined, names));
    // defined must match whether a main-application text was given.
    Check(defined == !app.empty());
    Check(data.Products().FindProduct(name) != nullptr);
    for (const std::wstring& file : names) (void)data.NameOfFile(name, file);
  }
  for (int i = 0; i < data.RegValues().Count(); ++i) {
    Check(data.RegValues().GetItem(i)->Root != RegRoot::None);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  TDefinitionData data;
  std::wstring message;
  const bool loaded = LoadDefinitionBytes(bytes, size, L"C:\\x\\Data.def", data, message, PortableFileDateServices());
  // The return value and the data's Loaded flag must agree.
  Check(loaded == data.Loaded);
  if (loaded) {
    Check(message.empty());
  } else {
    // A failed load allows no message or one of two fixed texts, matched by their start because
    // the texts go on.
    Check(message.empty() || StartsWith(message, L"Local version of the file 'Data.def' is corrupted!") ||
          StartsWith(message, L"Local version of file 'Data.def' is not supported!"));
  }
  CheckLookups(data);  // also what a failed load left

  const std::wstring text = Utf8ToWide(std::string_view(reinterpret_cast<const char*>(bytes), size));
  CivilDateTime utc;
  if (ParseXmlDateTimeUtc(text, utc)) {
    Check(utc.year >= 1 && utc.year <= 9999 && utc.month >= 1 && utc.month <= 12 && utc.hour < 24);
  }
  TGUID guid;
  std::wstring error;
  if (TryStringToGUID(text, guid, error)) {
    // A GUID text that parses must format back to the same text, ignoring case.
    Check(SameText(GUIDToString(guid), text));
  }
  return 0;
}
