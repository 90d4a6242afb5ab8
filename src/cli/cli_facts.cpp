// The facts command: what an analysis records about given files.
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

#include <pugixml.hpp>

#include "analysis/file_manager.h"
#include "analysis/file_record.h"
#include "cli/cli_commands.h"
#include "core/text.h"

namespace nalo {
namespace {

constexpr wchar_t kFactsHelp[] =
    L"Usage: NaloZerArezCli facts [--xml] FILE...\n"
    L"\n"
    L"Prints for each file what an analysis records about it: version, product name,\n"
    L"description, company, date, size, platform and SHA-1.\n"
    L"\n"
    L"  --xml   the same as \"File\" elements of an analysis file\n";

constexpr TCliOptionSpec kFactsOptions[] = {{L"xml", false}};

std::wstring FactsBlock(const TFileSummary& file) {
  std::wstring text = file.Path() + file.FileName() + L"\n";
  const auto line = [&text](const wchar_t* label, const std::wstring& value) {
    text += L"  ";
    text += label;
    text += value.empty() ? L"---" : value;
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

std::wstring FileElementsXml(const TSummary& summary) {
  pugi::xml_document doc;
  if (!WriteFilesSection(doc, summary, TFileVersion(1.4))) return {};
  // One element per line.
  std::wstring text;
  for (pugi::xml_node file : doc.first_child().children()) {
    std::ostringstream one;
    file.print(one, "", pugi::format_raw);
    text += Utf8ToWide(one.str()) + L"\n";
  }
  return text;
}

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
  int exitCode = kCliExitOk;
  bool first = true;
  for (const std::wstring& path : parsed.positional) {
    std::error_code ec;
    const std::filesystem::path fsPath(path);
    if (!std::filesystem::exists(fsPath, ec)) {
      exitCode = CliFailure(console, path, L"no such file");
      continue;
    }
    if (!std::filesystem::is_regular_file(fsPath, ec)) {
      exitCode = CliFailure(console, path, L"not a file");
      continue;
    }
    std::wstring folder, name;
    SplitPath(path, folder, name);
    TSummary summary;
    auto* record = static_cast<TFileSummary*>(summary.Add(sumFile));
    ReadFileRecord(folder, name, *record);
    if (xml) {
      console.Out(FileElementsXml(summary));
    } else {
      console.Out((first ? L"" : L"\n") + FactsBlock(*record));
    }
    first = false;
  }
  return exitCode;
}

}  // namespace nalo
