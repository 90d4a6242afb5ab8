/*
 * Holds the loaded definitions: platforms, files, drivers, products and registry values, each in a
 * collection owned by TDefinitionData. Drivers and products store file ids rather than pointers
 * and resolve them through FileOf into the files collection. TFiles keeps two open-addressed
 * tables with linear probing, one by id and one by case-folded name. Both hold 1 + the list
 * position, so 0 marks an empty slot. Files that share a name are chained in insertion order from
 * the first one, and names live in the collection's text pool.
 */
#include "definitions/definition_data.h"

#include <unordered_set>

#include "core/text.h"

namespace nalo {

namespace {

const TFile* FileOf(const TDefinitionData* data, int32_t id) { return data ? data->Files().FindById(id) : nullptr; }

}  // namespace

std::wstring ExtractFileNamePart(std::wstring_view path) {
  // Takes the part after the last backslash, slash or colon. For example, C:\dir\a.exe and C:a.exe
  // both give a.exe, and a path ending in a separator gives empty text.
  const size_t pos = path.find_last_of(L"\\/:");
  return std::wstring(pos == std::wstring_view::npos ? path : path.substr(pos + 1));
}

// ---- TPlatforms

TPlatform* TPlatforms::Add(int32_t id, std::wstring name) {
  if (TPlatform* existing = Find(id)) return existing;
  TPlatform* platform = Append(this, id, std::move(name));
  byId_.emplace(id, platform);
  return platform;
}

TPlatform* TPlatforms::Find(int32_t id) const {
  const auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

void TPlatforms::Clear() {
  byId_.clear();
  TMyCollection::Clear();
}

TPlatform* TPlatforms::Find(TFilePlatform platform) const {
  const wchar_t* first = nullptr;
  const wchar_t* second = nullptr;
  // Matches by name in list order, and the first match wins. fpAnyCPU accepts either x86x64 or
  // AnyCPU, fpARM64Compatible looks for the same ARM64 entry as fpARM64, and any other value gives
  // null.
  switch (platform) {
    case fpX86: first = L"x86"; break;
    case fpX64: first = L"x64"; break;
    case fpAnyCPU: first = L"x86x64"; second = L"AnyCPU"; break;
    case fpARM64:
    case fpARM64Compatible: first = L"ARM64"; break;
    case fpARM64X: first = L"ARM64X"; break;
    default: return nullptr;
  }
  for (TPlatform& p : FList) {
    if (SameText(p.Name, first) || (second && SameText(p.Name, second))) return &p;
  }
  return nullptr;
}

// ---- TFile

TFile::TFile(TFiles* parent, int32_t id, std::wstring_view name)
    : FParent(parent), FsName(name), FnId(id), FVersions(this) {}

void TFile::SetDisplayName(std::wstring_view value) { FsDisplayName = FParent->texts_.Store(value); }

void TFile::SetDisplayNameUtf8(std::string_view value) { FsDisplayName = FParent->texts_.StoreUtf8(value); }

TVersion TFile::Version() const {
  for (int i = 0; i < FVersions.Count(); ++i) {
    const TVersionItem* item = FVersions.GetItem(i);
    if (item->IsCurrent()) return item->Version();
  }
  return EmptyVersion;
}

void TFile::SetCompany(std::wstring_view value) {
  if (FfCompanyUsed || value.empty()) return;
  FsCompany = FParent->texts_.Store(value);
  FfCompanyUsed = true;
}

void TFile::SetCompanyUtf8(std::string_view value) {
  if (FfCompanyUsed || value.empty()) return;
  // An empty result takes no room in the pool.
  FsCompany = FParent->texts_.StoreUtf8(value);
  // Only a non-empty stored text marks the company as set, so a value that converts to nothing
  // leaves room for a later one.
  FfCompanyUsed = !FsCompany.empty();
}

// Tried in order: the item for mainVersion exactly; else the only version if there is just one,
// whatever mainVersion is; else the current version when mainVersion is -1; else EmptyVersion. For
// example, with versions for 3 and 4, asking for 5 gives EmptyVersion.
TVersion TFile::GetVersionOf(int32_t mainVersion) const {
  if (const TVersionItem* item = FVersions.Find(mainVersion)) return item->Version();
  if (FVersions.Count() == 1) return FVersions.GetVersion(0);
  if (mainVersion == -1) return Version();
  return EmptyVersion;
}

std::wstring TFile::GetVersionAsString(int32_t mainVersion, bool includeVersionStr) const {
  if (!VersionUsed()) return includeVersionStr ? L"Version ---" : L"---";
  return VersionToString(GetVersionOf(mainVersion), includeVersionStr);
}

// ---- TFiles

namespace {

// FNV-1a in 32 bits over the folded characters (one multiplication a character on the 32-bit
// program as well), the high bits mixed down since the tables take the low ones.
uint32_t FoldedHash(std::wstring_view name) {
  uint32_t hash = 2166136261u;
  for (wchar_t c : name) {
    // Names are nearly always ASCII: fold those here, without the call.
    const auto u = static_cast<uint32_t>(c);
    // The unsigned subtraction wraps for characters below 'a', so only 'a' to 'z' pass the test
    // and lose 32. For example, 'b' (0x62) hashes as 'B' (0x42), while '1' is left as it is.
    hash ^= u < 0x80 ? (u - 'a' < 26u ? u - 32 : u) : static_cast<uint32_t>(FoldCase(c));
    hash *= 16777619u;
  }
  return hash ^ (hash >> 16);
}

// Ids usually run in order: neighbouring ids stay in neighbouring slots (cache friendly),
// the high bits are folded in so that large strides still spread.
size_t IdHash(int32_t id) {
  const auto x = static_cast<uint32_t>(id);
  return static_cast<size_t>(x ^ (x >> 12) ^ (x >> 24));
}

// At most two thirds full.
size_t TableSizeFor(size_t count) {
  // For example, for 100 entries, 64 and 128 fail (2 × size < 300) and 256 is taken, about 39%
  // full; the result is never below 64.
  size_t size = 64;
  while (size * 2 < count * 3) size *= 2;
  return size;
}

}  // namespace

size_t TFiles::NameSlotOf(std::wstring_view name, uint32_t hash) const {
  // Probes from hash & mask until it reaches an empty slot or one holding the same hash and the
  // same name ignoring case. The table is a power of two in size and is never full, so the probe
  // ends. An empty result slot is where the name would go.
  const size_t mask = byName_.size() - 1;
  size_t slot = hash & mask;
  while (byName_[slot].first && !(byName_[slot].hash == hash && SameText(At(byName_[slot].first)->Name(), name))) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

size_t TFiles::IdSlotOf(int32_t id) const {
  const size_t mask = byId_.size() - 1;
  size_t slot = IdHash(id) & mask;
  while (byId_[slot].entry && byId_[slot].id != id) slot = (slot + 1) & mask;
  return slot;
}

void TFiles::Reserve(size_t count) {
  FList.Reserve(count);
  if (TableSizeFor(count) > byId_.size()) Grow(TableSizeFor(count));
}

void TFiles::Grow(size_t size) {
  // The new name table is swapped in while the old one is walked, and name entries keep their
  // stored hash. The id table is rebuilt from the list, mapping each file's id to 1 + its
  // position.
  std::vector<NameSlot> oldNames(size);
  oldNames.swap(byName_);
  byId_.assign(size, IdSlot{});
  for (const NameSlot& entry : oldNames) {
    if (entry.first) byName_[NameSlotOf(At(entry.first)->Name(), entry.hash)] = entry;
  }
  for (size_t i = 0; i < FList.Count(); ++i) {
    const int32_t id = FList[i].ID();
    byId_[IdSlotOf(id)] = IdSlot{id, static_cast<uint32_t>(i + 1)};
  }
}

TFile* TFiles::Add(int32_t id, std::wstring_view name) {
  return AddStored(id, [this, name] { return texts_.Store(name); });
}

TFile* TFiles::AddUtf8(int32_t id, std::string_view name) {
  return AddStored(id, [this, name] { return texts_.StoreUtf8(name); });
}

template <typename StoreName>
TFile* TFiles::AddStored(int32_t id, StoreName&& storeName) {
  // At most two thirds full (TableSizeFor): grown only when the next entry would pass that.
  if ((FList.Count() + 1) * 3 > byId_.size() * 2) Grow(TableSizeFor(FList.Count() + 1));
  const size_t idSlot = IdSlotOf(id);
  // A duplicate id gives null before the name is stored, so the pool does not grow for refused
  // entries.
  if (byId_[idSlot].entry) return nullptr;
  const std::wstring_view name = storeName();
  // The name's slot is a cache miss in a large table: ask for it before the other work.
  const uint32_t hash = FoldedHash(name);
  __builtin_prefetch(&byName_[hash & (byName_.size() - 1)]);
  TFile* file = Append(this, id, name);
  const size_t nameSlot = NameSlotOf(name, hash);
  const auto index = static_cast<uint32_t>(FList.Count());  // 1 + the new entry's index
  byId_[idSlot] = IdSlot{id, index};
  NameSlot& entry = byName_[nameSlot];
  // A new name makes the file head its chain and be its own last. For a name already present, the
  // file is linked after the chain's last and becomes the new last, which keeps insertion order.
  if (!entry.first) {
    entry.hash = hash;
    entry.first = index;
    file->lastSameName_ = file;
  } else {
    TFile* first = At(entry.first);
    first->lastSameName_->nextSameName_ = file;
    first->lastSameName_ = file;
  }
  return file;
}

TFile* TFiles::Find(std::wstring_view name, int32_t platform) const {
  if (byName_.empty()) return nullptr;
  const uint32_t first = byName_[NameSlotOf(name, FoldedHash(name))].first;
  for (TFile* file = first ? At(first) : nullptr; file; file = file->nextSameName_) {
    // Walks the chain in insertion order and returns the first file that has no version, or any
    // file when platform is negative, or one whose platform equals it.
    if (!file->VersionUsed() || platform < 0 || file->Platform_() == platform) return file;
  }
  return nullptr;
}

TFile* TFiles::FindById(int32_t id) const {
  if (byId_.empty()) return nullptr;
  const uint32_t index = byId_[IdSlotOf(id)].entry;
  return index ? At(index) : nullptr;
}

void TFiles::Clear() {
  byName_.clear();
  byId_.clear();
  TMyCollection::Clear();
  texts_.Clear();
}

// ---- TDriver / TDrivers

std::wstring TDriver::FileName() const {
  const TFile* file = FileOf(FParent->Parent(), FnFileId);
  return file ? std::wstring(file->Name()) : std::wstring();
}

std::wstring TDriver::InfFileName() const {
  const TFile* file = FileOf(FParent->Parent(), FnInfFileId);
  return file ? std::wstring(file->Name()) : std::wstring();
}

std::wstring TDriver::GetVersionAsString(bool includeVersionStr) const {
  return VersionToString(FvVersion, includeVersionStr);
}

TDriver* TDrivers::Add(int32_t fileId) {
  if (!FileOf(FParent, fileId)) return nullptr;
  return Append(this, fileId);
}

TDriver* TDrivers::Find(std::wstring_view fileName) const {
  for (TDriver& d : FList) {
    const TFile* file = FileOf(FParent, d.FileId());
    if (file && SameText(file->Name(), fileName)) return &d;
  }
  return nullptr;
}

TDriver* TDrivers::FindDriver(std::wstring_view name) const {
  for (TDriver& d : FList) {
    if (SameText(d.Name(), name)) return &d;
  }
  return nullptr;
}

// ---- TProduct / TProducts

std::wstring TProduct::ProgramName() const {
  if (FnProgramId == 0) return {};
  const TFile* file = FileOf(FParent->Parent(), FnProgramId);
  return file ? std::wstring(file->Name()) : std::wstring();
}

bool TProduct::AddFileId(int32_t id) {
  if (!FileOf(FParent->Parent(), id)) return false;
  FFileIds.push_back(id);
  return true;
}

const TFile* TProduct::FileAt(int index) const {
  if (index < 0 || index >= FileCount()) return nullptr;
  return FileOf(FParent->Parent(), FFileIds[static_cast<size_t>(index)]);
}

std::wstring TProduct::GetFileName(int index) const {
  const TFile* file = FileAt(index);
  return file ? std::wstring(file->Name()) : std::wstring();
}

std::wstring TProduct::GetFileDisplayName(int index) const {
  const TFile* file = FileAt(index);
  return file ? std::wstring(file->DisplayName()) : std::wstring();
}

std::wstring TProduct::GetVersionAsString(bool includeVersionStr) const {
  return VersionToString(FvVersion, includeVersionStr);
}

TProduct* TProducts::Add(int32_t programId) {
  // An id of 0 is accepted without a lookup and means no program; negative ids and unknown
  // positive ids are refused with null.
  if (programId < 0 || (programId > 0 && !FileOf(FParent, programId))) return nullptr;
  return Append(this, programId);
}

TProduct* TProducts::FindProduct(std::wstring_view name) const {
  for (TProduct& p : FList) {
    if (SameText(p.Name(), name)) return &p;
  }
  return nullptr;
}

bool TProducts::IsMainApplication(std::wstring_view productName, std::wstring_view fileName) const {
  const TProduct* product = FindProduct(productName);
  return product && SameText(product->ProgramName(), ExtractFileNamePart(fileName));
}

// ---- TRegValues

TRegValue* TRegValues::Add(TRegValueType type) {
  if (type != rvtKey && type != rvtValue) return nullptr;
  return Append(this, type);
}

// ---- TDefinitionData

TDefinitionData::TDefinitionData()
    : platforms_(this), files_(this), drivers_(this), products_(this), regValues_(this) {}

TDefinitionData::~TDefinitionData() {
  // Entries that refer to files go before the files.
  regValues_.Clear();
  products_.Clear();
  drivers_.Clear();
  files_.Clear();
  platforms_.Clear();
}

void TDefinitionData::Clear() {
  regValues_.Clear();
  products_.Clear();
  drivers_.Clear();
  files_.Clear();
  platforms_.Clear();
  FileVersion = TVersion{0, 0, 0, 0};
  Loaded = false;
}

int TDefinitionData::GetFileNames(std::vector<std::wstring>& names) const {
  names.clear();
  std::unordered_set<std::wstring> seen;
  for (int i = 0; i < files_.Count(); ++i) {
    const std::wstring_view name = files_.GetItem(i)->Name();
    // Duplicates are detected on the upper-cased name, and the first spelling in list order is
    // kept. For example, Foo.dll followed by FOO.DLL gives the single entry Foo.dll.
    if (seen.insert(UpperCase(name)).second) names.emplace_back(name);
  }
  return static_cast<int>(names.size());
}

bool TDefinitionData::GetDriverData(int index, std::wstring& name, std::wstring& sysName, std::wstring& infName) const {
  const TDriver* driver = drivers_.GetItem(index);
  if (!driver) return false;
  name = driver->Name();
  sysName = driver->FileName();
  infName = driver->InfFileName();
  return true;
}

bool TDefinitionData::GetProductData(int index, std::wstring& name, std::wstring& productApp, std::wstring& regKey,
                                     std::wstring& regKeyValue, std::wstring& upgrdCode, bool& productAppDefined,
                                     std::vector<std::wstring>& files) const {
  const TProduct* product = products_.GetItem(index);
  if (!product) return false;
  name = product->Name();
  productApp = product->ProgramName();
  regKey = product->RegKey();
  regKeyValue = product->RegKeyValue();
  upgrdCode = product->UpgradeCode();
  // This follows the stored id, so it stays true even when the id no longer resolves and
  // productApp is empty.
  productAppDefined = product->ProgramId() != 0;
  files.clear();
  for (int i = 0; i < product->FileCount(); ++i) {
    std::wstring fileName = product->GetFileName(i);
    // Ids that no longer resolve give empty names and are left out, so files may have fewer
    // entries than FileCount.
    if (!fileName.empty()) files.push_back(std::move(fileName));
  }
  return true;
}

int TDefinitionData::GetProductRegKeys(std::vector<std::wstring>& names) const {
  names.clear();
  for (int i = 0; i < products_.Count(); ++i) {
    const std::wstring& key = products_.GetItem(i)->RegKey();
    if (!key.empty()) names.push_back(key);
  }
  return static_cast<int>(names.size());
}

bool TDefinitionData::IsProductMainApp(std::wstring_view productName, std::wstring_view fileName) const {
  return products_.IsMainApplication(productName, fileName);
}

std::wstring TDefinitionData::NameOfFile(std::wstring_view productName, std::wstring_view fileName) const {
  std::wstring part = ExtractFileNamePart(fileName);
  // Every product whose name matches ignoring case is searched in order, and the first of its
  // files whose name equals the bare name part gives its display name. Without a match the bare
  // part itself comes back, e.g. a.exe for C:\x\a.exe.
  for (int i = 0; i < products_.Count(); ++i) {
    const TProduct* product = products_.GetItem(i);
    if (!SameText(product->Name(), productName)) continue;
    for (int k = 0; k < product->FileCount(); ++k) {
      const TFile* file = files_.FindById(product->FileIds()[static_cast<size_t>(k)]);
      if (file && SameText(file->Name(), part)) return std::wstring(file->DisplayName());
    }
  }
  return part;
}

}  // namespace nalo
