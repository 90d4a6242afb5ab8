// The search rules over an in-memory tree: order of events, the recycle-bin rule, links
// that would loop, folders that cannot be enumerated and the stop flag.
#include "scan_engine/file_walk.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/text.h"

namespace nalo {
namespace {

// A tree of folders and files under "R:\" in insertion order. Links are folders that stand
// for another folder: entering one shows the target's contents, so following it loops.
class FakeTree : public IFolderSource {
 public:
  // The root key is created up front so FolderExists("R:\\") holds even for an empty tree; every
  // folder key in dirs_ ends with a backslash.
  FakeTree() { dirs_[L"R:\\"]; }

  void Dir(const std::wstring& path) { Add(path, Kind::kDir); }
  void File(const std::wstring& path) { Add(path, Kind::kFile); }
  // The link becomes a child entry of its parent, and its path plus a backslash maps to the
  // target. Any path under it then resolves there: with Link("R:\\a\\loop", "R:\\"),
  // "R:\\a\\loop\\x\\" resolves to "R:\\x\\".
  void Link(const std::wstring& path, const std::wstring& target) {
    Add(path, Kind::kLink);
    links_[path + L"\\"] = target;
  }
  // The folder must be given in its resolved, backslash-ended form, because Enumerate checks
  // locked_ against Resolve's result.
  void Lock(const std::wstring& folder) { locked_.insert(folder); }

  bool FolderExists(const std::wstring& folder) override { return dirs_.count(Resolve(folder)) != 0; }

  // An unknown or locked folder answers false. Otherwise "." and ".." come first, then the
  // children in insertion order that fit the pattern. A false from visit ends the listing early,
  // yet the call still reports success.
  bool Enumerate(const std::wstring& folder, std::wstring_view pattern,
                 const std::function<bool(const TFolderEntry&)>& visit) override {
    // Stands in for a walk that never ends.
    if (++enumerations > 10000) return false;
    const std::wstring real = Resolve(folder);
    auto it = dirs_.find(real);
    if (it == dirs_.end() || locked_.count(real)) return false;
    // The loop runs over a copy of the child list, so it is unaffected by any change to dirs_ made
    // while the callbacks run.
    const std::vector<Node> nodes = it->second;
    // The dot entries are marked as folders and not links, so the walker has to skip them by name
    // or it would enter the same folder or its parent again.
    for (const std::wstring dot : {L".", L".."}) {
      if (!visit(TFolderEntry{dot, true, false})) return true;
    }
    for (const Node& n : nodes) {
      if (!Matches(n.name, pattern)) continue;
      if (!visit(TFolderEntry{n.name, n.kind != Kind::kFile, n.kind == Kind::kLink})) break;
    }
    return true;
  }

  // This counts every Enumerate call, refused ones included. Tests reset it and compare it to
  // learn how many folders a walk listed.
  int enumerations = 0;

 private:
  enum class Kind { kDir, kFile, kLink };
  struct Node {
    std::wstring name;
    Kind kind;
  };

  // "*" and "*.*" accept every name, even one without an extension. For "*.ini", "sub.ini" gives
  // FileExtension ".ini" and pattern.substr(1) is ".ini", so it matches; that holds for folders as
  // well as files.
  static bool Matches(const std::wstring& name, std::wstring_view pattern) {
    if (pattern == L"*" || pattern == L"*.*") return true;
    if (pattern.substr(0, 2) == L"*.") return FileExtension(name).size() > 0 && SameText(FileExtension(name), pattern.substr(1));
    return SameText(name, pattern);
  }

  // The path is cut at its last backslash: "R:\\a\\x.DLL" gives parent key "R:\\a\\" and name
  // "x.DLL". A missing parent key is created on the spot. Only plain folders get a key of their
  // own; a link has none and is reached through Resolve.
  void Add(const std::wstring& path, Kind kind) {
    const size_t cut = path.find_last_of(L'\\');
    dirs_[path.substr(0, cut + 1)].push_back(Node{path.substr(cut + 1), kind});
    if (kind == Kind::kDir) dirs_[path + L"\\"];
  }

  // Link prefixes are replaced until nothing changes, at most 100 rounds, so chained links resolve
  // and a cycle of links still ends. "R:\\again\\loop\\" becomes "R:\\a\\loop\\" and then "R:\\".
  std::wstring Resolve(std::wstring path) const {
    for (int guard = 0; guard < 100; ++guard) {
      bool changed = false;
      for (const auto& [link, target] : links_) {
        if (path.compare(0, link.size(), link) == 0) {
          path = target + path.substr(link.size());
          changed = true;
        }
      }
      if (!changed) break;
    }
    return path;
  }

  // Keys are folder paths ending in a backslash; values are the children in the order they were
  // added.
  std::map<std::wstring, std::vector<Node>> dirs_;
  // Keys are link paths plus a backslash; values are the target folders.
  std::map<std::wstring, std::wstring> links_;
  std::set<std::wstring> locked_;
};

// Every event of a walk as one line: "F <folder>|<name>" or "D <folder>".
struct Recorder {
  std::vector<std::wstring> lines;
  // The lambdas capture this, so a Recorder is used where it was built; a copy's callbacks would
  // still append to the original's lines.
  TFileFound found = [this](const std::wstring& folder, const std::wstring& name) { lines.push_back(L"F " + folder + L"|" + name); };
  // The bool is left untouched, so every folder event lets the walk go on.
  TProceed proceed = [this](const std::wstring& folder, bool&) { lines.push_back(L"D " + folder); };
};

// Each call gets a fresh stop flag set to true. existed receives WalkFolder's own result, which
// the tests expect to be false for a missing root.
std::vector<std::wstring> Walk(FakeTree& tree, const std::vector<std::wstring>& names, TFileScanType type,
                               bool* existed = nullptr, const std::wstring& root = L"R:\\") {
  std::atomic<bool> go{true};
  Recorder rec;
  const bool r = WalkFolder(TWalkContext{tree, go, type}, root, names, rec.found, rec.proceed);
  if (existed) *existed = r;
  return rec.lines;
}

void Sample(FakeTree& t) {
  t.File(L"R:\\top.dll");
  t.Dir(L"R:\\a");
  t.File(L"R:\\a\\x.DLL");
  t.Dir(L"R:\\a\\b");
  t.File(L"R:\\a\\b\\y.dll");
  t.File(L"R:\\a\\b\\notes.txt");
  t.File(L"R:\\a\\z.exe");
  t.Dir(L"R:\\empty.dll");  // a folder with a searched name is never a file find
  // This file comes after the folders in insertion order. Its event must come after theirs, which
  // shows that events follow listing order rather than files first.
  t.File(L"R:\\last.dll");
}

// x.DLL matches ".dll" despite the case. A folder's D event follows all of its contents, the root
// gets no D event, and the folder empty.dll gets a D event but no F event.
TEST(FileWalk, ExtensionWalkReportsFilesInOrderAndFoldersAfterTheirContents) {
  FakeTree t;
  Sample(t);
  bool existed = false;
  EXPECT_EQ(Walk(t, {L".dll"}, fstExtentions, &existed),
            (std::vector<std::wstring>{L"F R:\\|top.dll", L"F R:\\a\\|x.DLL", L"F R:\\a\\b\\|y.dll", L"D R:\\a\\b\\",
                                       L"D R:\\a\\", L"D R:\\empty.dll\\", L"F R:\\|last.dll"}));
  EXPECT_TRUE(existed);
}

// Here ".dll" is compared as a whole name and finds nothing. "empty.dll" names only a folder, so
// it adds no F event.
TEST(FileWalk, NameWalkComparesWholeNamesIgnoringAsciiCase) {
  FakeTree t;
  Sample(t);
  EXPECT_EQ(Walk(t, {L"Y.DLL", L".dll", L"z.exe", L"empty.dll"}, fstFiles),
            (std::vector<std::wstring>{L"F R:\\a\\b\\|y.dll", L"D R:\\a\\b\\", L"F R:\\a\\|z.exe", L"D R:\\a\\",
                                       L"D R:\\empty.dll\\"}));
}

TEST(FileWalk, MissingRootGivesNothing) {
  FakeTree t;
  Sample(t);
  bool existed = true;
  // A missing root gives no events at all, not even a D event for the root.
  EXPECT_TRUE(Walk(t, {L".dll"}, fstExtentions, &existed, L"R:\\nowhere\\").empty());
  EXPECT_FALSE(existed);
}

// Both spellings are skipped, at the root and one level down, and a skipped bin gets no D event of
// its own.
TEST(FileWalk, RecycleBinIsSkippedAtAnyDepth) {
  FakeTree t;
  t.Dir(L"R:\\$RECYCLE.BIN");
  t.Dir(L"R:\\$RECYCLE.BIN\\S-1-5-21");
  t.File(L"R:\\$RECYCLE.BIN\\S-1-5-21\\gone.dll");
  t.Dir(L"R:\\d");
  t.Dir(L"R:\\d\\$recycle.bin");
  t.File(L"R:\\d\\$recycle.bin\\also.dll");
  t.File(L"R:\\d\\kept.dll");
  EXPECT_EQ(Walk(t, {L".dll"}, fstExtentions), (std::vector<std::wstring>{L"F R:\\d\\|kept.dll", L"D R:\\d\\"}));
}

// "loop" is both a link and a searched name, yet it yields neither an F nor a D event. The count
// of listings stays small because no link is entered.
TEST(FileWalk, LinkedFoldersAreNeverEnteredSoLoopsEnd) {
  FakeTree t;
  t.Dir(L"R:\\a");
  t.File(L"R:\\a\\x.dll");
  t.Link(L"R:\\a\\loop", L"R:\\");      // a junction pointing at the root
  t.Link(L"R:\\again", L"R:\\a\\");     // and one to a sibling
  EXPECT_EQ(Walk(t, {L".dll", L"loop"}, fstExtentions), (std::vector<std::wstring>{L"F R:\\a\\|x.dll", L"D R:\\a\\"}));
  EXPECT_LT(t.enumerations, 10);
}

// The locked folder still gets its D event even though listing it failed, and the walk carries on
// to the files after it.
TEST(FileWalk, FolderThatCannotBeEnumeratedContributesNothingAndTheWalkGoesOn) {
  FakeTree t;
  t.Dir(L"R:\\locked");
  t.File(L"R:\\locked\\hidden.dll");
  t.File(L"R:\\after.dll");
  t.Lock(L"R:\\locked\\");
  EXPECT_EQ(Walk(t, {L".dll"}, fstExtentions), (std::vector<std::wstring>{L"D R:\\locked\\", L"F R:\\|after.dll"}));
}

// Answering false at the first D event ends the walk with no later events. The walk still returns
// true, and the shared flag is left cleared.
TEST(FileWalk, ProceedAnswerFalseEndsTheWalkWithoutFurtherEvents) {
  FakeTree t;
  Sample(t);
  std::atomic<bool> go{true};
  Recorder rec;
  TProceed stopAtFirst = [&](const std::wstring& folder, bool& goOn) {
    rec.lines.push_back(L"D " + folder);
    goOn = false;
  };
  EXPECT_TRUE(WalkFolder(TWalkContext{t, go, fstExtentions}, L"R:\\", {L".dll"}, rec.found, stopAtFirst));
  EXPECT_EQ(rec.lines, (std::vector<std::wstring>{L"F R:\\|top.dll", L"F R:\\a\\|x.DLL", L"F R:\\a\\b\\|y.dll", L"D R:\\a\\b\\"}));
  EXPECT_FALSE(go.load());
}

TEST(FileWalk, FlagClearedFromAnotherPlaceStopsBeforeTheNextEntryAndAnnouncesNoUnfinishedFolder) {
  FakeTree t;
  Sample(t);
  std::atomic<bool> go{true};
  Recorder rec;
  TFileFound stopAtX = [&](const std::wstring& folder, const std::wstring& name) {
    rec.lines.push_back(L"F " + folder + L"|" + name);
    if (name == L"x.DLL") go.store(false);
  };
  WalkFolder(TWalkContext{t, go, fstExtentions}, L"R:\\", {L".dll"}, stopAtX, rec.proceed);
  EXPECT_EQ(rec.lines, (std::vector<std::wstring>{L"F R:\\|top.dll", L"F R:\\a\\|x.DLL"}));
}

// Both files and folders are collected when their whole name matches without regard to case. An
// empty folder of that name is listed, but a folder holding a match is not. "setup.inf.bak" does
// not count.
TEST(FileWalk, ScanDirectoriesByName) {
  FakeTree t;
  t.Dir(L"R:\\a");
  t.File(L"R:\\a\\Setup.inf");
  t.Dir(L"R:\\setup.inf");  // an empty folder of that name is an entry too
  t.Dir(L"R:\\b");
  t.Dir(L"R:\\b\\setup.inf");  // a folder with a match below is not listed itself
  t.File(L"R:\\b\\setup.inf\\setup.inf");
  t.File(L"R:\\setup.inf.bak");
  std::atomic<bool> go{true};
  TWalkContext ctx{t, go, fstFiles};
  std::vector<std::wstring> files;
  EXPECT_TRUE(ScanDirectoriesFor(ctx, L"R:\\", L"SETUP.INF", &files));
  EXPECT_EQ(files, (std::vector<std::wstring>{L"R:\\a\\Setup.inf", L"R:\\setup.inf", L"R:\\b\\setup.inf\\setup.inf"}));
  EXPECT_FALSE(ScanDirectoriesFor(ctx, L"R:\\", L"x", nullptr));
  // Entries put in before count; a missing root answers false regardless.
  std::vector<std::wstring> prefilled{L"before"};
  EXPECT_TRUE(ScanDirectoriesFor(ctx, L"R:\\a\\", L"none", &prefilled));
  EXPECT_FALSE(ScanDirectoriesFor(ctx, L"R:\\missing\\", L"none", &prefilled));
  go.store(false);
  EXPECT_FALSE(ScanDirectoriesFor(ctx, L"R:\\", L"setup.inf", &prefilled));
}

TEST(FileWalk, ScanDirectoriesByExtensionsYieldsOncePerEqualElement) {
  FakeTree t;
  t.Dir(L"R:\\p");
  t.File(L"R:\\p\\a.NuPkg");
  t.File(L"R:\\b.json");
  t.File(L"R:\\c.txt");
  std::atomic<bool> go{true};
  std::vector<std::wstring> files;
  EXPECT_TRUE(ScanDirectoriesForExtensions(TWalkContext{t, go, fstFiles}, L"R:\\", {L".nupkg", L".json", L".nupkg"}, &files));
  EXPECT_EQ(files, (std::vector<std::wstring>{L"R:\\p\\a.NuPkg", L"R:\\p\\a.NuPkg", L"R:\\b.json"}));
}

TEST(FileWalk, FindFileTakesTheFirstMatchDepthFirst) {
  FakeTree t;
  t.Dir(L"R:\\first");
  t.Dir(L"R:\\first\\deep");
  t.File(L"R:\\first\\deep\\target.sys");
  t.File(L"R:\\target.sys");
  std::atomic<bool> go{true};
  TWalkContext ctx{t, go, fstFiles};
  std::wstring path = L"old";
  EXPECT_TRUE(FindFileIn(ctx, L"R:\\", L"TARGET.SYS", path));
  EXPECT_EQ(path, L"R:\\first\\deep\\target.sys");
  EXPECT_FALSE(FindFileIn(ctx, L"R:\\", L"", path));
  EXPECT_TRUE(path.empty());
  EXPECT_FALSE(FindFileIn(ctx, L"R:\\", L"absent.sys", path));
  EXPECT_TRUE(path.empty());
  TWalkContext byExt{t, go, fstExtentions};
  EXPECT_TRUE(FindFileIn(byExt, L"R:\\first\\", L".sys", path));
  EXPECT_EQ(path, L"R:\\first\\deep\\target.sys");
  go.store(false);
  EXPECT_FALSE(FindFileIn(ctx, L"R:\\", L"target.sys", path));
}

TEST(FileWalk, FindFilesGivesWhatFindFileGivesForEachNameInOneWalk) {
  FakeTree t;
  t.Dir(L"R:\\bin");
  t.File(L"R:\\bin\\core.dll");
  t.Dir(L"R:\\bin\\plugins");
  t.File(L"R:\\bin\\plugins\\plot.dll");
  t.File(L"R:\\bin\\plugins\\CORE.dll");
  t.Dir(L"R:\\app.exe");  // a folder named like a file, holding the file itself
  t.File(L"R:\\app.exe\\app.exe");
  t.File(L"R:\\readme.txt");
  t.Dir(L"R:\\empty");
  const std::vector<std::wstring> names = {L"app.exe", L"core.dll", L"", L"absent.dll", L"PLOT.DLL", L"core.dll",
                                           L"readme.txt", L"empty"};
  std::atomic<bool> go{true};
  TWalkContext ctx{t, go, fstFiles};
  std::vector<std::wstring> paths = {L"old"};
  EXPECT_TRUE(FindFilesIn(ctx, L"R:\\", names, paths));
  ASSERT_EQ(paths.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    std::wstring one;
    FindFileIn(ctx, L"R:\\", names[i], one);
    EXPECT_EQ(paths[i], one) << WideToUtf8(names[i]);
  }
  EXPECT_EQ(paths[1], L"R:\\bin\\core.dll");
  EXPECT_EQ(paths[4], L"R:\\bin\\plugins\\plot.dll");

  t.enumerations = 0;
  EXPECT_TRUE(FindFilesIn(ctx, L"R:\\", {L"core.dll"}, paths));
  EXPECT_EQ(t.enumerations, 2) << "the walk ends at the last name it needed";
  EXPECT_FALSE(FindFilesIn(ctx, L"R:\\", {L"absent.dll", L""}, paths));
  EXPECT_EQ(paths, (std::vector<std::wstring>{L"", L""}));
  EXPECT_FALSE(FindFilesIn(ctx, L"R:\\missing\\", {L"core.dll"}, paths));
  go.store(false);
  EXPECT_FALSE(FindFilesIn(ctx, L"R:\\", {L"core.dll"}, paths));
}

TEST(FileWalk, FindFilesInAHugeFolderEntersEveryFolderOnce) {
  FakeTree t;
  for (int i = 0; i < 100000; ++i) t.File(L"R:\\f" + std::to_wstring(i) + L".dat");
  t.Dir(L"R:\\sub");
  t.File(L"R:\\sub\\wanted.dll");
  t.Dir(L"R:\\sub2");
  std::atomic<bool> go{true};
  TWalkContext ctx{t, go, fstFiles};
  std::vector<std::wstring> paths;
  EXPECT_TRUE(FindFilesIn(ctx, L"R:\\", {L"wanted.dll", L"app.exe", L"f99999.dat", L"lib.dll"}, paths));
  EXPECT_EQ(paths, (std::vector<std::wstring>{L"R:\\sub\\wanted.dll", L"", L"R:\\f99999.dat", L""}));
  EXPECT_EQ(t.enumerations, 3) << "each folder once, never a second walk";
}

TEST(FileWalk, ListFolderOneLevelWithAndWithoutPath) {
  FakeTree t;
  t.Dir(L"R:\\d");
  t.File(L"R:\\d\\one.ini");
  t.Dir(L"R:\\d\\sub.ini");
  t.File(L"R:\\d\\two.txt");
  t.File(L"R:\\d\\sub.ini\\deeper.ini");
  std::atomic<bool> go{true};
  TWalkContext ctx{t, go, fstFiles};
  std::vector<std::wstring> files;
  EXPECT_TRUE(ListFolderIn(ctx, L"R:\\d\\", L"*.ini", false, &files));
  EXPECT_EQ(files, (std::vector<std::wstring>{L"one.ini", L"sub.ini"}));
  files.clear();
  EXPECT_TRUE(ListFolderIn(ctx, L"R:\\d", L"*.*", true, &files));
  EXPECT_EQ(files, (std::vector<std::wstring>{L"R:\\d\\one.ini", L"R:\\d\\sub.ini", L"R:\\d\\two.txt"}));
  EXPECT_FALSE(ListFolderIn(ctx, L"R:\\none\\", L"*", true, &files));
  EXPECT_FALSE(ListFolderIn(ctx, L"R:\\d\\", L"*", true, nullptr));
}

TEST(FileWalkRules, NamesExtensionsAndPaths) {
  struct Case {
    const wchar_t* name;
    const wchar_t* ext;
  } cases[] = {{L"a.dll", L".dll"}, {L"a.tar.gz", L".gz"}, {L"noext", L""}, {L".hidden", L".hidden"}, {L"dir.x\\file", L""}};
  for (const Case& c : cases) EXPECT_EQ(FileExtension(c.name), c.ext) << c.name;

  EXPECT_TRUE(MatchesSearchEntry(L"KERNEL32.dll", L"kernel32.DLL", fstFiles));
  EXPECT_FALSE(MatchesSearchEntry(L"kernel32.dll", L".dll", fstFiles));
  EXPECT_TRUE(MatchesSearchEntry(L"kernel32.DLL", L".dll", fstExtentions));
  EXPECT_FALSE(MatchesSearchEntry(L"noext", L"", fstExtentions));
  // Only ASCII letters fold.
  EXPECT_FALSE(MatchesSearchEntry(L"\u00c4.dll", L"\u00e4.dll", fstFiles));
  EXPECT_TRUE(IsRecycleBinName(L"$RECYCLE.BIN"));
  EXPECT_FALSE(IsRecycleBinName(L"$Recycle.Bin2"));

  struct PathCase {
    const wchar_t* in;
    const wchar_t* out;
  } paths[] = {
      {L"C:\\Windows\\", L"\\\\?\\C:\\Windows\\"},
      {L"\\\\srv\\share\\d\\", L"\\\\?\\UNC\\srv\\share\\d\\"},
      {L"\\\\?\\C:\\x\\", L"\\\\?\\C:\\x\\"},
      {L"relative\\x\\", L"relative\\x\\"},
      {L"C:\\a\\..\\b\\", L"C:\\a\\..\\b\\"},
      {L"C:/a/", L"C:/a/"},
      {L"C:", L"C:"},
  };
  for (const PathCase& p : paths) EXPECT_EQ(ToExtendedLengthPath(p.in), p.out) << WideToUtf8(p.in);
  EXPECT_EQ(IncludeTrailingDelimiter(L"C:\\x"), L"C:\\x\\");
  EXPECT_EQ(IncludeTrailingDelimiter(L"C:\\x\\"), L"C:\\x\\");
}

}  // namespace
}  // namespace nalo
