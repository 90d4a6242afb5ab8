// The facts command: what an analysis records about given files.
#include <sstream>
#include <string>

#include <pugixml.hpp>

#include "analysis/file_manager.h"
#include "analysis/file_record.h"
#include "cli/cli_commands.h"
#include "cli/cli_platform.h"
#include "core/display_text.h"
#include "core/file_bytes.h"
#include "core/text.h"

namespace nalo {
namespace {

constexpr wchar_t kFactsHelp[] =
    L"Usage: NaloZerArezCli facts [--xml] FILE...\n"
    L"\n"
    L"Prints for each file what an analysis records about it: version, product name,\n"
    L"description, company, date, size, platform and SHA-1.\n"
    L"\n"
    L"  --xml   one XML document: a \"Files\" element holding a \"File\" element per file, as an\n"
    L"          analysis file has them\n";

constexpr TCliOptionSpec kFactsOptions[] = {{L"xml", false}};

std::wstring FactsBlock(const TFileSummary& file) {
  // Every field is one line, whatever the file's version resource or name holds.
  std::wstring text = DisplayText(file.Path() + file.FileName(), TLineBreaks::kEscape) + L"\n";
  const auto line = [&text](const wchar_t* label, const std::wstring& value) {
    text += L"  ";
    text += label;
    text += value.empty() ? L"---" : DisplayText(value, TLineBreaks::kEscape);
    text += L"\n";
  };
  line(L"Version:      ", file.GetVersion(false));
  line(L"Product name: ", file.ProductName());
  line(L"Description:  ", file.Description());
  line(L"Company:      ", file.Company());
  line(L"Date:         ", file.GetDate(false));
  line(L"Size:         ", file.GetSize(true));
  line(L"Platform:     ", file.TargetPlatform());
  line(L"SHA-1:        ", file.HashValue());
  return text;
}

// The record's texts as XML 1.0 may hold them: no control character, no code unit that is no
// character (pugixml would write "&#1;", which no XML parser accepts).
void MakeXmlSafe(TFileSummary& file) {
  const auto safe = [](const std::wstring& text) { return DisplayText(text, TLineBreaks::kEscape); };
  file.SetPath(safe(file.Path()));
  file.SetFileName(safe(file.FileName()));
  file.SetProductName(safe(file.ProductName()));
  file.SetDescription(safe(file.Description()));
  file.SetCompany(safe(file.Company()));
  file.SetTargetPlatform(safe(file.TargetPlatform()));
  file.SetDate(safe(file.Date()));
}

// One XML document holding the "File" elements of every file read: a "Files" element as an
// analysis file has it.
class TFactsDocument {
 public:
  TFactsDocument() { doc_.append_child(pugi::node_declaration).append_attribute("version") = "1.0"; }

  void Add(TSummary& one) {
    MakeXmlSafe(*one.GetFileItem(0));
    pugi::xml_document part;
    if (!WriteFilesSection(part, one, TFileVersion(1.4))) return;
    if (!files_) files_ = doc_.append_copy(part.first_child());
    else files_.append_copy(part.first_child().first_child());
  }

  std::wstring Text() {
    if (!files_) files_ = doc_.append_child("Files");
    std::ostringstream out;
    doc_.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    return Utf8ToWide(out.str());
  }

 private:
  pugi::xml_document doc_;
  pugi::xml_node files_;
};

// Splits a path at its last delimiter; the folder keeps the delimiter.
void SplitPath(const std::wstring& path, std::wstring& folder, std::wstring& name) {
  const size_t cut = path.find_last_of(L"\\/");
  folder = cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
  name = cut == std::wstring::npos ? path : path.substr(cut + 1);
}

}  // namespace

int RunFactsCommand(const std::vector<std::wstring>& args, TCliConsole& console) {
  constexpr wchar_t kCommand[] = L"facts";
  TCliArgs parsed;
  if (int code = ParseCommandLine(args, kFactsOptions, kCommand, kFactsHelp, 1, SIZE_MAX, console, parsed);
      code >= 0) {
    return code;
  }
  const bool xml = parsed.Has(L"xml");
  TFactsDocument document;
  int exitCode = kCliExitOk;
  bool first = true;
  for (const std::wstring& path : parsed.positional) {
    WithNativeFileView(path, [&] {
      // Opened as the readers open it, so a folder, a FIFO or a file that may not be read is
      // named as what it is (and never waited for).
      if (const TFileRead probe = ProbeRegularFile(path); !probe) {
        exitCode = CliFailure(console, path, ReadFailureText(probe, 0));
        return;
      }
      std::wstring folder, name;
      SplitPath(path, folder, name);
      TSummary summary;
      auto* record = static_cast<TFileSummary*>(summary.Add(sumFile));
      ReadFileRecord(folder, name, *record);
      if (record->HashValue().empty()) {
        exitCode = CliFailure(console, path, L"cannot be read");
        return;
      }
      if (xml) {
        document.Add(summary);
      } else {
        console.Out((first ? L"" : L"\n") + FactsBlock(*record));
      }
      first = false;
    });
  }
  if (xml) console.Out(document.Text());
  return exitCode;
}

}  // namespace nalo
