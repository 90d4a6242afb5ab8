#pragma once
// Outside inputs of any size for the readers: analysis files, definitions, a device section and
// a version resource with count records each. Shared by the scale benchmark and the tests
// that read the sizes that once took minutes.
#include <cstdint>
#include <string>
#include <vector>

namespace nalo::test {

// An analysis file with count registry keys under one root.
std::string RegistryKeysFile(int count);
// An analysis file whose Settings element carries count attributes.
std::string SettingsAttributesFile(int count);
// An analysis file with count file records.
std::string FilesFile(int count);
// A definition with count platform entries.
std::string PlatformsDefinition(int count);
// A definition with one file of count other versions.
std::string OtherVersionsDefinition(int count);
// A definition with one file entry of count attributes besides Id and Name.
std::string AttributesDefinition(int count);
// The enciphered device section of count tiny records.
std::string DeviceSection(int count);
// A version resource whose string table holds count keys before the usual ones.
std::vector<uint8_t> VersionBlock(int count);

}  // namespace nalo::test
