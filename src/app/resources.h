#pragma once
// The program's own raw-data resources (licence documents, pictures).
#include <string>

namespace nalo {

// The bytes of the RCDATA resource of that name in the program's module; empty when missing.
std::string ProgramResource(const wchar_t* name);

}  // namespace nalo
